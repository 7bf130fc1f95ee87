// Regions as y-banded lists of rectangles: sorted by top then left, bands of equal top and bottom,
// no overlaps, horizontally touching rectangles in a band merged, equal neighbouring bands merged.
// An empty list is the null region.
#pragma once

#include <vector>

#include "win/gdi.h"

namespace gdi {

struct Region {
    std::vector<RECT> rects;
};

Region RegionFromRect(const RECT& rect);
Region RegionFromRects(const RECT* rects, int count); // any rectangles, overlapping or not
Region RegionCombine(const Region& a, const Region& b, int mode);
void RegionOffset(Region& region, int dx, int dy);
RECT RegionBox(const Region& region);
int RegionComplexity(const Region& region); // NULLREGION, SIMPLEREGION or COMPLEXREGION
bool RegionContains(const Region& region, int x, int y);
bool RegionIntersectsRect(const Region& region, const RECT& rect);

inline bool RectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
RECT RectIntersection(const RECT& a, const RECT& b);

} // namespace gdi
