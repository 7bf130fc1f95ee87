// The book chooser 16005 of the Daubel side: one door per activity book, and back to the hub.
#pragma once

#include "win/types.h"

INT_PTR CALLBACK RoomBookChooserDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
