/*
 * Checks the matrix of dot ranks by itself, then the halftone effect on flat pages. The ranks 1 to
 * n x n become thresholds as rank x 255 / (n x n + 1), and each channel is set to 0 or 255 by
 * comparing it with the threshold at its place in the cell. Flat input makes the thresholds
 * visible in the output, so single pixels are enough to find the dots.
 */
#include "effects/halftone.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effect_fixture.h"
#include "win/memory.h"

namespace {

TEST(HalftoneDots, ThreeByThreeByHand) {
    int32_t v[9] = {};
    EXPECT_EQ(FxHalftoneDots(3, v), 9);
    EXPECT_EQ(std::vector<int32_t>(v, v + 9), (std::vector<int32_t>{1, 5, 2, 6, 9, 7, 3, 8, 4}));
    // The divisor is 3 x 3 + 1 = 10: rank 1 gives 25 and rank 9 gives 229, so neither end reaches
    // 0 or 255.
    const int thresholds[9] = {25, 127, 51, 153, 229, 178, 76, 204, 102};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i] * 255 / 10, thresholds[i]);
}

TEST(HalftoneDots, TenByTenThresholdsRunFromTwoToTwoFiftyTwo) {
    std::vector<int32_t> v(100);
    EXPECT_EQ(FxHalftoneDots(10, v.data()), 100);
    EXPECT_EQ(v[0] * 255 / 101, 2);            // the first corner
    EXPECT_EQ(v[5 * 10 + 5] * 255 / 101, 252); // the centre
    std::vector<int32_t> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the ranks must be exactly 1 to 100: a duplicate or a gap would make some gray levels
    // indistinguishable.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(sorted[i], i + 1);
    EXPECT_EQ(FxHalftoneDots(129, v.data()), -1);
    // Without memory for the matrix there is none, and the effect fails rather than writing an
    // untouched row buffer.
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(FxHalftoneDots(10, v.data()), -1);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(FxHalftoneDots(0, v.data()), -1);
}

class HalftoneTest : public EffectFixture {};

TEST_F(HalftoneTest, FlatGrayGivesBlackDotsTenPixelsApart) {
    Page(Image(kPixGray, 30, 20, Flat({128})));
    ASSERT_EQ(Run(8, 100), 1); // the amount does not matter: cell 10
    for (int y : {5, 15})
        for (int x : {5, 15, 25}) EXPECT_EQ(Pixel(page, x, y)[0], 0) << x << "," << y;
    for (int y : {0, 10})
        for (int x : {0, 10, 20}) EXPECT_EQ(Pixel(page, x, y)[0], 255) << x << "," << y;
    const std::vector<uint8_t> all = Bytes(ObjImage(page));
    for (uint8_t b : all) EXPECT_TRUE(b == 0 || b == 255);
}

TEST_F(HalftoneTest, FlatWhiteAndBlackStay) {
    for (uint8_t v : {0, 255}) {
        Reset();
        Page(Image(kPixRgb, 12, 12, Flat({v, v, v})));
        ASSERT_EQ(Run(8), 1);
        // Thresholds lie between 2 and 252, so 0 is below all of them and 255 above all.
        for (uint8_t b : Bytes(ObjImage(page))) EXPECT_EQ(b, v);
    }
}

TEST_F(HalftoneTest, GridMovesWithTheAreaLeftButNotItsTop) {
    Page(Image(kPixGray, 30, 30, Flat({128})));
    ASSERT_EQ(Run(8), 1);
    const std::vector<uint8_t> whole = Bytes(ObjImage(page));
    Reset();
    Page(Image(kPixGray, 30, 30, Flat({128})));
    Select({3, 4, 29, 29});
    ASSERT_EQ(Run(8), 1);
    for (int y = 4; y < 30; ++y)
        for (int x = 3; x < 30; ++x)
            ASSERT_EQ(Pixel(page, x, y)[0], whole[y * 30 + x - 3]) << x << "," << y;
    EXPECT_EQ(Pixel(page, 2, 10)[0], 128); // outside: unchanged
    EXPECT_EQ(Pixel(page, 8, 5)[0], 0);    // a dot centre three pixels to the right
}

TEST_F(HalftoneTest, CmykComparesInksAboveTheThreshold) {
    // The corner threshold is 2: gray 2 is lit (at least t), ink 2 is not above it.
    Page(Image(kPixCmyk, 10, 10, Flat({2, 3, 0, 2})));
    ASSERT_EQ(Run(8), 1);
    EXPECT_EQ(Pixel(page, 0, 0), (std::vector<uint8_t>{0, 255, 0, 0}));
    Reset();
    Page(Image(kPixGray, 10, 10, Flat({2})));
    ASSERT_EQ(Run(8), 1);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 255);
    // The next pixel has a rank of at least 2, thus a threshold of at least 5, and gray 2 falls
    // below it.
    EXPECT_EQ(Pixel(page, 1, 0)[0], 0);
}

} // namespace
