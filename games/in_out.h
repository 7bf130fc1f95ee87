// What's in, what's out (room 16024): a book of eight pages in which the moving toys are the
// things that do not belong. Pressing one plays it in place and takes it out of the picture. On
// the cover 17 pairs of toy buttons fly: a press on either member sends the first toy on a flight
// to the pair's target and back and leaves the second toy at the target.
#pragma once

#include <cstdint>

#include "win/types.h"

struct PictureDoc;
struct PictureObject;

inline constexpr int kRoomInOut = 16024;
inline constexpr UINT kInOutPageFormat = 26019; // "subset%02u.art"
inline constexpr int kInOutCover = 8800, kInOutInstruction = 8801;
inline constexpr int kInOutFirstPairToy = 8802, kInOutLastPairToy = 8835;

INT_PTR CALLBACK BookInOutDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The flight of one pair: (x, y) the target, first and second the toy ids, (a, b) home. Nothing
// when either toy is missing.
void InOutFlyToy(HWND window, int x, int y, int first, int second, int a, int b);
// The page control's hook: a press (513 or 1, the point in the value's signed halves) on a toy
// not yet found says "GOODANSWER1", plays it away and marks it; on nothing or a toy found
// already "WRONGANSWER3"; on any other object nothing.
void InOutPictureHook(HWND control, LPARAM value, UINT event);
// The first visible object after the page, in list order, whose rectangle holds the point.
PictureObject* InOutObjectAt(const PictureDoc* doc, int32_t x, int32_t y);
// Plays the object's moving toy where it lies and leaves it out of the picture (marked).
void InOutPlayObjectToy(HWND control, PictureObject* object);
// Hides the answer button and the instruction, then plays the topmost moving toy, found or not.
void InOutPlayAnswer(HWND window);
// Removes every object still visible after the page of the open page, from the top down.
void InOutRemoveObjects();
void InOutShowPairs(HWND window);
void InOutHidePairs(HWND window);
