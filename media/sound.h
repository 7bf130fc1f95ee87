// The sound layer: one mixer session of eight channels, sounds by name or number from the sound
// bank "ROOT_SND.SND" of the CD data folder or from the "WAVE" resources of a module, each sound
// on the next channel in turn. Sound can be switched off by the user and is deactivated while
// videos play or the program is inactive. Failures only silence sound: nothing is shown.
//
// A sound is named by a text (without regard to case; a leading "-" loops it) or by a 16-bit
// number passed in place of the text (MAKEINTRESOURCE).
#pragma once

#include <vector>

#include "win/types.h"

// Sound request flags.
inline constexpr int kSndLoop = 1; // loop until stopped
inline constexpr int kSndKeep = 2; // keep the sounds that play (else all stop first)
// Wait until the sound has ended (at most its length and a margin; not for a looping sound),
// then 500 ms more.
inline constexpr int kSndWait = 4;
inline constexpr int kSndMixerQueue = 8; // handed to the mixer's play flags
inline constexpr int kSndMark = 16;      // kept with the channel only

inline constexpr int kSndChannels = 8;
inline constexpr char kSndBankName[] = "ROOT_SND.SND";
inline constexpr char kSndMixerIni[] = "MIXER.INI";

// The source value that stands for the sound bank.
inline HMODULE SndBankSource() {
    return reinterpret_cast<HMODULE>(1);
}

// Starts sound: opens the bank and the mixer session; 1 when sound works (also when started).
int SndStartup();
void SndShutdown();
int SndMixerOpen();
void SndMixerClose();
// Makes the module (or SndBankSource()) the source of sounds; the previous source.
HMODULE SndSetSource(HMODULE source);
void SndActivate(int active);
// 0 when sound was never started; else switches sound on or off (off stops every sound) and
// returns the previous state.
int SndEnable(int on);
int SndIsEnabled();
// 1 when the sound was started.
int SndPlayNamed(LPCSTR nameOrNumber, int flags);
int SndPlayId(int number, int flags);
// A wave file of the CD data folder.
int SndPlayFile(LPCSTR fileName, int flags);
void SndStopAll();
// Stops every channel that plays the named sound (compared as SndReplayNamed compares, a leading
// "-" ignored), leaving the other sounds playing; the number of channels stopped.
int SndStopNamed(LPCSTR name);
// The channel of the last sound started.
int SndLastChannel();
// Plays the wave held by the channel again from its start; 1 on success.
int SndReplayChannel(int channel);
// A name is compared by its first characters only, as records that keep it cut hold it.
inline constexpr int kSndReplayNameBytes = 30;
// Plays the named sound again: from its start on the channel when that channel still holds the
// sound of that name (channels are reused in turn), else on the next channel with the flags,
// keeping the sounds that play. 1 on success.
int SndReplayNamed(int channel, LPCSTR name, int flags);
void SndPump();

// Every request to play a sound by name or number, kept for the tests of rooms and games: the
// name (empty for a number), the number (0 for a name), the flags and the source (null for the
// sound bank), whether sound is on or not.
struct SndRequest {
    char name[32];
    int number;
    int flags;
    HMODULE source;
};
const std::vector<SndRequest>& SndRequests();
void SndClearRequests();
