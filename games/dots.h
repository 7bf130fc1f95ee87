// Follow the dots (room 16007): the page picture carries its dots as pixels of red 100 + n; the
// room draws them as circles over the page, green for the next one, and the child presses them
// in order, each joined to the one before by a thick blue line. While the game runs the black
// drawing is shown white; after the last dot it shows. Paint turns the page into black line art
// first.
//
// A dot number missing from the page is skipped: the next dot is always one the page has.
#pragma once

#include <cstdint>

#include "win/types.h"

struct ImageFrame;

inline constexpr int kRoomDots = 16007;
inline constexpr int kDotsCapacity = 100;
// The first red of a dot mark; reds from 200 on mark no dot.
inline constexpr int kDotsFirstRed = 100;
// A dot's circle and its press square reach this far left and up of it, and one more right and
// down; a dot found nearer the right or bottom edge is moved in to keep its circle whole.
inline constexpr int kDotsReach = 7;
inline constexpr int kDotsEdge = 9;

struct DotsDot {
    int32_t x, y;
    int32_t present; // the page has this dot
};

struct DotsGame {
    DotsDot dots[kDotsCapacity];
    int count;    // the highest dot number found + 1
    int position; // the dot to press next; count once all are pressed
    int active;   // the drawing is hidden and the circles shown
    HWND room;
};

// The game's state (the tests read it).
const DotsGame& DotsState();

INT_PTR CALLBACK BookDotsDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the dot table from the current page's image and puts the position on the first dot.
void DotsScan();
// The same from image: only an RGB image has dots.
void DotsScanImage(ImageFrame* image);
// The page image's hook: a press (WM_LBUTTONDOWN, or the tool event 1) at the picture point of
// value; other events do nothing.
void DotsPictureHook(HWND control, LPARAM value, UINT event);
// The display row filter while the room shows a page.
void DotsRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType);
// Draws the circles and the joins over what the page image shows, while the game runs.
void DotsDraw(HWND control);
// Repaints the page image at once, then draws the dots.
void DotsRedraw(HWND room);
// After a hit: the game ends once every dot is pressed ("GOODANSWER3", the drawing shown).
void DotsUpdateActive();
// The cover state (cover picture shown; page, paint, answer and instruction hidden) or the page
// state (the other way round).
void DotsShowPage(HWND room, int cover);
// Turns the current page into line art: its objects merged into it, dot marks white, every other
// colour that is not a gray black.
void DotsMakeLineArt();
