#include "effects/triangle_mosaic.h"

#include <gtest/gtest.h>

#include <set>

#include "effect_fixture.h"
#include "win/strings.h"

namespace {

class TriangleMosaicTest : public EffectFixture {};

TEST_F(TriangleMosaicTest, CellFollowsTheSlider) {
    EXPECT_EQ(FxTriangleMosaicCell(100), 4);
    EXPECT_EQ(FxTriangleMosaicCell(1000), 10);
}

TEST_F(TriangleMosaicTest, FlatStaysFlatAndEveryPixelIsWritten) {
    // A fresh destination holds no 7 of its own: every pixel was drawn.
    Page(Image(kPixRgb, 33, 27, Flat({7, 7, 7})));
    ASSERT_EQ(Run(13), 1);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 33; ++x) ASSERT_EQ(Pixel(page, x, y), (std::vector<uint8_t>{7, 7, 7}));
}

TEST_F(TriangleMosaicTest, EachCellIsFourFlatTrianglesOfSampledColours) {
    winlayer::CrtSrand(3);
    Page(
        Image(kPixGray, 40, 30, [](int, int, uint8_t* p) { p[0] = uint8_t(winlayer::CrtRand()); }));
    const std::vector<uint8_t> before = Bytes(ObjImage(page));
    // The inner points the effect will draw, in its order: x then y for each cell.
    winlayer::CrtSrand(winlayer::CrtTime());
    std::vector<std::pair<int, int>> inner;
    for (int y = 0; y < 30; y += 10)
        for (int x = 0; x < 40; x += 10)
            inner.push_back({x + winlayer::CrtRand() % 9, y + winlayer::CrtRand() % 9});
    ASSERT_EQ(Run(13), 1);
    size_t cell = 0;
    for (int y = 0; y < 30; y += 10)
        for (int x = 0; x < 40; x += 10, ++cell) {
            auto src = [&](int sx, int sy) { return before[size_t(sy) * 40 + sx]; };
            const std::set<uint8_t> sampled{src(x + 4, y == 0 ? y : y - 1), src(x + 4, y + 9),
                                            src(x + 9, y + 4),
                                            x == 0 ? src(x, y + 4) : src(x - 1, y + 4)};
            std::set<uint8_t> seen;
            for (int cy = y; cy < y + 10; ++cy)
                for (int cx = x; cx < x + 10; ++cx) seen.insert(Pixel(page, cx, cy)[0]);
            EXPECT_LE(seen.size(), 4u) << x << "," << y;
            for (uint8_t v : seen)
                EXPECT_TRUE(sampled.count(v)) << int(v) << " at " << x << "," << y;
            // The inner point lies inside the cell, short of its last row and column.
            EXPECT_GE(inner[cell].first, x);
            EXPECT_LE(inner[cell].first, x + 8);
            // Its pixel belongs to the bottom triangle, drawn after the top one.
            EXPECT_EQ(Pixel(page, x + 4, y + 9)[0], src(x + 4, y + 9));
        }
}

} // namespace
