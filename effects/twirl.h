// Effect 4, twirl: the picture inside the area's inscribed ellipse turned by an angle that falls
// from 45 degrees (135 with the option) at the centre to 0 at the rim.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

constexpr int32_t kTwirlSteps = 720;

// The whole-degree angle of step i (0..719) for a full angle and radius.
int32_t FxTwirlAngle(int32_t angle, int32_t radius, int32_t i);
int32_t FxTwirlApply(EffectContext* context);
