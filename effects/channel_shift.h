// Effect 16, channel shift: the first colour channel (R or C) taken from a point down and to one
// side, the third (B or Y) from a point up and to the other side, the others left in place, so
// that edges get coloured fringes. Its init registers the "joytoy" control class.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

// The shift D of an amount (100..1000) and option, and the offsets d1 and d2 it gives.
int32_t FxChannelShiftAmount(int32_t amount, int32_t option);
void FxChannelShiftOffsets(int32_t shift, int32_t* first, int32_t* third);
int32_t FxChannelShiftInit(EffectContext* context);
int32_t FxChannelShiftApply(EffectContext* context);
