/*
 * Keeps a run of at most 20 picture numbers in view over a longer list and paints it.
 * GalleryColumnStart sets up the state the other calls work from. A step past the edge of the run
 * slides it by one, and a step past the end of the list moves the run and the current index to the
 * other end. Stepping and picking change only the struct, so the result shows at the next
 * painting.
 */
#include <cstdio>

#include "rooms/gallery.h"
#include "win/win32.h"

void GalleryColumnStart(GalleryColumn* c, int count) {
    c->count = count;
    c->current = count - 1;
    c->first = count < kGalleryColumnRows + 1 ? 0 : count - kGalleryColumnRows;
    c->last = count < kGalleryColumnRows + 1 ? 0 : count - 1;
}

void GalleryColumnPrevious(GalleryColumn* c) {
    --c->current;
    if (c->count > kGalleryColumnRows && c->current < c->first) {
        // With 25 pictures, a step back from index 0 takes first to -1, so it becomes 5 and last
        // 24, in line with current, which wraps to 24 below.
        if (--c->first < 0) c->first = c->count - kGalleryColumnRows;
        c->last = c->first + kGalleryColumnRows - 1;
    }
    if (c->current < 0) c->current = c->count - 1;
}

void GalleryColumnNext(GalleryColumn* c) {
    ++c->current;
    if (c->count > kGalleryColumnRows && c->current > c->last) {
        if (++c->first > c->count - kGalleryColumnRows) c->first = 0;
        c->last = c->first + kGalleryColumnRows - 1;
    }
    if (c->current >= c->count) c->current = 0;
}

int GalleryColumnPick(GalleryColumn* c, int k) {
    if (k < 0 || k >= c->count || k >= kGalleryColumnRows) return 0;
    c->current = c->first + k;
    return 1;
}

int GalleryColumnLastShown(const GalleryColumn* c) {
    return c->count > kGalleryColumnRows ? c->first + kGalleryColumnRows - 1 : c->count - 1;
}

void GalleryPaintNumbers(HDC dc, const GalleryColumn* c, int erase) {
    if (!dc) return;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    for (int i = c->first; i <= GalleryColumnLastShown(c); ++i) {
        int top = 50 + 20 * (i - c->first);
        if (erase) {
            RECT square{0, top, 15, top + 15};
            FillRect(dc, &square, black);
        }
        char text[16];
        std::snprintf(text, sizeof text, "%2d", i + 1);
        SetTextColor(dc, i == c->current ? RGB(255, 0, 0) : RGB(255, 255, 255));
        TextOut(dc, 0, top, text, 2);
    }
}
