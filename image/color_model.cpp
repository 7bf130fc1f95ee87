/*
 * Converts single colours and rows between RGB, CMYK and byte-sized hue, lightness and saturation.
 * The RGB and CMYK entry points feed one routine that works out all three parts and stores just
 * those named by a mask, so a full conversion and a partial one agree byte for byte. CMYK input is
 * first turned into RGB, and HLS reaches CMYK through RGB as well. No state is kept between calls.
 */
#include "image/color_model.h"

#include <algorithm>

namespace {

// Which bytes of an HLS triple a conversion writes.
enum HlsPart : unsigned { kHue = 1, kSat = 2, kLight = 4, kAll = 7 };

// Hue is the middle channel's place within a 42-step sector, offset by the strongest channel. For
// 255, 128, 0: d and s are 255, saturation is 255, hue is 128 * 42 / 255 = 21 and lightness is
// 127.
void RgbToHlsParts(int r, int g, int b, uint8_t* hls, unsigned parts) {
    int max = std::max({r, g, b});
    int min = std::min({r, g, b});
    int hue = 0;
    int saturation = 0;
    if (max != min) {
        int d = max - min;
        int s = max + min;
        // The spread d can be at most s for dark colours and 510 - s for light ones, so this fold
        // keeps saturation within 255. Unequal channels also keep s above 0, so the division
        // holds.
        if (s > 255) s = 510 - s;
        saturation = d * 255 / s;
        if (max == r)
            hue = (g - b) * 42 / d;
        else if (max == g)
            hue = (b - r) * 42 / d + 84;
        else
            hue = (r - g) * 42 / d + 168;
        // Only the red case can go below 0, when blue exceeds green: magenta 255, 0, 255 gives -42
        // and wraps to 210.
        if (hue < 0) hue += 252;
    }
    if (parts & kHue) hls[0] = static_cast<uint8_t>(hue);
    if (parts & kSat) hls[1] = static_cast<uint8_t>(saturation);
    if (parts & kLight) hls[2] = static_cast<uint8_t>((max + min) >> 1);
}

void CmykToHlsParts(const uint8_t* cmyk, uint8_t* hls, unsigned parts) {
    uint8_t rgb[3];
    ColorCmykToRgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb);
    RgbToHlsParts(rgb[0], rgb[1], rgb[2], hls, parts);
}

// The shift divides by 256, not 255, so full black on no ink leaves 255 - 254 = 1. With k 0 the
// result is exactly 255 - ink.
uint8_t RemoveInk(uint8_t ink, uint8_t k) {
    int v = 255 - ink;
    return static_cast<uint8_t>(v - ((v * k) >> 8));
}

} // namespace

// Black is left at 0 and the grey part stays in the three inks, so ColorCmykToRgb gives back
// exactly the same RGB.
void ColorRgbToCmyk(uint8_t r, uint8_t g, uint8_t b, uint8_t* cmyk) {
    cmyk[0] = static_cast<uint8_t>(255 - r);
    cmyk[1] = static_cast<uint8_t>(255 - g);
    cmyk[2] = static_cast<uint8_t>(255 - b);
    cmyk[3] = 0;
}

void ColorRgbToCmykRow(const uint8_t* rgb, uint8_t* cmyk, int n) {
    for (int i = 0; i < n; ++i, rgb += 3, cmyk += 4) ColorRgbToCmyk(rgb[0], rgb[1], rgb[2], cmyk);
}

void ColorCmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* rgb) {
    rgb[0] = RemoveInk(c, k);
    rgb[1] = RemoveInk(m, k);
    rgb[2] = RemoveInk(y, k);
}

void ColorCmykToRgbRow(const uint8_t* cmyk, uint8_t* rgb, int n) {
    for (int i = 0; i < n; ++i, rgb += 3, cmyk += 4)
        ColorCmykToRgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb);
}

void ColorRgbToHls(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls) {
    RgbToHlsParts(r, g, b, hls, kAll);
}

void ColorHlsToRgb(uint8_t hue, uint8_t saturation, uint8_t lightness, uint8_t* rgb) {
    if (saturation == 0) {
        rgb[0] = rgb[1] = rgb[2] = lightness;
        return;
    }
    // Hue bytes above 251 are still accepted: 255 becomes 3, while 252 falls into the last sector
    // with q(0) and gives the same red as hue 0.
    int h = hue > 252 ? hue - 252 : hue;
    int l = lightness;
    // e is half the spread between the strongest and weakest channel. At lightness 127 and
    // saturation 255 it is 127, giving 0 and 254; the snap of 254 to 255 below restores the end
    // that halving lost. Lightness 128 gives 1 and 255, and there the 1 snaps to 0.
    int e = (l <= 127 ? l : 255 - l) * saturation / 255;
    int m1 = l - e;
    if (m1 == 1) m1 = 0;
    int m2 = l + e;
    if (m2 == 254) m2 = 255;
    auto q = [&](int x) { return m1 + (m2 - m1) * x / 42; };
    int r, g, b;
    if (h < 42)
        r = m2, g = q(h), b = m1;
    else if (h < 84)
        r = q(84 - h), g = m2, b = m1;
    else if (h < 126)
        r = m1, g = m2, b = q(h - 84);
    else if (h < 168)
        r = m1, g = q(168 - h), b = m2;
    else if (h < 210)
        r = q(h - 168), g = m1, b = m2;
    else
        r = m2, g = m1, b = q(252 - h);
    rgb[0] = static_cast<uint8_t>(r);
    rgb[1] = static_cast<uint8_t>(g);
    rgb[2] = static_cast<uint8_t>(b);
}

void ColorCmykToHls(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* hls) {
    const uint8_t cmyk[4] = {c, m, y, k};
    CmykToHlsParts(cmyk, hls, kAll);
}

void ColorHlsToCmyk(uint8_t hue, uint8_t saturation, uint8_t lightness, uint8_t* cmyk) {
    uint8_t rgb[3];
    ColorHlsToRgb(hue, saturation, lightness, rgb);
    ColorRgbToCmyk(rgb[0], rgb[1], rgb[2], cmyk);
}

void ColorRgbHue(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls) {
    RgbToHlsParts(r, g, b, hls, kHue);
}
void ColorRgbSat(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls) {
    RgbToHlsParts(r, g, b, hls, kSat);
}
void ColorRgbHueSat(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls) {
    RgbToHlsParts(r, g, b, hls, kHue | kSat);
}
void ColorRgbHueLight(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls) {
    RgbToHlsParts(r, g, b, hls, kHue | kLight);
}
void ColorRgbSatLight(uint8_t r, uint8_t g, uint8_t b, uint8_t* hls) {
    RgbToHlsParts(r, g, b, hls, kSat | kLight);
}

int ColorCmykLightness(const uint8_t* cmyk) {
    // Only hls[2] is filled by the kLight mask; the other two bytes stay uninitialised and must
    // not be read.
    uint8_t hls[3];
    CmykToHlsParts(cmyk, hls, kLight);
    return hls[2];
}
void ColorCmykHue(const uint8_t* cmyk, uint8_t* hls) {
    CmykToHlsParts(cmyk, hls, kHue);
}
void ColorCmykSat(const uint8_t* cmyk, uint8_t* hls) {
    CmykToHlsParts(cmyk, hls, kSat);
}
void ColorCmykHueSat(const uint8_t* cmyk, uint8_t* hls) {
    CmykToHlsParts(cmyk, hls, kHue | kSat);
}
void ColorCmykHueLight(const uint8_t* cmyk, uint8_t* hls) {
    CmykToHlsParts(cmyk, hls, kHue | kLight);
}
void ColorCmykSatLight(const uint8_t* cmyk, uint8_t* hls) {
    CmykToHlsParts(cmyk, hls, kSat | kLight);
}
