/*
 * Swaps the painting room's live brush values with a copy kept per tool, so a brush tool gets back
 * the choices it was left with. BrushSlotSwitch drives the exchange: it stores the live values
 * under the tool being left, then loads the new tool's slot. One function-local static holds the
 * slots and the tool remembered between switches, and the reset functions write to that same
 * state.
 */
#include "tools/brush/brush_slots.h"

#include <cstring>

#include "toolkit/painting_room_state.h"

namespace {

struct SlotState {
    BrushSlot slots[kBrushSlotCount] = {};
    int32_t previousTool = -1;
};

SlotState& Slots() {
    static SlotState state;
    return state;
}

} // namespace

int BrushSlotOfTool(int32_t toolId) {
    // Ids 10103 and 10123 both give 3, so the two ids of a tool share one record.
    if (toolId >= 10100 && toolId <= 10105) return toolId - 10100;
    if (toolId >= 10120 && toolId <= 10125) return toolId - 10120;
    return 0;
}

BrushSlot* BrushSlotAt(int n) {
    return n >= 0 && n < kBrushSlotCount ? &Slots().slots[n] : nullptr;
}

void BrushSlotStore(int32_t toolId) {
    if (toolId < 0) return;
    BrushSlot& slot = Slots().slots[BrushSlotOfTool(toolId)];
    const PaintingBrushValues& v = PaintingRoomBrushValues;
    slot.slotShape = v.shape, slot.slotSize = v.size, slot.slotWater = v.water;
    slot.slotExtra1 = v.extra[0], slot.slotExtra2 = v.extra[1], slot.slotExtra3 = v.extra[2];
    std::memcpy(slot.slotText1, v.texts[0], sizeof slot.slotText1);
    std::memcpy(slot.slotText2, v.texts[1], sizeof slot.slotText2);
}

void BrushSlotSwitch(int32_t toolId) {
    if (toolId < 0) return;
    SlotState& s = Slots();
    // The store comes before the load, which overwrites the live values and would lose the old
    // tool's choices. While previousTool is -1 this call stores nothing.
    BrushSlotStore(s.previousTool);
    const BrushSlot& slot = s.slots[BrushSlotOfTool(toolId)];
    PaintingBrushValues& v = PaintingRoomBrushValues;
    v.shape = slot.slotShape, v.size = slot.slotSize, v.water = slot.slotWater;
    v.extra[0] = slot.slotExtra1, v.extra[1] = slot.slotExtra2, v.extra[2] = slot.slotExtra3;
    std::memcpy(v.texts[0], slot.slotText1, sizeof v.texts[0]);
    std::memcpy(v.texts[1], slot.slotText2, sizeof v.texts[1]);
    s.previousTool = toolId;
}

void CfgResetToolRecord(int32_t toolId) {
    BrushSlot& slot = Slots().slots[BrushSlotOfTool(toolId)];
    slot.slotShape = kBrushShapeRound;
    slot.slotSize = 15;
    slot.slotWater = 255;
    slot.slotExtra1 = 64, slot.slotExtra2 = 100, slot.slotExtra3 = 0;
    PaintingRoomBrushValues.texts[0][0] = 0;
}

void CfgResetToolRecords() {
    for (int32_t id = 10120; id <= 10125; ++id) CfgResetToolRecord(id);
}

void BrushSlotsReset() {
    Slots().previousTool = -1;
}
