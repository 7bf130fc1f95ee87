// The DAUBEL_ROOM dialog class of rooms, tool panels and the painting rooms. Its templates are
// laid out in pixels: the dialog manager turns template units into pixels by the dialog base
// units, and the class turns them back on WM_INITDIALOG, so a template's numbers are the pixel
// positions and sizes of the room and its controls.
#pragma once

#include "win/types.h"

inline constexpr char kRoomClassName[] = "DAUBEL_ROOM";

// Moves and sizes the window and then each of its children (in Z order) from dialog units back
// to the template's numbers: left*4/bx, top*8/by, right*4/bx, bottom*8/by of its rectangle in its
// parent's client coordinates, bx and by being the dialog base units. A window without a parent
// is left alone.
void RoomUnscaleChildren(HWND dialog);
// The same with given base units (0 or less leaves everything alone).
void RoomUnscaleChildrenBy(HWND dialog, int bx, int by);
// Unscales on WM_INITDIALOG; everything goes on to DefDlgProc.
LRESULT CALLBACK RoomClassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
