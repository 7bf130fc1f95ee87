// The "toy" control, the program's general button: a bitmap button that sizes itself to its
// bitmap, an animated toy whose window text names its clip, or an invisible hot spot over the
// room. A click goes to the parent as WM_COMMAND (wParam the control id, lParam 0; a double click
// then lParam 1), and the pointer resting on it asks for the hint of its id.
#pragma once

#include "win/types.h"

// The clip number of an animated toy: the window text when it holds only digits (after leading
// control codes) and is above 0, else 0 (a bitmap toy, whose text may be its position "x,y").
int CtlToyClipNumber(const char* text);
// Moves a bitmap toy to the position of its text (or keeps its place) and sizes it to its bitmap
// plus one pixel each way; nothing without the bitmap or when it already has that size. A bitmap
// larger than a room is refused.
void CtlToyFitBitmap(HWND toy);
LRESULT CALLBACK CtlToyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
