// The moving-toys tool: a panel of toy libraries whose toys are added to the picture as moving
// toy objects, and START/STOP, which animates every toy of a picture through the toy player.
// The rooms that show pictures start and stop their toys with the same two operations.
//
// The player's background is the picture without its toys, rendered by the image control's
// picture renderer (ui/image.h) into a device bitmap of the window's client size.
#pragma once

#include <cstdint>

#include "document/picture_object.h"
#include "win/types.h"

// Toys panels by painting mode and their controls.
inline constexpr int kToysPanel[2] = {4209, 4229};
constexpr int kToysLibraryButton = 17900;
constexpr int kToysFirstIcon = 17901, kToysLastIcon = 17910;
inline constexpr int kToysStartStop[2] = {17911, 17913};
// At most this many toys start at once, and adding stops this long after starting began.
constexpr int kToysStartLimit = 30;
constexpr DWORD kToysStartDeadlineMs = 15000;
// Toy numbers from here on live in the current add-on's folder.
constexpr int kToysAddonFirst = 7000;
// The progress level of adding a toy.
constexpr int kToysAddLabel = 32073;

INT_PTR ToolToysPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// Starts every visible toy of the current picture in window (null: the current document's
// window): at most 30, and none added 15 seconds after starting began. The number started; 0
// when the picture could not be captured or a toy's clip could not be added, in which case every
// toy shows at rest again.
int ToolStartToys(HWND window);
// Stops the running toys of the current picture and shows them at rest.
void ToolStopToys();
// While set, starting the toys also animates every other visible object.
void ToyAnimateOthers(int on);
// The toy added last and not yet moved is moved now: it stays.
void ToysForgetPending();
// Shows the START/STOP toggle of an open toys panel checked (a toy plays) or not.
void ToysShowPlaying(int on);
