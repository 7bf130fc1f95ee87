/*
 * Checks how the slider shapes the soften and emboss kernels, then runs both effects on tiny pages
 * whose results can be worked out by hand. Soften moves weight from the centre to the eight
 * neighbours, and emboss sets opposite corners against each other around a middle gray.
 */
#include "effects/soften_emboss.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

class SoftenEmbossTest : public EffectFixture {};

TEST_F(SoftenEmbossTest, KernelsFollowTheSlider) {
    const struct {
        int amount, neighbour, centre, emboss;
    } cases[] = {{100, 75, 400, 50}, {550, 95, 240, 75}, {1000, 125, 0, 100}};
    for (const auto& c : cases) {
        const ConvKernel s = FxSoftenKernel(c.amount);
        EXPECT_EQ(s.weights[0], c.neighbour) << c.amount;
        EXPECT_EQ(s.weights[4], c.centre) << c.amount;
        const ConvKernel e = FxEmbossKernel(c.amount);
        // (w x s + 50) / 100 truncating: -999.5 becomes -999 at the top.
        EXPECT_EQ(e.weights[8], (1000 * c.emboss + 50) / 100) << c.amount;
        // Division truncates toward zero, so the corners are not exact opposites: emboss 50 gives
        // 500 and -499.
        EXPECT_EQ(e.weights[0], (-1000 * c.emboss + 50) / 100) << c.amount;
        EXPECT_EQ(e.mode, 128);
    }
}

TEST_F(SoftenEmbossTest, SoftenOfADot) {
    Page(Image(kPixGray, 7, 7,
               [](int x, int y, uint8_t* p) { p[0] = x == 3 && y == 3 ? 255 : 100; }));
    ASSERT_EQ(Run(7), 1);
    // At the top of the slider the centre weight is 0, so the dot takes the mean of its neighbours
    // and vanishes.
    EXPECT_EQ(Pixel(page, 3, 3)[0], 100);
    // An eighth of the way: (7 x 100 + 255 + 4) / 8.
    for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {4, 4}, {2, 3}})
        EXPECT_EQ(Pixel(page, x, y)[0], (700 + 255 + 4) / 8);
    EXPECT_EQ(Pixel(page, 1, 1)[0], 100);
}

TEST_F(SoftenEmbossTest, EmbossOfFlatIsMiddleGray) {
    const struct {
        int32_t type;
        std::vector<uint8_t> flat, out;
    } cases[] = {{kPixGray, {30}, {128}},
                 {kPixRgb, {200, 10, 90}, {128, 128, 128}},
                 {kPixCmyk, {0, 50, 255, 0}, {127, 127, 127, 127}}};
    for (const auto& c : cases) {
        Reset();
        Page(Image(c.type, 6, 5, Flat(c.flat)));
        ASSERT_EQ(Run(10), 1);
        // Opposite weights cancel on a flat page and leave 128, whatever the colour; in CMYK the
        // same gray is 255 - 128 = 127 in every ink.
        EXPECT_EQ(Pixel(page, 2, 2), c.out) << c.type;
        EXPECT_EQ(Pixel(page, 0, 2), c.flat); // the first column stays
    }
}

} // namespace
