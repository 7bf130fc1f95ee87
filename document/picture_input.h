// The input of the picture windows: every mouse, key, timer, focus and cursor message becomes a
// tool event for the live canvas handler, after the snap grid and the axis lock shaped its point.
// The window owns the mouse capture, scrolls when a stroke leaves it, starts and stops the
// tool's sound, stops the marquee while the button is down and steps the rainbow colour after
// each stroke; without a stroke the arrow and page keys scroll the view.
#pragma once

#include "win/types.h"

// Handles an input message of a picture window; 1 with *result set when it did.
int PicWndHandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// WM_SETCURSOR of a picture window: hides the hint, sends the cursor event, then the default.
LRESULT PicWndCursorEvent(HWND window, WPARAM wParam, LPARAM lParam);
// The button flags (MK_LBUTTON, MK_RBUTTON) of the last move.
WPARAM PicWndMoveButtons();
// Whether the window holds the mouse for a stroke.
int PicWndCaptured();
