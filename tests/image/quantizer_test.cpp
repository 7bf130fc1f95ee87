/*
 * Exercises the colour quantizer: QuantBuildPalette chooses a palette for a frame, and QuantMapRow
 * then turns source rows into indices or colours. The mapper gets no handle and works from state
 * the last build left behind, so a build has to come before the rows it maps; QuantFree releases
 * that state after each test. A count of 0 reports a failed build.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "frame_fixture.h"
#include "image/quantizer.h"

namespace {

struct Quantizer : FrameTest {
    void TearDown() override {
        // This also runs after a failed build, as the last test ends with one.
        QuantFree();
        FrameTest::TearDown();
    }
    // The callback is a plain function pointer, so lambdas passed here can't capture.
    ImageFrame* Rgb(int32_t w, int32_t h, void (*colour)(int x, int y, uint8_t* rgb)) {
        ImageFrame* f = make(kPixRgb, w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) colour(x, y, FrameGetRowRaw(f, x, y));
        return f;
    }
};

const uint8_t kThree[3][3] = {{0, 0, 255}, {255, 0, 0}, {0, 200, 0}};

} // namespace

TEST_F(Quantizer, FewColoursAreKeptExactlyInKeyOrder) {
    ImageFrame* f = Rgb(9, 2, [](int x, int, uint8_t* rgb) { std::memcpy(rgb, kThree[x % 3], 3); });
    uint8_t palette[256][3];
    // The argument after the second null selects what QuantMapRow writes, 0 for indices and 1 for
    // colours. The next one says whether the frame's colours are counted.
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 256, nullptr, 0, 1, 0, 0, 9), 3);
    // Keys R | G << 8 | B << 16 ascending: red, green, blue.
    EXPECT_EQ(palette[0][0], 255);
    EXPECT_EQ(palette[1][1], 200);
    EXPECT_EQ(palette[2][2], 255);
    uint8_t indices[9];
    QuantMapRow(0, 0, 9, FrameGetRowRaw(f, 0, 0), indices, 3);
    // Column 0 is blue, whose key 0xFF0000 is the largest; red is 0x0000FF and green 0x00C800.
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(indices[2], 1);
    // The colour mapper writes the colours back in the source's layout.
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 256, nullptr, 1, 1, 0, 0, 9), 3);
    uint8_t colours[27];
    QuantMapRow(0, 0, 9, FrameGetRowRaw(f, 0, 0), colours, 3);
    EXPECT_EQ(std::memcmp(colours, FrameGetRowRaw(f, 0, 0), 27), 0);
}

TEST_F(Quantizer, GraysAndCmykCountAsTheirColours) {
    ImageFrame* gray = make(kPixGray, 10, 1);
    // The grays 0, 25, ..., 225 are already in key order, so each index equals its column.
    for (int x = 0; x < 10; ++x) FrameGetRowRaw(gray, x, 0)[0] = uint8_t(25 * x);
    uint8_t palette[256][3];
    ASSERT_EQ(QuantBuildPalette(nullptr, gray, palette, 256, nullptr, 0, 1, 0, 0, 10), 10);
    uint8_t indices[10];
    // The last argument is the bytes of a source pixel, 1 for gray and 3 for RGB.
    QuantMapRow(0, 0, 10, FrameGetRowRaw(gray, 0, 0), indices, 1);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(indices[x], x);

    ImageFrame* cmyk = make(kPixCmyk, 1, 1);
    const uint8_t black[4] = {0, 0, 0, 255};
    std::memcpy(FrameGetRowRaw(cmyk, 0, 0), black, 4);
    ASSERT_EQ(QuantBuildPalette(nullptr, cmyk, palette, 256, nullptr, 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(palette[0][0], 1);
    EXPECT_EQ(palette[0][2], 1);
}

TEST_F(Quantizer, ManyColoursFillThePaletteAndMapNearby) {
    // Red and green alone tell all 64 x 64 = 4096 pixels apart, so many colours have to share an
    // entry.
    ImageFrame* f = Rgb(64, 64, [](int x, int y, uint8_t* rgb) {
        rgb[0] = uint8_t(x * 4), rgb[1] = uint8_t(y * 4), rgb[2] = uint8_t((x + y) * 2);
    });
    uint8_t palette[256][3];
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 256, nullptr, 0, 1, 0, 0, 64), 256);
    std::set<int> used;
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
        uint8_t indices[64];
        const uint8_t* row = FrameGetRowRaw(f, 0, y);
        QuantMapRow(0, y, 64, row, indices, 3);
        for (int x = 0; x < 64; ++x) {
            used.insert(indices[x]);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(palette[indices[x]][c] - row[3 * x + c]));
        }
    }
    // A mapper that sent the pixels to a few entries would fail here even with a full palette.
    EXPECT_GT(used.size(), 200u);
    EXPECT_LE(worst, 48) << "each pixel maps to a colour near it";
    // Lightness ascends through the palette.
    uint8_t first = uint8_t((std::max({palette[0][0], palette[0][1], palette[0][2]}) +
                             std::min({palette[0][0], palette[0][1], palette[0][2]})) /
                            2);
    uint8_t last = uint8_t((std::max({palette[255][0], palette[255][1], palette[255][2]}) +
                            std::min({palette[255][0], palette[255][1], palette[255][2]})) /
                           2);
    EXPECT_LT(first, last);
}

TEST_F(Quantizer, FixedPalettesWithoutTheHistogram) {
    ImageFrame* f = make(kPixRgb, 2, 2);
    uint8_t palette[256][3];
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 8, nullptr, 0, 0, 0, 0, 0), 8);
    // Bits 0, 1 and 2 of the index switch red, green and blue, so entry 5 is (255, 0, 255).
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(palette[i][c], (i >> c & 1) ? 255 : 0);
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 16, nullptr, 0, 0, 0, 0, 0), 16);
    EXPECT_EQ(palette[7][0], 192);
    EXPECT_EQ(palette[9][0], 255);
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 256, nullptr, 0, 0, 0, 0, 0), 256);
    // These values fit a 6 x 6 x 6 cube in entries 0 to 215, blue running fastest in steps of 255
    // / 5 = 51; entries 222 and 223 lie behind it.
    EXPECT_EQ(palette[215][0], 255);
    EXPECT_EQ(palette[1][2], 51);
    EXPECT_EQ(palette[216 + 6][0], 240);
    EXPECT_EQ(palette[216 + 7][0], 255);
    // Any other count cuts the empty histogram: its boxes' centres.
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 12, nullptr, 0, 0, 0, 0, 0), 12);
}

TEST_F(Quantizer, DiffusionAndFailures) {
    ImageFrame* f =
        Rgb(40, 4, [](int x, int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = uint8_t(x * 6); });
    uint8_t palette[256][3];
    ASSERT_EQ(QuantBuildPalette(nullptr, f, palette, 4, nullptr, 0, 1, 1, 0, 40), 4);
    uint8_t indices[40];
    // With diffusion a pixel may take an entry that isn't its nearest, so the index range is what
    // gets checked.
    QuantMapRow(0, 0, 40, FrameGetRowRaw(f, 0, 0), indices, 3);
    for (uint8_t i : indices) EXPECT_LT(i, 4);
    EXPECT_EQ(QuantBuildPalette(nullptr, nullptr, palette, 256, nullptr, 0, 1, 0, 0, 10), 0);
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(QuantBuildPalette(nullptr, f, palette, 256, nullptr, 0, 1, 0, 0, 40), 0);
}
