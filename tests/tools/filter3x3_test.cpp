/*
 * Checks the 3 x 3 kernels picked by code and strength, and the convolution with free weights over
 * a whole frame. The kernel tests call the picked function on three short rows for a single pixel,
 * so the expected values follow from the weights alone. The frame tests fill an image, filter it
 * in place and read pixels back from the same frame. The numbers are worked out with their
 * rounding, so a changed rounding term can fail a test just as a changed weight can.
 */
#include "tools/brush/filter3x3.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame_fixture.h"
#include "image/pixel_types.h"

namespace {

// The centre output of a fixed kernel over a 3 x 3 neighbourhood of one-channel values.
int Centre(FilterPixelFn fn, const uint8_t (&v)[9]) {
    const uint8_t above[3] = {v[0], v[1], v[2]}, row[3] = {v[3], v[4], v[5]},
                  below[3] = {v[6], v[7], v[8]};
    uint8_t out = 0;
    // The rows begin at the left neighbour while out stands for the middle pixel, so a count of 1
    // still reads three values of a row.
    fn(1, above, row, below, &out);
    return out;
}

TEST(FilterKernels, StrengthPicksTheKernel) {
    // With zeros all round, only the centre weight counts: kernel 0 gives (1440 + 32) >> 6 = 23.
    const uint8_t spot[9] = {0, 0, 0, 0, 20, 0, 0, 0, 0};
    struct {
        int32_t code, strength;
        int expected;
    } cases[] = {
        {10003, 0, (72 * 20 + 32) >> 6},   // kernel 0
        {10003, 37, (40 * 20 + 16) >> 5},  // 37 x 7 / 256 = 1
        {10003, 255, 9 * 20},              // kernel 6
        {10003, 300, (72 * 20 + 32) >> 6}, // index 8: kernel 0
        {10004, 0, (120 * 20 + 32) >> 7},  // blur kernel 0
        {10004, 60, (56 * 20 + 32) >> 6},  // 60 x 5 / 256 = 1
        {12345, 255, (0 + 4) >> 3},        // any other code blurs; kernel 4 drops the centre
    };
    for (const auto& c : cases)
        EXPECT_EQ(Centre(FilterKernelSelect(c.code, c.strength), spot), c.expected)
            << c.code << " strength " << c.strength;
    const uint8_t ring[9] = {0, 0, 0, 0, 0, 255, 0, 0, 0};
    EXPECT_EQ(Centre(FilterKernelSelect(10004, 255), ring), 32) << "(255 + 4) >> 3";
    // 9 x 10 - 8 x 255 = -1950 has to end at 0 instead of wrapping round in a byte.
    const uint8_t dark[9] = {255, 255, 255, 255, 10, 255, 255, 255, 255};
    EXPECT_EQ(Centre(FilterKernelSelect(10003, 255), dark), 0) << "clamped below";
}

// Steps of 17 raise the kernel index by less than one (17 x 7 / 256), so the loop skips no kernel
// between strength 0 and 255. The channel values differ, so a mix-up of channels shows even in a
// flat area.
TEST(FilterKernels, AFlatAreaPassesEveryKernelUnchanged) {
    const uint8_t values[4] = {77, 3, 200, 9};
    for (int channels : {1, 3, 4})
        for (int32_t code : {10003, 10004})
            for (int32_t strength = 0; strength < 256; strength += 17) {
                uint8_t flat[3 * 4];
                for (int i = 0; i < 3 * channels; ++i) flat[i] = values[i % channels];
                const FilterPixelFn fn = channels == 1   ? FilterKernelSelect(code, strength)
                                         : channels == 3 ? FilterKernelSelectRgb(code, strength)
                                                         : FilterKernelSelectCmyk(code, strength);
                uint8_t out[4] = {};
                fn(1, flat, flat, flat, out);
                for (int ch = 0; ch < channels; ++ch)
                    EXPECT_EQ(out[ch], values[ch]) << channels << " " << code << " " << strength;
            }
}

class ConvolveTest : public FrameTest {
protected:
    // The weights are thousandths and add up to 1000 (8 x 50 + 600), which is why a flat area
    // keeps its value.
    ConvolveParams smooth{1, {50, 50, 50, 50, 600, 50, 50, 50, 50}, 0, 0, 0, 0, 255, 0, 0};
    ImageFrame* Gray(int w, int h, uint8_t value) {
        ImageFrame* f = make(kPixGray, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) FrameGetPixelPtr(f, x, y, 1)[0] = value;
        return f;
    }
    static int Pixel(ImageFrame* f, int x, int y) { return FrameGetPixelPtr(f, x, y, 0)[0]; }
};

TEST_F(ConvolveTest, SmoothingKeepsFlatAreasAndSpreadsASpot) {
    ImageFrame* f = Gray(7, 7, 100);
    FrameGetPixelPtr(f, 3, 3, 1)[0] = 200;
    FrameGetPixelPtr(f, 0, 0, 1)[0] = 250; // a corner: the edges stay as they are
    ASSERT_EQ(FilterConvolve3x3(f, &smooth), 1);
    // Centre: (500 + 8 x 600 x 200) / 1000 = 960 plus eight times 40, (1280 + 4) >> 3.
    EXPECT_EQ(Pixel(f, 3, 3), 160);
    // Beside it: 480 + 7 x 40 + (500 + 8 x 50 x 200) / 1000 = 840, (844) >> 3.
    EXPECT_EQ(Pixel(f, 2, 3), 105);
    // Out of reach of both spots: 480 + 8 x 40 = 800, and 804 >> 3 = 100.
    EXPECT_EQ(Pixel(f, 5, 5), 100);
    EXPECT_EQ(Pixel(f, 0, 0), 250);
    EXPECT_EQ(Pixel(f, 0, 3), 100);
}

TEST_F(ConvolveTest, ReliefTakesTheAbsoluteValueAndInverts) {
    ImageFrame* f = Gray(5, 5, 0);
    for (int y = 0; y < 5; ++y) FrameGetPixelPtr(f, 3, y, 1)[0] = 80;
    // Apart from the weights, only the value after them differs from smooth, and it brings the
    // inversion. These weights add up to 0, so a flat area comes out as 255.
    ConvolveParams edge{1, {0, 0, 0, 1000, 0, -1000, 0, 0, 0}, 1, 0, 0, 0, 255, 0, 0};
    // Column 1 turns into 255, yet column 2 must still see its old 0. Reading the filtered value
    // would give 80 there instead of 175.
    ASSERT_EQ(FilterConvolve3x3(f, &edge), 1);
    // Column 2 sees 0 on the left and 80 on the right: |(500 - 640500) / 1000| = 640, / 8 = 80.
    EXPECT_EQ(Pixel(f, 2, 2), 255 - 80);
    // Column 1: both sides 0.
    EXPECT_EQ(Pixel(f, 1, 2), 255);
}

TEST_F(ConvolveTest, ShortAreasAndPalettesAreLeftAlone) {
    // Two rows leave no pixel with neighbours above and below, so the call succeeds without a
    // change, whereas a palette image or null returns 0.
    ImageFrame* two = Gray(6, 2, 10);
    FrameGetPixelPtr(two, 2, 0, 1)[0] = 250;
    EXPECT_EQ(FilterConvolve3x3(two, &smooth), 1);
    EXPECT_EQ(Pixel(two, 2, 0), 250);
    EXPECT_EQ(Pixel(two, 2, 1), 10);
    EXPECT_EQ(FilterConvolve3x3(make(kPixPalette, 6, 6), &smooth), 0);
    EXPECT_EQ(FilterConvolve3x3(nullptr, &smooth), 0);
}

TEST_F(ConvolveTest, ColourChannelsAreFilteredApart) {
    ImageFrame* f = make(kPixRgb, 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = FrameGetPixelPtr(f, x, y, 1);
            // Only the third channel has a spot, with the same 200 in 100 as the gray test, so it
            // must reach the same 160.
            p[0] = 100, p[1] = 40, p[2] = x == 1 && y == 1 ? 200 : 100;
        }
    ASSERT_EQ(FilterConvolve3x3(f, &smooth), 1);
    const uint8_t* p = FrameGetPixelPtr(f, 1, 1, 0);
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 40);
    EXPECT_EQ(p[2], 160);
}

} // namespace
