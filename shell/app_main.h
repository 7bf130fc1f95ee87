// Services of the main window that the rest of the program calls: names of new pictures, mouse
// positions of messages, and the shared WM_SETCURSOR routine behind the tour-guide hints.
#pragma once

#include "win/types.h"

// String 30003 ("Untitled") followed by a running number from 1, in a static buffer.
const char* AppNextUntitledName();
// x and y of a mouse message, each half sign-extended.
POINT AppPointFromLParam(LPARAM lParam);
// The WM_SETCURSOR helper of windows and dialogs: asks the hint balloons for the text of the
// control under the mouse (fallback id for a window without one) and returns 0, so that the
// default cursor handling follows.
int AppSetCursorHint(HWND window, LPARAM lParam, int fallbackId);
