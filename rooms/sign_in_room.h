// The sign-in room 16001: lists the artists four at a time, lets a child pick a name or type a
// new one, signs the child in (ArtistName and ArtistFolder) and opens the main room. It also
// deletes an artist with its pictures on the program menu's "Delete Name" commands 5250 + i,
// which the menu's command handler passes to the room's procedure.
#pragma once

#include "win/types.h"

inline constexpr int kSignInRoom = 16001;
inline constexpr int kSignInMaxArtists = 25;
inline constexpr int kDeleteArtistFirst = 5250;

// The room's procedure; every message it does not consume goes to the common room procedure.
// The main window hands it every WM_CHAR while the room is up and visible.
INT_PTR CALLBACK ArtistSignInDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// Rebuilds the program menu's "Delete Name" popup (the one after "Preferences..."): one item per
// artist while the sign-in room is up, grayed elsewhere or without artists.
void ArtistDeleteMenuUpdate(HMENU menu);
