// Device contexts: memory DCs drawing into their selected bitmap, and window DCs (null window:
// the whole screen) drawing into the screen surface clipped to the window's visible area.
#pragma once

#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "win/gdi.h"

namespace gdi {

struct PrinterJob;

struct DcState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr; // memory DCs only
    HGDIOBJ palette = nullptr;
    bool paletteBackground = false;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    UINT textAlign = 0;
    POINT brushOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT position{0, 0};
    bool hasClip = false;
    Region clip; // DC device coordinates
};

struct Dc {
    bool memory = false;
    HWND window = nullptr;
    bool wholeWindow = false;
    PrinterJob* printer = nullptr; // printer DCs: the job, owned
    DcState state;
    std::vector<DcState> saved;
    bool hasPaintClip = false;
    std::vector<RECT> paintClip; // screen coordinates
    // The effective clip, in surface coordinates, recomputed when its inputs change.
    Region effectiveClip;
    POINT origin{0, 0}; // surface position of the DC's device (0, 0)
    bool clipValid = false;
    const Surface* clipSurface = nullptr; // the surface and size the clip was made for
    int clipWidth = 0;
    int clipHeight = 0;
    uint32_t geometrySerial = 0;
    HDC handle = nullptr;
};

Dc* DcOf(HDC dc);
// The surface the DC draws on, or null (a window DC without geometry).
Surface* DcSurface(Dc& dc);
// Brings origin and effectiveClip up to date; false when nothing can be drawn.
bool DcPrepare(Dc& dc);
void DcClipChanged(Dc& dc);
// GDI's coordinate space: 28-bit signed values, so that sums and sizes never overflow.
constexpr LONG kCoordinateLimit = 1 << 27;
inline LONG ClampCoordinate(int64_t v) {
    return LONG(v < -kCoordinateLimit  ? -kCoordinateLimit
                : v > kCoordinateLimit ? kCoordinateLimit
                                       : v);
}
// Logical to surface coordinates.
inline POINT DcToSurface(const Dc& dc, int64_t x, int64_t y) {
    return POINT{ClampCoordinate(x - dc.state.windowOrg.x + dc.state.viewportOrg.x + dc.origin.x),
                 ClampCoordinate(y - dc.state.windowOrg.y + dc.state.viewportOrg.y + dc.origin.y)};
}
// The surface size of a logical extent from a logical position (negative extents kept).
inline SIZE DcExtentToSurface(const Dc& dc, int x, int y, int width, int height) {
    POINT a = DcToSurface(dc, x, y);
    POINT b = DcToSurface(dc, int64_t(x) + width, int64_t(y) + height);
    return SIZE{b.x - a.x, b.y - a.y};
}
// The device value of a COLORREF on the DC's surface.
uint32_t DcColorValue(Dc& dc, const Surface& surface, COLORREF color);
// The COLORREF of a device value read from the DC's surface.
COLORREF DcColorOfValue(const Surface& surface, uint32_t value);

} // namespace gdi
