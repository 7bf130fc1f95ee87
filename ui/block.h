// The "block" control: a word-wrapped text, the RCDATA resource of the program module named by
// the control id or else the window text (at most 2047 characters), drawn transparently in the
// font of its font long (0: the font a fresh device context holds). It sends no commands.
#pragma once

#include "win/types.h"

inline constexpr int kBlockTextMax = 2047;

// The block's text into buffer (kBlockTextMax + 1 bytes); its length.
int CtlBlockLoadText(HWND block, char* buffer);
LRESULT CALLBACK CtlBlockWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
