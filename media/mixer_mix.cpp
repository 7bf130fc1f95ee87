/*
 * Mixes 8-bit unsigned samples, with shortcuts for none or one source.
 */
#include "media/mixer_mix.h"

#include <algorithm>
#include <cstring>

void cmix(uint8_t* out, const uint8_t* const* sources, int count, uint16_t length) {
    if (count <= 0) {
        std::memset(out, 128, length);
        return;
    }
    if (count == 1) {
        std::memcpy(out, sources[0], length);
        return;
    }
    for (uint16_t i = 0; i < length; ++i) {
        int sum = 128;
        for (int s = 0; s < count; ++s) sum += sources[s][i] - 128;
        // Clamping the finished sum, not each step, makes the result independent of source order.
        out[i] = static_cast<uint8_t>(std::clamp(sum, 0, 255));
    }
}
