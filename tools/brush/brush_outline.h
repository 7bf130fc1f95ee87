// The brush outline: while a brush tool is chosen, the outline of the current brush tip (a
// circle, a square, a bar or a slanted bar of the brush's size) follows the mouse over the
// picture window. It is drawn by inverting pixels, so a second draw erases it; the shown flag
// follows every draw. One outline lives at a time, in the window of the last show request.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/rect.h"
#include "win/types.h"

// x of a show request that means "the last remembered point".
constexpr int32_t kBrushOutlineLastPoint = 0x7FFF;

struct BrushOutlineRequest {
    HWND window;
    int32_t x, y;              // window point
    int32_t show;              // 1 show, 0 hide
    const InclusiveRect* rect; // hide only where the outline meets it (window coordinates)
};

// 1 when it drew; 0 when nothing was done: the state asked for is the current one, no picture
// is current, the painting room has no brush, a hide with a rectangle that the outline misses or
// another window's, or no window at all.
int BrushOutlineUpdate(const BrushOutlineRequest* request);
// The same without a rectangle.
int BrushOutlineShow(HWND window, int32_t x, int32_t y, int32_t show);
// Inverts the outline of shape in rect (closed shapes at least 3 pixels across), with the view's
// 16.16 scale for the slanted bars.
void BrushOutlineDraw(HDC dc, const InclusiveRect* rect, int32_t shape, Fixed scale);
// Whether the outline is shown, and its rectangle (window coordinates).
int BrushOutlineIsShown(InclusiveRect* rect);
// 1 while the picture cursor is the brush cursor, so that the outline may show.
int BrushCursorIsCurrent();
