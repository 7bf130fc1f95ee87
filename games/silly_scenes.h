// Silly scenes (room 16030): a book of eight scenes with silly things in them. The objects after
// a page form pairs from the top of the list, the upper one silly and shown, the lower one right
// and hidden beneath it; pressing the shown object swaps the pair, and the scene is fixed when
// every pair shows its right object. On the cover six pairs of toy buttons swap their pictures.
//
// Each paired object carries a tag, 0 silly and 1 right, kept in a table of the game's own (the
// objects' toy numbers stay as they are). At most 30 pairs, the 60 objects nearest the top, are
// played; objects below them stay as they are, shown and not pressable.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

struct PictureDoc;
struct PictureObject;

inline constexpr int kRoomSillyScenes = 16030;
inline constexpr UINT kSillyPageFormat = 26022; // "wrong_%02u.art"
inline constexpr int kSillyCover = 9000, kSillyInstruction = 9001;
inline constexpr int kSillyFirstToggle = 9002, kSillyLastToggle = 9013;
inline constexpr int kSillyMaxPairs = 30;

INT_PTR CALLBACK BookSillyScenesDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The page control's hook: a press (513 or 1, the point in the value's signed halves) on a shown
// paired object says "ICONS", swaps its pair and toggles the pair's flag: "GOODANSWER1" when it
// is now right, "WRONGANSWER3" when silly again, and "GOODANSWER3" too once all are right.
void SillyPictureHook(HWND control, LPARAM value, UINT event);
// The first shown paired object after the page, from the bottom of the list up, whose rectangle
// holds the point; null when none.
PictureObject* SillyObjectAt(const PictureDoc* doc, int32_t x, int32_t y);
// Swaps the object with its partner (above it when it is hidden, below it when shown; only
// paired objects after the page are partners), the shown one always the upper. rect receives
// both rectangles' union grown by 2 pixels.
void SillySwapPair(PictureObject* object, InclusiveRect* rect);
// The object's pair: its place counted from the top of the list, the page left out, halved; -1
// when it is not in the open page.
int SillyPairIndex(const PictureObject* object);
// The object's tag: 0 silly, 1 right, -1 not paired.
int SillyTagOf(const PictureObject* object);
// Marks and tags the page's objects from the top down 0, 1, 0, 1... and counts the pairs.
void SillySetupPairs();
void SillySetAllPairs(int value);
// 1 when the open page has pairs and every one of them shows its right object.
int SillyAllRight();
// Every pair shows its right object; the answer button and the instruction hide.
void SillyShowAnswer();
// The cover state (cover 1) or the page state of the room's controls.
void SillyShowPage(HWND window, int cover);
void SillyResetToggles(HWND window);
void SillyHideToggles(HWND window);
