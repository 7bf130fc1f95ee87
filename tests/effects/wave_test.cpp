/*
 * Checks the wave effect at two levels: the table of shifts worked out for a slider amount, and
 * whole pages run through the effect. The page tests draw a ramp in which a pixel's value is its
 * own row or column, so the value found afterwards tells which source pixel was moved there.
 */
#include "effects/wave.h"

#include <gtest/gtest.h>

#include <vector>

#include "effect_fixture.h"

namespace {

class WaveTest : public EffectFixture {};

TEST_F(WaveTest, SineTableAtBothEndsOfTheSlider) {
    const struct {
        int amount;
        std::vector<int32_t> table;
    } cases[] = {
        {1000, {0, 24, 44, 57, 59, 51, 35, 12, -12, -35, -51, -59, -57, -44, -24}},
        {100, {0, 4, 7, 9, 9, 8, 5, 2, -2, -5, -8, -9, -9, -7, -4}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> t(kWavePeriod);
        FxWaveTable(t.data(), kWaveSine, FxWaveAmplitude(c.amount), kWavePeriod);
        EXPECT_EQ(t, c.table) << c.amount;
    }
    // The 7s show that the zero wave writes every entry instead of leaving the caller's buffer
    // alone.
    std::vector<int32_t> zero(kWavePeriod, 7);
    FxWaveTable(zero.data(), kWaveZero, 60, kWavePeriod);
    EXPECT_EQ(zero, std::vector<int32_t>(kWavePeriod, 0));
}

TEST_F(WaveTest, ColumnsMoveUpAndDown) {
    Page(Image(kPixGray, 20, 100, [](int, int y, uint8_t* p) { p[0] = uint8_t(y); }));
    ASSERT_EQ(Run(1, 1000), 1);
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(Pixel(page, 0, y)[0], y);
        EXPECT_EQ(Pixel(page, 1, y)[0], std::min(y + 24, 99)); // limited to the area
        EXPECT_EQ(Pixel(page, 11, y)[0], std::max(y - 59, 0));
        EXPECT_EQ(Pixel(page, 16, y)[0], Pixel(page, 1, y)[0]); // period 15
    }
}

TEST_F(WaveTest, RowsMoveSidewaysWithTheOption) {
    Page(Image(kPixRgb, 100, 40, [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(x); }));
    ASSERT_EQ(Run(1, 1000, nullptr, 1), 1);
    for (int x = 0; x < 100; ++x) {
        // Row 0 has shift 0 and row 1 shift 24, so x 80 reads column 99 rather than 104.
        EXPECT_EQ(Pixel(page, x, 0)[0], x);
        EXPECT_EQ(Pixel(page, x, 1)[1], std::min(x + 24, 99));
        EXPECT_EQ(Pixel(page, x, 15), Pixel(page, x, 0));
        EXPECT_EQ(Pixel(page, x, 16), Pixel(page, x, 1));
    }
}

} // namespace
