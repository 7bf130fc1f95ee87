// The "icon" control, the picture button of the tool panels and some rooms: a button face with
// an icon or bitmap resource (or an image control's source), an optional label and a check state
// that only its owner sets (pressed look, or a second picture). A press plays the click sound and
// sends WM_COMMAND at once; there is no capture and nothing happens on the release.
#pragma once

#include "win/types.h"

// Draws the face into dc over the client rectangle (0, 0, width - 1, height - 1).
void CtlIconDrawFace(HWND icon, HDC dc, int width, int height);
LRESULT CALLBACK CtlIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
