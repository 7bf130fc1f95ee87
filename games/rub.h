// Rub to reveal (room 16013): the topmost object of the page is a cover whose mask is 255 where it
// shows. Rubbing with the mouse paints 0 into that mask with a round brush of 48 pixels, one undo
// step per stroke, while a round outline shows the brush in place of the mouse cursor (which is
// blank over the page). The answer takes the whole cover away and lets the toys play; paint
// removes the cover before the page goes to the painting room.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

struct BrushSettings;

inline constexpr int kRoomRub = 16013;
inline constexpr int kRubBrushSize = 48;
// RubShowOutline's x for "the last point".
inline constexpr int kRubLastPoint = 0x7FFF;

struct RubState {
    BrushSettings* brush; // owned while the room is up
    int rubMode;          // the blank cursor is in place over the page
    int cursorSaved;
    HCURSOR savedCursor; // the "image" class cursor before
    int stroke;          // a rubbing stroke runs
    int outlineShown;
    HWND outlineWindow;
    POINT lastPoint;
    InclusiveRect outline; // the outline's bounds
};

// The room's state (the tests read it).
const RubState& RubGetState();

INT_PTR CALLBACK BookRubDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The page image's hook: WM_LBUTTONDOWN begins a stroke into the cover's mask, WM_MOUSEMOVE
// rubs on (or only moves the outline), WM_LBUTTONUP and the cancel event 2 end it.
void RubPictureHook(HWND control, LPARAM value, UINT event);
// On: the class cursor of the control's class is kept (once) and the blank cursor takes its
// place, and rub mode is on. Off: the kept cursor comes back and rub mode is off.
void RubSetBlankCursor(HWND control, int on);
// Shows (at x, y; x = kRubLastPoint the last point) or hides the brush outline in window. Nothing
// when it already is so or there is no brush; 1 when it drew.
int RubShowOutline(HWND window, int x, int y, int show);
// The stroke engine's callback: an area of the mask to show (flag 0) or a mouse point (flag 1).
void RubStrokeRectHook(HWND control, const InclusiveRect* area, int flag);
