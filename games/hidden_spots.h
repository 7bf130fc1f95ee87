// Hidden spots: the objects above a page are spots the child collects by pressing the small circle
// centred in each. Room 16009 plays in turn against a clock (only the green target counts, it
// jumps every 1.5 s and a seconds counter runs); room 16023 takes them in any order. A spot is
// still to be found while its marked flag is set. When all are found the page's hidden lines,
// pixels of exactly (0, 0, 255), turn from white to black and its moving toys play.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

struct PictureDoc;
struct PictureObject;

inline constexpr int kRoomTimedSpots = 16009, kRoomSpots = 16023;
inline constexpr int kSpotsCircle = 15;

struct SpotsRoom {
    int inTurn;    // only the target counts (room 16009)
    int timed;     // the target jumps and the seconds run (room 16009)
    int active;    // a game is on
    int showLines; // the game is over: the hidden lines show black
    int target;    // the position number of the spot that counts now, 0 none
    int seconds;   // -1 before a page
    HWND room;
    HFONT font;
};

SpotsRoom& SpotsState();

// The 15 x 15 square centred in the object's rectangle, exclusive right and bottom.
RECT SpotsCircle(const PictureObject* object);
// 1 for the first object after the page, 2 for the next...; 0 when it is not one of them.
int SpotsIndexOf(const PictureObject* object);
// The first marked spot whose circle holds the picture point (in turn only the target).
PictureObject* SpotsAt(const PictureDoc* doc, int32_t x, int32_t y);
int SpotsCountLeft();
// 1 when no spot is left: the lines show and the game ends.
int SpotsCheckDone();
void SpotsPickTarget();
// Another target than the old one when more than one spot is left (at most 100 draws).
void SpotsMoveTarget();
// Marks (hide 1) or unmarks every spot of the current document.
void SpotsMarkAll(int hide);
// The circles of the spots still to find, over the page control.
void SpotsDraw(HWND control);
// Repaints the page control (rect, or all of it, erased) and draws the spots over it.
void SpotsRedraw(HWND room, const RECT* rect);
void SpotsShowPage(HWND room, int cover);
void SpotsMakeFont(HWND room);
// One second more on the counter, at most 999, shown as at least 1.
void SpotsTickSeconds(HWND room);
// Unmarks the spots, blackens the hidden lines in the page image and merges the objects that are
// not moving toys into the page (no undo).
void SpotsMakeLineArt();

void SpotsPictureHook(HWND control, LPARAM value, UINT event);
void SpotsRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType);

INT_PTR CALLBACK BookSpotsDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
