// The menu and accelerator commands and those of the painting rooms: sound and tour guide,
// undo, the program menu, views, new, open, save, print, wallpaper, the clipboard, Preferences,
// About, brush sizes and the sign-in room's delete-name items.
#pragma once

#include "win/types.h"

inline constexpr int kPictureTipShape = 11517;

// Carries out the command in wParam's low word; non-zero when it was one (1, or the sign-in
// room's result), 0 for any other id. Commands that need a current document do nothing without
// one.
LRESULT AppCommand(HWND window, WPARAM wParam, LPARAM lParam);

// The shared brush size after a brush-size key: up or down by 2 when the even-size flag is set
// and the size is even and above 6, else by 1; outside 1..50 the size is clamped and beep set.
struct BrushSizeStep {
    int size;
    int beep;
};
BrushSizeStep AppBrushSizeStep(int size, int up, int evenSize);
