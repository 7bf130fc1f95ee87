// Region objects and the DC's clip region.
#include <cmath>

#include "platform/gdi/dc.h"
#include "win/errors.h"

using namespace gdi;

namespace {

// Region handles wrap a Region in a RegionObject; the region calls resolve them with RegionOf and
// pass the lists to the band arithmetic. The clip calls edit dc.state.clip together with hasClip,
// which tells an absent clip from an empty one. After an edit they call DcClipChanged and then
// clipResult, which runs DcPrepare before it reads effectiveClip; keep that order. The clip is
// held in device coordinates, so rectangles given in logical ones go through logicalToDevice
// first.
HRGN makeRegion(Region region) {
    auto* r = new RegionObject;
    r->type = OBJ_REGION;
    r->region = std::move(region);
    return static_cast<HRGN>(ObjectRegister(r));
}

// A region covering everything a DC can address: the start of clip arithmetic without a clip.
Region everything() {
    return RegionFromRect(RECT{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
}

int clipResult(Dc& dc) {
    DcPrepare(dc);
    return RegionComplexity(dc.effectiveClip);
}

// Logical and device units have the same size here, so the mapping is a pure shift: with a
// viewport origin of 10 and a window origin of 3, logical x 5 becomes device x 12.
RECT logicalToDevice(Dc& dc, int left, int top, int right, int bottom) {
    int dx = dc.state.viewportOrg.x - dc.state.windowOrg.x;
    int dy = dc.state.viewportOrg.y - dc.state.windowOrg.y;
    return RECT{left + dx, top + dy, right + dx, bottom + dy};
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return makeRegion(RegionFromRect(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // Going through a region puts swapped corners in order, and a box without area comes back as
    // zeros, so the loop below produces no rows.
    RECT box = RegionBox(RegionFromRect(RECT{left, top, right, bottom}));
    Region region;
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    std::vector<RECT> rows;
    for (LONG y = box.top; y < box.bottom && rx > 0 && ry > 0; ++y) {
        // Rows are sampled at their centre, y + 0.5. In a box of 4 by 4, row 0 has t = -0.75 and
        // half about 1.32, giving x from 1 to 3, while rows 1 and 2 give 0 to 4 and end up in one
        // band.
        double t = (y + 0.5 - cy) / ry;
        double half = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        LONG l = LONG(std::lround(cx - half)), r = LONG(std::lround(cx + half));
        if (r > l) rows.push_back(RECT{l, y, r, y + 1});
    }
    return makeRegion(RegionFromRects(rows.data(), int(rows.size())));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    RegionObject* d = RegionOf(dest);
    RegionObject* ra = RegionOf(a);
    // RGN_COPY ignores b, so its handle is not looked up and may be null.
    RegionObject* rb = mode == RGN_COPY ? ra : RegionOf(b);
    if (!d || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // RegionCombine builds a new list before the assignment, so dest may be the same region as a
    // or b.
    d->region = RegionCombine(ra->region, rb->region, mode);
    return RegionComplexity(d->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    RegionObject* r = RegionOf(region);
    if (!r) return FALSE;
    r->region = RegionFromRect(RECT{left, top, right, bottom});
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    RegionObject* r = RegionOf(region);
    if (!r) return ERROR;
    RegionOffset(r->region, dx, dy);
    return RegionComplexity(r->region);
}

int GetRgnBox(HRGN region, LPRECT box) {
    RegionObject* r = RegionOf(region);
    if (!r || !box) return ERROR;
    *box = RegionBox(r->region);
    return RegionComplexity(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    RegionObject* r = RegionOf(region);
    return r && RegionContains(r->region, x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    RegionObject* r = RegionOf(region);
    return r && rect && RegionIntersectsRect(r->region, *rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObject* ra = RegionOf(a);
    RegionObject* rb = RegionOf(b);
    if (!ra || !rb) return FALSE;
    // Banded regions are canonical, so equal areas have equal lists.
    const auto& x = ra->region.rects;
    const auto& y = rb->region.rects;
    if (x.size() != y.size()) return FALSE;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].left != y[i].left || x[i].top != y[i].top || x[i].right != y[i].right ||
            x[i].bottom != y[i].bottom)
            return FALSE;
    return TRUE;
}

int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
    Dc* dc = DcOf(handle);
    if (!dc) return ERROR;
    RegionObject* r = RegionOf(region);
    if (!r) {
        // A null region with RGN_COPY removes the clip; a null region in another mode, or a handle
        // that does not resolve, is an error.
        if (mode != RGN_COPY || region) return ERROR;
        dc->state.hasClip = false;
        dc->state.clip.rects.clear();
        DcClipChanged(*dc);
        return clipResult(*dc);
    }
    if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
    // Without a clip the mode is applied to the whole addressable plane, so RGN_DIFF yields
    // everything but the region.
    Region current = dc->state.hasClip ? dc->state.clip : everything();
    dc->state.clip = mode == RGN_COPY ? r->region : RegionCombine(current, r->region, mode);
    dc->state.hasClip = true;
    DcClipChanged(*dc);
    return clipResult(*dc);
}

int SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = DcOf(handle);
    if (!dc) return ERROR;
    Region rect = RegionFromRect(logicalToDevice(*dc, left, top, right, bottom));
    dc->state.clip = dc->state.hasClip ? RegionCombine(dc->state.clip, rect, RGN_AND) : rect;
    dc->state.hasClip = true;
    DcClipChanged(*dc);
    return clipResult(*dc);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    Dc* dc = DcOf(handle);
    if (!dc) return ERROR;
    Region rect = RegionFromRect(logicalToDevice(*dc, left, top, right, bottom));
    dc->state.clip =
        RegionCombine(dc->state.hasClip ? dc->state.clip : everything(), rect, RGN_DIFF);
    dc->state.hasClip = true;
    DcClipChanged(*dc);
    return clipResult(*dc);
}

int OffsetClipRgn(HDC handle, int dx, int dy) {
    Dc* dc = DcOf(handle);
    if (!dc) return ERROR;
    if (dc->state.hasClip) {
        RegionOffset(dc->state.clip, dx, dy);
        DcClipChanged(*dc);
    }
    return clipResult(*dc);
}

int GetClipBox(HDC handle, LPRECT box) {
    Dc* dc = DcOf(handle);
    if (!dc || !box) return ERROR;
    DcPrepare(*dc);
    RECT r = RegionBox(dc->effectiveClip);
    if (RegionComplexity(dc->effectiveClip) == NULLREGION) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // effectiveClip is in surface coordinates, so the surface position of the DC's point 0,0 is
    // subtracted. With that point at 100, a left edge of 110 is reported as 10.
    POINT o = DcToSurface(*dc, 0, 0);
    *box = RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    return RegionComplexity(dc->effectiveClip);
}

// Returns -1 for a bad handle, 0 when no clip is set, leaving the caller's region unchanged, and 1
// after copying the clip into it. The copy is the selected clip in device coordinates, not
// effectiveClip.
int GetClipRgn(HDC handle, HRGN region) {
    Dc* dc = DcOf(handle);
    RegionObject* r = RegionOf(region);
    if (!dc || !r) return -1;
    if (!dc->state.hasClip) return 0;
    r->region = dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y) {
    Dc* dc = DcOf(handle);
    if (!dc || !DcPrepare(*dc)) return FALSE;
    POINT p = DcToSurface(*dc, x, y);
    return RegionContains(dc->effectiveClip, p.x, p.y);
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    Dc* dc = DcOf(handle);
    if (!dc || !rect || !DcPrepare(*dc)) return FALSE;
    POINT a = DcToSurface(*dc, rect->left, rect->top);
    POINT b = DcToSurface(*dc, rect->right, rect->bottom);
    return RegionIntersectsRect(dc->effectiveClip, RECT{a.x, a.y, b.x, b.y});
}
