/*
 * Calls the row function directly for exact channel values, then runs the effect twice through the
 * fixture. Each channel becomes 255 minus itself, limited to 4 to 251, which is why the ends of
 * the range do not survive a round trip.
 */
#include "effects/negative.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

TEST(NegativeRow, ChannelsStayWithinFourAndTwoFiftyOne) {
    const struct {
        uint8_t in, out;
    } cases[] = {{0, 251}, {4, 251}, {5, 250}, {128, 127}, {250, 5}, {251, 4}, {255, 4}};
    for (const auto& c : cases) {
        // Zero lies outside the possible results, so a row function that wrote nothing would fail.
        uint8_t out = 0;
        FxNegativeRow(0, 0, 1, &c.in, &out, 1, nullptr);
        EXPECT_EQ(out, c.out) << int(c.in);
    }
}

TEST(NegativeRow, RgbInvertsEachChannelAndCmykInvertsTheLight) {
    const uint8_t rgb[6] = {255, 255, 255, 0, 0, 0};
    uint8_t out[8] = {};
    FxNegativeRow(0, 0, 2, rgb, out, 3, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{4, 4, 4, 251, 251, 251}));
    // Black ink (light 1 in every channel) becomes light 251, ink 4; no ink becomes ink 251.
    const uint8_t cmyk[8] = {0, 0, 0, 255, 0, 0, 0, 0};
    FxNegativeRow(0, 0, 2, cmyk, out, 4, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
              (std::vector<uint8_t>{4, 4, 4, 0, 251, 251, 251, 0}));
}

class NegativeTest : public EffectFixture {};

TEST_F(NegativeTest, TwiceIsNoIdentityAtTheEnds) {
    Page(Image(kPixGray, 3, 1, [](int x, int, uint8_t* p) { p[0] = uint8_t(x == 0 ? 0 : 128); }));
    ASSERT_EQ(Run(9, 100), 1);
    ASSERT_EQ(Run(9, 550), 1);
    // 0 becomes 251 and then 4, while 128 becomes 127 and then 128 again. The two runs use
    // different amounts without any effect on this.
    EXPECT_EQ(Pixel(page, 0, 0)[0], 4);
    EXPECT_EQ(Pixel(page, 1, 0)[0], 128);
}

} // namespace
