/*
 * Checks the conversions between RGB, HLS and CMYK bytes against worked values. A hue is a byte
 * counted on a circle of 252 steps, 42 to each of six sectors, so red is 0, green 84 and blue 168.
 * The helpers return whole triples that compare in one step, and the tests go from single colours
 * to rows and to functions that write only part of a triple.
 */
#include <gtest/gtest.h>

#include <array>

#include "image/color_model.h"

namespace {

using Bytes3 = std::array<uint8_t, 3>;

Bytes3 Hls(int r, int g, int b) {
    Bytes3 hls{};
    ColorRgbToHls(uint8_t(r), uint8_t(g), uint8_t(b), hls.data());
    return hls;
}

Bytes3 Rgb(int h, int s, int l) {
    Bytes3 rgb{};
    ColorHlsToRgb(uint8_t(h), uint8_t(s), uint8_t(l), rgb.data());
    return rgb;
}

} // namespace

TEST(ColorModel, RgbToHlsSectorsAndTruncation) {
    struct Case {
        Bytes3 rgb;
        Bytes3 hls;
    };
    // Lightness is the truncated mean of the largest and smallest channel: (255 + 0) / 2 gives 127
    // and (200 + 100) / 2 gives 150. A gray has hue and saturation 0.
    const Case cases[] = {
        {{255, 0, 0}, {0, 255, 127}},     {{255, 255, 0}, {42, 255, 127}},
        {{0, 255, 0}, {84, 255, 127}},    {{0, 0, 255}, {168, 255, 127}},
        {{255, 0, 1}, {0, 255, 127}},     // -42 / 255 truncates to 0
        {{255, 0, 128}, {231, 255, 127}}, // -21 + 252
        {{128, 128, 128}, {0, 0, 128}},   {{0, 255, 255}, {126, 255, 127}},
        {{200, 100, 100}, {0, 121, 150}}, // s = 300 becomes 210: 100 * 255 / 210
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hls(c.rgb[0], c.rgb[1], c.rgb[2]), c.hls)
            << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
}

TEST(ColorModel, HlsToRgbKeepsPrimariesExact) {
    EXPECT_EQ(Rgb(0, 255, 127), (Bytes3{255, 0, 0})); // m2 254 becomes 255
    EXPECT_EQ(Rgb(84, 255, 127), (Bytes3{0, 255, 0}));
    EXPECT_EQ(Rgb(168, 255, 127), (Bytes3{0, 0, 255}));
    // Without saturation the hue does not matter and each channel takes the lightness.
    EXPECT_EQ(Rgb(99, 0, 77), (Bytes3{77, 77, 77}));
    EXPECT_EQ(Rgb(253, 255, 127), Rgb(1, 255, 127)); // hues above 252 wrap
    // Every hue and lightness stays within bytes and round-trips near its colour.
    for (int h = 0; h < 256; h += 3)
        for (int l = 0; l < 256; l += 5) {
            Bytes3 rgb = Rgb(h, 255, l);
            Bytes3 back = Hls(rgb[0], rgb[1], rgb[2]);
            // Only lightness is compared, with one step of slack; at lightness 0 the colour is
            // black whatever the hue, so the hue could not come back.
            EXPECT_NEAR(back[2], l, 1) << h << " " << l;
        }
}

TEST(ColorModel, CmykConversions) {
    uint8_t rgb[3];
    // Full black ink alone leaves 1 in each channel, while full cyan, magenta and yellow without
    // black give 0.
    ColorCmykToRgb(0, 0, 0, 255, rgb);
    EXPECT_EQ((Bytes3{rgb[0], rgb[1], rgb[2]}), (Bytes3{1, 1, 1}));
    ColorCmykToRgb(255, 255, 255, 0, rgb);
    EXPECT_EQ((Bytes3{rgb[0], rgb[1], rgb[2]}), (Bytes3{0, 0, 0}));
    uint8_t cmyk[4];
    ColorRgbToCmyk(10, 20, 30, cmyk);
    EXPECT_EQ((std::array<uint8_t, 4>{cmyk[0], cmyk[1], cmyk[2], cmyk[3]}),
              (std::array<uint8_t, 4>{245, 235, 225, 0}));

    const uint8_t rgbRow[6] = {10, 20, 30, 255, 128, 0};
    uint8_t cmykRow[8];
    uint8_t back[6];
    // Each ink is 255 minus its channel and black stays 0, so the way back over two pixels loses
    // nothing.
    ColorRgbToCmykRow(rgbRow, cmykRow, 2);
    ColorCmykToRgbRow(cmykRow, back, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], rgbRow[i]);

    uint8_t hls[3];
    ColorCmykToHls(0, 255, 255, 0, hls); // red
    EXPECT_EQ((Bytes3{hls[0], hls[1], hls[2]}), (Bytes3{0, 255, 127}));
    ColorHlsToCmyk(84, 255, 127, cmyk);
    EXPECT_EQ((std::array<uint8_t, 4>{cmyk[0], cmyk[1], cmyk[2], cmyk[3]}),
              (std::array<uint8_t, 4>{255, 0, 255, 0}));
}

TEST(ColorModel, PartialFunctionsWriteOnlyTheirParts) {
    // (255, 255, 0) is hue 42, saturation 255, lightness 127.
    struct Case {
        void (*rgbFn)(uint8_t, uint8_t, uint8_t, uint8_t*);
        void (*cmykFn)(const uint8_t*, uint8_t*);
        Bytes3 expected;
    };
    const Case cases[] = {
        {ColorRgbHue, ColorCmykHue, {42, 9, 9}},
        {ColorRgbSat, ColorCmykSat, {9, 255, 9}},
        {ColorRgbHueSat, ColorCmykHueSat, {42, 255, 9}},
        {ColorRgbHueLight, ColorCmykHueLight, {42, 9, 127}},
        {ColorRgbSatLight, ColorCmykSatLight, {9, 255, 127}},
    };
    const uint8_t yellowInk[4] = {0, 0, 255, 0};
    for (const Case& c : cases) {
        // The 9s mark the bytes a function must leave alone: a hue-only call turns 9, 9, 9 into
        // 42, 9, 9.
        Bytes3 hls{9, 9, 9};
        c.rgbFn(255, 255, 0, hls.data());
        EXPECT_EQ(hls, c.expected);
        hls = {9, 9, 9};
        c.cmykFn(yellowInk, hls.data());
        EXPECT_EQ(hls, c.expected);
    }
    const uint8_t gray[4] = {155, 155, 155, 0}; // RGB 100, 100, 100
    EXPECT_EQ(ColorCmykLightness(gray), 100);
}
