/*
 * Checks channel shift at two levels: the functions that turn slider amount and option into
 * offsets, then the whole effect, run as number 16 on a small page. The offsets proved in the
 * first test, 3 and -4 at full amount, are the displacements the page tests expect.
 */
#include "effects/channel_shift.h"

#include <gtest/gtest.h>

#include "core/app_hooks.h"
#include "effect_fixture.h"

namespace {

int registrations = 0;
// The signature has no room for test state, so the count is kept at namespace scope and set to
// zero before each run.
int RecordRegistration(HINSTANCE) {
    ++registrations;
    return 1;
}

class ChannelShiftTest : public EffectFixture {};

TEST_F(ChannelShiftTest, ShiftAndOffsetsFollowTheSliderAndOption) {
    const struct {
        int amount, option, shift, d1, d2;
    } cases[] = {{1000, 0, 18, 3, -4}, {1000, 1, -18, -4, 3}, {100, 0, 6, 1, -2}};
    for (const auto& c : cases) {
        const int32_t d = FxChannelShiftAmount(c.amount, c.option);
        int32_t d1 = 0, d2 = 0;
        FxChannelShiftOffsets(d, &d1, &d2);
        EXPECT_EQ(d, c.shift);
        EXPECT_EQ(d1, c.d1);
        EXPECT_EQ(d2, c.d2);
    }
}

TEST_F(ChannelShiftTest, RgbTakesRedAndBlueFromTheirPoints) {
    // Red is 10 x + y, green 100, blue x + 10 y: every channel names its source.
    auto fill = [](int x, int y, uint8_t* p) {
        // Coordinates stop at 11, so the largest value is 121: nothing wraps, and no page pixel
        // can pass for the 255 expected outside.
        p[0] = uint8_t(10 * x + y);
        p[1] = 100;
        p[2] = uint8_t(x + 10 * y);
    };
    for (int option : {0, 1}) {
        Reset();
        Page(Image(kPixRgb, 12, 12, fill));
        AppGetHooks().registerJoytoy = RecordRegistration;
        registrations = 0;
        ASSERT_EQ(Run(16, 1000, nullptr, option), 1);
        AppGetHooks().registerJoytoy = nullptr;
        EXPECT_EQ(registrations, 1);
        // Option 1 swaps the offsets. With option 0, pixel (0, 0) takes red from (3, 3), which is
        // 33, and blue from (-4, -4), outside the page, so 255.
        const int r = option ? -4 : 3, b = option ? 3 : -4;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const int rx = x + r, ry = y + r, bx = x + b, by = y + b;
                const bool rIn = rx >= 0 && rx < 12 && ry >= 0 && ry < 12;
                const bool bIn = bx >= 0 && bx < 12 && by >= 0 && by < 12;
                const std::vector<uint8_t> expected{uint8_t(rIn ? 10 * rx + ry : 255), 100,
                                                    uint8_t(bIn ? bx + 10 * by : 255)};
                ASSERT_EQ(Pixel(page, x, y), expected) << x << "," << y << " option " << option;
            }
    }
}

TEST_F(ChannelShiftTest, CmykShiftsCyanAndYellowAndGrayIsLeftAlone) {
    Page(Image(kPixCmyk, 10, 10, Flat({40, 50, 60, 70})));
    ASSERT_EQ(Run(16), 1);
    EXPECT_EQ(Pixel(page, 5, 5), (std::vector<uint8_t>{40, 50, 60, 70}));
    // With offsets 3 and -4, cyan would come from (12, 8), while yellow still comes from (5, 1).
    EXPECT_EQ(Pixel(page, 9, 5), (std::vector<uint8_t>{0, 50, 60, 70})); // cyan shifted out
    EXPECT_EQ(Pixel(page, 1, 1), (std::vector<uint8_t>{40, 50, 0, 70})); // yellow shifted out
    Reset();
    Page(Image(kPixGray, 10, 10, Flat({40})));
    EXPECT_EQ(Run(16), 0);
    EXPECT_EQ(page->imageOperation, 0);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 40);
}

} // namespace
