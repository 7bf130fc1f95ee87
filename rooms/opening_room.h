// The opening room: the opening video over the whole room, or without it a short sequence of
// pictures with sounds and a looping corner animation; the first click, Enter or Escape goes to
// the sign-in room.
#pragma once

#include "win/types.h"

inline constexpr int kRoomOpening = 16000;
inline constexpr int kOpeningScreen = 5070; // the video screen control
inline constexpr int kOpeningClick = 5100;  // the toy over the whole room
inline constexpr char kOpeningVideo[] = "OPENING.AVI";

// The video folder's file name: the CD folder + "..\Media\" + name; 0 (path empty) when it
// does not fit in size bytes.
int RoomVideoPath(const char* name, char* path, int size);
INT_PTR CALLBACK RoomOpeningDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
