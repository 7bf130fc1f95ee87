/*
 * Checks the block size for three slider positions, then compares whole pages with block means
 * computed here from a copy of the source. Page sizes are chosen so that blocks fit exactly once
 * and are cut off at the right and bottom the other time.
 */
#include "effects/mosaic.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "win/strings.h"

namespace {

class MosaicTest : public EffectFixture {
protected:
    // Every block of the page holds the mean of the source pixels it covers.
    void ExpectBlocks(const std::vector<uint8_t>& before, int w, int h, int block) {
        for (int by = 0; by < h; by += block)
            for (int bx = 0; bx < w; bx += block) {
                const int bw = std::min(block, w - bx), bh = std::min(block, h - by);
                uint32_t sum = 0;
                for (int y = by; y < by + bh; ++y)
                    for (int x = bx; x < bx + bw; ++x) sum += before[size_t(y) * w + x];
                const uint8_t mean = uint8_t(sum / uint32_t(bw * bh));
                for (int y = by; y < by + bh; ++y)
                    for (int x = bx; x < bx + bw; ++x)
                        ASSERT_EQ(Pixel(page, x, y)[0], mean) << x << "," << y;
            }
    }
};

TEST_F(MosaicTest, BlockFollowsTheSlider) {
    EXPECT_EQ(FxMosaicBlock(100), 4);
    EXPECT_EQ(FxMosaicBlock(550), 9);
    EXPECT_EQ(FxMosaicBlock(1000), 15);
}

TEST_F(MosaicTest, WholePageInBlocksOfFifteen) {
    winlayer::CrtSrand(5);
    Page(Image(kPixGray, 480, 360,
               [](int, int, uint8_t* p) { p[0] = uint8_t(winlayer::CrtRand()); }));
    const std::vector<uint8_t> before = Bytes(ObjImage(page));
    ASSERT_EQ(Run(6), 1);
    ExpectBlocks(before, 480, 360, 15);
}

TEST_F(MosaicTest, NarrowAreaEndsWithASmallerBlockAndFlatStaysFlat) {
    // Rows alternating 0 and 255 over 20 x 17: blocks of 15 and 5, a last band of 2 rows.
    Page(
        Image(kPixGray, 20, 17, [](int x, int y, uint8_t* p) { p[0] = uint8_t(y % 2 ? 255 : x); }));
    const std::vector<uint8_t> before = Bytes(ObjImage(page));
    ASSERT_EQ(Run(6), 1);
    // The corner block covers 5 x 2 pixels: row 15 adds 5 x 255 and row 16 adds 15 + 16 + 17 + 18
    // + 19 = 85, so its mean is 1360 / 10 = 136.
    ExpectBlocks(before, 20, 17, 15);
    Reset();
    Page(Image(kPixCmyk, 20, 17, Flat({9, 99, 199, 250})));
    ASSERT_EQ(Run(6, 100), 1);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(Pixel(page, x, y), (std::vector<uint8_t>{9, 99, 199, 250}));
}

} // namespace
