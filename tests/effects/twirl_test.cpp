#include "effects/twirl.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

class TwirlTest : public EffectFixture {};

TEST_F(TwirlTest, AngleFallsFromTheCentreToTheRim) {
    EXPECT_EQ(FxTwirlAngle(135, 240, 0), 135);
    EXPECT_EQ(FxTwirlAngle(135, 240, 360), 67);
    EXPECT_EQ(FxTwirlAngle(135, 240, 718), 0);
    EXPECT_EQ(FxTwirlAngle(45, 0, 10), 0);
}

TEST_F(TwirlTest, WideAreaIsACircleWithVerticalOffsetsDoubled) {
    // Red is x, green y: every pixel names where it came from.
    Page(Image(kPixRgb, 200, 100, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = 0;
    }));
    ASSERT_EQ(Run(4), 1);
    // (100, 60): u = 20, v = 0, k = 143, angle 36: sin 587, cos 809; ru = 16, rv = 11;
    // source y = 50 + 16 x 100 / 200 = 58, source x = 100 + 11.
    EXPECT_EQ(Pixel(page, 100, 60), (std::vector<uint8_t>{111, 58, 0}));
    EXPECT_EQ(Pixel(page, 100, 50), (std::vector<uint8_t>{100, 50, 0})); // the centre
    EXPECT_EQ(Pixel(page, 0, 0), (std::vector<uint8_t>{0, 0, 0}));       // outside the ellipse
    EXPECT_EQ(Pixel(page, 199, 99), (std::vector<uint8_t>{199, 99, 0}));
}

TEST_F(TwirlTest, OneColumnAreaIsCopied) {
    Page(Image(kPixGray, 1, 1, Flat({77})));
    ASSERT_EQ(Run(4, 1000, nullptr, 1), 1);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 77);
}

} // namespace
