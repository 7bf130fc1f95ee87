// Region arithmetic on y-banded rectangle lists.
#include "platform/gdi/region.h"

#include <algorithm>

namespace gdi {
namespace {

// Set arithmetic on regions works by slicing: RegionCombine cuts both operands at their joint list
// of y edges, intervalsIn turns each slice into x intervals, and combineIntervals merges the two
// interval lists under the mode. The result goes back out as rectangles, and a slice that repeats
// the one directly above is folded into it. The queries rely on the sorted order and canonical
// form this leaves, so code that fills a rects list directly must keep both.
struct Interval {
    LONG left, right;
    bool operator==(const Interval&) const = default;
};

// The x intervals of a banded region inside the band [top, bottom) (bands never straddle it
// because the band edges include every edge of the region).
std::vector<Interval> intervalsIn(const Region& r, LONG top, LONG bottom) {
    std::vector<Interval> out;
    for (const RECT& rc : r.rects) {
        // Rectangles are sorted by top, so nothing after this one can cover the band.
        if (rc.top > top) break;
        if (rc.top <= top && rc.bottom >= bottom) out.push_back({rc.left, rc.right});
    }
    return out;
}

bool inside(const std::vector<Interval>& v, LONG x) {
    for (const Interval& i : v)
        if (x >= i.left && x < i.right) return true;
    return false;
}

bool apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

std::vector<Interval> combineIntervals(const std::vector<Interval>& a,
                                       const std::vector<Interval>& b, int mode) {
    // Membership in a or b can change just at these edges, so testing the left end of a span
    // decides the whole span. For a = [0,10), b = [5,15) and RGN_XOR the edges are 0, 5, 10, 15
    // and the result is [0,5) and [10,15).
    std::vector<LONG> edges;
    for (const Interval& i : a) edges.insert(edges.end(), {i.left, i.right});
    for (const Interval& i : b) edges.insert(edges.end(), {i.left, i.right});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Interval> out;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        LONG x = edges[k];
        if (!apply(mode, inside(a, x), inside(b, x))) continue;
        // Touching spans are joined here, because the band comparison in RegionCombine and the
        // list comparison in EqualRgn need one form for equal areas.
        if (!out.empty() && out.back().right == x)
            out.back().right = edges[k + 1];
        else
            out.push_back({x, edges[k + 1]});
    }
    return out;
}

} // namespace

RECT RectIntersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

Region RegionFromRect(const RECT& rect) {
    Region r;
    // Swapped corners are put in order first, so it takes a rectangle without area to give the
    // null region.
    RECT n{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
           std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    if (!RectEmpty(n)) r.rects.push_back(n);
    return r;
}

Region RegionCombine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<LONG> ys;
    for (const RECT& r : a.rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b.rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    std::vector<Interval> previous;
    LONG previousBottom = 0;
    // Index in out.rects of the first rectangle of the last band written, so that the whole band
    // can be stretched downwards.
    size_t previousStart = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG top = ys[k], bottom = ys[k + 1];
        std::vector<Interval> band =
            combineIntervals(intervalsIn(a, top, bottom), intervalsIn(b, top, bottom), mode);
        if (band.empty()) {
            // An empty band is a gap; forgetting the band above keeps two equal bands from being
            // joined across it.
            previous.clear();
            continue;
        }
        if (!previous.empty() && previousBottom == top && band == previous) {
            for (size_t i = previousStart; i < out.rects.size(); ++i) out.rects[i].bottom = bottom;
        } else {
            previousStart = out.rects.size();
            for (const Interval& i : band) out.rects.push_back(RECT{i.left, top, i.right, bottom});
            previous = band;
        }
        previousBottom = bottom;
    }
    return out;
}

Region RegionFromRects(const RECT* rects, int count) {
    Region out;
    for (int i = 0; i < count; ++i) out = RegionCombine(out, RegionFromRect(rects[i]), RGN_OR);
    return out;
}

void RegionOffset(Region& region, int dx, int dy) {
    for (RECT& r : region.rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

RECT RegionBox(const Region& region) {
    if (region.rects.empty()) return RECT{0, 0, 0, 0};
    // The first rectangle has the smallest top because of the sort order, so the loop leaves top
    // alone.
    RECT box = region.rects.front();
    for (const RECT& r : region.rects) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

int RegionComplexity(const Region& region) {
    if (region.rects.empty()) return NULLREGION;
    return region.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RegionContains(const Region& region, int x, int y) {
    for (const RECT& r : region.rects) {
        if (r.top > y) break;
        if (y < r.bottom && x >= r.left && x < r.right) return true;
    }
    return false;
}

bool RegionIntersectsRect(const Region& region, const RECT& rect) {
    for (const RECT& r : region.rects)
        if (!RectEmpty(RectIntersection(r, rect))) return true;
    return false;
}

} // namespace gdi
