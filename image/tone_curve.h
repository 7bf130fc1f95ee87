// Tone curves: a tonal adjustment (a curve of up to 13 points, brightness, contrast, gamma,
// posterize, threshold, negative) turned into a 256-entry lookup table, and the row functions
// that push pixel rows through such tables.
//
// A brightness percent v is the level (v x 255 +- 50) / 100, subtracted from the output, so
// positive brightness darkens. The three weighted brightness values act through weight tables
// that nothing supplies; they are kept but have no effect.
#pragma once

#include <cstdint>

#include "core/fixed.h"

constexpr int kToneMaxPoints = 13;

struct ToneCurve {
    int32_t mirror;        // points and brightness are kept mirrored; unmirrored while building
    int32_t posterize;     // levels; 256 or more is off
    int32_t negative;      // entries become 255 - v
    int32_t threshold;     // percent, 0 is off
    int32_t pointCount;    // 1..13
    int32_t contrast;      // percent, -100..100
    int32_t brightness[4]; // overall, then three weighted values (percents)
    double gamma;          // 1.0 is neutral
    int32_t mode;          // 1 stretches the inputs of exactly 11 points
    int32_t changed;       // set by every build; ToneReset clears it after its own
    int32_t points[kToneMaxPoints][2]; // (input, output) pairs, inputs ascending
    uint8_t table[256];
    int32_t reverseWeights;
};

// A straight line of count points (the system uses 11), everything else neutral, then built.
// A negative mirror keeps the stored flag.
void ToneReset(ToneCurve* curve, int count, int mirror);
void ToneResetWeighted(ToneCurve* curve, int count, int mirror, int reverseWeights);
void ToneBuild(ToneCurve* curve);

// row[i] = table[row[i]] for n bytes.
void ToneApplyRow(const uint8_t* table, uint8_t* row, int n);
// One byte per pixel (gray and palette rows) through the green table.
void ToneMapRow8(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                 const uint8_t* source, uint8_t* target, int n);
// R, G, B pixels, each channel through its own table.
void ToneMapRowRgb(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                   const uint8_t* source, uint8_t* target, int n);
// C, M, Y, K pixels as light values: v becomes 255 - table[255 - v]; C through red, M green,
// Y blue and K green.
void ToneMapRowCmyk(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                    const uint8_t* source, uint8_t* target, int n);

// Gamma tables: entry i = floor(256 x (i / 256)^(1 / gamma) + 0.5) clamped to 0..255 (gamma 0
// counts as 1.0). ToneSetGamma resets the curve and writes the values into its table.
void ToneSetGamma(ToneCurve* curve, Fixed gamma);
void ToneGammaTable(Fixed gamma, uint8_t* table);
