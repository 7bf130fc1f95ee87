// Effect 2, noise: bell-shaped random noise added to every channel of a share of the pixels.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

int32_t FxNoiseApply(EffectContext* context);
int32_t FxNoiseRow(int32_t x, int32_t y, int32_t n, const uint8_t* source, uint8_t* output,
                   int32_t bytesPerPixel, const ColorRecord* colour);
// The share of changed pixels in percent for an amount: 50 at the bottom, 100 at the top.
int32_t FxNoiseShare(int32_t amount);
