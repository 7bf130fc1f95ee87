// Hidden objects (rooms 16004 and 16008): every object above the page starts hidden and the clue
// box beside the page shows the one wanted next. Pressing where it hides reveals it; once all are
// found the page's moving toys play. The instruction toy skips to the next hidden object. Moving
// toys hide with the others but are never wanted.
#pragma once

#include "win/types.h"

struct PictureObject;

inline constexpr int kRoomFindBoard = 16004, kRoomFindDragon = 16008;
inline constexpr int kFindClue = 10010;
// The instruction toys, by painting mode 1 and 2.
inline constexpr int kFindInstruction[2] = {8301, 6901};

INT_PTR CALLBACK BookFindDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The page image's hook: a press (WM_LBUTTONDOWN) at the picture point of value counts once
// until the release (WM_LBUTTONUP).
void FindPictureHook(HWND control, LPARAM value, UINT event);
// Chooses the next hidden object after the wanted one, or ends the game when none is left.
void FindNextWanted(HWND room);
// The object wanted now, or null.
PictureObject* FindWanted();
