// The "joytoy" control: three coloured handles (red, green, blue) on a grid, each holding a point
// of -100..100 in both directions (x to the right, y upward). The selector word picks the handle
// that the mouse (or the space bar with the Home, End and arrow keys) drags; every change is
// told to the parent as WM_COMMAND with the control's id and the handle's packed value.
#pragma once

#include <cstdint>

#include "win/types.h"

inline constexpr char kJoyToyClass[] = "joytoy";
constexpr int kJoyToyExtraBytes = 14;
constexpr int kJoyToySelectorWord = 0; // 220 red, 221 green, any other value blue
constexpr int kJoyToyRedLong = 2;
constexpr int kJoyToyGreenLong = 6;
constexpr int kJoyToyBlueLong = 10;
constexpr int kJoyToySelectRed = 220;
constexpr int kJoyToySelectGreen = 221;

// A handle value: x in the low 16 bits, y in the high 16 bits, both signed.
inline LONG JoyToyPack(int x, int y) {
    return LONG((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

// 1 when the class exists or was registered; a failed registration beeps and gives 0.
int JoyToyRegister(HINSTANCE instance);
LRESULT CALLBACK JoyToyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The field (the white area the handles live in) of a control of the client size; its right and
// bottom are exclusive and may lie at or before its left and top for a tiny control.
RECT JoyToyField(int width, int height);
// The client point of a handle value in the field.
POINT JoyToyHandlePoint(const RECT& field, int x, int y);
// The handle value of a client point, limited to the field.
LONG JoyToyValueAt(const RECT& field, int px, int py);
