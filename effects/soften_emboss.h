// Effects 7 (soften) and 10 (emboss): 3x3 kernels for the convolution engine.
#pragma once

#include <cstdint>

#include "effects/convolve.h"
#include "effects/effect_context.h"

// The kernels of an amount (100..1000): soften's neighbours weigh 10 x n + 25 for a strength n of
// 5..10, emboss takes above-left -1000 and below-right +1000 at a strength of 50..100 percent
// with a bias of 128.
ConvKernel FxSoftenKernel(int32_t amount);
ConvKernel FxEmbossKernel(int32_t amount);
int32_t FxSoftenApply(EffectContext* context);
int32_t FxEmbossApply(EffectContext* context);
