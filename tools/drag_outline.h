// The outlines of shapes being dragged out, drawn in XOR (R2_NOT) over the picture window, so
// that drawing an outline again erases it. One outline lives at a time, from OutlineBegin to
// OutlineEnd (for solids on to OutlineEnd3D): it is anchored at the press point (left, top) and
// follows the mouse with its moving corner (right, bottom), so it may be inverted while dragged.
//
// Kinds (low byte of the kind word): 5 rectangle, 6 ellipse, 7 and 8 triangles, 9 hexagon,
// 10 octagon, 11 half-rounded form, 12 arch; the first faces of the solids 13-22 (13, 19 box;
// 14, 20 cylinder; 15, 21 pyramid; 16, 22 prism; 17, 18 cone). Other kinds draw nothing.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

// Bits of the kind word.
constexpr int32_t kOutlineStart = 0x100;     // a new outline begins at the point
constexpr int32_t kOutlineUnbounded = 0x200; // not kept inside the picture

// The picture window's overlay callback: draws over a painted rectangle of the view.
typedef void (*OutlineOverlayFn)(HDC dc, const InclusiveRect* rect);

void OutlineBegin(HWND window, HDC dc, InclusiveRect* rect, int32_t kind, int32_t x, int32_t y);
// One mouse move: the moving corner follows (x, y), or with move the whole outline moves; aspect
// holds it to aspectWidth : aspectHeight, centred keeps it on its centre.
void OutlineDrag(HWND window, HDC dc, InclusiveRect* rect, int32_t kind, int32_t x, int32_t y,
                 int aspect, int32_t aspectWidth, int32_t aspectHeight, int move, int centred);
// Erases the outline when asked and orders the corners as the kind's shape needs them.
void OutlineEnd(HWND window, HDC dc, InclusiveRect* rect, int32_t kind, int erase);
// Draws (or erases) an outline; a null rect draws the one stored last. Without a dc the window's.
void OutlineDraw(HWND window, HDC dc, const InclusiveRect* rect, int32_t kind);
// The overlay callback while an outline lives: redraws it, then calls the callback it replaced.
void OutlineOverlay(HDC dc, const InclusiveRect* rect);
// Sets the callback that OutlineOverlay chains to (the view's previous one); the previous value.
OutlineOverlayFn OutlineSetChainedOverlay(OutlineOverlayFn overlay);
// The picture's rectangle when window is the current picture window, else its client area.
InclusiveRect OutlineBounds(HWND window);
void OutlineOrderRect(const InclusiveRect* source, InclusiveRect* destination);
void OutlineOrderX(const InclusiveRect* source, InclusiveRect* destination);
void OutlineOrderY(const InclusiveRect* source, InclusiveRect* destination);
// Moves rect (its size kept) back inside bounds, axis by axis.
void OutlineKeepInside(InclusiveRect* rect, const InclusiveRect* bounds);

// Solids: the back face moves with the mouse (one axis only for cones and cylinders).
void OutlineDepthDrag(HWND window, HDC dc, const InclusiveRect* front, InclusiveRect* back,
                      int32_t kind, int32_t x, int32_t y);
// The wire outline of front face, back face and the edges joining them; a null back draws the
// faces stored last.
void OutlineDraw3D(HWND window, HDC dc, const InclusiveRect* front, const InclusiveRect* back,
                   int32_t kind);
void OutlineEnd3D(HWND window, HDC dc, const InclusiveRect* front, const InclusiveRect* back,
                  int32_t kind, int erase);
// The back face of the widening solids 19-22 grown by the depth and the shapes' scale setting
// (other kinds leave it alone), as the solids are painted.
void OutlineWidenBack(int32_t kind, const InclusiveRect* front, InclusiveRect* back, int32_t scale);
