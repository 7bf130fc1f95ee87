// The shared WM_SETCURSOR routine of windows and dialogs, behind the tour-guide hints. The layers
// below the shell reach it through the hook record.
#pragma once

#include "win/types.h"

// Over the active picture window: hides the hint, shows the tool's cursor (the arrow outside the
// client area) and returns 1 (0 when there is no cursor to show). Elsewhere asks the hint balloons
// for the text of the control under the mouse (fallback id for a window without one) and returns 0,
// so that the default cursor handling follows.
int AppSetCursorHint(HWND window, LPARAM lParam, int fallbackId);
