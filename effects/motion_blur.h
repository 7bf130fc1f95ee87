// Effect 12, motion blur: each pixel averaged with the six pixels after it to the right (option
// 0) or to the left (option 1), leaving out those outside the area.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

int32_t FxMotionBlurApply(EffectContext* context);
