// The wave mixer's start-up, sessions, channels and the pool of play records.
#include "media/mixer_session.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

#include "media/mixer_output.h"
#include "win/win32.h"

namespace {

// The name has no path, so Windows looks for the file in its own directory.
constexpr char kIni[] = "MIXER.INI";

int IniInt(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, kIni));
}

void ListDevices(UINT count) {
    MixerMessage(MB_ICONINFORMATION, "%d waveOut Devices have been detected on your system.",
                 static_cast<int>(count));
    for (UINT i = 0; i < count; ++i) {
        WAVEOUTCAPS caps{};
        MMRESULT error = waveOutGetDevCaps(i, &caps, sizeof caps);
        char text[160];
        if (error)
            wsprintf(text, "waveOutGetDevCaps failed (err %u) for device %d", error, i);
        else
            wsprintf(text, "Device %i: %s\n\tVersion %u.%u", i, caps.szPname,
                     (caps.vDriverVersion >> 8) & 0xFF, caps.vDriverVersion & 0xFF);
        MixerMessage(MB_ICONINFORMATION, "%s", text);
    }
}

void ReturnPending(MixerSession* s) {
    if (!s->pending) return;
    MixerChannel* p = s->pending->next;
    // The pending list is a ring, so it has to be cut before the walk or the loop would not end.
    s->pending->next = nullptr;
    while (p) {
        MixerChannel* next = p->next;
        MixerReturnRecord(p);
        p = next;
    }
    s->pending = nullptr;
}

} // namespace

// The one module state, zeroed before first use and shared by sessions, output and record pool.
MixerModule& MixerState() {
    static MixerModule state{};
    return state;
}

// Both marks have to match. A session that passes also becomes the module's current one, while a
// failure beeps and leaves the current one as it was.
int MixerCheckSession(HMIXSESSION session) {
    if (!session || session->magic != kMixerMagic || session->magic2 != kMixerMagic) {
        MessageBeep(0xFFFFFFFF);
        return 0;
    }
    MixerState().current = session;
    return 1;
}

// Shows nothing unless showBoxes is set, so callers still have to report failure through their
// return codes. When it does show a box, the call lasts until the user closes it.
void MixerMessage(UINT icon, const char* format, ...) {
    if (!MixerState().showBoxes) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    wvnsprintf(text, sizeof text, format, args);
    va_end(args);
    MessageBox(nullptr, text, kMixerClass, icon);
}

// Hands out a zeroed record from the free list, or null once the pool is used up; there is no
// allocation to fall back on.
MixerChannel* MixerTakeRecord() {
    MixerModule& m = MixerState();
    MixerChannel* r = m.freeRecords;
    if (!r) return nullptr;
    m.freeRecords = r->next;
    *r = MixerChannel{};
    ++m.recordsInUse;
    return r;
}

void MixerReturnRecord(MixerChannel* record) {
    MixerModule& m = MixerState();
    // This overwrites the record's link, so a caller walking a queue has to read next before
    // returning the record.
    record->next = m.freeRecords;
    m.freeRecords = record;
    --m.recordsInUse;
}

// Returns 1 only if plays were dropped, which tells the flush whether a remix is worthwhile.
// Unlike Retire it posts no notification, and a closed channel keeps its mark.
int MixerDropQueue(MixerSession* s, int channel) {
    MixerChannel* q = s->queues[channel];
    if (q == kMixerClosed || !q) return 0;
    while (q) {
        MixerChannel* next = q->next;
        MixerReturnRecord(q);
        q = next;
    }
    s->queues[channel] = nullptr;
    return 1;
}

// loops counts the repeats after the first pass: start 1000, length 500 and loops 2 end at 1000 +
// 3 * 500 = 2500. The sum is made in 64 bits and capped rather than wrapped.
uint32_t MixerPlayEnd(uint32_t start, uint32_t length, uint16_t loops) {
    if (loops == kMixLoopForever) return kMixerForever;
    uint64_t end = uint64_t{start} + (uint64_t{loops} + 1) * length;
    return static_cast<uint32_t>(std::min<uint64_t>(end, kMixerLastEnd));
}

int MixerStartup(HINSTANCE instance) {
    MixerModule& m = MixerState();
    m.instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = MixerWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kMixerClass;
    if (!RegisterClass(&wc)) return 0;
    // The pool is linked only once, as linking it again would put records in use back on the free
    // list.
    if (!m.started) {
        for (int i = 0; i < kMixerRecords; ++i)
            m.records[i].next = i + 1 < kMixerRecords ? &m.records[i + 1] : nullptr;
        m.freeRecords = &m.records[0];
        m.recordsInUse = 0;
        m.started = true;
    }
    return 1;
}

// Returns 0 on success. Null or a wrong size field yields the size needed, so a caller can ask for
// it first.
int MixerGetInfo(MixerInfo* info) {
    if (!info || info->size != sizeof(MixerInfo)) return sizeof(MixerInfo);
    MixerInfo full{};
    full.size = sizeof(MixerInfo);
    full.version = 2;
    std::memcpy(full.buildDate, "Jan 12 1996", 12);
    full.formats = 0x00000FFF;
    *info = full;
    return 0;
}

// Chooses device, format and block sizes from the settings file and the caller's config, but opens
// no device; MixerActivate does that. The result is null without a device, on a refused device or
// when memory is short.
HMIXSESSION MixerOpenSession(const MixerConfig* config) {
    MixerModule& m = MixerState();
    // A config of another size is ignored as a whole, not refused.
    if (config && config->size != 10) config = nullptr;
    UINT devices = waveOutGetNumDevs();
    if (!devices) return nullptr;
    // Read before the other settings, because MixerMessage stays silent until it is set.
    m.showBoxes = IniInt("general", "ShowDevices", 0);
    if (m.showBoxes) ListDevices(devices);

    auto* s = new (std::nothrow) MixerSession{};
    if (!s) return nullptr;
    s->magic = s->magic2 = kMixerMagic;
    // Every channel starts closed, so MixerOpenChannel has to come before the first play.
    std::fill(std::begin(s->queues), std::end(s->queues), kMixerClosed);
    s->format = PCMWAVEFORMAT{{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};

    // The default section is read first; its values then serve as fallbacks when the device's own
    // section is read.
    int remix = IniInt("default", "Remix", 1);
    int goodPos = IniInt("default", "GoodWavePos", 0);
    int blocks = IniInt("default", "BrivoraWaveBlocks", 20);
    int blockLen = IniInt("default", "BrivoraWaveBlockLen", 2048) & 0xFFFC;
    int rateCode = IniInt("default", "BrivoraSamplesPerSec", 11);
    std::strcpy(s->deviceName, "default");
    auto number = static_cast<UINT>(IniInt("general", "WaveOutDevice", 0));
    // The unsigned comparison also catches negative settings, which become huge numbers. All of
    // them select the wave mapper.
    s->deviceNumber = number >= devices ? -1 : static_cast<int32_t>(number);

    WAVEOUTCAPS caps{};
    UINT query = s->deviceNumber < 0 ? WAVE_MAPPER : number;
    if (waveOutGetDevCaps(query, &caps, sizeof caps) != MMSYSERR_NOERROR)
        std::strcpy(caps.szPname, "Unknown Device");
    caps.szPname[MAXPNAMELEN - 1] = 0;
    const char* refusal = nullptr;
    // On a synchronous device waveOutWrite returns only after the block has played, so blocks
    // could not be queued ahead.
    if (caps.dwSupport & WAVECAPS_SYNC)
        refusal = "%s is a syncronous (blocking) wave output device.  This will not permit audio "
                  "to play while other applications are running.";
    else if (IniInt("not compatible", caps.szPname, 0))
        refusal = "%s is not compatible with the realtime mixer.";
    if (refusal) {
        MixerMessage(MB_ICONINFORMATION, refusal, caps.szPname);
        delete s;
        return nullptr;
    }

    std::strcpy(s->deviceName, caps.szPname);
    const char* device = s->deviceName;
    s->remix = IniInt(device, "Remix", remix) == 2 ? MixerRemix::NoReset : MixerRemix::Reset;
    s->goodWavePos = IniInt(device, "GoodWavePos", goodPos);
    s->blockCount = std::clamp(IniInt(device, "BrivoraWaveBlocks", blocks), 2, kMixerBlocks);
    // Stereo needs the flag, a request for more than one channel and a device that supports it;
    // otherwise the stream stays mono.
    if (config && (config->flags & 1) && config->channels > 1 && caps.wChannels > 1) {
        s->format.wf.nChannels = 2;
        s->format.wf.nBlockAlign = 2;
    }
    rateCode = IniInt(device, "BrivoraSamplesPerSec", rateCode);
    if (config && (config->flags & 2) &&
        (config->rateCode == 11 || config->rateCode == 22 || config->rateCode == 44))
        rateCode = config->rateCode;
    // Codes other than 22 and 44 fall back to 11025, so an odd setting cannot produce an odd rate.
    s->format.wf.nSamplesPerSec = rateCode == 22 ? 22050 : rateCode == 44 ? 44100 : 11025;
    s->format.wf.nAvgBytesPerSec = s->format.wf.nChannels * s->format.wf.nSamplesPerSec;
    int length = IniInt(device, "BrivoraWaveBlockLen", 0);
    if (!length) length = blockLen;
    // Reached when both sections give 0. The length then grows with the rate: 2048 bytes at 11025,
    // 4096 at 22050 and 8192 at 44100.
    if (!length) length = static_cast<int>(s->format.wf.nSamplesPerSec / 11025 * 2048);
    // Whole frames only, so that a stereo stream never swaps its sides at a block boundary.
    length = std::clamp(length, 512, static_cast<int>(kMixerBlockBytes));
    // Stereo clears the lowest bit, so 2047 becomes 2046; mono keeps the length as it is.
    s->blockLength = static_cast<uint32_t>(length) & ~uint32_t{s->format.wf.nBlockAlign - 1u};

    if (m.showBoxes)
        MixerMessage(MB_ICONINFORMATION,
                     "Using:\t%s.\n\tRemix = %s\n\tGoodGetPos=%s\n\t%d ping pong wave "
                     "blocks\n\tWave block len = %lu bytes\n\tgpfnMix=%s\n\tSamplesPerSec=%lu,"
                     "\n\tChannels=%d",
                     s->deviceName, s->remix == MixerRemix::NoReset ? "NoReset" : "Reset",
                     s->goodWavePos ? "TRUE" : "FALSE", s->blockCount, s->blockLength, "cmix",
                     s->format.wf.nSamplesPerSec, static_cast<int>(s->format.wf.nChannels));
    return s;
}

int MixerCloseSession(HMIXSESSION session) {
    if (!MixerCheckSession(session)) return kMixerBadParam;
    // Deactivation comes first, so the device no longer holds blocks when the queues and pending
    // plays go back to the pool.
    MixerActivate(session, FALSE);
    MixerCloseChannel(session, 0, 1);
    ReturnPending(session);
    MixerModule& m = MixerState();
    if (m.current == session) m.current = nullptr;
    std::memset(static_cast<void*>(session), 0, sizeof *session);
    delete session;
    return kMixerOk;
}

// With flags 0 it opens the given channel, which must be closed; 1 opens all of them; 2 opens the
// first channel ones, so 3 opens 0, 1 and 2. The last two skip channels already open, which keeps
// openChannels exact.
int MixerOpenChannel(HMIXSESSION session, int channel, int flags) {
    if (!MixerCheckSession(session)) return kMixerBadParam;
    if (flags > 2 || flags < 0) return kMixerBadFlags;
    int first = 0, last = kMixerChannels;
    if (flags == 0) {
        if (channel < 0 || channel >= kMixerChannels) return kMixerBadChannel;
        if (session->queues[channel] != kMixerClosed) return kMixerBadState;
        first = channel;
        last = channel + 1;
    } else if (flags == 2) {
        if (channel < 1 || channel > kMixerChannels) return kMixerBadChannel;
        last = channel;
    }
    for (int ch = first; ch < last; ++ch) {
        if (session->queues[ch] != kMixerClosed) continue;
        session->queues[ch] = nullptr;
        ++session->openChannels;
    }
    return kMixerOk;
}

int MixerCloseChannel(HMIXSESSION session, int channel, int flags) {
    // The added 2 suppresses the remix, so blocks already mixed play on when a single channel is
    // closed. The flush also checks the session and channel, and its error is passed on.
    int code = MixerFlushChannel(session, channel, flags | 2);
    if (code) return code;
    int first = flags & 1 ? 0 : channel, last = flags & 1 ? kMixerChannels : channel + 1;
    for (int ch = first; ch < last; ++ch) {
        if (session->queues[ch] == kMixerClosed) continue;
        session->queues[ch] = kMixerClosed;
        --session->openChannels;
    }
    return kMixerOk;
}

// Bit 1 of flags flushes all channels and silences the device at once; bit 2 leaves out the remix.
// Without a remix, blocks already mixed for a single channel are still heard.
int MixerFlushChannel(HMIXSESSION session, int channel, int flags) {
    if (!MixerCheckSession(session)) return kMixerBadParam;
    int dropped = 0;
    if (flags & 1) {
        if (session->device) {
            uint32_t played = MixerGetPosition(session->device, session->goodWavePos);
            waveOutReset(session->device);
            MixerSetPosition(played);
        }
        for (int ch = 0; ch < kMixerChannels; ++ch) dropped |= MixerDropQueue(session, ch);
    } else {
        if (channel < 0 || channel >= kMixerChannels) return kMixerBadChannel;
        if (session->queues[channel] == kMixerClosed) return kMixerBadParam;
        dropped = MixerDropQueue(session, channel);
    }
    if (dropped && !(flags & 2) && session->active) {
        // Mixing again from the played position takes the dropped sound out of blocks not heard
        // yet. The other mode only pumps, so the dropped sound lasts until the queued blocks run
        // out.
        uint32_t played = MixerGetPosition(session->device, session->goodWavePos);
        if (session->remix == MixerRemix::Reset)
            MixerRemixReset(played, nullptr);
        else
            MixerRemixNoReset(played, nullptr);
    }
    return kMixerOk;
}

// A closed channel reports 0, since its mark is not null. A finished play also counts as busy
// until the pump retires it, while a pending one does not count until it is placed.
int MixerIsChannelIdle(HMIXSESSION session, int channel, int* idle) {
    if (!MixerCheckSession(session)) return kMixerBadParam;
    if (channel < 0 || channel >= kMixerChannels) return kMixerBadChannel;
    if (!idle) return kMixerBadParam;
    *idle = session->queues[channel] == nullptr ? 1 : 0;
    return kMixerOk;
}
