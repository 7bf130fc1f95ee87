// The main room 16033: the doors to the two sides (each opens its hidden painting room first),
// the TV room, the add-ons room, the sign-in room and quitting.
#pragma once

#include "win/types.h"

INT_PTR CALLBACK RoomMainDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
