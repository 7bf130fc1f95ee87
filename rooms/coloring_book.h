// The coloring books of the CD: the jungle book (room 16014, Jaunterly side) and the safari book
// (room 16021, Daubel side). A cover with clip toys and eight ".art" pages whose moving toys play
// when clicked; "Color this page" takes the page to the painting room.
#pragma once

#include "win/types.h"

inline constexpr int kRoomJungleBook = 16014, kRoomSafariBook = 16021;

INT_PTR CALLBACK BookColoringDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
