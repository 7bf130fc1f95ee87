// Effect 1, wave: columns moved up and down (option 0), or rows sideways (option 1), by a sine
// table of 15 entries whose amplitude follows the amount.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

constexpr int32_t kWaveSine = 1;
constexpr int32_t kWaveZero = 0;
constexpr int32_t kWavePeriod = 15;

// Shape sine: table[i] = sin(i x 6.283185308 / count) x amplitude, truncated; zero: all 0.
void FxWaveTable(int32_t* table, int32_t shape, int32_t amplitude, int32_t count);
// The amplitude of an amount: 10 at the bottom of the slider, 60 at the top.
int32_t FxWaveAmplitude(int32_t amount);
int32_t FxWaveApply(EffectContext* context);
