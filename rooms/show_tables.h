// The picture show's tables: the 50 transitions of the transition slider, the speed bits of the
// speed slider and the 39 sounds of the sound slider, each indexed by the slider's value.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kShowTransitions = 50, kShowSpeeds = 5, kShowSounds = 39, kShowDelays = 20;

// Family and variant, speed bits clear.
extern const std::array<uint32_t, kShowTransitions> kShowTransitionCodes;
// Slowest first; the sixth entry (no speed bits) lies outside the slider's range.
extern const std::array<uint32_t, kShowSpeeds + 1> kShowSpeedBits;
extern const std::array<const char*, kShowSounds> kShowSoundNames;

// The code a slide change runs: the speed bits ORed with the transition; out-of-range indexes
// take 0.
uint32_t ShowTransitionCode(int transition, int speed);
// The sound name of an index, or null outside the table.
const char* ShowSoundName(int sound);
// value clamped to 0..count-1.
int ShowClampIndex(int value, int count);
