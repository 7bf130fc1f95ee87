// Effect 8, halftone dots: every channel 0 or 255 against a repeating matrix of circular dots.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

int32_t FxHalftoneApply(EffectContext* context);
// Frees the threshold matrix of the run, then FxTerm.
int32_t FxHalftoneTerm(EffectContext* context);
int32_t FxHalftoneRow(int32_t x, int32_t y, int32_t n, const uint8_t* source, uint8_t* output,
                      int32_t bytesPerPixel, const ColorRecord* colour);
// The circular-dot numbering of a size x size cell into values (row by row); the largest value,
// or -1 (values untouched) for a size outside 1..128 or without memory.
int32_t FxHalftoneDots(int32_t size, int32_t* values);
