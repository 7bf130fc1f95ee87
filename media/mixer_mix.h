// The mixing routine of the wave mixer, reached through the module's routine pointer.
#pragma once

#include <cstdint>

typedef void (*MixerMixRoutine)(uint8_t* out, const uint8_t* const* sources, int count,
                                uint16_t length);

// Mixes length bytes of count 8-bit unsigned sources into out: one source is copied; several
// give 128 + the sum of (byte - 128), clipped to 0..255. No source gives silence (128).
void cmix(uint8_t* out, const uint8_t* const* sources, int count, uint16_t length);
