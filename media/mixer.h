// The wave mixer: up to eight sounds at once through one 8-bit waveOut stream.
//
// A session (one in this program) has eight channels; each channel holds a queue of plays of
// opened waves. The output engine mixes the queued plays into a ring of output blocks that it
// writes to the device; it is fed by its hidden window (class "DAUBEL_Mixer32": a self-posted
// MM_WOM_DONE after each written block and a 2-second timer) and by MixerPump, which the sound
// layer calls from long work. Settings come from "MIXER.INI" in the Windows folder.
//
// Every call taking a session validates it (a bad handle beeps and gives kMixerBadParam or null)
// and makes it the current session. Message boxes appear only with [general] "ShowDevices".
#pragma once

#include <cstdint>

#include "win/multimedia.h"
#include "win/types.h"

// Result codes.
inline constexpr int kMixerOk = 0;
inline constexpr int kMixerBadState = 4;  // already so, not active, or another session active
inline constexpr int kMixerBadParam = 5;  // bad handle, null pointer, closed or no channel
inline constexpr int kMixerNoRecord = 7;  // no free channel record
inline constexpr int kMixerBadFlags = 10; // invalid flags
inline constexpr int kMixerBadChannel = 11;

inline constexpr int kMixerChannels = 8;

struct MixerSession;
typedef MixerSession* HMIXSESSION;

// The caller's configuration for MixerOpenSession; a size other than 10 is no configuration.
struct MixerConfig {
    uint16_t size;     // 10
    uint32_t flags;    // 1: channels given, 2: rate code given
    uint16_t channels; // 1 or 2
    uint16_t rateCode; // 11, 22 or 44
};

struct MixerInfo {
    uint16_t size;    // 20
    uint16_t version; // 2
    char buildDate[12];
    uint32_t formats; // 0x00000FFF
};

// One opened wave, converted to the session's format; the caller's until MixerFreeWave.
struct MixerWave {
    PCMWAVEFORMAT format; // as read from the "fmt " chunk
    uint8_t* data;        // the converted samples
    uint32_t length;      // bytes after conversion, whole frames of the session
    char name[16];        // "res#%u", or the last 15 characters of the path or resource name
};

// Play flags.
inline constexpr uint32_t kMixPlayClear = 1;     // clear the channel's queue first
inline constexpr uint32_t kMixPlayLeastUsed = 2; // pick the least recently used channel
inline constexpr uint32_t kMixPlayNow = 4;       // start at the current play position
inline constexpr uint32_t kMixPlayQueueOnly = 8; // wait for the next play without this flag
inline constexpr uint16_t kMixLoopForever = 0xFFFF;

struct MixerPlayParams {
    uint16_t size; // 24, the record's size on the wire
    HMIXSESSION session;
    int32_t channel; // 0..7; the channel used is written back with kMixPlayLeastUsed
    MixerWave* wave;
    HWND notify; // gets MM_WOM_DONE (channel, wave) once the play has been heard; may be null
    uint32_t flags;
    uint16_t loops; // repetitions after the first; kMixLoopForever until flushed
};
inline constexpr uint16_t kMixerPlayParamsSize = 24;

// MixerOpenWave sources.
inline constexpr uint32_t kMixWaveFile = 1;     // name is a path
inline constexpr uint32_t kMixWaveResource = 2; // a "WAVE" resource of module, by name or number
inline constexpr uint32_t kMixWaveMemory = 4;   // name is the caller's MMIOINFO over memory

// Once per run: remembers the instance, registers the window class, links the record pool.
int MixerStartup(HINSTANCE instance);
// 0 after filling the record when its size is 20, else 20 (the record untouched).
int MixerGetInfo(MixerInfo* info);
HMIXSESSION MixerOpenSession(const MixerConfig* config);
int MixerCloseSession(HMIXSESSION session);
// flags 0: channel 0..7; 1: all; 2: channels 0..channel-1.
int MixerOpenChannel(HMIXSESSION session, int channel, int flags);
// flags 1: every channel.
int MixerCloseChannel(HMIXSESSION session, int channel, int flags);
// flags 1: every channel (and a device reset at once); flags 2: no remix.
int MixerFlushChannel(HMIXSESSION session, int channel, int flags);
int MixerIsChannelIdle(HMIXSESSION session, int channel, int* idle);
MixerWave* MixerOpenWave(HMIXSESSION session, LPCSTR name, HMODULE module, uint32_t flags);
int MixerFreeWave(HMIXSESSION session, MixerWave* wave);
int MixerPlay(MixerPlayParams* params);
// Opens (TRUE) or closes (FALSE) the device; 0, 4, 5, 1, or the device's error.
int MixerActivate(HMIXSESSION session, BOOL activate);
// Reclaims played blocks, retires finished plays and mixes fresh blocks for the active session.
void MixerPump();
