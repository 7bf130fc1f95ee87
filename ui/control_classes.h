// The window classes of the program's custom controls: one table of every class with its style,
// window bytes, cursor and background, registered after the program's two top-level classes and
// unregistered at shutdown; and the two routines with which tool panels drive groups of icon
// buttons through their check word.
#pragma once

#include "win/types.h"

// Cursors of the program module the classes use.
inline constexpr int kCursorOpenHand = 517, kCursorPointingHand = 518, kCursorTextHand = 519;
// The icon control's check word (window word 0).
inline constexpr int kIconCheckWord = 0;

// Registers "icon", "block", "toy", "color2", "spin", "image", DAUBEL_ROOM, "tvscreen", "slider",
// "CEDIT" and "quillstatic" in that order, stopping at the first failure; 1 when all were.
int CtlRegisterClasses(HINSTANCE instance);
// Unregisters the control classes, then ROOT_MAIN and ROOT_IMAGE.
void CtlUnregisterClasses(HINSTANCE instance);

// Makes the check word 1 for chosen and 0 for every other existing control first..last; a control
// whose word changes is repainted at once.
void CtlIconCheckRadio(HWND dialog, int firstId, int lastId, int chosenId);
// Sets one icon control's check word; a change invalidates it (repainted later).
void CtlIconSetCheck(HWND dialog, int id, int on);
