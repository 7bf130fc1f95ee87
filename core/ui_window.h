// Small window helpers shared by the rooms, the controls and the picture window.
#pragma once

#include "core/rect.h"
#include "win/types.h"

// x and y of a mouse message, each half sign-extended.
POINT AppPointFromLParam(LPARAM lParam);
// The window's top-left corner in its parent's client coordinates (screen coordinates without a
// parent), x in the low and y in the high 16 bits.
DWORD UiWindowOrigin(HWND window);
// Moves the window, keeping its size, so that its centre is UiCenterPoint of its parent.
void UiCenterWindow(HWND window);
// The centre of window (of the screen when it is iconic or absent), moved so that a box of
// width x height around it lies inside the screen.
void UiCenterPoint(HWND window, POINT* out, int width, int height);
// 1 when window is not NULL and its style has any of bits.
int UiHasStyle(HWND window, LONG bits);
// ORs bits into (set) or clears them from the window long at index.
void UiSetWindowBits(HWND window, int index, LONG bits, int set);
// The client rectangle with right and bottom inclusive.
void UiGetClientRect(HWND window, InclusiveRect* rect);
// The width of a vertical and the height of a horizontal scroll bar.
void UiScrollBarSizes(int* width, int* height);
// Scrolls one line toward a point outside the client rectangle (each axis), then ends the
// scroll; 1 when it scrolled (the window is then updated at once), else 0.
int UiAutoScroll(HWND window, int x, int y);
// Waits until the tick count has advanced by milliseconds.
void UiDelay(DWORD milliseconds);
// Sends the message to every descendant, depth first, with message and parameters at full width.
void UiSendToDescendants(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives the dialog item the ANSI variable-pitch font; 0 when the system has none.
int UiSetVarFont(HWND dialog, int item);
