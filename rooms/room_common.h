// The common room procedure: every room procedure hands it the messages it does not consume. It
// loads and paints the background, centres the room, answers the controls' colour and owner-draw
// requests, and carries out the commands every room shares.
#pragma once

#include "win/types.h"

// The room centred in the main window's client area (no redraw while hidden).
void RoomCentre(HWND room);
INT_PTR CALLBACK RoomCommonDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
