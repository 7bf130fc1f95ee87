// Pens and brushes.
#include <algorithm>

#include "platform/gdi/objects.h"
#include "win/errors.h"
#include "win/handles.h"

using namespace gdi;

namespace {

// Builds pen and brush objects from plain parameters or from a LOGPEN or LOGBRUSH, and returns the
// handle ObjectRegister gives for the new object. CreatePen packs its arguments and goes through
// CreatePenIndirect, so the style and width rules live in one place, while CreateBrushIndirect
// picks the specific creator by style. Refused input yields a null handle and, except for a null
// structure pointer, a last error.
HBRUSH makeBrush(const LOGBRUSH& lb) {
    auto* b = new BrushObject;
    b->type = OBJ_BRUSH;
    b->brush = lb;
    return static_cast<HBRUSH>(ObjectRegister(b));
}

} // namespace

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    // The low four bits name the style and higher flag bits are dropped: 0x10002 becomes 2, while
    // 7 to 15 are refused below.
    UINT style = pen->lopnStyle & 0xF;
    if (style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* p = new PenObject;
    p->type = OBJ_PEN;
    p->pen = *pen;
    p->pen.lopnStyle = style;
    // A negative width becomes 0 instead of failing the call.
    p->pen.lopnWidth.x = std::max<LONG>(pen->lopnWidth.x, 0);
    p->pen.lopnWidth.y = 0;
    // Styled pens are one pixel wide, as Windows 95 draws them.
    if (style != PS_SOLID && style != PS_INSIDEFRAME && style != PS_NULL) p->pen.lopnWidth.x = 1;
    return static_cast<HPEN>(ObjectRegister(p));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    LOGPEN pen{UINT(style), POINT{width, 0}, color};
    return CreatePenIndirect(&pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return makeBrush(LOGBRUSH{BS_SOLID, color, 0});
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return makeBrush(LOGBRUSH{BS_HATCHED, color, ULONG_PTR(hatch)});
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObject* source = BitmapOf(bitmap);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The brush keeps its own copy: the bitmap may be deleted or changed afterwards.
    auto* b = new BrushObject;
    b->type = OBJ_BRUSH;
    // lbHatch just records the handle's value; InkFromBrush draws from the copied surface.
    b->brush = LOGBRUSH{BS_PATTERN, 0, ULONG_PTR(winlayer::HandleValue(bitmap))};
    const Surface& s = source->surface;
    SurfaceAllocate(b->pattern, s.width, s.height, s.bitsPerPixel);
    // The rows below are copied as raw values, so the colour table and flags have to match the
    // source for them to mean the same colours.
    b->pattern.colors = s.colors;
    b->pattern.systemIndexed = s.systemIndexed;
    b->pattern.mono = s.mono;
    std::vector<uint32_t> row(static_cast<size_t>(s.width));
    for (int y = 0; y < s.height; ++y) {
        SurfaceReadRow(s, 0, y, s.width, row.data());
        SurfaceWriteRow(b->pattern, 0, y, s.width, row.data());
    }
    // A monochrome pattern gets its colours from the DC when InkFromBrush uses it on a deeper
    // surface, not here.
    b->monoPattern = s.mono;
    return static_cast<HBRUSH>(ObjectRegister(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // The null brush is the shared stock object, not a new one.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(
            reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(brush->lbHatch)));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}
