// The tool switcher's state: the current tool, its canvas handler and option panel, and the
// stroke-active flag that the canvas handlers own and the picture window reads.
#pragma once

#include <cstdint>

#include "win/types.h"

// A canvas handler: (canvas window, argument, event) -> 1 unless the event says otherwise. The
// argument of mouse events is a point, x in the low and y in the high 16 bits (both signed).
typedef int (*CanvasToolProc)(HWND canvas, int32_t argument, int event);
// An option panel's dialog procedure.
typedef INT_PTR (*ToolPanelProc)(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// Tool events sent to the canvas handlers.
constexpr int kToolEventHitTest = 1;
constexpr int kToolEventEndStroke = 2; // argument 0, or 1 for Escape
constexpr int kToolEventActivate = 6;  // argument 1 activate, 0 deactivate
constexpr int kToolEventSetFocus = 7;
constexpr int kToolEventKillFocus = 8;
constexpr int kToolEventSetCursor = 32;
constexpr int kToolEventKeyDown = 256;
constexpr int kToolEventKeyUp = 257;
constexpr int kToolEventChar = 258;
constexpr int kToolEventTimer = 275;
constexpr int kToolEventMove = 512;
constexpr int kToolEventPress = 513;
constexpr int kToolEventRelease = 514;
constexpr int kToolEventDoubleClick = 515;

// The pending selection, filled by the switcher from its tool table.
struct ToolEntry {
    int32_t cursorId;
    int32_t panelDialogId; // for the current painting mode; 0 = no panel
    ToolPanelProc panelProc;
    CanvasToolProc handler;
    int32_t axisLock;     // a Ctrl press locks the stroke to one axis
    int32_t followScroll; // the cursor follows the picture when a stroke scrolls the window
};

struct ToolState {
    int32_t currentTool; // tool command id
    int32_t previousTool;
    int32_t strokeActive;  // set by a handler to accept a press, cleared when its stroke ends
    int32_t panelDialogId; // the open option panel's dialog id, 0 = none
    HWND panelWindow;
    CanvasToolProc liveHandler;
    int32_t liveAxisLock;
    int32_t liveFollowScroll;
    int32_t eraserExplosion; // the eraser panel's explosion choice, 0 = the plain eraser
    ToolEntry pending;
};

// The one tool state of the program.
ToolState* ToolGetState();

// Ends or cancels the stroke under way: sends event 2 with argument 0 to the live handler when
// the stroke-active flag is set, a handler is live and there is a current picture window (the
// hook record's current picture).
void ToolEndStroke();
