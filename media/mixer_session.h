// The wave mixer's records and module state, shared by its session, play and output parts.
#pragma once

#include <cstdint>

#include "media/mixer.h"
#include "win/types.h"

inline constexpr uint16_t kMixerMagic = 0x5432;
inline constexpr int kMixerBlocks = 20;
inline constexpr uint32_t kMixerBlockBytes = 4096;
inline constexpr int kMixerRecords = 100;
inline constexpr uint32_t kMixerForever = 0xFFFFFFFF; // the end of an endless play
// The latest end a finite play can have; kMixerForever stays the mark of an endless one.
inline constexpr uint32_t kMixerLastEnd = 0xFFFFFFFE;
inline constexpr UINT kMixerTimer = 1;

// One queued play.
struct MixerChannel {
    MixerChannel* next; // the next play of the channel, or of the pending list
    MixerPlayParams params;
    MixerWave* wave;
    uint32_t length;
    uint32_t start; // stream position of the first byte
    uint32_t end;   // stream position after the last byte; kMixerForever for an endless play
    const uint8_t* data;
};

// A channel's queue: closed, open and empty, or its first play.
inline MixerChannel* const kMixerClosed = reinterpret_cast<MixerChannel*>(~uintptr_t{0});

enum class MixerRemix { Reset, NoReset };

struct MixerSession {
    uint16_t magic;
    HWND window;     // the hidden DAUBEL_Mixer32 window while active
    HWAVEOUT device; // while active
    int32_t active;
    int32_t deviceNumber; // -1: the wave mapper
    char deviceName[32];
    MixerChannel* queues[kMixerChannels];
    int32_t openChannels;
    uint32_t stamps[kMixerChannels];
    uint32_t stampCounter;
    PCMWAVEFORMAT format;
    uint32_t blockLength; // 512..4096
    int32_t blockCount;   // 2..20
    uint32_t mixPosition;
    uint32_t clockBase; // milliseconds
    int32_t goodWavePos;
    uint32_t correction;
    int32_t correctionAdds;
    MixerRemix remix;
    MixerChannel* pending; // the last of a circular list
    uint16_t magic2;
};

// One output block: a waveOut header over its own samples.
struct MixerBlock {
    WAVEHDR header;
    int32_t free;
    uint32_t position;
    MixerSession* session;
    MixerBlock* next; // in the in-flight list
    uint8_t samples[kMixerBlockBytes];
};

struct MixerModule {
    MixerSession* current;
    MixerSession* active;
    HINSTANCE instance;
    int showBoxes;
    bool started;
    MixerChannel records[kMixerRecords];
    MixerChannel* freeRecords;
    int recordsInUse;
    MixerBlock* blocks[kMixerBlocks];
    MixerBlock* flightHead;
    MixerBlock* flightTail;
    bool donePosted;
    bool timerRunning;
};

MixerModule& MixerState();

inline constexpr char kMixerClass[] = "DAUBEL_Mixer32";

// 1 when the handle names a live session (it then becomes current); else beeps and gives 0.
int MixerCheckSession(HMIXSESSION session);
// A box with "ShowDevices" (caption "DAUBEL_Mixer32"); the text may hold one %s/%u/%d field.
void MixerMessage(UINT icon, const char* format, ...);
MixerChannel* MixerTakeRecord();
void MixerReturnRecord(MixerChannel* record);
// Returns every play of the channel's queue to the pool; 1 when any was dropped.
int MixerDropQueue(MixerSession* session, int channel);
// The session's exclusive end for a play of length bytes from start, repeated loops more times.
uint32_t MixerPlayEnd(uint32_t start, uint32_t length, uint16_t loops);
