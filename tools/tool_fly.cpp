/*
 * Swaps the buttons of the old and new tool, then plays the new tool's bitmap over the room in two
 * legs, each with its own screen rectangle and script. ToolFlyPicture has ToolFlyPlanFor work out
 * both legs before the first one plays.
 */
#include "tools/tool_fly.h"

#include <cstdio>

#include "tools/tool_services.h"
#include "win/win32.h"

namespace {

constexpr char kLegScript[] = "SETSPEED 38\rJUMP %d,%d\rMOVE %d,%d\r";
constexpr int kBoxWidth = 59, kBoxHeight = 99, kStripTop = 380;

void FormatLeg(ToolFlyLeg* leg, int jumpX, int jumpY, int moveX, int moveY) {
    std::snprintf(leg->script, sizeof leg->script, kLegScript, jumpX, jumpY, moveX, moveY);
}

} // namespace

// A 40 x 40 picture gets x = 19 / 2 = 9 and y = 380 + 59 / 2 = 409.
POINT ToolFlyTarget(int width, int height) {
    return POINT{(kBoxWidth - width) / 2, kStripTop + (kBoxHeight - height) / 2};
}

int ToolFlyPlanFor(HWND room, HWND button, ToolFlyPlan* plan) {
    if (!room || !button || !plan) return 0;
    RECT r;
    GetWindowRect(button, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    plan->target = ToolFlyTarget(w, h);
    POINT t = plan->target;
    ClientToScreen(room, &t);
    plan->legs[0].rect = RECT{r.left, r.top, r.right, t.y + h + 1};
    FormatLeg(&plan->legs[0], 0, 0, 0, t.y - r.top);
    // This stage begins at the target, so the jump puts the picture back in the button's column,
    // where the first leg ended, and the move to 0,0 takes it left.
    plan->legs[1].rect = RECT{t.x, t.y, r.right, t.y + h + 1};
    FormatLeg(&plan->legs[1], r.left - t.x, 0, 0, 0);
    return 1;
}

void ToolFlyPicture(HWND room, int32_t newTool, int32_t previousTool) {
    if (!room) return;
    if (previousTool)
        if (HWND old = GetDlgItem(room, previousTool)) {
            ShowWindow(old, SW_SHOW);
            UpdateWindow(old);
        }
    HWND button = GetDlgItem(room, newTool);
    if (button) ShowWindow(button, SW_HIDE);
    UpdateWindow(room);
    if (!IsWindowVisible(room)) return;
    ToolFlyPlan plan;
    // A hidden window keeps its rectangle, so the button can still be measured here.
    if (!ToolFlyPlanFor(room, button, &plan)) return;
    ToolServices& s = ToolGetServices();
    if (!s.playBitmapScript) return;
    for (const ToolFlyLeg& leg : plan.legs)
        s.playBitmapScript(room, &leg.rect, newTool, leg.script);
}
