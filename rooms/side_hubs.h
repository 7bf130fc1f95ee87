// The side hubs: the Jaunterly hub 16032 (painting mode 1) and the Daubel hub 16002 (mode 2).
// Each paints a new picture, goes back to the main room (closing the side's painting room), turns
// the tour guide over and leads to the side's books, makers and games.
#pragma once

#include "win/types.h"

INT_PTR CALLBACK RoomJaunterlyDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RoomDaubelDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
