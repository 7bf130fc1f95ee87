// The "color2" control: the current colours of a tool panel as one swatch, or two overlapping
// swatches (style 0x200, the second behind and to the upper right), each shown as the open
// picture can hold it. The panels write the colours into longs 8 and 12; the control ignores the
// mouse and sends nothing.
#pragma once

#include "win/types.h"

// The colour as the open picture would store it: white or black (first or second) in a one-bit
// picture, its gray in a gray picture, unchanged otherwise or without a picture.
COLORREF CtlSwatchShownColor(COLORREF colour, int second);
LRESULT CALLBACK CtlSwatchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
