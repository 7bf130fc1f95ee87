// The settings dialog 4104 of one picture show slot (ShowGetSlot): its transition, speed, sound
// and delay on four sliders, with a live preview of the change from the slot's picture to the
// next slot's.
#pragma once

#include "win/types.h"

INT_PTR CALLBACK ShowSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
