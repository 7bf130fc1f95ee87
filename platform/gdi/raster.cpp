// Raster operations and inks.
#include "platform/gdi/raster.h"

#include <algorithm>

#include "platform/gdi/blit_fast.h"

namespace gdi {

// Turns a pen or brush into an Ink and lays it on a surface through an eight-bit truth table.
// InkFromBrush and InkFromPen resolve colours for the target surface once; InkSpan then clips a
// span, has InkRow expand the ink to a row of values, and has RopRow combine that row with what is
// on the surface. Since an Ink holds values already converted for one surface and the DC's current
// colours and origin, it has to be built again when any of these change.
uint8_t Rop3FromRop2(int rop2) {
    // R2 code - 1 is a table indexed by P*2 + D; spread it over the ternary table.
    unsigned t = unsigned(rop2 - 1) & 0xF;
    uint8_t out = 0;
    // S plays no part, so entries differing only in S get the same result. R2_COPYPEN is 13: t is
    // 12, set where P is 1, giving 0xF0. R2_XORPEN is 7: t is 6, giving 0x5A.
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        if (t & (1u << (p * 2 + d))) out |= uint8_t(1u << i);
    }
    return out;
}

// Common tables get direct loops and the rest the general one at the end. The copy, AND, OR and
// XOR cases do not apply the mask, so they rely on inputs that already fit the surface's values.
// Cases that name src or pat read it without a null test.
void RopRow(uint8_t t, uint32_t* dst, const uint32_t* src, const uint32_t* pat, int n,
            uint32_t mask) {
    switch (t) {
    case 0x00: std::fill(dst, dst + n, 0u); return;
    case 0xFF: std::fill(dst, dst + n, mask); return;
    case 0xAA: return;
    case 0xCC: std::copy(src, src + n, dst); return;
    case 0xF0: std::copy(pat, pat + n, dst); return;
    case 0x55:
        for (int i = 0; i < n; ++i) dst[i] = ~dst[i] & mask;
        return;
    case 0x66:
        for (int i = 0; i < n; ++i) dst[i] ^= src[i];
        return;
    case 0x88:
        for (int i = 0; i < n; ++i) dst[i] &= src[i];
        return;
    case 0xEE:
        for (int i = 0; i < n; ++i) dst[i] |= src[i];
        return;
    case 0x5A:
        for (int i = 0; i < n; ++i) dst[i] ^= pat[i];
        return;
    default: break;
    }
    // Each set bit k adds one product of the inputs, for 32 bits at once: k = 5 stands for P=1,
    // S=0, D=1 and adds p & ~s & d. A null row reads as zeros, which changes nothing when the
    // table ignores that input.
    for (int i = 0; i < n; ++i) {
        uint32_t p = pat ? pat[i] : 0, s = src ? src[i] : 0, d = dst[i];
        uint32_t r = 0;
        for (int k = 0; k < 8; ++k) {
            if (!(t & (1u << k))) continue;
            r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        }
        dst[i] = r & mask;
    }
}

namespace {

// 8x8 hatch patterns: set bits are the hatch lines.
bool hatchBit(int hatch, int x, int y) {
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

} // namespace

Ink InkFromBrush(Dc& dc, const Surface& surface, HGDIOBJ handle, uint8_t table) {
    Ink ink;
    ink.table = table;
    BrushObject* brush = BrushOf(handle ? handle : dc.state.brush);
    if (!brush || brush->brush.lbStyle == BS_NULL) {
        // A null brush stops the drawing only if the table reads the pattern; 0x55, which inverts
        // the destination, still goes ahead.
        ink.none = RopUsesPattern(table);
        return ink;
    }
    // The brush origin is in device units, from the DC's origin.
    ink.patternOrigin = POINT{dc.origin.x + dc.state.brushOrg.x, dc.origin.y + dc.state.brushOrg.y};
    switch (brush->brush.lbStyle) {
    case BS_SOLID: ink.solid = DcColorValue(dc, surface, brush->brush.lbColor); break;
    case BS_HATCHED: {
        uint32_t line = DcColorValue(dc, surface, brush->brush.lbColor);
        uint32_t back = DcColorValue(dc, surface, dc.state.bkColor);
        bool transparent = dc.state.bkMode == TRANSPARENT;
        ink.patternWidth = ink.patternHeight = 8;
        ink.pattern.resize(64);
        ink.skip.assign(64, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = hatchBit(int(brush->brush.lbHatch), x, y);
                ink.pattern[size_t(y * 8 + x)] = on ? line : back;
                // Gaps get the background value either way; in transparent mode the skip flag
                // makes InkSpan keep the old pixel.
                ink.skip[size_t(y * 8 + x)] = !on && transparent;
            }
        break;
    }
    case BS_PATTERN: {
        const Surface& p = brush->pattern;
        ink.patternWidth = p.width;
        ink.patternHeight = p.height;
        ink.pattern.resize(size_t(p.width) * size_t(p.height));
        std::vector<uint32_t> row(static_cast<size_t>(p.width));
        uint32_t text = DcColorValue(dc, surface, dc.state.textColor);
        uint32_t back = DcColorValue(dc, surface, dc.state.bkColor);
        for (int y = 0; y < p.height; ++y) {
            SurfaceReadRow(p, 0, y, p.width, row.data());
            uint32_t* out = ink.pattern.data() + size_t(y) * size_t(p.width);
            if (brush->monoPattern && surface.bitsPerPixel != 1) {
                // Zero bits take the text colour and set bits the background colour. On a one-bit
                // surface the values are converted instead.
                for (int x = 0; x < p.width; ++x) out[x] = row[size_t(x)] ? back : text;
            } else {
                SurfaceConvertRow(p, surface, row.data(), out, p.width);
            }
        }
        break;
    }
    default: ink.solid = DcColorValue(dc, surface, brush->brush.lbColor); break;
    }
    return ink;
}

Ink InkFromPen(Dc& dc, const Surface& surface) {
    Ink ink;
    ink.table = Rop3FromRop2(dc.state.rop2);
    PenObject* pen = PenOf(dc.state.pen);
    // Unlike a null brush, a null pen draws nothing whatever the mix.
    if (!pen || pen->pen.lopnStyle == PS_NULL) {
        ink.none = true;
        return ink;
    }
    ink.solid = DcColorValue(dc, surface, pen->pen.lopnColor);
    return ink;
}

void InkRow(const Ink& ink, int x, int y, int count, uint32_t* out, uint8_t* skip) {
    // An empty pattern marks a solid ink. Testing it first also keeps a pattern of zero width or
    // height from the divisions below.
    if (ink.pattern.empty()) {
        std::fill(out, out + count, ink.solid);
        if (skip) std::fill(skip, skip + count, uint8_t(0));
        return;
    }
    int w = ink.patternWidth, h = ink.patternHeight;
    // The remainder is negative left of or above the origin, so h is added and the remainder taken
    // again: for h = 8 and a distance of -3 this gives 5, continuing the tiling without a mirror
    // seam.
    int py = ((y - ink.patternOrigin.y) % h + h) % h;
    int px = ((x - ink.patternOrigin.x) % w + w) % w;
    const uint32_t* row = ink.pattern.data() + size_t(py) * size_t(w);
    const uint8_t* skipRow = ink.skip.empty() ? nullptr : ink.skip.data() + size_t(py) * size_t(w);
    for (int i = 0; i < count; ++i) {
        out[i] = row[px];
        if (skip) skip[i] = skipRow ? skipRow[px] : 0;
        if (++px == w) px = 0;
    }
}

void InkSpan(Surface& surface, const Region& clip, const Ink& ink, int y, int x0, int x1) {
    if (ink.none || x1 <= x0) return;
    // When this returns true the span is finished; otherwise the general path below draws it.
    if (InkRowsFast(surface, clip, ink, y, y + 1, x0, x1)) return;
    // The buffers keep their capacity between calls, so short spans do not allocate each time.
    thread_local std::vector<uint32_t> dst, pat, before;
    thread_local std::vector<uint8_t> skip;
    // Skipped pixels are written back with the row, so the old values are needed even if the table
    // ignores the destination. When nothing is read, dst may hold leftovers that the table does
    // not use.
    bool readsDest = RopUsesDest(ink.table) || !ink.skip.empty();
    ForClippedSpans(clip, y, x0, x1, [&](int a, int b) {
        int n = b - a;
        dst.resize(static_cast<size_t>(n));
        pat.resize(static_cast<size_t>(n));
        skip.resize(static_cast<size_t>(n));
        InkRow(ink, a, y, n, pat.data(), skip.data());
        if (readsDest) SurfaceReadRow(surface, a, y, n, dst.data());
        if (ink.skip.empty()) {
            RopRow(ink.table, dst.data(), nullptr, pat.data(), n, SurfaceValueMask(surface));
        } else {
            // RopRow works in place, so the old row is kept aside to restore the skipped pixels.
            before = dst;
            RopRow(ink.table, dst.data(), nullptr, pat.data(), n, SurfaceValueMask(surface));
            for (int i = 0; i < n; ++i)
                if (skip[size_t(i)]) dst[size_t(i)] = before[size_t(i)];
        }
        SurfaceWriteRow(surface, a, y, n, dst.data());
    });
}

} // namespace gdi
