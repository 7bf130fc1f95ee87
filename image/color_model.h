// Colour models: RGB to and from CMYK, RGB and CMYK to hue, saturation and lightness (whole or
// in parts), and HLS back to RGB or CMYK.
//
// An HLS triple is three bytes in the order hue, saturation, lightness. Hue runs 0..251 in six
// sectors of 42 (0 red, 42 yellow, 84 green, 126 cyan, 168 blue, 210 magenta); a gray has hue 0
// and saturation 0. CMYK bytes are inks: 0 is no ink. The partial functions write only their
// parts of the triple and leave its other bytes as they were (the merge modes rely on that).
#pragma once

#include <cstdint>

void ColorRgbToCmyk(uint8_t r, uint8_t g, uint8_t b, uint8_t* cmyk);
void ColorRgbToCmykRow(const uint8_t* rgb, uint8_t* cmyk, int n);
void ColorCmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* rgb);
void ColorCmykToRgbRow(const uint8_t* cmyk, uint8_t* rgb, int n);

void ColorRgbToHls(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls);
void ColorHlsToRgb(uint8_t hue, uint8_t saturation, uint8_t lightness, uint8_t* rgb);
void ColorCmykToHls(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* hls);
void ColorHlsToCmyk(uint8_t hue, uint8_t saturation, uint8_t lightness, uint8_t* cmyk);

// Partial conversions of an RGB colour.
void ColorRgbHue(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls);
void ColorRgbSat(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls);
void ColorRgbHueSat(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls);
void ColorRgbHueLight(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls);
void ColorRgbSatLight(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls);

// The same of a CMYK pixel (four bytes), applied to its ColorCmykToRgb colour.
int ColorCmykLightness(const uint8_t* cmyk);
void ColorCmykHue(const uint8_t* cmyk, uint8_t* hls);
void ColorCmykSat(const uint8_t* cmyk, uint8_t* hls);
void ColorCmykHueSat(const uint8_t* cmyk, uint8_t* hls);
void ColorCmykHueLight(const uint8_t* cmyk, uint8_t* hls);
void ColorCmykSatLight(const uint8_t* cmyk, uint8_t* hls);
