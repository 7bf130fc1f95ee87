// The headless audio device: it plays each open stream by the layer's clock at the format's byte
// rate, in whole frames, and keeps what it played for the test. A stream that runs dry or is
// paused loses that time, as a device that has nothing to play does.
#include <algorithm>
#include <vector>

#include "internal/audio.h"
#include "win/time.h"

namespace winlayer {
namespace {

// Turns elapsed clock time into bytes due, takes them from each open WaveStream and appends them
// to one shared capture buffer. open() registers a stream, HeadlessAudioPump() advances the
// registered ones, and close() removes and frees them. With several streams open their pieces
// follow one another in the capture and are not mixed. Once the capture holds 16 MiB, audio is
// still consumed at the same rate but no longer stored.
constexpr size_t kPlayedLimit = 16u << 20;

struct PlayingStream {
    WaveStream* stream;
    DWORD lastTick;
    // Milliseconds times bytes per second gives this scale, which keeps the fraction that whole
    // bytes would lose.
    uint64_t owed; // bytes x 1000 not yet played
    DWORD bytesPerSecond;
    DWORD frame;
};

struct HeadlessAudioState {
    HeadlessAudioSetup setup;
    // Owned here: created by open() and deleted by close().
    std::vector<PlayingStream*> streams;
    std::vector<uint8_t> played;
    std::vector<uint8_t> scratch;
};

HeadlessAudioState& headlessAudio() {
    static auto* s = new HeadlessAudioState;
    return *s;
}

bool start() {
    return true;
}

UINT deviceCount() {
    return headlessAudio().setup.devices;
}

void caps(WAVEOUTCAPS* caps) {
    const HeadlessAudioSetup& setup = headlessAudio().setup;
    caps->wMid = 1;
    caps->wPid = 1;
    caps->vDriverVersion = 0x0100;
    // A long name is cut to leave room for the terminating zero.
    size_t n = std::min<size_t>(setup.name.size(), MAXPNAMELEN - 1);
    std::copy_n(setup.name.data(), n, caps->szPname);
    caps->szPname[n] = 0;
    caps->dwFormats = 0x00000FFF;
    caps->wChannels = 2;
    caps->dwSupport = setup.support;
}

MMRESULT fault(WaveCall call) {
    HeadlessAudioSetup& setup = headlessAudio().setup;
    switch (call) {
    case WaveCall::Open: return setup.openError;
    case WaveCall::Prepare: return setup.prepareError;
    case WaveCall::Write:
        // Testing for zero first keeps the counter from going below it. With refusedWrites at 2,
        // two writes fail and the following ones succeed.
        if (!setup.refusedWrites) return MMSYSERR_NOERROR;
        --setup.refusedWrites;
        return MMSYSERR_NOMEM;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT open(WaveStream* stream, const PCMWAVEFORMAT& format, void** data) {
    // Starting at the present tick means that time before the stream was opened is never owed.
    auto* playing =
        new PlayingStream{stream, ClockPeek(), 0, format.wf.nAvgBytesPerSec, format.wf.nBlockAlign};
    headlessAudio().streams.push_back(playing);
    *data = playing;
    return MMSYSERR_NOERROR;
}

void close(void* data) {
    auto* playing = static_cast<PlayingStream*>(data);
    auto& streams = headlessAudio().streams;
    // Removed from the list before it is deleted, so the pump cannot reach a freed stream.
    streams.erase(std::remove(streams.begin(), streams.end(), playing), streams.end());
    delete playing;
}

void playUpTo(PlayingStream& p, DWORD now) {
    HeadlessAudioState& s = headlessAudio();
    DWORD elapsed = now - p.lastTick;
    p.lastTick = now;
    // A clock that stood still or was set back plays nothing, but lastTick has already moved, so
    // counting resumes from the new time.
    if (static_cast<int32_t>(elapsed) <= 0) return;
    p.owed += uint64_t{elapsed} * p.bytesPerSecond;
    size_t due = static_cast<size_t>(p.owed / 1000);
    // Only whole frames are taken. At 22050 bytes per second and 4-byte frames, 10 ms owes 220500,
    // so 220 bytes are due and 500 is carried to the next pump.
    due -= due % p.frame;
    if (!due) return;
    s.scratch.resize(due);
    size_t taken = WaveStreamConsume(p.stream, s.scratch.data(), due);
    size_t room = kPlayedLimit - std::min(kPlayedLimit, s.played.size());
    s.played.insert(s.played.end(), s.scratch.begin(),
                    s.scratch.begin() + static_cast<std::ptrdiff_t>(std::min(taken, room)));
    // A short read drops the whole debt, so a stream that gets data later does not rush to catch
    // up.
    p.owed = taken < due ? 0 : p.owed - uint64_t{taken} * 1000;
}

const AudioBackend kHeadlessAudio{start, deviceCount, caps, fault, open, close, HeadlessAudioPump};

} // namespace

const AudioBackend& HeadlessAudioBackend() {
    return kHeadlessAudio;
}

void HeadlessAudioPump() {
    DWORD now = ClockPeek();
    for (PlayingStream* p : headlessAudio().streams) playUpTo(*p, now);
}

void HeadlessAudioConfigure(const HeadlessAudioSetup& setup) {
    headlessAudio().setup = setup;
}

const std::vector<uint8_t>& HeadlessAudioPlayed() {
    return headlessAudio().played;
}

void HeadlessAudioClearPlayed() {
    headlessAudio().played.clear();
}

} // namespace winlayer
