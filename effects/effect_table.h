// The effect table: effect numbers 1..16 to their init, apply and term entry points, and the
// three dispatchers the host binds, which call the entry point of the stored number.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

constexpr int32_t kFxEffectCount = 16;

// Stores the effect number and returns it; 1 when the program starts.
int32_t FxSetEffectNumber(int32_t n);
int32_t FxEffectNumber();
// The stored effect's entry point with the context, or 0 without calling anything for a number
// outside 1..16 or one whose effect has no such entry.
int32_t FxEffectInit(EffectContext* context);
int32_t FxEffectApply(EffectContext* context);
int32_t FxEffectTerm(EffectContext* context);
