// Raster operations on rows of device values, and inks: what a pen or brush puts down.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace gdi {

// The truth table of a ternary raster operation: bit (P*4 + S*2 + D) is the result.
inline uint8_t Rop3Table(DWORD rop) {
    return uint8_t(rop >> 16);
}
// The same table for a binary mix (R2_*), with the pen as the pattern.
uint8_t Rop3FromRop2(int rop2);
inline bool RopUsesSource(uint8_t t) {
    return ((t >> 2) & 0x33) != (t & 0x33);
}
inline bool RopUsesPattern(uint8_t t) {
    return (t >> 4) != (t & 0x0F);
}
inline bool RopUsesDest(uint8_t t) {
    return ((t >> 1) & 0x55) != (t & 0x55);
}
// dst = rop(pattern, source, dst) over count values; src or pat may be null when unused.
void RopRow(uint8_t table, uint32_t* dst, const uint32_t* src, const uint32_t* pat, int count,
            uint32_t mask);

struct Ink {
    bool none = false; // null pen or brush: nothing is drawn
    uint8_t table = 0xF0;
    uint32_t solid = 0;
    // A tiled pattern in device values, with pixels to leave alone (hatch gaps in transparent
    // mode).
    int patternWidth = 0;
    int patternHeight = 0;
    std::vector<uint32_t> pattern;
    std::vector<uint8_t> skip;
    POINT patternOrigin{0, 0}; // surface coordinates
};

// The DC's brush (or the given one) with a ternary raster operation.
Ink InkFromBrush(Dc& dc, const Surface& surface, HGDIOBJ brush, uint8_t table);
// The DC's pen with its binary mix.
Ink InkFromPen(Dc& dc, const Surface& surface);
// The pattern row of an ink for a span, count values from surface x.
void InkRow(const Ink& ink, int x, int y, int count, uint32_t* out, uint8_t* skip);

// Puts the ink on the span [x0, x1) of row y, clipped; surface coordinates.
void InkSpan(Surface& surface, const Region& clip, const Ink& ink, int y, int x0, int x1);
// Visits the parts of the span [x0, x1) of row y inside the clip.
template <typename F> void ForClippedSpans(const Region& clip, int y, int x0, int x1, F&& visit) {
    for (const RECT& r : clip.rects) {
        if (r.top > y) break;
        if (y >= r.bottom) continue;
        int a = x0 > r.left ? x0 : r.left;
        int b = x1 < r.right ? x1 : r.right;
        if (a < b) visit(a, b);
    }
}

} // namespace gdi
