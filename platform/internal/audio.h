// The contract between waveOut (mm/) and the audio back ends (backend/sdl, backend/headless).
// Not part of the program's API.
//
// waveOut keeps each open device's queue of written blocks; a back end plays a stream by taking
// its bytes with WaveStreamConsume, on its own thread (SDL) or by the clock (headless).
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/multimedia.h"

namespace winlayer {

struct WaveStream;

// ---- provided by mm/, called by the back ends ----
// Takes up to n bytes of the stream's written blocks in order into out (null: discards them),
// marking each block that is used up done. Nothing while the stream is paused. Any thread.
size_t WaveStreamConsume(WaveStream* stream, uint8_t* out, size_t n);

// ---- provided by backend/, called by mm/ ----
enum class WaveCall { Open, Prepare, Write };

struct AudioBackend {
    // Starts the audio system once; false when there is no output at all.
    bool (*start)();
    UINT (*deviceCount)();
    void (*caps)(WAVEOUTCAPS* caps);
    // A failure to report for the call (test set-ups), else MMSYSERR_NOERROR.
    MMRESULT (*fault)(WaveCall call);
    // Starts playing the stream in the format; an MMRESULT. data is the back end's own.
    MMRESULT (*open)(WaveStream* stream, const PCMWAVEFORMAT& format, void** data);
    // Stops playing; the stream is not touched after it returns.
    void (*close)(void* data);
    // Brings the playing up to date (null when it runs by itself).
    void (*update)();
};

// The headless audio back end with the headless back end, else SDL's.
const AudioBackend& AudioBackendActive();
const AudioBackend& HeadlessAudioBackend();
const AudioBackend& SdlAudioBackend();
// Plays the headless streams up to the clock (called by the headless back end's pump).
void HeadlessAudioPump();

} // namespace winlayer
