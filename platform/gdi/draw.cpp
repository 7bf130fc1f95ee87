// Lines and shapes: LineTo, Polyline, Polygon, Rectangle, Ellipse, RoundRect, LineDDA.
//
// Every shape is rasterised into a mask over its (clipped) bounding box first, so each pixel is
// drawn exactly once by the brush or by the pen: drawn twice with R2_NOT or R2_XORPEN, a shape
// leaves every pixel as it was. Lines leave out their last pixel, as GDI does.
#include <algorithm>
#include <cmath>

#include "platform/gdi/raster.h"
#include "win/errors.h"

using namespace gdi;

namespace {

enum Cell : uint8_t { Empty = 0, PenCell = 1, BrushCell = 2, GapCell = 3 };

struct Mask {
    RECT box{0, 0, 0, 0};
    int width = 0;
    std::vector<uint8_t> cells;
    void set(LONG x, LONG y, uint8_t v) {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
        cells[size_t(y - box.top) * size_t(width) + size_t(x - box.left)] = v;
    }
    uint8_t get(LONG x, LONG y) const {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return Empty;
        return cells[size_t(y - box.top) * size_t(width) + size_t(x - box.left)];
    }
};

struct Painter {
    Dc* dc = nullptr;
    Surface* surface = nullptr;
    int penWidth = 1;
    UINT penStyle = PS_SOLID;
    bool hasPen = false;
    bool hasBrush = false;
    Mask mask;
};

// Prepares drawing for a shape whose surface bounding box (pen included) is `bounds`.
bool begin(HDC handle, Painter& p, bool useBrush) {
    p.dc = DcOf(handle);
    if (!p.dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    p.surface = DcSurface(*p.dc);
    PenObject* pen = PenOf(p.dc->state.pen);
    p.hasPen = pen && pen->pen.lopnStyle != PS_NULL;
    p.penWidth = pen ? std::max<LONG>(1, pen->pen.lopnWidth.x) : 1;
    p.penStyle = pen ? pen->pen.lopnStyle : PS_NULL;
    BrushObject* brush = BrushOf(p.dc->state.brush);
    p.hasBrush = useBrush && brush && brush->brush.lbStyle != BS_NULL;
    return true;
}

bool makeMask(Painter& p, RECT bounds) {
    if (!p.surface || !DcPrepare(*p.dc)) return false;
    RECT box = RectIntersection(bounds, RegionBox(p.dc->effectiveClip));
    if (RectEmpty(box)) return false;
    p.mask.box = box;
    p.mask.width = box.right - box.left;
    p.mask.cells.assign(size_t(p.mask.width) * size_t(box.bottom - box.top), Empty);
    return true;
}

void flush(Painter& p) {
    Dc& dc = *p.dc;
    Surface& s = *p.surface;
    Ink pen = InkFromPen(dc, s);
    Ink brush = InkFromBrush(dc, s, nullptr, Rop3FromRop2(dc.state.rop2));
    Ink gap = pen;
    gap.solid = DcColorValue(dc, s, dc.state.bkColor);
    gap.none = pen.none || dc.state.bkMode == TRANSPARENT;
    const Mask& m = p.mask;
    for (LONG y = m.box.top; y < m.box.bottom; ++y) {
        const uint8_t* row = m.cells.data() + size_t(y - m.box.top) * size_t(m.width);
        int x = 0;
        while (x < m.width) {
            uint8_t v = row[x];
            int e = x + 1;
            while (e < m.width && row[e] == v) ++e;
            const Ink* ink = v == PenCell ? &pen : v == BrushCell ? &brush : v == GapCell ? &gap : nullptr;
            if (ink) InkSpan(s, dc.effectiveClip, *ink, y, m.box.left + x, m.box.left + e);
            x = e;
        }
    }
    SurfaceTouched(s);
}

// Bresenham: the pixels from (x0, y0) towards (x1, y1), the end left out unless asked.
template <typename F> void walkLine(int x0, int y0, int x1, int y1, bool withEnd, F&& visit) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int steps = std::max(dx, dy) + (withEnd ? 1 : 0);
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < steps; ++i) {
            visit(x, y);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < steps; ++i) {
            visit(x, y);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
}

// Marks a round pen tip of the pen's width centred on a pixel.
void stamp(Painter& p, int cx, int cy) {
    int w = p.penWidth;
    double c = (w - 1) / 2.0, r2 = (w / 2.0) * (w / 2.0);
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i)
            if ((i - c) * (i - c) + (j - c) * (j - c) <= r2) p.mask.set(cx + i - w / 2, cy + j - w / 2, PenCell);
}

bool dashOn(UINT style, int index) {
    switch (style) {
    case PS_DASH: return index % 24 < 18;
    case PS_DOT: return index % 6 < 3;
    case PS_DASHDOT: return index % 30 < 18 || (index % 30 >= 24 && index % 30 < 27);
    case PS_DASHDOTDOT: {
        int k = index % 36;
        return k < 18 || (k >= 24 && k < 27) || (k >= 30 && k < 33);
    }
    default: return true;
    }
}

void markSegment(Painter& p, POINT a, POINT b) {
    if (p.penWidth > 1) {
        walkLine(a.x, a.y, b.x, b.y, true, [&](int x, int y) { stamp(p, x, y); });
        return;
    }
    int index = 0;
    walkLine(a.x, a.y, b.x, b.y, false, [&](int x, int y) {
        p.mask.set(x, y, dashOn(p.penStyle, index++) ? PenCell : GapCell);
    });
}

RECT boundsOf(const POINT* pts, int n, int margin) {
    RECT r{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
    for (int i = 1; i < n; ++i) {
        r.left = std::min(r.left, pts[i].x);
        r.top = std::min(r.top, pts[i].y);
        r.right = std::max(r.right, pts[i].x + 1);
        r.bottom = std::max(r.bottom, pts[i].y + 1);
    }
    return RECT{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

std::vector<POINT> toSurface(Dc& dc, const POINT* points, int count) {
    std::vector<POINT> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out[size_t(i)] = DcToSurface(dc, points[i].x, points[i].y);
    return out;
}

BOOL drawPolyline(HDC handle, const POINT* points, int count, bool closed) {
    Painter p;
    if (!begin(handle, p, false)) return FALSE;
    if (!p.hasPen || count < 2) return TRUE;
    std::vector<POINT> pts = toSurface(*p.dc, points, count);
    if (!makeMask(p, boundsOf(pts.data(), count, p.penWidth))) return TRUE;
    for (int i = 0; i + 1 < count; ++i) markSegment(p, pts[size_t(i)], pts[size_t(i + 1)]);
    if (closed) markSegment(p, pts.back(), pts.front());
    flush(p);
    return TRUE;
}

// Row spans [left, right] (inclusive) of a convex shape, one per row from `top`; an empty span
// has right < left. The outline is each row's part not covered by both neighbours.
void markSpans(Painter& p, LONG top, const std::vector<std::pair<LONG, LONG>>& spans) {
    int n = int(spans.size());
    auto empty = [&](int i) { return i < 0 || i >= n || spans[size_t(i)].second < spans[size_t(i)].first; };
    // Interior first, so that wide outline stamps laid afterwards cover it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            auto [l, r] = spans[size_t(i)];
            if (r < l) continue;
            LONG y = top + i;
            LONG innerLeft = r + 1, innerRight = l - 1;
            if (!p.hasPen) {
                innerLeft = l;
                innerRight = r;
            } else if (!empty(i - 1) && !empty(i + 1)) {
                innerLeft = std::max(l + 1, std::max(spans[size_t(i - 1)].first, spans[size_t(i + 1)].first));
                innerRight = std::min(r - 1, std::min(spans[size_t(i - 1)].second, spans[size_t(i + 1)].second));
            }
            for (LONG x = l; x <= r; ++x) {
                bool inner = x >= innerLeft && x <= innerRight;
                if (pass == 0 && inner && p.hasBrush) p.mask.set(x, y, BrushCell);
                if (pass == 1 && !inner) {
                    if (p.penWidth > 1) stamp(p, x, y);
                    else p.mask.set(x, y, PenCell);
                }
            }
        }
    }
}

// Spans of the ellipse inscribed in the inclusive box [l, r] x [t, b].
std::vector<std::pair<LONG, LONG>> ellipseSpans(LONG l, LONG t, LONG r, LONG b) {
    std::vector<std::pair<LONG, LONG>> spans;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    double a = (r - l) / 2.0, bb = (b - t) / 2.0;
    for (LONG y = t; y <= b; ++y) {
        double half = a;
        if (bb > 0) {
            double v = (y - cy) / (bb + 0.5);
            half = (a + 0.5) * std::sqrt(std::max(0.0, 1.0 - v * v)) - 0.5;
        }
        LONG left = LONG(std::floor(cx - half + 0.5));
        LONG right = LONG(std::ceil(cx + half - 0.5));
        if (right < left) left = right = LONG(std::lround(cx));
        spans.push_back({left, right});
    }
    return spans;
}

RECT normalized(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

BOOL drawBoxShape(HDC handle, int left, int top, int right, int bottom, int cornerW, int cornerH,
                  bool ellipse) {
    Painter p;
    if (!begin(handle, p, true)) return FALSE;
    if (!p.hasPen && !p.hasBrush) return TRUE;
    POINT a = DcToSurface(*p.dc, left, top), b = DcToSurface(*p.dc, right, bottom);
    RECT box = normalized(a.x, a.y, b.x, b.y);
    // Exclusive right and bottom; without a pen GDI fills one pixel less on those sides.
    LONG r = box.right - 1 - (p.hasPen ? 0 : 1), bt = box.bottom - 1 - (p.hasPen ? 0 : 1);
    if (r < box.left || bt < box.top) return TRUE;
    if (!makeMask(p, RECT{box.left - p.penWidth, box.top - p.penWidth, r + 1 + p.penWidth,
                          bt + 1 + p.penWidth}))
        return TRUE;
    std::vector<std::pair<LONG, LONG>> spans;
    if (ellipse) {
        spans = ellipseSpans(box.left, box.top, r, bt);
    } else {
        LONG rw = std::min<LONG>(std::abs(cornerW), r - box.left + 1) / 2;
        LONG rh = std::min<LONG>(std::abs(cornerH), bt - box.top + 1) / 2;
        std::vector<std::pair<LONG, LONG>> corner;
        if (rw > 0 && rh > 0) corner = ellipseSpans(0, 0, 2 * rw - 1, 2 * rh - 1);
        for (LONG y = box.top; y <= bt; ++y) {
            LONG inset = 0;
            LONG fromTop = y - box.top, fromBottom = bt - y;
            if (!corner.empty() && fromTop < rh) inset = corner[size_t(fromTop)].first;
            else if (!corner.empty() && fromBottom < rh) inset = corner[size_t(2 * rh - 1 - fromBottom)].first;
            spans.push_back({box.left + inset, r - inset});
        }
    }
    markSpans(p, box.top, spans);
    flush(p);
    return TRUE;
}

// Scanline fill of a polygon at pixel centres, right edges exclusive.
void markPolygonFill(Painter& p, const std::vector<POINT>& pts, int fillMode) {
    int n = int(pts.size());
    std::vector<std::pair<double, int>> crossings;
    for (LONG y = p.mask.box.top; y < p.mask.box.bottom; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            POINT a = pts[size_t(i)], b = pts[size_t((i + 1) % n)];
            if (a.y == b.y) continue;
            bool down = b.y > a.y;
            double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
            if (yc < y0 || yc >= y1) continue;
            double t = (yc - a.y) / double(b.y - a.y);
            crossings.push_back({a.x + t * (b.x - a.x), down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].second;
            bool inside = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
            if (!inside) continue;
            LONG x0 = LONG(std::ceil(crossings[k].first - 0.5));
            LONG x1 = LONG(std::ceil(crossings[k + 1].first - 0.5));
            for (LONG x = x0; x < x1; ++x) p.mask.set(x, y, BrushCell);
        }
    }
}

} // namespace

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    POINT pts[2] = {dc->state.position, POINT{x, y}};
    dc->state.position = pts[1];
    return drawPolyline(handle, pts, 2, false);
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!points || count < 0) return FALSE;
    return drawPolyline(dc, points, count, false);
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
    Dc* dc = DcOf(handle);
    if (!dc || !points || count > 0x7FFFFFF) return FALSE;
    std::vector<POINT> pts;
    pts.push_back(dc->state.position);
    pts.insert(pts.end(), points, points + count);
    if (count > 0) dc->state.position = points[count - 1];
    return drawPolyline(handle, pts.data(), int(pts.size()), false);
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    Painter p;
    if (!begin(handle, p, true)) return FALSE;
    std::vector<POINT> pts = toSurface(*p.dc, points, count);
    if (!makeMask(p, boundsOf(pts.data(), count, p.penWidth))) return TRUE;
    if (p.hasBrush) markPolygonFill(p, pts, p.dc->state.polyFillMode);
    if (p.hasPen)
        for (int i = 0; i < count; ++i) markSegment(p, pts[size_t(i)], pts[size_t((i + 1) % count)]);
    flush(p);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return drawBoxShape(dc, left, top, right, bottom, 0, 0, false);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    return drawBoxShape(dc, left, top, right, bottom, width, height, false);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return drawBoxShape(dc, left, top, right, bottom, 0, 0, true);
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    walkLine(x1, y1, x2, y2, false, [&](int x, int y) { proc(x, y, data); });
    return TRUE;
}
