// mmio: reading RIFF files and memory files chunk by chunk. Offsets are 64-bit inside, so that a
// chunk size near 4 GB cannot wrap a position back into the file.
#include <algorithm>
#include <cstring>

#include "win/errors.h"
#include "win/files.h"
#include "win/handles.h"
#include "win/multimedia.h"

using namespace winlayer;

namespace {

// Gives read access to a disk file or a caller's memory block through one handle, with seeking and
// walking of RIFF chunks on top. Calls after mmioOpen turn their HMMIO into an MmioFile through
// fileOf. The position kept there is the one that counts, as readAt sets the file pointer anew for
// each disk read. A caller descends into a chunk, reads its data, then ascends with the same
// MMCKINFO to reach the next one.
struct MmioFile {
    HANDLE file = INVALID_HANDLE_VALUE; // a disk file, else memory
    const char* memory = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};

MmioFile* fileOf(HMMIO h) {
    return static_cast<MmioFile*>(HandleGet(HandleValue(h), HandleKind::Mmio));
}

HMMIO failOpen(LPMMIOINFO info, UINT error) {
    if (info) info->wErrorRet = error;
    return nullptr;
}

LONG readAt(MmioFile& f, char* buffer, LONG bytes) {
    if (bytes < 0) return -1;
    // A position past the end, which mmioSeek and mmioAscend allow, makes the difference negative;
    // the clamp turns that into a read of 0 bytes.
    int64_t n = std::clamp<int64_t>(f.size - f.position, 0, bytes);
    if (!n) return 0;
    if (f.memory) {
        std::memcpy(buffer, f.memory + f.position, static_cast<size_t>(n));
    } else {
        LONG high = static_cast<LONG>(f.position >> 32);
        // 0xFFFFFFFF is also a valid low half of a position, so the last error decides whether the
        // call failed.
        if (SetFilePointer(f.file, static_cast<LONG>(f.position & 0xFFFFFFFF), &high, FILE_BEGIN) ==
                INVALID_SET_FILE_POINTER &&
            GetLastError() != NO_ERROR)
            return -1;
        DWORD got = 0;
        if (!ReadFile(f.file, buffer, static_cast<DWORD>(n), &got, nullptr)) return -1;
        n = got;
    }
    f.position += n;
    return static_cast<LONG>(n);
}

bool readWord(MmioFile& f, DWORD& word) {
    BYTE b[4];
    // A word cut short by the end of the file counts as a failure, although the position may have
    // moved; mmioDescend then goes back to its start.
    if (readAt(f, reinterpret_cast<char*>(b), 4) != 4) return false;
    word = b[0] | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24);
    return true;
}

} // namespace

HMMIO mmioOpen(LPSTR name, LPMMIOINFO info, DWORD flags) {
    if (flags & (MMIO_WRITE | MMIO_READWRITE)) return failOpen(info, MMIOERR_CANNOTWRITE);
    auto* f = new MmioFile;
    if (info && info->fccIOProc == FOURCC_MEM && !name) {
        if (!info->pchBuffer || info->cchBuffer <= 0) {
            delete f;
            return failOpen(info, MMIOERR_OUTOFMEMORY);
        }
        // The buffer is not copied, so the caller must keep it until mmioClose.
        f->memory = info->pchBuffer;
        f->size = info->cchBuffer;
    } else if (name && (!info || info->fccIOProc == 0 || info->fccIOProc == FOURCC_DOS) &&
               !(info && info->pIOProc)) {
        f->file =
            CreateFile(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f->file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            delete f;
            return failOpen(info, error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                      ? MMIOERR_FILENOTFOUND
                                      : MMIOERR_CANNOTOPEN);
        }
        DWORD high = 0;
        DWORD low = GetFileSize(f->file, &high);
        f->size = (int64_t{high} << 32) | low;
    } else {
        delete f;
        return failOpen(info, MMIOERR_CANNOTOPEN);
    }
    uint32_t value = HandleNew(HandleKind::Mmio, f);
    if (!value) {
        if (f->file != INVALID_HANDLE_VALUE) CloseHandle(f->file);
        delete f;
        return failOpen(info, MMIOERR_OUTOFMEMORY);
    }
    HMMIO h = HandleFromValue<HMMIO>(value);
    if (info) {
        info->wErrorRet = 0;
        info->hmmio = h;
    }
    return h;
}

MMRESULT mmioClose(HMMIO h, UINT) {
    MmioFile* f = fileOf(h);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (f->file != INVALID_HANDLE_VALUE) CloseHandle(f->file);
    // The handle goes before the object, so that it does not lead to freed memory.
    HandleFree(HandleValue(h));
    delete f;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO h, HPSTR buffer, LONG bytes) {
    MmioFile* f = fileOf(h);
    if (!f || !buffer) return -1;
    return readAt(*f, buffer, bytes);
}

LONG mmioSeek(HMMIO h, LONG offset, int origin) {
    MmioFile* f = fileOf(h);
    if (!f) return -1;
    int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? f->position : f->size;
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
    int64_t target = base + offset;
    // The new position must fit the LONG that is returned, so seeks stop at 2 GB even in a larger
    // file. A target past the end of the data is allowed.
    if (target < 0 || target > 0x7FFFFFFF) return -1;
    f->position = target;
    return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO h, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags) {
    MmioFile* f = fileOf(h);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (!ck) return MMSYSERR_INVALPARAM;
    int64_t limit = f->size;
    // The search ends with the parent or the file, whichever comes first, so an overlong parent
    // size does not lead past the data.
    if (parent) limit = std::min<int64_t>(limit, int64_t{parent->dwDataOffset} + parent->cksize);
    FOURCC wantId = flags & MMIO_FINDRIFF   ? FOURCC_RIFF
                    : flags & MMIO_FINDLIST ? FOURCC_LIST
                                            : ck->ckid;
    bool byType = flags & (MMIO_FINDRIFF | MMIO_FINDLIST);
    bool byId = byType || (flags & MMIO_FINDCHUNK);
    int64_t start = f->position;
    for (int64_t at = start; at + 8 <= limit && at <= 0xFFFFFFFF;) {
        f->position = at;
        DWORD id = 0, size = 0, type = 0;
        if (!readWord(*f, id) || !readWord(*f, size)) break;
        bool hasType = id == FOURCC_RIFF || id == FOURCC_LIST;
        if (hasType && !readWord(*f, type)) break;
        if ((!byId || id == wantId) && (!byType || type == ck->fccType)) {
            ck->ckid = id;
            ck->cksize = size;
            ck->fccType = hasType ? type : 0;
            // Points just past the size word, which for RIFF and LIST is the type word, while the
            // position moves on to the first chunk inside: a RIFF chunk at 0 gives 8 here and
            // position 12.
            ck->dwDataOffset = static_cast<DWORD>(at + 8);
            ck->dwFlags = 0;
            f->position = at + 8 + (hasType ? 4 : 0);
            return MMSYSERR_NOERROR;
        }
        // Data of odd length is followed by a pad byte that the size leaves out: after a chunk of
        // 5 bytes at 12, the next is at 26.
        at += 8 + int64_t{size} + (size & 1);
    }
    f->position = start;
    return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO h, LPMMCKINFO ck, UINT) {
    MmioFile* f = fileOf(h);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (!ck) return MMSYSERR_INVALPARAM;
    // Counts from dwDataOffset, not from the position, so it does not matter how much of the chunk
    // was read.
    int64_t end = int64_t{ck->dwDataOffset} + ck->cksize + (ck->cksize & 1);
    if (end > 0x7FFFFFFF) return MMIOERR_CANNOTSEEK;
    f->position = end;
    return MMSYSERR_NOERROR;
}
