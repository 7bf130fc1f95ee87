// Polygon paths: building, flattening the Bezier runs, and the even-odd scan conversion.
#include "document/mask_polygon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"

namespace {

// Rounded up to a multiple of 16, so the points stored behind the node start at an aligned offset.
constexpr size_t kNodeBytes = (sizeof(PolyPath) + 15) / 16 * 16;

// These two x values are reserved: a real point with x 32765 or 32766 would be taken for a marker.
bool IsMarker(const POINT& p) {
    return p.x == kPolyCurveRun || p.x == kPolyCurveRunClosed;
}

// Collects flattened points: counts them, and writes them when out is given.
struct Emitter {
    // Null on the counting pass, which lets the same code size the buffer and then fill it.
    POINT* out;
    int32_t count = 0;
    void add(int32_t x, int32_t y) {
        if (out) out[count] = {x, y};
        ++count;
    }
};

// De Casteljau at t (16.16) over n control points in 16.16.
void BezierAt(const int64_t* xs, const int64_t* ys, int n, int64_t t, int64_t* x, int64_t* y) {
    // The blending overwrites its input, so it works on copies; the caller reuses the control
    // points for the next t.
    int64_t px[kPolyMaxControlPoints], py[kPolyMaxControlPoints];
    std::copy(xs, xs + n, px);
    std::copy(ys, ys + n, py);
    for (int level = n - 1; level > 0; --level)
        for (int j = 0; j < level; ++j) {
            // Each level replaces a point by the blend with its right neighbour, leaving one
            // fewer. At t = 32768 (one half), 0, 8, 8 become 4, 8 and then 6.
            px[j] += ((px[j + 1] - px[j]) * t) >> 16;
            py[j] += ((py[j + 1] - py[j]) * t) >> 16;
        }
    *x = px[0];
    *y = py[0];
}

// Emits the run of the marker at points[i]: the first control point, 24 samples and the last
// control point, each dropped when it equals the one emitted just before it in the run.
void EmitRun(const POINT* points, int32_t i, const AffineMatrix* matrix, const POINT* first,
             const POINT* last, Emitter* e) {
    const POINT& marker = points[i];
    // The closed form takes one point more than the marker counts. A zero or negative total
    // gathers nothing and the run emits no points.
    int want = marker.y + (marker.x == kPolyCurveRunClosed ? 1 : 0);
    want = std::min(want, kPolyMaxControlPoints);
    POINT control[kPolyMaxControlPoints];
    int got = 0;
    // One pass over the whole list at most, so a list without plain points cannot loop.
    const POINT* p = points + i;
    const int32_t listLength = int32_t(last - first + 1);
    for (int32_t steps = 0; got < want && steps < listLength; ++steps) {
        p = p == last ? first : p + 1;
        if (!IsMarker(*p)) control[got++] = *p;
    }
    if (got == 0) return;
    int64_t xs[kPolyMaxControlPoints], ys[kPolyMaxControlPoints];
    for (int k = 0; k < got; ++k) {
        Fixed fx, fy;
        // The control points are mapped before sampling; an affine map of a Bezier curve is the
        // curve of its mapped control points, so each sample needs no mapping of its own.
        MatMapPointFix(matrix, &control[k], &fx, &fy);
        xs[k] = fx, ys[k] = fy;
    }
    bool any = false;
    POINT previous{};
    auto add = [&](int32_t x, int32_t y) {
        if (any && previous.x == x && previous.y == y) return;
        e->add(x, y);
        previous = {x, y};
        any = true;
    };
    int32_t x0, y0;
    MatMapPoint(matrix, &control[0], &x0, &y0);
    add(x0, y0);
    for (int k = 1; k < kPolyCurveSteps; ++k) {
        int64_t x, y;
        // t is k / 25 in 16.16, so k = 5 gives 13107, about 0.2.
        BezierAt(xs, ys, got, int64_t(k) * 65536 / kPolyCurveSteps, &x, &y);
        add(int32_t(x >> 16), int32_t(y >> 16));
    }
    add(int32_t(xs[got - 1] >> 16), int32_t(ys[got - 1] >> 16));
}

// The list's ends are passed apart from points and count, so that a run in a segment can gather
// control points from beyond that segment.
int32_t Expand(const POINT* points, POINT* out, int32_t count, const AffineMatrix* matrix,
               const POINT* first, const POINT* last) {
    Emitter e{out};
    for (int32_t i = 0; i < count; ++i) {
        if (IsMarker(points[i])) {
            EmitRun(points, i, matrix, first, last, &e);
            // Jumps over the run's control points, and the loop's own step leaves the last one: a
            // marker at 2 with y = 3 goes on at 6. In the closed form the extra end point is not
            // skipped and is emitted again as a plain point.
            i += std::max<int32_t>(points[i].y, 0);
            continue;
        }
        int32_t x, y;
        MatMapPoint(matrix, &points[i], &x, &y);
        e.add(x, y);
    }
    return e.count;
}

// x0 + (y - y0) x (x1 - x0) / (y1 - y0), the division rounded half away from zero.
int64_t CrossingX(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t y) {
    // Also keeps den from being zero: the row fill skips horizontal edges with different x, so
    // equal y means equal x here.
    if (x0 == x1 || y == y0) return x0;
    int64_t num = (y - y0) * (x1 - x0), den = y1 - y0;
    if (den < 0) num = -num, den = -den;
    // The edge (0,0)-(5,2) at y = 1 has num 5 and den 2: (10 + 2) / 4 = 3, so 2.5 rounds to 3.
    const int64_t q = (2 * std::llabs(num) + den) / (2 * den);
    return x0 + (num < 0 ? -q : q);
}

// The row of one polygon: crossings counted per column, then the columns inside changed.
void FillPolygonRow(uint8_t* row, uint16_t* counters, int32_t width, int32_t y,
                    const PolyRowInput& poly, int32_t type) {
    const POINT* pts = poly.points;
    const int32_t n = poly.count;
    std::fill(counters, counters + width, uint16_t(0));
    // The parity of the crossings left of the current column; crossings at negative x have no
    // counter and toggle it directly.
    int d = 0;
    auto count = [&](int64_t x, int by) {
        // Crossings right of the row are dropped, since no column after them depends on them.
        if (x >= 0 && x < width) counters[x] = uint16_t(counters[x] + by);
    };
    bool flat = true;
    int64_t minX = pts[0].x, maxX = pts[0].x;
    for (int32_t i = 1; i < n && flat; ++i) {
        flat = pts[i].y == pts[0].y;
        minX = std::min<int64_t>(minX, pts[i].x);
        maxX = std::max<int64_t>(maxX, pts[i].x);
    }
    // A flat polygon's horizontal edges are skipped below, so its two extreme points are counted
    // here: (2,4)-(6,4) changes columns 2..6. Equal extremes give an even count of 2, which marks
    // just that column.
    if (flat && y == pts[0].y) {
        for (int64_t x : {minX, maxX}) {
            if (x < 0)
                d ^= 1;
            else
                count(x, 1);
        }
    }
    // The direction of the closing edge, which arrives at pts[0] before the loop reaches the first
    // edge.
    bool downward = pts[0].y > pts[n - 1].y;
    for (int32_t i = 0; i < n; ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % n];
        if (a.y == b.y && a.x != b.x) continue;
        if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
        const bool edgeDown = b.y > a.y;
        // An edge leaving its start vertex in the direction of the one that arrived is the same
        // crossing continued. It adds 2, so with the arriving edge's 1 the count is 3, odd, one
        // change of parity. At a peak or dip both add 1, and the even 2 marks the pixel without
        // changing inside.
        const bool passesOn = y == a.y && edgeDown == downward;
        const int64_t x = CrossingX(a.x, a.y, b.x, b.y, y);
        if (x < 0) {
            if (!passesOn) d ^= 1;
        } else {
            count(x, passesOn ? 2 : 1);
        }
        // Remembers the direction for the next edge that starts on this row. Skipped horizontal
        // edges leave it alone, so the edge after a flat stretch is compared with the one before
        // it.
        if (y == b.y) downward = edgeDown;
    }
    for (int32_t x = 0; x < width; ++x) {
        // A counted column is an edge pixel and changes whatever the parity; the parity is updated
        // only after it, so both ends are included. Counts of 1 at columns 2 and 6 change 2..6,
        // each column once, which inverting needs.
        const bool inside = counters[x] ? true : d != 0;
        if (inside) MaskApplySpan(row + x, 1, type);
        if (counters[x] & 1) d ^= 1;
    }
}

} // namespace

PolyPath* MaskBuildPolygon(const POINT* points, const int32_t* counts, int32_t polygonCount,
                           int32_t combine, int32_t flags, const AffineMatrix* matrix) {
    if (!points || !counts) return nullptr;
    PolyPath* head = nullptr;
    PolyPath** tail = &head;
    for (int32_t k = 0; k < polygonCount; ++k) {
        const int32_t n = std::max<int32_t>(counts[k], 0);
        auto* node = static_cast<PolyPath*>(MemAlloc(kNodeBytes + size_t(n) * sizeof(POINT)));
        // Each finished node's next is null from the memset, so the partial list is properly ended
        // and can be freed whole.
        if (!node) return MaskFreePolygon(head);
        std::memset(node, 0, sizeof(PolyPath));
        node->combine = combine;
        node->count = n;
        node->flags = flags;
        node->points = reinterpret_cast<POINT*>(reinterpret_cast<uint8_t*>(node) + kNodeBytes);
        std::copy(points, points + n, node->points);
        if (matrix)
            node->matrix = *matrix;
        else
            MatIdentity(&node->matrix);
        RectSetEmpty(&node->bounds);
        for (int32_t i = 0; i < n; ++i) {
            // A marker holds no position. The control points do count, and a Bezier curve stays
            // within their hull, so up to rounding the bounds cover the curves too.
            if (IsMarker(points[i])) continue;
            InclusiveRect r;
            MatMapPoint(&node->matrix, &points[i], &r.left, &r.top);
            r.right = r.left, r.bottom = r.top;
            RectUnion(&node->bounds, &node->bounds, &r);
        }
        points += n;
        *tail = node;
        // Appending at the tail keeps the caller's order, in which MaskFillPolygons applies the
        // combine types.
        tail = &node->next;
    }
    return head;
}

PolyPath* MaskFreePolygon(PolyPath* list) {
    while (list) {
        // next is read first, because the node and its points vanish in one release.
        PolyPath* next = list->next;
        MemFree(list);
        list = next;
    }
    return nullptr;
}

// Callers that want the points call twice, first with a null out for the count and then with a
// buffer of that many points.
int32_t MaskExpandCurves(const PolyPath* node, POINT* out) {
    if (!node || node->count <= 0) return 0;
    return Expand(node->points, out, node->count, &node->matrix, node->points,
                  node->points + node->count - 1);
}

int32_t MaskExpandSegment(const POINT* points, POINT* out, int32_t count,
                          const AffineMatrix* matrix, const POINT* first, const POINT* last) {
    if (!points || count <= 0) return 0;
    AffineMatrix identity;
    if (!matrix) matrix = MatIdentity(&identity);
    // Unless both ends are given, the entries are treated as a complete list and runs wrap within
    // them.
    if (!first || !last) first = points, last = points + count - 1;
    return Expand(points, out, count, matrix, first, last);
}

// Takes each polygon through a counting pass, a writing pass and one row fill for each row of its
// bounds inside the mask. Polygons are applied one after another, so a later one acts on the
// earlier result: the same shape inverted twice restores the stored bytes.
int MaskFillPolygons(MaskImage* mask, const PolyPath* list) {
    if (!mask || !mask->coverage.image || !list) return 0;
    const ImageFrame* frame = mask->coverage.image;
    for (const PolyPath* node = list; node; node = node->next) {
        const int32_t n = MaskExpandCurves(node, nullptr);
        if (n == 0) continue;
        auto* points = static_cast<POINT*>(MemAlloc(size_t(n) * sizeof(POINT)));
        if (!points) continue;
        MaskExpandCurves(node, points);
        MaskJoinBounds(mask, &node->bounds);
        const PolyRowInput input{n, node->combine, points};
        const int32_t top = std::max(node->bounds.top, 0);
        const int32_t bottom = std::min(node->bounds.bottom, frame->height - 1);
        for (int32_t y = top; y <= bottom; ++y) MaskFillPolygonRow(mask, y, &input, 1);
        MemFree(points);
    }
    return 1;
}

int MaskFillPolygonRow(MaskImage* mask, int32_t y, const PolyRowInput* polygons,
                       int32_t polygonCount) {
    if (!mask || !mask->coverage.image) return 0;
    uint8_t* row = UndoImageRowForWrite(&mask->coverage, kUndoImageCurrent, 0, y, 1);
    if (!row || y < 0 || y >= mask->coverage.image->height) return 0;
    // The counters belong to the mask and FillPolygonRow clears them first, so polygons sharing a
    // row do not mix their crossings.
    auto* counters = reinterpret_cast<uint16_t*>(mask->rowBuffer);
    for (int32_t k = 0; k < polygonCount; ++k) {
        if (polygons[k].count <= 0) continue;
        // The type is translated for each polygon, since polygons in one row may combine
        // differently.
        FillPolygonRow(row, counters, mask->coverage.image->width, y, polygons[k],
                       MaskEffectiveType(mask, polygons[k].combine));
    }
    return 1;
}
