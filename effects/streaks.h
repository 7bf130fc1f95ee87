// Effect 14, streaks: along each row (left to right, or right to left with the option) a light
// pixel starts a run whose colour fades into the darker pixels after it, by a random step of
// 20..58 thousandths a pixel; a pixel at least as light as the run's start begins a new run.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

int32_t FxStreaksApply(EffectContext* context);
