// Opening waves from files, memory and "WAVE" resources, converted to the session's format.
#include <cstring>
#include <new>

#include "media/mixer_convert.h"
#include "media/mixer_session.h"
#include "win/win32.h"

namespace {

constexpr char kNoMemory[] = "Unable to allocate memory for waveform data.  Try making more "
                             "memory available by closing other applications.";

// With kMixWaveMemory the name is a pointer to an MMIOINFO and not a text, so the wave keeps the
// empty name it was created with.
void NameWave(MixerWave* wave, LPCSTR name, uint32_t flags) {
    if (flags & kMixWaveMemory) return;
    if ((flags & kMixWaveResource) && IS_INTRESOURCE(name)) {
        wsprintf(wave->name, "res#%u", static_cast<unsigned>(LOWORD(name)));
        return;
    }
    size_t n = std::strlen(name);
    // The end of a path tells more than its beginning, so the last 15 characters are kept:
    // "C:\SOUNDS\THUNDER.WAV" has 21, the copy starts at index 6 and gives "NDS\THUNDER.WAV".
    std::strcpy(wave->name, name + (n > 15 ? n - 15 : 0));
}

// Reads the RIFF WAVE of an open file into the wave: its format and its converted samples.
bool ReadWave(HMMIO file, MixerWave* wave, const PCMWAVEFORMAT& session) {
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF)) {
        MixerMessage(MB_ICONWARNING, "This is not a WAVE file.");
        return false;
    }
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK)) {
        MixerMessage(MB_ICONWARNING, "WAVE file is corrupted.");
        return false;
    }
    // A format chunk may be longer than PCMWAVEFORMAT; only its leading part is read and the rest
    // is passed over by the ascend below.
    if (chunk.cksize < sizeof wave->format ||
        mmioRead(file, reinterpret_cast<HPSTR>(&wave->format), sizeof wave->format) !=
            sizeof wave->format) {
        MixerMessage(MB_ICONWARNING, "Failed to read format chunk.");
        return false;
    }
    if (wave->format.wf.wFormatTag != WAVE_FORMAT_PCM) {
        MixerMessage(MB_ICONWARNING, "The file is not a PCM file.");
        return false;
    }
    // Leaves the format chunk at its end, whatever was read of it. After an 18-byte chunk the
    // position would otherwise be 2 bytes short, and the search would take those bytes for a chunk
    // header. The data chunk must therefore follow the format chunk.
    mmioAscend(file, &chunk, 0);
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK)) {
        MixerMessage(MB_ICONWARNING, "WAVE file has no data chunk.");
        return false;
    }
    if (!chunk.cksize) {
        MixerMessage(MB_ICONWARNING, "The data chunk has no data.");
        return false;
    }
    // The chunk's size is the file's word: nothing is allocated for bytes the file lacks.
    LONG here = mmioSeek(file, 0, SEEK_CUR);
    LONG end = mmioSeek(file, 0, SEEK_END);
    mmioSeek(file, here, SEEK_SET);
    // The signs are tested before the cast, since a negative difference would turn into a huge
    // unsigned one. Passing the test also means that the size fits a LONG, which the casts in the
    // read below rely on.
    if (here < 0 || end < here || chunk.cksize > static_cast<DWORD>(end - here)) {
        MixerMessage(MB_ICONWARNING, "Failed to read data chunk.");
        return false;
    }
    auto* raw = new (std::nothrow) uint8_t[chunk.cksize];
    if (!raw) {
        MixerMessage(MB_ICONINFORMATION, kNoMemory);
        return false;
    }
    if (mmioRead(file, reinterpret_cast<HPSTR>(raw), static_cast<LONG>(chunk.cksize)) !=
        static_cast<LONG>(chunk.cksize)) {
        delete[] raw;
        MixerMessage(MB_ICONWARNING, "Failed to read data chunk.");
        return false;
    }
    uint32_t length = 0;
    // The converted samples must be a buffer of their own from new[]: raw is deleted on the next
    // line, and MixerFreeWave releases the result with delete[].
    wave->data = MixerConvert(wave->format, raw, chunk.cksize, session, &length);
    delete[] raw;
    if (!wave->data) {
        MixerMessage(MB_ICONWARNING, "Failed to convert wave format.");
        return false;
    }
    wave->length = length;
    return true;
}

HMMIO OpenResource(LPCSTR name, HMODULE module) {
    HRSRC found = FindResource(module, name, "WAVE");
    if (!found) {
        if (IS_INTRESOURCE(name))
            MixerMessage(MB_ICONWARNING, "Failed to open 'WAVE' resource %u.",
                         static_cast<unsigned>(LOWORD(name)));
        else
            MixerMessage(MB_ICONWARNING, "Failed to open 'WAVE' resource '%s'.", name);
        return nullptr;
    }
    // LockResource gives null for a null handle, so the one test below covers a failed load as
    // well.
    void* bytes = LockResource(LoadResource(module, found));
    if (!bytes) {
        MixerMessage(MB_ICONWARNING, "Failed to lock 'WAVE' resource");
        return nullptr;
    }
    // The file reads straight from the module's loaded bytes, without a copy, so the module must
    // stay loaded until the file is closed.
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<HPSTR>(bytes);
    info.cchBuffer = static_cast<LONG>(SizeofResource(module, found));
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    if (!file)
        MixerMessage(MB_ICONWARNING,
                     "Failed to open resource, mmioOpen error=%u.\nMay need to make sure "
                     "resource is marked read-write",
                     info.wErrorRet);
    return file;
}

HMMIO OpenMemory(LPCSTR name) {
    // The name is the caller's MMIOINFO in disguise. mmioOpen writes to the structure it is given,
    // its error code among others, so it works on a copy and the caller's stays as it was.
    MMIOINFO info = *reinterpret_cast<const MMIOINFO*>(name);
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    if (!file)
        MixerMessage(MB_ICONWARNING,
                     "Failed to open memory file, mmioOpen error=%u.\nMay need to make sure "
                     "memory is read-write",
                     info.wErrorRet);
    return file;
}

} // namespace

// The caller owns the returned wave and gives it back through MixerFreeWave. On every failure the
// result is null and nothing stays allocated or open.
MixerWave* MixerOpenWave(HMIXSESSION session, LPCSTR name, HMODULE module, uint32_t flags) {
    if (!MixerCheckSession(session)) return nullptr;
    if (!name) return nullptr;
    UINT device = session->deviceNumber < 0 ? WAVE_MAPPER : UINT(session->deviceNumber);
    // A query opens no device. It asks about the session's format and not the file's, because the
    // samples are converted to the session's format before they are played.
    if (waveOutOpen(nullptr, device, reinterpret_cast<LPCWAVEFORMATEX>(&session->format), 0, 0,
                    WAVE_FORMAT_QUERY)) {
        MixerMessage(MB_ICONWARNING, "The waveform device can't play this format.");
        return nullptr;
    }
    auto* wave = new (std::nothrow) MixerWave{};
    if (!wave) {
        MixerMessage(MB_ICONINFORMATION, kNoMemory);
        return nullptr;
    }
    HMMIO file = nullptr;
    if (flags == kMixWaveResource) {
        file = OpenResource(name, module);
    } else if (flags == kMixWaveMemory) {
        file = OpenMemory(name);
    } else {
        file = mmioOpen(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_ALLOCBUF);
        if (!file) MixerMessage(MB_ICONWARNING, "Failed to open wave file %s.", name);
    }
    if (!file || !ReadWave(file, wave, session->format)) {
        if (file) mmioClose(file, 0);
        // Deleting the wave alone is enough: ReadWave sets data in its last step that can fail,
        // and on that failure data is null.
        delete wave;
        return nullptr;
    }
    mmioClose(file, 0);
    NameWave(wave, name, flags);
    return wave;
}

// Every play of the wave is taken out of the session before the samples are deleted, because the
// play records keep bare pointers to the wave.
int MixerFreeWave(HMIXSESSION session, MixerWave* wave) {
    if (!MixerCheckSession(session) || !wave) return kMixerBadParam;
    for (MixerChannel*& q : session->queues) {
        // The closed mark is no real address and must not be followed. An open, empty queue is
        // null and simply ends the inner loop at once.
        if (q == kMixerClosed) continue;
        // The link is the pointer that leads to the current play, so removing the first play needs
        // no special case. After a removal the link stays put, as it already leads to the next
        // play.
        for (MixerChannel** link = &q; *link;) {
            MixerChannel* p = *link;
            if (p->wave != wave) {
                link = &p->next;
                continue;
            }
            *link = p->next;
            MixerReturnRecord(p);
        }
    }
    // A play handed in to wait for the next one goes too, so that none can outlive its wave.
    if (MixerChannel* last = session->pending) {
        // The pending list is a ring known by its last play, whose next is the first. Cutting it
        // there gives the walk an end.
        MixerChannel* first = last->next;
        last->next = nullptr;
        MixerChannel* kept = nullptr;
        MixerChannel* keptTail = nullptr;
        for (MixerChannel* p = first; p;) {
            // Read before the record is returned or relinked, since both may change its next.
            MixerChannel* next = p->next;
            if (p->wave == wave) {
                MixerReturnRecord(p);
            } else {
                p->next = nullptr;
                (keptTail ? keptTail->next : kept) = p;
                keptTail = p;
            }
            p = next;
        }
        // Closes the ring again. With A, B, C pending and C the last, freeing B's wave leaves A, C
        // with C still the last; freeing C's leaves A, B with B the last. When no play is kept,
        // pending becomes null.
        if (keptTail) keptTail->next = kept;
        session->pending = keptTail;
    }
    delete[] wave->data;
    delete wave;
    return kMixerOk;
}
