// Effects 3 (gray sketch), 11 (coloured sketch) and 15 (blend sketch): a gray copy of the area
// with a margin of 8 pixels, filtered once with a tone kernel and once with an edge kernel, the
// darker of the two kept, optionally smeared toward the lower left, and written back as gray or
// as the luminance of the picture's own colours.
#pragma once

#include <cstdint>

#include "effects/convolve.h"
#include "effects/effect_context.h"

// The smear weight of blend sketch, 25/26 of 65,536.
constexpr int32_t kSketchBlendSmear = 63015;

ConvKernel FxSketchToneKernel(int32_t strength);
ConvKernel FxSketchEdgeKernel();
// The strengths of gray and coloured sketch for an amount (100..1000).
int32_t FxGraySketchStrength(int32_t amount);
int32_t FxColorSketchStrength(int32_t amount);
int32_t FxSketchRun(EffectContext* context, int32_t strength, int32_t colour, int32_t smear);
int32_t FxGraySketchApply(EffectContext* context);
int32_t FxColorSketchApply(EffectContext* context);
int32_t FxBlendSketchApply(EffectContext* context);
