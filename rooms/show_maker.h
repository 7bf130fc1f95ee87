// The picture show maker, room 16028: eight slots of the 24 a page, three pages; each slot picks
// its picture in the gallery, and can be deleted, have an empty slot inserted before it, or have
// its settings set in dialog 4104. A play button starts the player room 16029.
#pragma once

#include "win/types.h"

// Releases the eight thumbnail controls' images.
void ShowFreeThumbs(HWND room);
// Reloads the eight thumbnails of the page shown.
void ShowRefreshPage(HWND room);
// The first slot of the page shown: 0, 8 or 16.
int ShowPageOffset();

INT_PTR CALLBACK ShowMakerDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
