// The shared WM_SETCURSOR routine of windows and dialogs, behind the tour-guide hints. The layers
// below the shell reach it through the hook record.
#pragma once

#include "win/types.h"

// Over an open picture window: the canvas cursor and brush outline (1 when the cursor was set
// here). Elsewhere: asks the hint balloons for the text of the control under the mouse (fallback
// id for a window without one; a colour grid's swatch under the mouse) and returns 0, so that
// the default cursor handling follows.
int AppSetCursorHint(HWND window, LPARAM lParam, int fallbackId);
