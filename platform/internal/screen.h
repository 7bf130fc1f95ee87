// The contract between the window manager (user/), GDI (gdi/) and the back ends (backend/).
// Not part of the program's API.
//
// GDI owns the one screen surface. Every window DC draws straight into it, clipped to the
// window's visible area, which the window manager computes; there is no compositor. The back
// ends present the surface (SDL) or let tests read it (headless).
#pragma once

#include <vector>

#include "win/types.h"

namespace winlayer {

// ---- provided by gdi/ ----

struct ScreenFormat {
    int width; // DAUBEL_SCREEN=WxH, default 640x480
    int height;
    int bitsPerPixel; // 24, or 8 with DAUBEL_DEPTH=8 (a palette screen)
};
const ScreenFormat& ScreenGetFormat();
// Copies a screen rectangle as 0x00RRGGBB values (8-bit screens through the system palette);
// parts outside the screen read as 0.
void ScreenReadRgb(const RECT& area, uint32_t* out, int outPixelsPerRow);
// Grows with every change of the screen's pixels or of the system palette.
uint32_t ScreenSerial();

// A DC drawing on a window (wholeWindow: its whole rectangle, else its client area), or on the
// whole screen for a null window. GetDC, GetWindowDC and BeginPaint are built on these.
HDC GdiCreateWindowDC(HWND window, bool wholeWindow);
void GdiDeleteWindowDC(HDC dc);
// The window of a window DC, or null for other DCs.
HWND GdiWindowOfDC(HDC dc);
// Limits a window DC further to rectangles in screen coordinates (BeginPaint's update region);
// a null list removes the limit.
void GdiSetPaintClip(HDC dc, const RECT* screenRects, int count);

// Called after a realization changed the system palette, with the window of the realizing DC
// (null for other DCs), so that the window manager can tell every top-level window.
void GdiSetPaletteChangedHook(void (*hook)(HWND cause));

// ---- provided by user/, handed to GDI ----
// GDI does not link against the window manager: the window manager registers these functions
// with GDI before it creates its first window (so a program without windows has none).

struct WindowDcGeometry {
    POINT origin;              // screen position of the DC's (0, 0)
    std::vector<RECT> visible; // visible parts in screen coordinates (empty: nothing visible)
};

struct WindowGeometryProvider {
    // The visible area of a window's client area or whole rectangle: clipped by its ancestors'
    // client areas, by sibling windows above it with WS_CLIPSIBLINGS, by its children with
    // WS_CLIPCHILDREN, and by visible top-level windows above it. False for a window that is
    // gone.
    bool (*geometry)(HWND window, bool wholeWindow, WindowDcGeometry& out);
    // Grows with every change that can alter any window's geometry (show, hide, move, size,
    // z-order, create, destroy), so that GDI recomputes a window DC's clip only when needed.
    uint32_t (*serial)();
};
void GdiSetWindowGeometryProvider(const WindowGeometryProvider* provider);

} // namespace winlayer
