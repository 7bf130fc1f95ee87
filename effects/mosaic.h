// Effect 6, mosaic: square blocks from the area's top-left corner, each holding the mean of its
// pixels; the last column and band of blocks average only their own pixels.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

// The block size of an amount: 4 at the bottom of the slider, 15 at the top.
int32_t FxMosaicBlock(int32_t amount);
int32_t FxMosaicApply(EffectContext* context);
