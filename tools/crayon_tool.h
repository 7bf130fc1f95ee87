// The crayon tool: ten crayon styles drawn with the image brush, two of them laying a zig-zag or
// loops along the mouse path, a mirror toggle (mode 2) that repeats the stroke about the
// picture's vertical middle, and the panel's colour grid and active-colour control.
#pragma once

#include <cstdint>

#include "win/types.h"

// Crayon panels by painting mode and their controls.
inline constexpr int kCrayonPanel[2] = {4202, 4222};
constexpr int kCrayonFirstIcon = 17001, kCrayonLastIcon = 17010;
constexpr int kCrayonMirror = 17011;
inline constexpr int kCrayonGrid[2] = {10270, 10280};

INT_PTR ToolCrayonPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolCrayonCanvasProc(HWND canvas, int32_t argument, int event);

// The size of the mode 1 panels by the option "Control.iJaunteBrush": 0 gives 10, 2 gives 20,
// any other value 15.
int32_t CrayonMode1Size();
// The remembered style (0..9) and the mirror flag, outliving the panel.
int CrayonCurrentStyle();
int CrayonMirror();
