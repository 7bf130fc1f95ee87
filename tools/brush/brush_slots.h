// The brush slots: for each of the six brush tools a copy of the painting room's live brush
// choices (PaintingRoomBrushValues: shape, size, water and further values), stored when the
// tool is left and loaded when it is selected again.
#pragma once

#include <cstdint>

#include "win/types.h"

constexpr int kBrushSlotCount = 6;

struct BrushSlot {
    int32_t slotShape;  // 11506
    int32_t slotSize;   // 15
    int32_t slotWater;  // 255
    int32_t slotExtra1; // 64; the extras and texts only travel with the slot
    int32_t slotExtra2; // 100
    int32_t slotExtra3; // 0
    char slotText1[MAX_PATH];
    char slotText2[MAX_PATH];
};

// The slot of a tool: watercolor 0, crayons 1, markers 2, Crazy Lines 3, shapes 4, eraser 5 (each
// by both of its command ids); any other id 0.
int BrushSlotOfTool(int32_t toolId);
// Stores the live values into the slot of the tool that was selected before (if any), loads
// them from the tool's slot and remembers the tool. Nothing for a negative id.
void BrushSlotSwitch(int32_t toolId);
// Copies the live values into the tool's slot; nothing for a negative id.
void BrushSlotStore(int32_t toolId);
// The slot record of slot number n (0..5), null outside.
BrushSlot* BrushSlotAt(int n);
// Writes the slot defaults into the slot of one of the tools 10120..10125 and empties the first
// live text; the option defaults call it for all six.
void CfgResetToolRecord(int32_t toolId);
// The option defaults' share: CfgResetToolRecord for the six brush tools.
void CfgResetToolRecords();
// Forgets the tool selected before (start-up and tests).
void BrushSlotsReset();
