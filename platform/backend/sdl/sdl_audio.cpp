// SDL audio: SDL's default driver, or its dummy driver when the default finds no device, so that
// the program always has a device and its mixer runs at the real rate. The callback plays the
// stream's blocks and fills the rest of SDL's buffer with silence.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "internal/audio.h"

namespace winlayer {
namespace {

// Plays wave streams through SDL, which pulls the data from its own audio thread. start() settles
// on a driver, open() creates a device for a stream and sets it running, and from then on play()
// copies from the stream until close(). Both start() and open() fall back to the dummy driver, and
// the driver in use is remembered for the device name and to avoid a second fallback.
struct SdlAudioState {
    std::string driver;
};

SdlAudioState& sdlAudio() {
    static auto* s = new SdlAudioState;
    return *s;
}

// Shared with the callback as its user data, so it has to outlive the SDL device.
struct OpenDevice {
    WaveStream* stream;
    SDL_AudioDeviceID id;
    Uint8 silence;
};

// The hint is read only when the audio subsystem starts, so the caller must initialise it again
// afterwards. Override priority makes it win over the environment variable.
void useDummyDriver() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

bool start() {
    // Only a count of exactly zero means no device; SDL returns -1 when it cannot list them, and
    // the default driver is then kept.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || SDL_GetNumAudioDevices(0) == 0) {
        useDummyDriver();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "daubel: no audio output: %s\n", SDL_GetError());
            return false;
        }
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    sdlAudio().driver = driver ? driver : "";
    return true;
}

UINT deviceCount() {
    return 1;
}

void caps(WAVEOUTCAPS* caps) {
    caps->wMid = 1;
    caps->wPid = 2;
    caps->vDriverVersion = (SDL_MAJOR_VERSION << 8) | SDL_MINOR_VERSION;
    std::snprintf(caps->szPname, MAXPNAMELEN, "SDL audio (%s)", sdlAudio().driver.c_str());
    caps->dwFormats = 0x00000FFF;
    caps->wChannels = 2;
    caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
}

MMRESULT fault(WaveCall) {
    return MMSYSERR_NOERROR;
}

void SDLCALL play(void* user, Uint8* out, int length) {
    auto* device = static_cast<OpenDevice*>(user);
    size_t n = static_cast<size_t>(length);
    size_t taken = WaveStreamConsume(device->stream, out, n);
    // The silence value depends on the format: unsigned 8-bit samples rest at 0x80 and 16-bit ones
    // at 0.
    if (taken < n) std::memset(out + taken, device->silence, n - taken);
}

SDL_AudioDeviceID openDevice(const PCMWAVEFORMAT& format, OpenDevice* device) {
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(format.wf.nSamplesPerSec);
    want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.wf.nChannels);
    // Counted in sample frames, so at 22050 Hz one callback covers about 23 ms.
    want.samples = 512;
    want.callback = play;
    want.userdata = device;
    // Allowing no changes makes SDL convert to the hardware's format itself, so the callback deals
    // in the stream's own format.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL opens devices paused, so this is set before play() can read it.
    device->silence = have.silence;
    return id;
}

MMRESULT open(WaveStream* stream, const PCMWAVEFORMAT& format, void** data) {
    auto* device = new OpenDevice{stream, 0, 0};
    device->id = openDevice(format, device);
    if (!device->id && sdlAudio().driver != "dummy") {
        useDummyDriver();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            sdlAudio().driver = "dummy";
            device->id = openDevice(format, device);
        }
    }
    if (!device->id) {
        // On failure the record is freed and *data is left unset, so there is nothing for the
        // caller to close.
        delete device;
        return MMSYSERR_ALLOCATED;
    }
    // Comes last because the callback may run from here on and needs the record complete.
    SDL_PauseAudioDevice(device->id, 0);
    *data = device;
    return MMSYSERR_NOERROR;
}

void close(void* data) {
    auto* device = static_cast<OpenDevice*>(data);
    SDL_CloseAudioDevice(device->id); // waits for a running callback
    delete device;
}

// The last member is null because SDL's thread drives playback; the headless device has its pump
// there.
const AudioBackend kSdlAudio{start, deviceCount, caps, fault, open, close, nullptr};

} // namespace

const AudioBackend& SdlAudioBackend() {
    return kSdlAudio;
}

} // namespace winlayer
