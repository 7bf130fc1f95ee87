// The five pixel types and what every part of the program takes as given about them: the bytes
// a pixel takes, the lightness and the luminance of a colour.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int32_t kPix1Bit = 0;    // 1 bit, most significant bit first; bit 1 white
constexpr int32_t kPixGray = 1;    // 8-bit gray, 0 black
constexpr int32_t kPixPalette = 2; // 8-bit index into the frame's palette
constexpr int32_t kPixRgb = 3;     // R, G, B
constexpr int32_t kPixCmyk = 4;    // C, M, Y, K; 0 no ink
constexpr int kPixTypeCount = 5;

// Bytes of one pixel in a frame's rows: 0 for 1-bit rows, which pack eight pixels a byte.
inline int PixBytesPerPixel(int32_t type) {
    constexpr int kBytes[kPixTypeCount] = {0, 1, 1, 3, 4};
    return type >= 0 && type < kPixTypeCount ? kBytes[type] : 0;
}

// Bytes of one pixel once unpacked: 1-bit pixels are handed out a byte each.
inline int PixUnpackedBytes(int32_t type) {
    return type == kPix1Bit ? 1 : PixBytesPerPixel(type);
}

// The HLS lightness of a colour: the mean of its largest and smallest component.
inline int PixLightness(uint8_t r, uint8_t g, uint8_t b) {
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// The luminance of an R, G, B triple; the weights add up to 128.
inline int PixLuminance(const uint8_t* rgb) {
    return (rgb[0] * 38 + rgb[1] * 76 + rgb[2] * 14) >> 7;
}
