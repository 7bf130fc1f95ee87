// Rectangle and region fills: FillRect, FrameRect, InvertRect and the region painters.
#include "platform/gdi/blit_fast.h"
#include "platform/gdi/raster.h"
#include "win/errors.h"

using namespace gdi;

namespace gdi {

// (HBRUSH)(COLOR_x + 1) values name the system colour brushes.
HGDIOBJ ResolveBrush(HBRUSH brush) {
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // Subtracting 1 undoes the offset: a handle of 6 asks for GetSysColorBrush(5). Zero and values
    // above COLOR_INFOBK + 1 come back unchanged, so callers still have to test the result with
    // BrushOf.
    if (value >= 1 && value <= COLOR_INFOBK + 1) return GetSysColorBrush(int(value - 1));
    return brush;
}

// Paints a region in the DC's logical coordinates with an ink, clipped.
bool PaintLogicalRegion(HDC handle, const Region& logical, HGDIOBJ brush, uint8_t table) {
    Dc* dc = DcOf(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    Surface* surface = DcSurface(*dc);
    // A null brush is allowed and goes on to InkFromBrush, as PaintRgn and the invert functions
    // need; a non-null handle that is no brush fails before anything is drawn.
    if (brush && !BrushOf(brush)) return false;
    // Having nothing to draw on counts as success, so callers report failure just for bad handles
    // or arguments.
    if (!surface || !DcPrepare(*dc)) return true;
    Ink ink = InkFromBrush(*dc, *surface, brush, table);
    POINT shift = DcToSurface(*dc, 0, 0);
    RECT clipBox = RegionBox(dc->effectiveClip);
    for (const RECT& logicalRect : logical.rects) {
        // The sums are made in 64 bits because a coordinate near the LONG limit plus the shift
        // would overflow; the clamp then brings them back into range.
        RECT r{ClampCoordinate(int64_t(logicalRect.left) + shift.x),
               ClampCoordinate(int64_t(logicalRect.top) + shift.y),
               ClampCoordinate(int64_t(logicalRect.right) + shift.x),
               ClampCoordinate(int64_t(logicalRect.bottom) + shift.y)};
        r = RectIntersection(r, clipBox);
        // When InkRowsFast returns true the rectangle is finished; otherwise the loop below paints
        // it row by row. Both get the clip region itself, since clipBox is just its bounds.
        if (RectEmpty(r) || (!ink.none && InkRowsFast(*surface, dc->effectiveClip, ink, r.top,
                                                      r.bottom, r.left, r.right)))
            continue;
        for (LONG y = r.top; y < r.bottom; ++y)
            InkSpan(*surface, dc->effectiveClip, ink, y, r.left, r.right);
    }
    SurfaceTouched(*surface);
    return true;
}

} // namespace gdi

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    HGDIOBJ resolved = ResolveBrush(brush);
    if (!rect || !BrushOf(resolved)) return 0;
    RECT r = *rect;
    if (RectEmpty(r)) return 1;
    return PaintLogicalRegion(dc, RegionFromRect(r), resolved, 0xF0) ? 1 : 0;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    HGDIOBJ resolved = ResolveBrush(brush);
    if (!rect || !BrushOf(resolved)) return 0;
    const RECT& r = *rect;
    if (RectEmpty(r)) return 1;
    Region outer = RegionFromRect(r);
    // For {0,0,10,5} the inner rectangle is {1,1,9,4}, so the difference is a border of 50 - 24 =
    // 26 pixels.
    Region inner = RegionFromRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    // At a width or height of 2 or less the inner rectangle is empty or inverted, so it is dropped
    // and the whole rectangle is painted.
    if (r.right - r.left <= 2 || r.bottom - r.top <= 2) inner.rects.clear();
    return PaintLogicalRegion(dc, RegionCombine(outer, inner, RGN_DIFF), resolved, 0xF0) ? 1 : 0;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    if (!rect) return FALSE;
    if (RectEmpty(*rect)) return TRUE;
    return PaintLogicalRegion(dc, RegionFromRect(*rect), nullptr, 0x55) ? TRUE : FALSE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    RegionObject* r = RegionOf(region);
    HGDIOBJ resolved = ResolveBrush(brush);
    if (!r || !BrushOf(resolved)) return FALSE;
    return PaintLogicalRegion(dc, r->region, resolved, 0xF0) ? TRUE : FALSE;
}

BOOL PaintRgn(HDC dc, HRGN region) {
    RegionObject* r = RegionOf(region);
    if (!r) return FALSE;
    return PaintLogicalRegion(dc, r->region, nullptr, 0xF0) ? TRUE : FALSE;
}

BOOL InvertRgn(HDC dc, HRGN region) {
    RegionObject* r = RegionOf(region);
    if (!r) return FALSE;
    return PaintLogicalRegion(dc, r->region, nullptr, 0x55) ? TRUE : FALSE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    RegionObject* r = RegionOf(region);
    HGDIOBJ resolved = ResolveBrush(brush);
    if (!r || !BrushOf(resolved) || width < 1 || height < 1) return FALSE;
    // The frame is what the region loses when shrunk by width and height on every side.
    Region inner = r->region;
    // A point stays in inner only if the points width to either side and height above and below
    // are in the region too. A span 0-10 with width 2 is cut by 2-12 and -2-8 to 2-8.
    for (POINT d : {POINT{width, 0}, POINT{-width, 0}, POINT{0, height}, POINT{0, -height}}) {
        Region moved = r->region;
        RegionOffset(moved, d.x, d.y);
        inner = RegionCombine(inner, moved, RGN_AND);
    }
    return PaintLogicalRegion(dc, RegionCombine(r->region, inner, RGN_DIFF), resolved, 0xF0)
               ? TRUE
               : FALSE;
}
