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

// Wide pens are drawn at most this wide, which bounds the work of a hostile width.
constexpr LONG kMaxPenWidth = 256;

enum Cell : uint8_t { Empty = 0, PenCell = 1, BrushCell = 2, GapCell = 3 };

struct Mask {
    RECT box{0, 0, 0, 0};
    int width = 0;
    std::vector<uint8_t> cells;
    void set(LONG x, LONG y, uint8_t v) {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
        cells[size_t(y - box.top) * size_t(width) + size_t(x - box.left)] = v;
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

// Takes the DC's pen and brush for a drawing; false for a DC that is not one.
bool begin(HDC handle, Painter& p, bool useBrush) {
    p.dc = DcOf(handle);
    if (!p.dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    p.surface = DcSurface(*p.dc);
    DcPrepare(*p.dc); // brings a window DC's origin up to date before points are mapped
    PenObject* pen = PenOf(p.dc->state.pen);
    p.hasPen = pen && pen->pen.lopnStyle != PS_NULL;
    p.penWidth = pen ? std::clamp<LONG>(pen->pen.lopnWidth.x, 1, kMaxPenWidth) : 1;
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
            const Ink* ink = v == PenCell     ? &pen
                             : v == BrushCell ? &brush
                             : v == GapCell   ? &gap
                                              : nullptr;
            if (ink) InkSpan(s, dc.effectiveClip, *ink, y, m.box.left + x, m.box.left + e);
            x = e;
        }
    }
    SurfaceTouched(s);
}

// Bresenham: the pixels from (x0, y0) towards (x1, y1), the end left out. Step i
// of an x-major line is at x0 + i*sx with y0 + sy*floor((2*dy*i + dx - 1) / (2*dx)) (y-major
// alike), so only the steps inside [lowMajor, highMajor] on the major axis are walked.
template <typename F>
void walkLine(int x0, int y0, int x1, int y1, F&& visit, int64_t lowMajor = INT64_MIN,
              int64_t highMajor = INT64_MAX) {
    int64_t dx = std::abs(int64_t(x1) - x0), dy = std::abs(int64_t(y1) - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    bool xMajor = dx >= dy;
    int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int64_t steps = major;
    int64_t start = xMajor ? x0 : y0;
    int s = xMajor ? sx : sy;
    // Steps i with start + s*i inside the window.
    int64_t first = 0, last = steps - 1;
    if (s > 0) {
        if (lowMajor != INT64_MIN) first = std::max(first, lowMajor - start);
        if (highMajor != INT64_MAX) last = std::min(last, highMajor - start);
    } else {
        if (highMajor != INT64_MAX) first = std::max(first, start - highMajor);
        if (lowMajor != INT64_MIN) last = std::min(last, start - lowMajor);
    }
    for (int64_t i = first; i <= last; ++i) {
        int64_t m = major == 0 ? 0 : (2 * minor * i + major - 1) / (2 * major);
        if (xMajor)
            visit(int(x0 + sx * i), int(y0 + sy * m), i);
        else
            visit(int(x0 + sx * m), int(y0 + sy * i), i);
    }
}

// Narrows [low, high] to the x where a*x + c lies within [from, to].
void clipLinear(double& low, double& high, double a, double c, double from, double to) {
    if (std::fabs(a) < 1e-12) {
        if (c < from || c > to) low = INFINITY;
        return;
    }
    double t1 = (from - c) / a, t2 = (to - c) / a;
    if (t1 > t2) std::swap(t1, t2);
    low = std::max(low, t1);
    high = std::min(high, t2);
}

// Marks the pixels whose centres lie within half the pen's width of the segment a-b: a wide
// geometric pen's stroke with round ends (a single point gives its round tip). Even widths sit
// half a pixel up and left, as the pixel grid has no centre between two pixels. Each row's run
// is worked out directly, so wide pens cost rows, not pixels squared.
void markCapsule(Painter& p, double ax, double ay, double bx, double by) {
    double r = p.penWidth / 2.0;
    double shift = (p.penWidth % 2) ? 0.0 : -0.5;
    ax += shift, ay += shift, bx += shift, by += shift;
    const RECT& box = p.mask.box;
    LONG y0 = std::max<LONG>(box.top, LONG(std::ceil(std::min(ay, by) - r - 1e-9)));
    LONG y1 = std::min<LONG>(box.bottom - 1, LONG(std::floor(std::max(ay, by) + r + 1e-9)));
    double dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
    for (LONG y = y0; y <= y1; ++y) {
        double low = INFINITY, high = -INFINITY;
        for (auto [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            double v = r * r - (y - cy) * (y - cy);
            if (v < 0) continue;
            low = std::min(low, cx - std::sqrt(v));
            high = std::max(high, cx + std::sqrt(v));
        }
        if (length > 0) {
            // Within r of the line through a and b, and between the ends.
            double bandLow = -INFINITY, bandHigh = INFINITY;
            clipLinear(bandLow, bandHigh, -dy, dx * (y - ay) + dy * ax, -r * length, r * length);
            clipLinear(bandLow, bandHigh, dx, -dx * ax + dy * (y - ay), 0, length * length);
            if (bandLow <= bandHigh) {
                low = std::min(low, bandLow);
                high = std::max(high, bandHigh);
            }
        }
        if (low > high) continue;
        LONG x0 = std::max<LONG>(box.left, LONG(std::ceil(low - 1e-9)));
        LONG x1 = std::min<LONG>(box.right - 1, LONG(std::floor(high + 1e-9)));
        for (LONG x = x0; x <= x1; ++x) p.mask.set(x, y, PenCell);
    }
}

void stamp(Painter& p, int cx, int cy) {
    markCapsule(p, cx, cy, cx, cy);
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
        markCapsule(p, a.x, a.y, b.x, b.y);
        return;
    }
    // Only the steps that can reach the mask are walked.
    const RECT& box = p.mask.box;
    bool xMajor = std::abs(int64_t(b.x) - a.x) >= std::abs(int64_t(b.y) - a.y);
    int64_t low = xMajor ? box.left : box.top;
    int64_t high = xMajor ? box.right : box.bottom;
    walkLine(
        a.x, a.y, b.x, b.y,
        [&](int x, int y, int64_t i) {
            p.mask.set(x, y, dashOn(p.penStyle, int(i % 360)) ? PenCell : GapCell);
        },
        low, high);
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

BOOL drawPolyline(HDC handle, const POINT* points, int count) {
    Painter p;
    if (!begin(handle, p, false)) return FALSE;
    if (!p.hasPen || count < 2) return TRUE;
    std::vector<POINT> pts = toSurface(*p.dc, points, count);
    if (!makeMask(p, boundsOf(pts.data(), count, p.penWidth))) return TRUE;
    for (int i = 0; i + 1 < count; ++i) markSegment(p, pts[size_t(i)], pts[size_t(i + 1)]);
    flush(p);
    return TRUE;
}

using Span = std::pair<LONG, LONG>; // inclusive; right < left is an empty row

// Marks a convex shape given by its row spans over rows [shapeTop, shapeBottom]. A row's outline
// is the part of it not covered by both neighbouring rows; the rest is interior. Only rows that
// can reach the mask are computed.
template <typename RowSpan>
void markShape(Painter& p, LONG shapeTop, LONG shapeBottom, RowSpan&& rowSpan) {
    LONG from = std::max<LONG>(shapeTop, p.mask.box.top - p.penWidth);
    LONG to = std::min<LONG>(shapeBottom, p.mask.box.bottom - 1 + p.penWidth);
    if (to < from) return;
    std::vector<Span> spans;
    LONG firstRow = std::max(shapeTop, from - 1);
    for (LONG y = firstRow; y <= std::min(shapeBottom, to + 1); ++y) spans.push_back(rowSpan(y));
    auto spanAt = [&](LONG y) -> const Span* {
        if (y < shapeTop || y > shapeBottom) return nullptr;
        const Span& s = spans[size_t(y - firstRow)];
        return s.second < s.first ? nullptr : &s;
    };
    // Interior first, so that wide outline stamps laid afterwards cover it.
    for (int pass = 0; pass < 2; ++pass) {
        for (LONG y = from; y <= to; ++y) {
            const Span* row = spanAt(y);
            if (!row) continue;
            auto [l, r] = *row;
            LONG innerLeft = r + 1, innerRight = l - 1;
            const Span* above = spanAt(y - 1);
            const Span* below = spanAt(y + 1);
            if (!p.hasPen) {
                innerLeft = l;
                innerRight = r;
            } else if (above && below) {
                innerLeft = std::max(l + 1, std::max(above->first, below->first));
                innerRight = std::min(r - 1, std::min(above->second, below->second));
            }
            LONG x0 = std::max<LONG>(l, p.mask.box.left - p.penWidth);
            LONG x1 = std::min<LONG>(r, p.mask.box.right + p.penWidth);
            for (LONG x = x0; x <= x1; ++x) {
                bool inner = x >= innerLeft && x <= innerRight;
                if (pass == 0 && inner && p.hasBrush) p.mask.set(x, y, BrushCell);
                if (pass == 1 && !inner) {
                    if (p.penWidth > 1)
                        stamp(p, x, y);
                    else
                        p.mask.set(x, y, PenCell);
                }
            }
        }
    }
}

// Row y of the ellipse inscribed in the inclusive box [l, r] x [t, b].
Span ellipseRow(LONG l, LONG t, LONG r, LONG b, LONG y) {
    double cx = (double(l) + r) / 2.0, cy = (double(t) + b) / 2.0;
    double a = (double(r) - l) / 2.0, bb = (double(b) - t) / 2.0;
    double half = a;
    if (bb > 0) {
        double v = (y - cy) / (bb + 0.5);
        half = (a + 0.5) * std::sqrt(std::max(0.0, 1.0 - v * v)) - 0.5;
    }
    LONG left = LONG(std::floor(cx - half + 0.5));
    LONG right = LONG(std::ceil(cx + half - 0.5));
    if (right < left) left = right = LONG(std::lround(cx));
    return {left, right};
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
    if (ellipse) {
        markShape(p, box.top, bt, [&](LONG y) { return ellipseRow(box.left, box.top, r, bt, y); });
    } else {
        LONG rw = std::min<LONG>(std::abs(cornerW), r - box.left + 1) / 2;
        LONG rh = std::min<LONG>(std::abs(cornerH), bt - box.top + 1) / 2;
        bool corners = rw > 0 && rh > 0;
        markShape(p, box.top, bt, [&](LONG y) {
            LONG inset = 0, fromTop = y - box.top, fromBottom = bt - y;
            if (corners && fromTop < rh)
                inset = ellipseRow(0, 0, 2 * rw - 1, 2 * rh - 1, fromTop).first;
            else if (corners && fromBottom < rh)
                inset = ellipseRow(0, 0, 2 * rw - 1, 2 * rh - 1, 2 * rh - 1 - fromBottom).first;
            return Span{box.left + inset, r - inset};
        });
    }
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
    return drawPolyline(handle, pts, 2);
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!points || count < 0) return FALSE;
    return drawPolyline(dc, points, count);
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
    Dc* dc = DcOf(handle);
    if (!dc || !points || count > 0x7FFFFFF) return FALSE;
    std::vector<POINT> pts;
    pts.push_back(dc->state.position);
    pts.insert(pts.end(), points, points + count);
    if (count > 0) dc->state.position = points[count - 1];
    return drawPolyline(handle, pts.data(), int(pts.size()));
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    Painter p;
    if (!begin(handle, p, true)) return FALSE;
    std::vector<POINT> pts = toSurface(*p.dc, points, count);
    if (!makeMask(p, boundsOf(pts.data(), count, p.penWidth))) return TRUE;
    if (p.hasBrush) markPolygonFill(p, pts, p.dc->state.polyFillMode);
    if (p.hasPen)
        for (int i = 0; i < count; ++i)
            markSegment(p, pts[size_t(i)], pts[size_t((i + 1) % count)]);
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
    walkLine(x1, y1, x2, y2, [&](int x, int y, int64_t) { proc(x, y, data); });
    return TRUE;
}
