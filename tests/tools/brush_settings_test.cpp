/*
 * Checks the brush record through its create, get, set and free functions, without a window or a
 * stroke. A test makes its own records, pushes values through the setters and reads the struct
 * fields directly, so what a setter returns and what it stores are checked apart. Three pieces of
 * global state are shared between tests: the painting room's current brush, the memory limit and
 * the list of shown message boxes. The fixture clears them around a test, so the tests do not
 * depend on their order.
 */
#include "tools/brush/brush_settings.h"

#include <gtest/gtest.h>

#include "core/warnings.h"
#include "program_module.h"
#include "toolkit/painting_room_state.h"
#include "win/memory.h"

namespace {

class BrushSettingsTest : public ::testing::Test {
protected:
    // Boxes left by an earlier test are dropped, so the last box seen by the out-of-memory test is
    // its own.
    void SetUp() override {
        UseProgramModule();
        MsgClearShownBoxes();
    }
    // Runs even when an ASSERT ends a test early. A limit left in place would make later
    // allocations fail, and a brush pointer left set would reach into the next test.
    void TearDown() override {
        winlayer::SetMemoryLimit(0);
        PaintingRoomBrush = nullptr;
    }
};

TEST_F(BrushSettingsTest, GettersWithoutARecordGiveTheirDefaults) {
    // Starts at 7 so that the 0 read back shows that the getter writes its out parameter even
    // without a record.
    int32_t flag = 7;
    EXPECT_EQ(BrushGetSize(nullptr), 0);
    EXPECT_EQ(BrushGetShape(nullptr), 11506);
    EXPECT_EQ(BrushGetInk(nullptr), 11561);
    EXPECT_EQ(BrushGetGrain(nullptr), 255);
    EXPECT_EQ(BrushGetDensity(nullptr), 255);
    EXPECT_EQ(BrushGetDensityPercent(nullptr), 0);
    EXPECT_EQ(BrushGetBlendMode(nullptr, &flag), 0);
    EXPECT_EQ(flag, 0);
    // Setters return their stated defaults and change nothing.
    EXPECT_EQ(BrushSetInk(nullptr, 11562), 11561);
    EXPECT_EQ(BrushSetGrain(nullptr, 3), 255);
    // The percent setter for grain answers with a grain level, 255, while the one for density
    // answers 0.
    EXPECT_EQ(BrushSetGrainPercent(nullptr, 3), 255);
    EXPECT_EQ(BrushSetDensity(nullptr, 3), 255);
    EXPECT_EQ(BrushSetDensityPercent(nullptr, 3), 0);
    EXPECT_EQ(BrushSetShape(nullptr, 11507, nullptr), 0);
    EXPECT_EQ(BrushSetShapeUnlocked(nullptr, 11507), 0);
    EXPECT_EQ(BrushSetTaper(nullptr, 3), 0);
}

// The two kinds are compared side by side. Of the fields listed they differ in source kind, ink
// and spacing.
TEST_F(BrushSettingsTest, PaintingAndImageBrushesStartWithTheirDefaults) {
    BrushSettings* paint = BrushCreate(nullptr);
    BrushSettings* image = BrushCreateImage(nullptr);
    ASSERT_TRUE(paint && image);
    struct Case {
        const char* field;
        int32_t paint, image, expectPaint, expectImage;
    } cases[] = {
        {"colorSource", paint->colorSource, image->colorSource, 0, 0},
        {"sourceKind", paint->sourceKind, image->sourceKind, 3, 0},
        {"shape", paint->shape, image->shape, 11506, 11506},
        {"ink", paint->ink, image->ink, 11561, 0},
        {"size", paint->size, image->size, 20, 20},
        {"density", paint->density, image->density, 255, 255},
        {"densityPercent", paint->densityPercent, image->densityPercent, 100, 100},
        {"grain", paint->grain, image->grain, 50, 50},
        {"spacing", paint->spacing, image->spacing, 25, 0},
        {"colour model", paint->color.model, image->color.model, 1, 1},
        {"colour red", paint->color.red, image->color.red, 0, 0},
        {"colour cyan ink", paint->color.cyan, image->color.cyan, 255, 255},
        {"locks", paint->locks, image->locks, 0, 0},
        {"taper", paint->taper, image->taper, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.paint, c.expectPaint) << c.field;
        EXPECT_EQ(c.image, c.expectImage) << c.field;
    }
    EXPECT_EQ(paint->brushImage, nullptr);
    // A record goes back through the free function that matches its creator.
    BrushFree(paint);
    BrushFreeImage(image);
}

TEST_F(BrushSettingsTest, GrainPercentAndTaperAreClamped) {
    BrushSettings* b = BrushCreate(nullptr);
    ASSERT_TRUE(b);
    struct {
        int32_t percent, grain;
    } grains[] = {{100, 255}, {0, 0}, {20, 51}, {150, 255}, {-20, 0}};
    // The setter returns the grain level it replaces, so the loop carries the last level along,
    // from the default of 50. Levels are percent of 255: 20 gives 51, while 150 and -20 are held
    // to 100 and 0.
    int32_t previous = 50;
    for (const auto& g : grains) {
        EXPECT_EQ(BrushSetGrainPercent(b, g.percent), previous);
        EXPECT_EQ(b->grain, g.grain) << g.percent;
        previous = g.grain;
    }
    // The taper setter also returns the old value; its limits are 99 and -99, not 100.
    EXPECT_EQ(BrushSetTaper(b, 120), 0);
    EXPECT_EQ(b->taper, 99);
    EXPECT_EQ(BrushSetTaper(b, -150), 99);
    EXPECT_EQ(b->taper, -99);
    BrushFree(b);
}

TEST_F(BrushSettingsTest, LockedValuesStay) {
    BrushSettings* b = BrushCreate(nullptr);
    ASSERT_TRUE(b);
    // Together these four bits hold density, size, edge softness and shape; the test does not tell
    // which bit holds which.
    b->locks = 0x01 | 0x02 | 0x04 | 0x80;
    EXPECT_EQ(BrushSetDensity(b, 10), 255) << "the current density, though locked";
    EXPECT_EQ(b->density, 255);
    BrushSetSize(b, 7);
    EXPECT_EQ(b->size, 20);
    // The unlocked setters write through a lock.
    BrushSetSizeUnlocked(b, 7);
    EXPECT_EQ(b->size, 7);
    BrushSetEdgeSoftness(b, 40);
    EXPECT_EQ(b->softEdge, 0);
    // A refused shape answers 0 and an applied one 1, unlike density, which answers with the
    // current value.
    EXPECT_EQ(BrushSetShape(b, 11507, nullptr), 0);
    EXPECT_EQ(b->shape, 11506);
    EXPECT_EQ(BrushSetShapeUnlocked(b, 11507), 1);
    EXPECT_EQ(b->shape, 11507);
    // Replaces the earlier locks. With this bit alone the blend mode still takes 17, and the
    // getter sets its flag to 1.
    b->locks = 0x40;
    int32_t flag = 0;
    BrushSetBlendMode(b, 17);
    EXPECT_EQ(BrushGetBlendMode(b, &flag), 17);
    EXPECT_EQ(flag, 1);
    BrushFree(b);
}

TEST_F(BrushSettingsTest, ACustomTipThatCannotBeLoadedKeepsTheShape) {
    BrushSettings* b = BrushCreate(nullptr);
    ASSERT_TRUE(b);
    // Moves off the default shape first, so a failed load that fell back to 11506 would show.
    ASSERT_EQ(BrushSetShape(b, 11529, nullptr), 1);
    EXPECT_EQ(BrushSetShape(b, 11517, "no such brush"), 0);
    EXPECT_EQ(b->shape, 11529);
    EXPECT_EQ(BrushSetShape(b, 11517, nullptr), 0);
    EXPECT_EQ(b->shape, 11529);
    BrushFree(b);
}

TEST_F(BrushSettingsTest, OwnColourSwitchesTheSourceAndClearsTheEffect) {
    BrushSettings* b = BrushCreate(nullptr);
    ASSERT_TRUE(b);
    b->effectMode = 3;
    // Just the model and red are filled in, so the magenta and yellow of 255 found below must have
    // been computed by the setter.
    ColorRecord red{};
    red.model = 3;
    red.red = 255;
    BrushSetColor(b, &red);
    EXPECT_EQ(b->colorSource, 2);
    EXPECT_EQ(b->effectMode, 0);
    EXPECT_EQ(b->color.model, 3);
    EXPECT_EQ(b->color.red, 255);
    // The other models are filled from R, G, B: pure red is magenta and yellow ink.
    EXPECT_EQ(b->color.cyan, 0);
    EXPECT_EQ(b->color.magenta, 255);
    EXPECT_EQ(b->color.yellow, 255);
    // Build-up is stored inverted: switched off it sets workCopy to 1, switched on it sets 0.
    BrushSetBuildUp(b, 0);
    EXPECT_EQ(b->workCopy, 1);
    BrushSetBuildUp(b, 1);
    EXPECT_EQ(b->workCopy, 0);
    BrushSetMirror(b, 5);
    EXPECT_EQ(b->mirror, 1);
    BrushFree(b);
}

TEST_F(BrushSettingsTest, ThePaintingRoomNeverKeepsAFreedBrush) {
    BrushSettings* b = BrushCreate(nullptr);
    ASSERT_TRUE(b);
    PaintingRoomBrush = b;
    // Passing b hands it over to be replaced, so b must not be used after this call.
    BrushSettings* next = BrushCreate(b);
    ASSERT_TRUE(next);
    EXPECT_EQ(PaintingRoomBrush, next) << "the new record takes the freed one's place";
    BrushFree(next);
    EXPECT_EQ(PaintingRoomBrush, nullptr);

    PaintingRoomBrush = BrushCreateImage(nullptr);
    // The replacement cannot be allocated under this limit. The call must return null, clear the
    // room's pointer to the old record and show box 32503.
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(BrushCreateImage(PaintingRoomBrush), nullptr);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(PaintingRoomBrush, nullptr);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, 32503u);
}

} // namespace
