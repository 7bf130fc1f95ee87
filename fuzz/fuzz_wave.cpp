// Any bytes as a WAVE file opened from memory by the mixer, converted to each session format
// (the first byte chooses mono or stereo and the rate).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/isolated_home.h"
#include "media/mixer.h"
#include "win/win32.h"

static const bool isolated = FuzzUseIsolatedHome();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = MixerStartup(nullptr) != 0;
    static HMIXSESSION sessions[6] = {};
    if (!started) return 0;
    int choice = size ? data[0] % 6 : 0;
    if (!sessions[choice]) {
        static const uint16_t kRates[3] = {11, 22, 44};
        // For choice 4 the session gets 4 / 3 + 1 = 2 channels and rate entry 4 % 3 = 1, which is
        // 22.
        MixerConfig config{10, 3, static_cast<uint16_t>(choice / 3 + 1), kRates[choice % 3]};
        sessions[choice] = MixerOpenSession(&config);
        if (!sessions[choice]) std::abort();
    }
    // The choosing byte is not part of the wave; for an empty input both ends are data, giving an
    // empty vector.
    std::vector<uint8_t> bytes(data + (size ? 1 : 0), data + size);
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(bytes.data());
    info.cchBuffer = static_cast<LONG>(bytes.size());
    MixerWave* wave =
        MixerOpenWave(sessions[choice], reinterpret_cast<LPCSTR>(&info), nullptr, kMixWaveMemory);
    if (wave) {
        // One byte per channel: choices 0 to 2 need frames of 1 byte, 3 to 5 of 2 bytes.
        uint32_t frame = choice / 3 + 1;
        if (!wave->length || wave->length % frame) std::abort();
        // volatile keeps the compiler from dropping the reads that touch the wave up to its stated
        // length.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < wave->length; ++i) sum = static_cast<uint8_t>(sum + wave->data[i]);
        MixerFreeWave(sessions[choice], wave);
    }
    return 0;
}
