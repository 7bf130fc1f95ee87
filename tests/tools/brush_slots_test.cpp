/*
 * Checks how the live brush values are kept apart for the tools. BrushSlotSwitch puts the values
 * in PaintingRoomBrushValues away for the tool being left and brings back those of the tool being
 * entered. The settings code resets the same slots from its side, for one tool or for all of them.
 * Slots and live values are global, so the fixture puts them at their defaults before a test.
 */
#include "tools/brush/brush_slots.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/app_hooks.h"
#include "core/settings_options.h"
#include "toolkit/painting_room_state.h"

namespace {

class BrushSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrushSlotsReset();
        CfgResetToolRecords();
        // The same numbers that a slot gets as its defaults, so a switch to an untouched slot can
        // be told from a change made by the test.
        PaintingRoomBrushValues = PaintingBrushValues{11506, 15, 255, {64, 100, 0}, {"", ""}};
    }
    void TearDown() override { BrushSlotsReset(); }
};

TEST_F(BrushSlotsTest, ToolsMapToTheirSlots) {
    // Ids 10100 + n and 10120 + n share slot n for n from 0 to 5; the other ids tried fall back to
    // slot 0.
    struct {
        int32_t tool;
        int slot;
    } cases[] = {{10100, 0}, {10120, 0}, {10101, 1}, {10121, 1}, {10102, 2},
                 {10122, 2}, {10103, 3}, {10123, 3}, {10104, 4}, {10124, 4},
                 {10105, 5}, {10125, 5}, {10106, 0}, {10110, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(BrushSlotOfTool(c.tool), c.slot) << c.tool;
}

TEST_F(BrushSlotsTest, SwitchingBackRestoresTheToolsOwnChoices) {
    BrushSlotSwitch(10122); // markers
    PaintingRoomBrushValues.size = 33;
    PaintingRoomBrushValues.shape = 11507;
    std::strcpy(PaintingRoomBrushValues.texts[1], "kept");
    BrushSlotSwitch(10121); // crayons: their own defaults
    EXPECT_EQ(PaintingRoomBrushValues.size, 15);
    EXPECT_EQ(PaintingRoomBrushValues.shape, 11506);
    // Changed while the crayons are current, so 4 must land in their slot and leave the markers'
    // 33 alone.
    PaintingRoomBrushValues.size = 4;
    BrushSlotSwitch(10122);
    EXPECT_EQ(PaintingRoomBrushValues.size, 33);
    EXPECT_EQ(PaintingRoomBrushValues.shape, 11507);
    EXPECT_STREQ(PaintingRoomBrushValues.texts[1], "kept");
    BrushSlotSwitch(10101);
    EXPECT_EQ(PaintingRoomBrushValues.size, 4) << "both ids of the crayons share a slot";
}

TEST_F(BrushSlotsTest, TheSameToolTwiceKeepsItsValues) {
    BrushSlotSwitch(10120);
    PaintingRoomBrushValues.water = 128;
    // A switch that merely loaded the slot would bring the default 255 back over the live 128.
    BrushSlotSwitch(10120);
    EXPECT_EQ(PaintingRoomBrushValues.water, 128);
    BrushSlotSwitch(-5);
    EXPECT_EQ(PaintingRoomBrushValues.water, 128) << "a negative id does nothing";
}

TEST_F(BrushSlotsTest, ResettingAToolWritesTheSlotDefaults) {
    BrushSlot* slot = BrushSlotAt(BrushSlotOfTool(10125));
    ASSERT_NE(slot, nullptr);
    *slot = BrushSlot{1, 2, 3, 4, 5, 6, "a", "b"};
    // The reset must empty the live text too, although this test never switches to the tool.
    std::strcpy(PaintingRoomBrushValues.texts[0], "live");
    CfgResetToolRecord(10125);
    EXPECT_EQ(slot->slotShape, 11506);
    EXPECT_EQ(slot->slotSize, 15);
    EXPECT_EQ(slot->slotWater, 255);
    EXPECT_EQ(slot->slotExtra1, 64);
    EXPECT_EQ(slot->slotExtra2, 100);
    EXPECT_EQ(slot->slotExtra3, 0);
    EXPECT_STREQ(PaintingRoomBrushValues.texts[0], "");
    // Slots run from 0 to 5, so 6 is the first index without one.
    EXPECT_EQ(BrushSlotAt(6), nullptr);
}

TEST_F(BrushSlotsTest, TheOptionDefaultsResetEverySlot) {
    for (int n = 0; n < kBrushSlotCount; ++n) BrushSlotAt(n)->slotSize = 44;
    // The option loader reaches the tool records through this hook, which is cleared again so that
    // later tests do not inherit it.
    AppGetHooks().resetToolRecords = CfgResetToolRecords;
    CfgLoadOptions(0);
    AppGetHooks().resetToolRecords = nullptr;
    for (int n = 0; n < kBrushSlotCount; ++n) EXPECT_EQ(BrushSlotAt(n)->slotSize, 15) << n;
}

} // namespace
