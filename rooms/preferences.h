// The Preferences dialog: bandage undo, the introduction, the screen saver's minutes and the
// Jaunterly brush size, written to the settings store at OK.
#pragma once

#include "win/types.h"

INT_PTR CALLBACK PrefsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
