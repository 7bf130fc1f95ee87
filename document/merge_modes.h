// Merge modes: how a source row is laid onto a destination row through a coverage row. Twenty
// modes (0..19), each for rows of 1, 3 (R, G, B) and 4 (C, M, Y, K) bytes per pixel. 1-bit rows
// are merged unpacked (bytes 0 or 255) and palette rows as their index bytes.
//
// Every row function blends towards the mode's result pixel R by the same rule: coverage a = 0
// leaves the pixel; otherwise w = a (a <= 127) or a + 1, and each channel the mode writes becomes
// (D x (256 - w) + R x w + 128) >> 8, R itself at w = 256. A mode may give no result for a pixel,
// which then stays.
#pragma once

#include <cstdint>

// (destination, source, coverage, n): n pixels; only the destination is written.
typedef void (*MergeRowFn)(uint8_t* dst, const uint8_t* src, const uint8_t* coverage, int32_t n);

constexpr int32_t kMergeModeCount = 20;

constexpr int32_t kMergeNormal = 0;
constexpr int32_t kMergeAdd = 1;        // lighten by adding light
constexpr int32_t kMergeSubtract = 2;   // darken by adding ink
constexpr int32_t kMergeLighter = 3;    // the source pixel where it is at least as light
constexpr int32_t kMergeDarker = 4;     // the source pixel where it is darker
constexpr int32_t kMergeColor = 5;      // hue and saturation of the source
constexpr int32_t kMergeHue = 6;        // hue of the source
constexpr int32_t kMergeSaturation = 7; // saturation of the source
constexpr int32_t kMergeLightness = 8;  // lightness of the source
// 9..15: single channels or channel pairs of the source.
constexpr int32_t kMergeGlow = 16;     // adds the square of the source light
constexpr int32_t kMergeMultiply = 17; // light times light
constexpr int32_t kMergeDifference = 18;
constexpr int32_t kMergeTint = 19; // the destination scaled by the source's lightness

// The row function of the mode for 3 or 4 bytes per pixel, or the 1-byte function for any other
// size. Modes outside 0..19, and modes without a function of their own for the size, give mode 0.
MergeRowFn MergeSelect(int32_t mode, int bytesPerPixel);
