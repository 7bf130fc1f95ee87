/*
 * Plays sounds on eight mixer channels taken in turn, each holding its converted wave until the
 * channel is reused or stopped. A request by name or number is recorded, then a common play step
 * picks the channel, frees its old wave, opens the new one from the bank, a module or a file, and
 * hands it to the mixer. One static state holds the source, the session and the two switches, on
 * and active, which must both be set for a sound to start. Startup opens the bank before the
 * mixer; shutdown stops the sounds while both switches still stand, since stopping does nothing
 * once either is cleared.
 */
#include "media/sound.h"

#include <cstring>

#include "core/app_state.h"
#include "core/memory.h"
#include "core/ui_window.h"
#include "media/mixer.h"
#include "media/mixer_session.h"
#include "media/sound_bank.h"
#include "win/win32.h"

namespace {

// A wait for a sound's end gives up this long after the sound should have ended.
constexpr DWORD kWaitMargin = 2000;

// A non-null source is the mark that sound was started. A channel is free when its wave is null;
// its flags and name have meaning only beside a wave.
struct SoundState {
    HMODULE source;
    int bankIsSource;
    HMODULE savedBank;
    int on;
    int active;
    HMIXSESSION session;
    int mixerStarted;
    MixerWave* waves[kSndChannels];
    int flags[kSndChannels];
    char names[kSndChannels][kSndReplayNameBytes]; // text names as played, cut; "" for numbers
    int next;
};

SoundState& Sound() {
    static SoundState state{};
    return state;
}

std::vector<SndRequest>& Requests() {
    static std::vector<SndRequest> requests;
    return requests;
}

// Called before the switches are looked at, so requests that stay silent are listed too. Sounds
// played by file name or replayed on their channel do not pass through here.
void Record(LPCSTR nameOrNumber, int flags) {
    SndRequest r{};
    if (IS_INTRESOURCE(nameOrNumber))
        r.number = static_cast<int>(reinterpret_cast<uintptr_t>(nameOrNumber));
    else
        lstrcpyn(r.name, nameOrNumber, sizeof r.name);
    r.flags = flags;
    r.source = Sound().bankIsSource ? nullptr : Sound().source;
    // A long run keeps its latest requests only.
    if (Requests().size() >= 4096) Requests().clear();
    // Request 4097 finds the list full, empties it and becomes its only entry. Adding may also
    // move the entries, so pointers to them must not be kept across plays.
    Requests().push_back(r);
}

// No separator is put between the two parts, so the folder must end with its own. The result is
// cut to MAX_PATH bytes, terminator included.
void CdPath(const char* name, char* path) {
    lstrcpyn(path, App().cdFolder, MAX_PATH);
    size_t n = std::strlen(path);
    lstrcpyn(path + n, name, static_cast<int>(MAX_PATH - n));
}

void CopyMixerIni() {
    char target[MAX_PATH];
    UINT n = GetWindowsDirectory(target, MAX_PATH);
    // Room is needed for the folder, a possible backslash and the name, whose sizeof counts the
    // terminator: "C:\WINDOWS" gives 10 + 1 + 10 = 21 bytes. A folder too long for the buffer
    // returns the size it needs, which fails here too.
    if (!n || n + 1 + sizeof kSndMixerIni > MAX_PATH) return;
    if (target[n - 1] != '\\') lstrcat(target, "\\");
    lstrcat(target, kSndMixerIni);
    if (GetFileAttributes(target) != INVALID_FILE_ATTRIBUTES) return;
    char source[MAX_PATH];
    CdPath(kSndMixerIni, source);
    // TRUE refuses to overwrite a file that has appeared since the test. The copy inherits the
    // source's attributes, and files on a CD are read-only, so that mark is taken off.
    if (CopyFile(source, target, TRUE))
        SetFileAttributes(target, GetFileAttributes(target) & ~FILE_ATTRIBUTE_READONLY);
}

// MixerFreeWave needs a live session, so this must run before the session is closed.
void FreeChannelWaves() {
    SoundState& s = Sound();
    for (MixerWave*& wave : s.waves) {
        if (wave && s.session) MixerFreeWave(s.session, wave);
        wave = nullptr;
    }
}

MixerWave* OpenSound(LPCSTR sound, const char* file) {
    SoundState& s = Sound();
    if (file) {
        char path[MAX_PATH];
        CdPath(file, path);
        return MixerOpenWave(s.session, path, nullptr, kMixWaveFile);
    }
    // Only a real module may go to the resource search; while the bank is the source, the source
    // value is a mere mark.
    if (!s.bankIsSource) return MixerOpenWave(s.session, sound, s.source, kMixWaveResource);
    void* block = nullptr;
    uint32_t size = 0;
    if (!SndBankLoad(sound, &block, &size)) return nullptr;
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<HPSTR>(block);
    info.cchBuffer = static_cast<LONG>(size);
    MixerWave* wave =
        MixerOpenWave(s.session, reinterpret_cast<LPCSTR>(&info), nullptr, kMixWaveMemory);
    // The block can go whether the open worked or not: the wave holds converted samples of its
    // own, and the memory file over the block is closed by then.
    MemFree(block);
    return wave;
}

int StartPlay(int channel, MixerWave* wave, int flags) {
    SoundState& s = Sound();
    MixerPlayParams play{};
    play.size = kMixerPlayParamsSize;
    play.session = s.session;
    play.channel = channel;
    play.wave = wave;
    // Of the request's flags only the queue bit reaches the mixer; the others belong to this layer
    // and would be read there as something else.
    play.flags = static_cast<uint32_t>(flags & kSndMixerQueue) | kMixPlayClear | kMixPlayNow;
    play.loops = (flags & kSndLoop) ? kMixLoopForever : 0;
    return MixerPlay(&play) == kMixerOk;
}

// Waits for the channel to fall idle, at most the wave's length and a margin, so that a device
// that stops returning blocks or a closed channel cannot hold the program.
void WaitForChannel(int channel, const MixerWave* wave) {
    SoundState& s = Sound();
    DWORD rate = s.session->format.wf.nAvgBytesPerSec;
    // The wave is in the session's format, so its length over the session's byte rate is its
    // duration. The product needs 64 bits: 5,000,000 bytes times 1000 no longer fits in 32. At
    // 22,050 bytes a second that gives 226,757 ms, and 228,757 with the margin.
    DWORD limit = static_cast<DWORD>(uint64_t{wave->length} * 1000 / rate) + kWaitMargin;
    DWORD start = GetTickCount();
    for (;;) {
        int idle = 0;
        if (MixerIsChannelIdle(s.session, channel, &idle) != kMixerOk || idle) break;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // it is 0x200, or 512 ms.
        if (GetTickCount() - start > limit) break;
        MixerPump();
        Sleep(1);
    }
    UiDelay(500);
}

// Either sound or file is given, the other being null. On failure next is not advanced, so the
// next request takes the same channel; a wave that was opened but not started stays there and is
// freed by that request.
int Play(LPCSTR sound, const char* file, int flags) {
    SoundState& s = Sound();
    if (!s.on || !s.active || !s.session) return 0;
    if (!(flags & kSndKeep)) SndStopAll();
    if (!file && !IS_INTRESOURCE(sound) && sound[0] == '-') {
        ++sound;
        flags |= kSndLoop;
    }
    // Read after SndStopAll, which sets next to 0: a sound without kSndKeep therefore starts on
    // channel 0.
    int ch = s.next;
    if (s.waves[ch]) {
        MixerFlushChannel(s.session, ch, 2);
        MixerFreeWave(s.session, s.waves[ch]);
        s.waves[ch] = nullptr;
    }
    MixerWave* wave = OpenSound(sound, file);
    if (!wave) return 0;
    s.waves[ch] = wave;
    s.flags[ch] = flags;
    s.names[ch][0] = 0;
    // A sound from a file has no name here, so SndStopNamed and SndReplayNamed cannot match it.
    // The text is stored after the leading "-" was passed over.
    if (sound && !IS_INTRESOURCE(sound)) lstrcpyn(s.names[ch], sound, kSndReplayNameBytes);
    if (!StartPlay(ch, wave, flags)) return 0;
    if ((flags & kSndWait) && !(flags & kSndLoop)) WaitForChannel(ch, wave);
    s.next = (ch + 1) % kSndChannels;
    return 1;
}

} // namespace

int SndStartup() {
    SoundState& s = Sound();
    if (s.source) return 1;
    char path[MAX_PATH];
    CdPath(kSndBankName, path);
    if (!SndBankOpen(path)) return 0;
    s.source = SndBankSource();
    s.bankIsSource = 1;
    if (SndMixerOpen()) {
        // The source must be set by now, because SndEnable does nothing without one.
        SndActivate(1);
        SndEnable(1);
        return 1;
    }
    SndBankClose();
    s.source = nullptr;
    s.bankIsSource = 0;
    return 0;
}

void SndShutdown() {
    SoundState& s = Sound();
    if (!s.source) return;
    SndStopAll();
    SndEnable(0);
    SndActivate(0);
    SndMixerClose();
    SndBankClose();
    s.source = nullptr;
    s.bankIsSource = 0;
}

int SndMixerOpen() {
    SoundState& s = Sound();
    CopyMixerIni();
    // Remembered apart from the session, so that a retry after a later step has failed does not
    // start the mixer a second time.
    if (!s.mixerStarted) {
        if (!MixerStartup(App().instance)) return 0;
        s.mixerStarted = 1;
    }
    MixerInfo info{};
    info.size = sizeof info;
    if (MixerGetInfo(&info) != 0) return 0;
    MixerConfig config{10, 1, 1, 0};
    s.session = MixerOpenSession(&config);
    if (!s.session) return 0;
    if (MixerOpenChannel(s.session, kSndChannels, 2) != kMixerOk) {
        MixerCloseSession(s.session);
        s.session = nullptr;
        return 0;
    }
    for (MixerWave*& wave : s.waves) wave = nullptr;
    s.next = 0;
    return 1;
}

void SndMixerClose() {
    SoundState& s = Sound();
    if (s.session) {
        // Channels, waves and session go in this order: the waves can be freed only through a
        // session that is still open.
        MixerCloseChannel(s.session, 0, 1);
        FreeChannelWaves(); // waves left while sound was off
        MixerCloseSession(s.session);
        s.session = nullptr;
    }
    UnregisterClass(kMixerClass, App().instance);
    // The class is gone: a later start registers it again.
    s.mixerStarted = 0;
}

HMODULE SndSetSource(HMODULE source) {
    SoundState& s = Sound();
    HMODULE previous = s.source;
    if (s.bankIsSource) s.savedBank = s.source;
    s.source = source;
    // From the bank, setting a module saves the bank's value and returns it. Passing that value
    // back later matches the saved one and makes the bank the source again.
    s.bankIsSource = source == s.savedBank;
    return previous;
}

void SndActivate(int active) {
    SoundState& s = Sound();
    s.active = active;
    if (s.session) MixerActivate(s.session, active ? TRUE : FALSE);
}

int SndEnable(int on) {
    SoundState& s = Sound();
    if (!s.source) return 0;
    int previous = s.on;
    // Must come before the switch is cleared, as SndStopAll returns at once when sound is off.
    if (previous && !on) SndStopAll();
    s.on = on;
    return previous;
}

int SndIsEnabled() {
    return Sound().on;
}

int SndPlayNamed(LPCSTR nameOrNumber, int flags) {
    // Number 0 passed in place of a text is a null pointer too, so it cannot be played.
    if (!nameOrNumber) return 0;
    Record(nameOrNumber, flags);
    return Play(nameOrNumber, nullptr, flags);
}

int SndPlayId(int number, int flags) {
    return SndPlayNamed(MAKEINTRESOURCE(number), flags);
}

int SndPlayFile(LPCSTR fileName, int flags) {
    if (!fileName) return 0;
    return Play(nullptr, fileName, flags);
}

void SndStopAll() {
    SoundState& s = Sound();
    // While sound is off or inactive the channels keep their waves; SndMixerClose frees what is
    // left.
    if (!s.on || !s.active || !s.session) return;
    MixerFlushChannel(s.session, 0, 3);
    FreeChannelWaves();
    s.next = 0;
}

int SndStopNamed(LPCSTR name) {
    SoundState& s = Sound();
    if (!s.on || !s.active || !s.session || !name || IS_INTRESOURCE(name)) return 0;
    char cut[kSndReplayNameBytes];
    // Cut exactly as Play cuts the stored names, to 29 characters and a terminator. Longer names
    // that agree in their first 29 characters count as the same sound.
    lstrcpyn(cut, name[0] == '-' ? name + 1 : name, kSndReplayNameBytes);
    int stopped = 0;
    for (int ch = 0; ch < kSndChannels; ++ch) {
        if (!s.waves[ch] || !s.names[ch][0] || lstrcmpi(cut, s.names[ch]) != 0) continue;
        MixerFlushChannel(s.session, ch, 2);
        MixerFreeWave(s.session, s.waves[ch]);
        s.waves[ch] = nullptr;
        s.names[ch][0] = 0;
        ++stopped;
    }
    return stopped;
}

int SndLastChannel() {
    int next = Sound().next;
    // With next at 3 the last channel is 2, with next at 0 it is 7. Before the first sound and
    // after SndStopAll it is 7 as well.
    return next == 0 ? kSndChannels - 1 : next - 1;
}

int SndReplayChannel(int channel) {
    SoundState& s = Sound();
    if (!s.on || !s.active || !s.session || channel < 0 || channel >= kSndChannels) return 0;
    MixerWave* wave = s.waves[channel];
    if (!wave) return 0;
    MixerFlushChannel(s.session, channel, 2);
    // Only the loop flag is carried over, so a replay neither waits nor queues, and the turn of
    // the channels does not move.
    return StartPlay(channel, wave, s.flags[channel] & kSndLoop);
}

int SndReplayNamed(int channel, LPCSTR name, int flags) {
    SoundState& s = Sound();
    if (!name || IS_INTRESOURCE(name)) return 0;
    if (channel >= 0 && channel < kSndChannels && s.waves[channel]) {
        char cut[kSndReplayNameBytes];
        lstrcpyn(cut, name[0] == '-' ? name + 1 : name, kSndReplayNameBytes);
        // On a match the channel's own loop flag decides, and the flags passed in are not used.
        if (s.names[channel][0] && lstrcmpi(cut, s.names[channel]) == 0)
            return SndReplayChannel(channel);
    }
    // The name goes on uncut and with its "-", so that Play can still make it loop.
    return SndPlayNamed(name, flags | kSndKeep);
}

const std::vector<SndRequest>& SndRequests() {
    return Requests();
}

void SndClearRequests() {
    Requests().clear();
}

void SndPump() {
    if (Sound().active) MixerPump();
}
