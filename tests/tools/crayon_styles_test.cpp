/*
 * Checks what CrayonApplyStyle writes to a brush and to the globals around it. The tip size comes
 * from the shared PaintingRoomBrushValues.size, except for the two pattern styles, which use a
 * thin tip of 2 and keep the shared size as their height. The star may also write a rounded size
 * back to the shared value and the saved settings.
 */
#include "tools/crayon_styles.h"

#include <gtest/gtest.h>

#include "core/settings_options.h"
#include "core/settings_shared.h"
#include "toolkit/painting_room_state.h"

namespace {

class CrayonStyles : public testing::Test {
protected:
    BrushSettings* brush = nullptr;
    void SetUp() override {
        // An image brush starts with ink and spacing at 0, so the expected values must come from
        // the style.
        brush = BrushCreateImage(nullptr);
        ASSERT_NE(brush, nullptr);
        PaintingRoomBrushValues.size = 20;
    }
    void TearDown() override {
        BrushFreeImage(brush);
        // The star leaves this global on, which would carry over into other tests.
        BrushEvenSizes = 0;
    }
};

TEST_F(CrayonStyles, EachStyleSetsItsRowOnTheBrush) {
    struct Row {
        int shape, ink, size, spacing, taper, even;
    };
    const Row rows[kCrayonStyleCount] = {
        {11506, 11561, 20, 25, 0, 0},  {11530, 11561, 20, 25, 0, 0},  {11531, 11561, 20, 25, 0, 0},
        {11528, 11561, 20, 50, 0, 1},  {11529, 11561, 20, 50, 0, 0},  {11506, 11562, 20, 25, 0, 0},
        {11506, 11561, 20, 100, 0, 0}, {11506, 11561, 20, 25, 75, 0}, {11506, 11561, 2, 25, 0, 0},
        {11506, 11561, 2, 25, 0, 0},
    };
    for (int style = 0; style < kCrayonStyleCount; ++style) {
        SCOPED_TRACE(style);
        BrushSetBuildUp(brush, 1);
        // Wrong values on purpose: a style other than the star has to switch even sizes off, and
        // the star and ring have to set their own percentages.
        BrushEvenSizes = 1;
        StarPercent = RingPercent = 1;
        CrayonApplyStyle(brush, style);
        const Row& r = rows[style];
        EXPECT_EQ(CrayonStyleOf(style).icon, 17001 + style);
        EXPECT_EQ(BrushGetShape(brush), r.shape);
        EXPECT_EQ(BrushGetInk(brush), r.ink);
        EXPECT_EQ(BrushGetSize(brush), r.size);
        EXPECT_EQ(brush->spacing, r.spacing);
        EXPECT_EQ(brush->taper, r.taper);
        // 50 percent as a level, rounded: 12800 / 100 = 128.
        EXPECT_EQ(BrushGetGrain(brush), (50 * 255 + 50) / 100);
        EXPECT_EQ(BrushEvenSizes, r.even);
        EXPECT_EQ(PaintingRoomBrushValues.size, 20) << "the shared size stays the pattern height";
        if (style == 3) {
            EXPECT_EQ(StarPercent, 25);
        }
        if (style == 4) {
            EXPECT_EQ(RingPercent, 80);
        }
    }
}

TEST_F(CrayonStyles, TheStarMakesOddSizesAboveSixEven) {
    struct Case {
        int shared, size;
    };
    // Odd sizes above 6 go up by one, 5 stays, and the result is held between 1 and 50, so 0 gives
    // 1 and 80 gives 50.
    const Case cases[] = {{9, 10}, {5, 5}, {7, 8}, {6, 6}, {49, 50}, {50, 50}, {0, 1}, {80, 50}};
    for (const Case& c : cases) {
        PaintingRoomBrushValues.size = c.shared;
        CrayonApplyStyle(brush, kCrayonStar);
        EXPECT_EQ(BrushGetSize(brush), c.size) << c.shared;
        EXPECT_EQ(PaintingRoomBrushValues.size, c.size) << c.shared;
        EXPECT_EQ(CfgShared().tools.brushValues[2], c.size);
    }
}

} // namespace
