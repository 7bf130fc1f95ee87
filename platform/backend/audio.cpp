// The audio back end follows the window back end: headless audio with the headless back end.
#include "internal/audio.h"
#include "internal/backend.h"

namespace winlayer {

const AudioBackend& AudioBackendActive() {
    return BackendIsHeadless() ? HeadlessAudioBackend() : SdlAudioBackend();
}

} // namespace winlayer
