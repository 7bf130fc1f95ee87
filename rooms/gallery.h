// The gallery rooms 16011 (Jaunterly side) and 16012 (Daubel side): the artist's saved pictures
// one at a time with a column of numbers to choose from; the title, painting, the moving toys,
// deleting, and, entered from the picture show maker, adding the picture to the slot being made.
#pragma once

#include "win/types.h"

// The number column: count pictures, the current index, the first index shown at the top and
// the last one (kept with more than 20 pictures).
struct GalleryColumn {
    int count, current, first, last;
};
inline constexpr int kGalleryColumnRows = 20;

// Entry: the last picture current, the column ending with it.
void GalleryColumnStart(GalleryColumn* column, int count);
void GalleryColumnPrevious(GalleryColumn* column);
void GalleryColumnNext(GalleryColumn* column);
// The k-th number of the column; 0 (nothing changed) when k is not below the count.
int GalleryColumnPick(GalleryColumn* column, int k);
// The index shown at the bottom of the column.
int GalleryColumnLastShown(const GalleryColumn* column);
// Draws the column's numbers ("%2d", red for the current one, white on black); with erase each
// number's place is first covered by a black 15 x 15 square.
void GalleryPaintNumbers(HDC dc, const GalleryColumn* column, int erase);

// What the gallery needs of the moving-toy player: starting the open picture's toys in a window
// (how many started) and stopping them. Empty members leave the toys still.
struct GalleryToyCalls {
    int (*start)(HWND window);
    void (*stop)();
};
GalleryToyCalls& GalleryGetToyCalls();

INT_PTR CALLBACK GalleryDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
