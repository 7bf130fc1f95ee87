/*
 * Checks a packed bitmap held in memory and saves it to disk with a file header put in front.
 * Measuring comes first and settles every size from the header fields, so the writer can copy
 * straight from the block without further bounds checks. Once the file exists, failures go through
 * one local helper that closes it, deletes it and warns.
 */
#include "document/clipboard_dib.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "resources/resource.h"
#include "win/files.h"
#include "win/gdi.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr size_t kChunkBytes = 65535;

uint32_t Long(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Word(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

std::string Lower(const char* path) {
    std::string s = path;
    StrToLower(s.data());
    return s;
}

int Kilobytes(uint64_t bytes) {
    // Rounds to the nearest kilobyte: 511 bytes give 0, 512 give 1 and 65,535 give 64.
    return int(std::min<uint64_t>((bytes + 512) / 1024, 0x7FFFFFFF));
}

} // namespace

int ClipDibMeasure(const uint8_t* dib, size_t size, ClipDibLayout* out) {
    if (!dib || !out || size < kInfoHeaderBytes) return 0;
    const int32_t width = int32_t(Long(dib + 4)), height = int32_t(Long(dib + 8));
    const uint16_t planes = Word(dib + 12), bits = Word(dib + 14);
    const uint32_t compression = Long(dib + 16), used = Long(dib + 32);
    if (Long(dib) != kInfoHeaderBytes || compression != BI_RGB || planes != 1) return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    if (width <= 0 || width > 32767 || height == 0 || height < -32767 || height > 32767) return 0;
    // Above 8 bits a colour table is optional, so it counts only when the header names colours, up
    // to 256.
    const uint32_t most = bits <= 8 ? 1u << bits : 256u;
    const uint32_t colours = used ? used : bits <= 8 ? most : 0;
    if (colours > most) return 0;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words
    // or 16 bytes.
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    // A negative height marks rows stored top down; only its magnitude counts for the size.
    const uint64_t image = stride * uint64_t(height < 0 ? -int64_t(height) : height);
    const uint64_t table = uint64_t(colours) * 4;
    if (kInfoHeaderBytes + table + image > size) return 0;
    // The narrowing loses nothing: 32767 x 32767 pixels of 4 bytes, with the largest table and
    // both headers, still stay below 2^32.
    out->tableBytes = uint32_t(table);
    out->imageBytes = uint32_t(image);
    out->pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + out->tableBytes;
    out->fileSize = out->pixelOffset + out->imageBytes;
    return 1;
}

int ClipWriteDibFile(const char* path, const uint8_t* dib, size_t size) {
    ClipDibLayout layout;
    if (!path || !ClipDibMeasure(dib, size, &layout)) return 0;
    HFILE file = _lcreat(path, 0);
    if (file == HFILE_ERROR) {
        MsgWarning(IDS_CANNOT_CREATE_FILE, path);
        return 0;
    }
    auto fail = [&](UINT id, int a = 0, int b = 0) {
        // The file is closed before deletion because Windows normally refuses to delete an open
        // one.
        _lclose(file);
        DeleteFile(path);
        if (id == IDS_WRITE_ERROR)
            MsgWarning(id, path);
        else
            MsgWarning(id, Lower(path).c_str(), a, b);
        return 0;
    };
    uint64_t free = AppFreeDiskSpace(path);
    if (free < kFileHeaderBytes)
        return fail(IDS_NO_DISK_SPACE, int(kFileHeaderBytes),
                    int(std::min<uint64_t>(free, 0x7FFFFFFF)));
    uint8_t header[kFileHeaderBytes] = {'B', 'M'};
    // Both fields are stored low byte first; the bytes between them stay zero from the
    // initialiser.
    for (int i = 0; i < 4; ++i) {
        header[2 + i] = uint8_t(layout.fileSize >> (8 * i));
        header[10 + i] = uint8_t(layout.pixelOffset >> (8 * i));
    }
    if (_lwrite(file, reinterpret_cast<LPCSTR>(header), kFileHeaderBytes) != kFileHeaderBytes)
        return fail(IDS_WRITE_ERROR);
    // This equals the 40-byte header, table and rows that measuring found inside the block, so any
    // bytes after them are not written.
    const size_t total = layout.fileSize - kFileHeaderBytes;
    for (size_t done = 0; done < total;) {
        const size_t chunk = std::min(total - done, kChunkBytes);
        free = AppFreeDiskSpace(path);
        if (free < chunk) return fail(IDS_NO_DISK_SPACE_K, Kilobytes(chunk), Kilobytes(free));
        if (_lwrite(file, reinterpret_cast<LPCSTR>(dib + done), UINT(chunk)) != chunk)
            return fail(IDS_WRITE_ERROR);
        done += chunk;
    }
    _lclose(file);
    return 1;
}
