// The painting rooms, one per side: 4200 (Jaunterly, painting mode 1) and 4220 (Daubel, mode 2).
// Each holds the canvas host (the MDI client of the picture windows) at 10,10, the tool column on
// the right with the undo and go-back buttons, and one tool panel at a time in the strip below.
#pragma once

#include "win/types.h"

inline constexpr int kCanvasHostId = 3244;
inline constexpr int kCanvasHostX = 10, kCanvasHostY = 10;

INT_PTR CALLBACK RoomPaintingDlgProc1(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RoomPaintingDlgProc2(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// Moves the canvas host to 10,10, or creates it (480 x 360) in the room and shows it.
HWND RoomCanvasHostCreate(HWND room);
// The room's WM_PAINT: the tool column, panel strip and canvas area in the side's colours and the
// canvas frame, each only where the update rectangle meets it.
void RoomPaintingPaint(HWND room);
// The same drawing into dc for the update rectangle (right and bottom exclusive) in mode 1 or 2.
void RoomPaintingDraw(HDC dc, const RECT* update, int mode);
