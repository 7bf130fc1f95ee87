// Effect 9, negative: every channel inverted, kept within 4..251; CMYK inverts the light values.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

int32_t FxNegativeApply(EffectContext* context);
int32_t FxNegativeRow(int32_t x, int32_t y, int32_t n, const uint8_t* source, uint8_t* output,
                      int32_t bytesPerPixel, const ColorRecord* colour);
