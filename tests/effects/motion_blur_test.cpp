/*
 * Checks on small pages that each pixel becomes the mean of up to seven samples in its row, itself
 * included. Option 0 looks to the right and option 1 to the left, and samples beyond the edge are
 * left out of both sum and divisor.
 */
#include "effects/motion_blur.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

class MotionBlurTest : public EffectFixture {};

TEST_F(MotionBlurTest, LineSpreadsToTheLeftAndTheRightEdgeAveragesWhatIsInside) {
    // A black line at x = 10 on white, option 0: x = 4..10 see it among their seven samples.
    Page(Image(kPixRgb, 20, 3,
               [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = x == 10 ? 0 : 255; }));
    ASSERT_EQ(Run(12, 1000), 1);
    for (int x = 0; x < 20; ++x) {
        // Six white samples and one black give 6 x 255 = 1530, and 1530 / 7 = 218.
        const int expected = x >= 4 && x <= 10 ? 1530 / 7 : 255;
        EXPECT_EQ(Pixel(page, x, 1)[0], expected) << x;
    }
    Reset();
    Page(Image(kPixGray, 10, 1, [](int x, int, uint8_t* p) { p[0] = uint8_t(x * 10); }));
    ASSERT_EQ(Run(12), 1);
    EXPECT_EQ(Pixel(page, 9, 0)[0], 90); // its own mean
    EXPECT_EQ(Pixel(page, 7, 0)[0], (70 + 80 + 90) / 3);
    EXPECT_EQ(Pixel(page, 0, 0)[0], (0 + 10 + 20 + 30 + 40 + 50 + 60) / 7);
}

TEST_F(MotionBlurTest, OptionLooksTheOtherWay) {
    Page(Image(kPixGray, 10, 1, [](int x, int, uint8_t* p) { p[0] = uint8_t(x * 10); }));
    ASSERT_EQ(Run(12, 1000, nullptr, 1), 1);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 0);
    EXPECT_EQ(Pixel(page, 2, 0)[0], (0 + 10 + 20) / 3);
    // The window is now x - 6 to x, so pixel 9 averages columns 3 to 9: 420 / 7 = 60.
    EXPECT_EQ(Pixel(page, 9, 0)[0], (30 + 40 + 50 + 60 + 70 + 80 + 90) / 7);
}

} // namespace
