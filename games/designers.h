// The mix-and-match designers (the fashion designer, the monster maker and the vehicle
// designer): activity books whose TIFF pages carry three parts of kinds A, B and C from the
// room's designer module, each stepped on by its own button. The parts lie on the page as picture
// objects, move from page to page with the child, and are merged into the page when the room is
// left, so that the painting room shows them as part of the picture. The part numbers are kept
// for the whole run and shared by the three rooms.
#pragma once

#include "games/mix_module.h"
#include "win/types.h"

inline constexpr int kRoomFashion = 16010, kRoomMonster = 16017, kRoomVehicle = 16025;
inline constexpr int kMixPageImage = 10011;

INT_PTR CALLBACK BookMixDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);

// Loads part number of kind (1-3) centred on the current page as its only selected object and
// makes it the kind's current part; the object, or null (the kind then has none).
PictureObject* MixLoadPart(int kind, int number);
// Removes the kind's current part from the page and frees it.
void MixRemovePart(int kind);
// Loads the current part of each kind (part 1 where that one is missing), places and restacks
// them; the parts are shown from now on.
void MixLoadAllParts();
// Moves the kind's current part to its place from the module's offsets (parts numbered beyond
// the table keep their place).
void MixPlacePart(int kind);
// Steps kind on from part number to the next one, or back to part 1 past the last; places,
// restacks and repaints image (with erasing). The number now current.
int MixNextPart(HWND image, int kind, int number);
// Takes the current parts out of the page's object list without freeing them, and puts them back
// on top in stacking order; MixRestack does both.
void MixUnlinkParts();
void MixRelinkParts();
void MixRestack();

// The current part number of kind (1-3), and the current part object, or null.
int MixPartNumber(int kind);
PictureObject* MixPartObject(int kind);
