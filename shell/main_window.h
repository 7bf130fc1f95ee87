// The main window (class ROOT_MAIN): a borderless popup over the whole screen, frame of the
// painting room's canvas host and owner of every room and dialog.
#pragma once

#include "win/types.h"

inline constexpr int kSoundExit = 20008;
inline constexpr int kPaintingRoomDaubel = 4200, kPaintingRoomPixel = 4220;
inline constexpr int kCursorBrush = 500;

LRESULT CALLBACK AppMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Checks, enables and grays the program menu's items before it shows.
void AppInitMenu(HMENU menu);
// all: destroys every picture window; else the current document's window, or every window of
// document. Nothing when no document is current.
void AppCloseDocuments(int all, const void* document);
// The painting room of the current painting mode, or null.
HWND AppPaintingRoom();
// 1 while the painting room is up.
int AppPaintingUp();
