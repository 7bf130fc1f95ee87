// The picture ride of a tool change: the new tool's picture leaves its button, goes straight
// down to the panel strip and then left into the 59 x 99 box at the strip's left end.
#pragma once

#include <cstdint>

#include "win/types.h"

struct ToolFlyLeg {
    RECT rect;       // screen rectangle of the sprite's stage
    char script[64]; // relative to the rectangle's top-left corner
};

struct ToolFlyPlan {
    POINT target; // the picture's final corner, in the room's client coordinates
    ToolFlyLeg legs[2];
};

// The corner at which a w x h picture is centred in the box: x = (59 - w) / 2,
// y = 380 + (99 - h) / 2.
POINT ToolFlyTarget(int width, int height);
// Both legs for the button's screen rectangle in the room; 0 without the room or button.
int ToolFlyPlanFor(HWND room, HWND button, ToolFlyPlan* plan);
// Shows the old tool's button, hides the new one's and, when the room is visible, flies the new
// tool's picture into the panel strip (each leg ends early on a left press).
void ToolFlyPicture(HWND room, int32_t newTool, int32_t previousTool);
