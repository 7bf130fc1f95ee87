#include "effects/twisted_tiles.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

class TwistedTilesTest : public EffectFixture {};

TEST_F(TwistedTilesTest, GeometryFollowsTheSlider) {
    const struct { int amount, cell, n; } cases[] = {{1000, 4, 3}, {100, 1, 10}, {550, 2, 5}};
    for (const auto& c : cases) {
        int32_t cell = 0, n = 0;
        FxTwistedTilesGeometry(c.amount, &cell, &n);
        EXPECT_EQ(cell, c.cell) << c.amount;
        EXPECT_EQ(n, c.n) << c.amount;
    }
}

TEST_F(TwistedTilesTest, RingTurnsOneCellClockwise) {
    // Cells a b c / d e f / g h i of 4 x 4 pixels, valued 1..9, in a page one pixel wider.
    auto label = [](int x, int y) { return x >= 12 ? 100 + y : 1 + (y / 4) * 3 + x / 4; };
    Page(Image(kPixGray, 13, 12, [&](int x, int y, uint8_t* p) { p[0] = uint8_t(label(x, y)); }));
    ASSERT_EQ(Run(5, 1000), 1);
    // d a b / g e c / h i f
    const int expected[3][3] = {{4, 1, 2}, {7, 5, 3}, {8, 9, 6}};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(Pixel(page, x, y)[0], expected[y / 4][x / 4]) << x << "," << y;
    // The second tile starts at column 12: its bottom-left cell reads 4 to the right, past the
    // image, which gives the edge column itself; its top-left cell reads the cell below.
    EXPECT_EQ(Pixel(page, 12, 9)[0], 109);
    EXPECT_EQ(Pixel(page, 12, 1)[0], 105);
}

} // namespace
