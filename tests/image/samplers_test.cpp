/*
 * Samples points in small frames and checks the blended values. A position in 16.16 fixed point is
 * followed by a rectangle with inclusive ends, an edge flag and a fill value. The four pixels
 * around the position are weighted by distance; with flag 0 the weights inside the rectangle are
 * renormalised, with flag 1 the fill stands in for the pixels outside.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "image/samplers.h"

namespace {

constexpr Fixed kHalf = 0x8000;

struct Samplers : FrameTest {};

} // namespace

TEST_F(Samplers, GrayInsideOutsideAndRenormalised) {
    ImageFrame* f = make(kPixGray, 2, 2);
    FrameGetRowRaw(f, 0, 0)[0] = 200, FrameGetRowRaw(f, 1, 0)[0] = 100;
    FrameGetRowRaw(f, 0, 1)[0] = 0, FrameGetRowRaw(f, 1, 1)[0] = 40;
    uint8_t out = 0;
    SampBilinearGray(f, 1 << 16, 0, 0, 0, 1, 1, 0, 9, &out);
    EXPECT_EQ(out, 100) << "an integer position is its pixel";
    // No pixel is in reach, so there is nothing to renormalise and both flags give the fill.
    SampBilinearGray(f, 5 << 16, 0, 0, 0, 1, 1, 0, 9, &out);
    EXPECT_EQ(out, 9) << "outside: the fill value";
    SampBilinearGray(f, 5 << 16, 0, 0, 0, 1, 1, 1, 9, &out);
    EXPECT_EQ(out, 9);
    SampBilinearGray(f, kHalf, kHalf, 0, 0, 1, 1, 0, 9, &out);
    EXPECT_EQ(out, 85) << "(200 + 100 + 0 + 40) / 4";
    // A 1 x 1 rectangle: renormalised to its one pixel, or a quarter of it with the fill.
    SampBilinearGray(f, kHalf, kHalf, 0, 0, 0, 0, 0, 0, &out);
    EXPECT_EQ(out, 200);
    SampBilinearGray(f, kHalf, kHalf, 0, 0, 0, 0, 1, 100, &out);
    EXPECT_EQ(out, 125) << "200 / 4 + 3 x 100 / 4";
}

TEST_F(Samplers, RgbAndCmyk) {
    ImageFrame* rgb = make(kPixRgb, 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = FrameGetRowRaw(rgb, x, y);
            p[0] = 200, p[1] = 100, p[2] = 50;
        }
    uint8_t out[4] = {};
    SampBilinearRgb(rgb, kHalf, kHalf, 0, 0, 1, 1, 0, 0, out);
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(out[1], 100);
    EXPECT_EQ(out[2], 50);
    // The fill is read from the low byte up, first channel first.
    SampBilinearRgb(rgb, 3 << 16, 3 << 16, 0, 0, 1, 1, 0, 0x030201, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    ImageFrame* cmyk = make(kPixCmyk, 1, 1);
    SampBilinearCmyk(cmyk, 4 << 16, 0, 0, 0, 0, 0, 1, 0x04030201, out);
    EXPECT_EQ(out[3], 4);
}
