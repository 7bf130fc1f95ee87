// waveOut over the audio back end: each open device is a queue of written blocks that the back
// end plays; WHDR_DONE and WHDR_INQUEUE change atomically, as the back end may play on its own
// thread while the program polls the headers.
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "internal/audio.h"
#include "internal/backend.h"
#include "win/handles.h"
#include "win/multimedia.h"

namespace winlayer {

// Queues the blocks a program writes to each wave device and hands their bytes to the audio back
// end, which pulls them through WaveStreamConsume. waveOutOpen puts a WaveStream behind a handle,
// waveOutWrite appends prepared headers, and consuming or resetting takes them off and marks them
// done. The headers and their buffers stay the program's, so a header has to leave the queue
// before it can be unprepared or written again. Calls find their stream through streamOf, which
// first lets the back end catch up. The stream's lock guards the queue, the position and the pause
// flag.
struct WaveStream {
    std::mutex lock;
    // Set before the handle is given out and not changed afterwards.
    PCMWAVEFORMAT format{};
    std::deque<WAVEHDR*> queue; // written and not yet played, in order
    size_t headUsed = 0;        // bytes of the first block already played
    DWORD position = 0;         // bytes played since the open or the last reset
    bool paused = false;
    // Filled in by the back end's open and handed back to its close.
    void* backendData = nullptr;
};

namespace {

// The header is the program's own plain struct, so the atomic access is laid over its dwFlags;
// code here that touches the flags goes through this.
std::atomic_ref<DWORD> flagsOf(WAVEHDR* header) {
    return std::atomic_ref<DWORD>(header->dwFlags);
}

// Both flags change in one exchange, so a polling program never sees a block that is neither
// queued nor done. A failed exchange reloads old, which keeps other bits changed meanwhile.
void markDone(WAVEHDR* header) {
    auto flags = flagsOf(header);
    DWORD old = flags.load();
    while (!flags.compare_exchange_weak(old, (old & ~WHDR_INQUEUE) | WHDR_DONE)) {
    }
}

struct WaveOutState {
    bool started = false;
    bool available = false;
};

WaveOutState& waveOut() {
    static WaveOutState state;
    return state;
}

// Starts the back end on the first call and remembers the outcome: after a failed start this keeps
// returning null and does not try again.
const AudioBackend* audio() {
    WaveOutState& s = waveOut();
    const AudioBackend& backend = AudioBackendActive();
    if (!s.started) {
        s.started = true;
        s.available = backend.start();
    }
    return s.available ? &backend : nullptr;
}

UINT deviceCount() {
    const AudioBackend* backend = audio();
    return backend ? backend->deviceCount() : 0;
}

bool validDevice(UINT device) {
    UINT count = deviceCount();
    // WAVE_MAPPER stands for whichever device is there, so it still needs at least one.
    return count && (device == WAVE_MAPPER || device < count);
}

// Call this before taking the stream's lock: the lock is not recursive, so an update that consumes
// from this stream would block on it.
WaveStream* streamOf(HWAVEOUT device) {
    auto* stream = static_cast<WaveStream*>(HandleGet(HandleValue(device), HandleKind::WaveOut));
    if (stream) {
        const AudioBackend* backend = audio();
        if (backend && backend->update) backend->update();
    }
    return stream;
}

bool validFormat(const PCMWAVEFORMAT& f) {
    if (f.wf.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.wf.nChannels < 1 || f.wf.nChannels > 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.wf.nSamplesPerSec < 1000 || f.wf.nSamplesPerSec > 192000) return false;
    // The derived fields must agree with the basic ones: 2 channels of 16 bits give an align of 4,
    // and at 44100 samples per second 176400 bytes per second. This also keeps both from being 0,
    // as waveOutGetPosition divides by them.
    DWORD align = f.wf.nChannels * f.wBitsPerSample / 8u;
    return f.wf.nBlockAlign == align && f.wf.nAvgBytesPerSec == f.wf.nSamplesPerSec * align;
}

MMRESULT fault(WaveCall call) {
    const AudioBackend* backend = audio();
    return backend ? backend->fault(call) : MMSYSERR_NODRIVER;
}

} // namespace

// Fills up to n bytes from as many blocks as that takes. With n = 100 and blocks of 60 and 80
// bytes, the first is used up and marked done, the second gives 40 and stays in front with
// headUsed at 40. A null out plays the bytes without copying them.
size_t WaveStreamConsume(WaveStream* stream, uint8_t* out, size_t n) {
    std::lock_guard<std::mutex> guard(stream->lock);
    if (stream->paused) return 0;
    size_t taken = 0;
    while (!stream->queue.empty()) {
        WAVEHDR* header = stream->queue.front();
        size_t left = header->dwBufferLength - stream->headUsed;
        size_t k = std::min(left, n - taken);
        if (out && k) std::memcpy(out + taken, header->lpData + stream->headUsed, k);
        taken += k;
        stream->headUsed += k;
        // The request ran out inside this block, so it stays queued.
        if (stream->headUsed < header->dwBufferLength) break;
        stream->queue.pop_front();
        stream->headUsed = 0;
        // Last use of the header: once the program sees WHDR_DONE it may free or refill it.
        markDone(header);
        if (taken == n) break;
    }
    stream->position += static_cast<DWORD>(taken);
    return taken;
}

} // namespace winlayer

using namespace winlayer;

UINT waveOutGetNumDevs() {
    return deviceCount();
}

MMRESULT waveOutGetDevCaps(UINT_PTR device, LPWAVEOUTCAPS caps, UINT size) {
    if (!caps) return MMSYSERR_INVALPARAM;
    if (!validDevice(static_cast<UINT>(device))) return MMSYSERR_BADDEVICEID;
    WAVEOUTCAPS full{};
    // validDevice has just shown that audio() is not null.
    audio()->caps(&full);
    std::memcpy(caps, &full, std::min<size_t>(size, sizeof full));
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* out, UINT device, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR,
                     DWORD flags) {
    if (!validDevice(device)) return MMSYSERR_BADDEVICEID;
    if (!format) return MMSYSERR_INVALPARAM;
    PCMWAVEFORMAT pcm;
    std::memcpy(&pcm, format, sizeof pcm); // a PCM format ends before cbSize
    if (!validFormat(pcm)) return WAVERR_BADFORMAT;
    // A query ends here, so it needs no out pointer and opens nothing.
    if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    // Only opens without a callback are taken, which is why the two callback parameters are
    // unnamed.
    if ((flags & CALLBACK_TYPEMASK) != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
    if (!out) return MMSYSERR_INVALPARAM;
    if (MMRESULT error = fault(WaveCall::Open)) return error;
    auto* stream = new WaveStream;
    stream->format = pcm;
    uint32_t value = HandleNew(HandleKind::WaveOut, stream);
    MMRESULT error = value ? audio()->open(stream, pcm, &stream->backendData) : MMSYSERR_NOMEM;
    if (error) {
        // The handle goes before the stream, so that it never leads to a deleted one.
        if (value) HandleFree(value);
        delete stream;
        return error;
    }
    *out = HandleFromValue<HWAVEOUT>(value);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
    WaveStream* stream = streamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    {
        // The guard ends with this block because the mutex is destroyed with the stream below. A
        // paused stream with blocks left must be reset or played out before it closes.
        std::lock_guard<std::mutex> guard(stream->lock);
        if (!stream->queue.empty()) return WAVERR_STILLPLAYING;
    }
    audio()->close(stream->backendData);
    HandleFree(HandleValue(device));
    delete stream;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    if (!streamOf(device)) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (flagsOf(header).load() & WHDR_PREPARED) return MMSYSERR_NOERROR;
    if (MMRESULT error = fault(WaveCall::Prepare)) return error;
    flagsOf(header).fetch_or(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    if (!streamOf(device)) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    // A header that was never prepared passes and is left as it is.
    if (flagsOf(header).load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    flagsOf(header).fetch_and(~static_cast<DWORD>(WHDR_PREPARED));
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    WaveStream* stream = streamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    DWORD flags = flagsOf(header).load();
    if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (MMRESULT error = fault(WaveCall::Write)) return error;
    std::lock_guard<std::mutex> guard(stream->lock);
    header->lpNext = nullptr;
    // Flags are set under the lock and before the push: if the back end could finish the block
    // first, WHDR_INQUEUE would be set after markDone and never cleared.
    flagsOf(header).fetch_and(~static_cast<DWORD>(WHDR_DONE));
    flagsOf(header).fetch_or(WHDR_INQUEUE);
    stream->queue.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device) {
    WaveStream* stream = streamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(stream->lock);
    stream->paused = true;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
    WaveStream* stream = streamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(stream->lock);
    stream->paused = false;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device) {
    WaveStream* stream = streamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(stream->lock);
    // Unplayed blocks are reported done too, so the program gets its buffers back. The pause flag
    // is left alone.
    for (WAVEHDR* header : stream->queue) markDone(header);
    stream->queue.clear();
    stream->headUsed = 0;
    stream->position = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size) {
    WaveStream* stream = streamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(stream->lock);
    const WAVEFORMAT& f = stream->format.wf;
    switch (time->wType) {
    case TIME_SAMPLES: time->u.sample = stream->position / f.nBlockAlign; break;
    case TIME_MS:
        // Widened to 64 bits because position * 1000 passes 32 bits after about 4.3 MB, some 24
        // seconds at 176400 bytes per second. There, 88200 bytes give 500 ms.
        time->u.ms = static_cast<DWORD>(uint64_t{stream->position} * 1000 / f.nAvgBytesPerSec);
        break;
    default:
        // Other time formats are answered in bytes, and wType is rewritten to say so; the caller
        // must look at it again.
        time->wType = TIME_BYTES;
        time->u.cb = stream->position;
        break;
    }
    return MMSYSERR_NOERROR;
}

// Plays nothing: a null name, the request to stop, succeeds, and a named sound reports failure.
BOOL sndPlaySound(LPCSTR sound, UINT) {
    return sound == nullptr;
}
