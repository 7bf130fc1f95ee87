// BitBlt, StretchBlt and PatBlt over the blit engine.
#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/blit_fast.h"
#include "win/errors.h"

namespace gdi {
namespace {

// Copies, stretches and mirrors rectangles between surfaces and combines them with a pattern and
// the destination by a raster operation. blitBetween turns the three GDI calls into a BlitJob in
// surface coordinates; Blit makes its extents positive, clips, offers the job to BlitFast and
// otherwise works row by row. For each row it samples the source through the axis maps, converts
// values with the SourceMap, applies RopRow on each clipped span and writes the span back. A
// source that is also the destination is read from a snapshot.
void combine(int mode, uint32_t* into, const uint32_t* row, int n) {
    if (mode == BLACKONWHITE)
        for (int i = 0; i < n; ++i) into[i] &= row[i];
    else if (mode == WHITEONBLACK)
        for (int i = 0; i < n; ++i) into[i] |= row[i];
}

// Two indexed surfaces with one colour table are one colour space: the values stay as they are.
// Checked before any table is built, so that copies between them cost only their bytes.
bool sameColorTable(const Surface& from, const Surface& to) {
    // A deeper source is refused even if the tables agree, as its values might not fit: index 200
    // has no place in 4 bits.
    if (from.bitsPerPixel > 8 || to.bitsPerPixel > 8 || from.bitsPerPixel > to.bitsPerPixel ||
        from.systemIndexed || to.systemIndexed || from.colors.size() != to.colors.size())
        return false;
    if (from.colors.empty()) return true;
    if (std::memcmp(from.colors.data(), to.colors.data(), from.colors.size() * sizeof(RGBQUAD)) ==
        0)
        return true;
    // The byte comparison also covers the reserved byte of each RGBQUAD, so tables that differ
    // there are compared again by colour.
    for (size_t i = 0; i < from.colors.size(); ++i)
        if (RgbFromQuad(from.colors[i]) != RgbFromQuad(to.colors[i])) return false;
    return true;
}

} // namespace

// For each destination pixel from destFrom up to destTo, gives the source pixels it covers as
// start to end, end excluded. Shrinking 5 pixels to 2 gives 0 to 2 and 2 to 5; stretching 2 to 4
// gives starts 0, 0, 1, 1. destCount must not be 0, and results may lie outside the source, which
// Blit checks.
AxisMap BlitMapAxis(int destFirst, int destCount, int destFrom, int destTo, int srcFirst,
                    int srcCount, bool mirror) {
    AxisMap m;
    int n = destTo - destFrom;
    m.start.resize(size_t(n));
    m.end.resize(size_t(n));
    for (int k = 0; k < n; ++k) {
        int64_t i = destFrom + k - destFirst;
        if (mirror) i = destCount - 1 - i;
        // Both edges are computed from i itself, not added up, so neighbouring ranges meet without
        // gaps when shrinking. 64 bits hold the product of two large extents.
        int64_t a = i * srcCount / destCount;
        int64_t b = (i + 1) * srcCount / destCount;
        // When stretching, both edges can fall on the same pixel; each destination pixel still
        // needs one.
        if (b <= a) b = a + 1;
        m.start[size_t(k)] = int(srcFirst + a);
        m.end[size_t(k)] = int(srcFirst + b);
    }
    return m;
}

// The map keeps pointers to both surfaces, so they must live as long as it does.
SourceMap SourceMapByColor(const Surface& from, const Surface& to) {
    SourceMap map;
    map.from = &from;
    map.to = &to;
    // Two surfaces above 8 bits, or two that use the system's indices, need no conversion table.
    bool sameSpace =
        (from.bitsPerPixel > 8 && to.bitsPerPixel > 8) || (from.systemIndexed && to.systemIndexed);
    if (sameSpace || sameColorTable(from, to)) return map;
    if (from.bitsPerPixel <= 8) {
        map.kind = SourceMap::Lookup;
        int n = 1 << from.bitsPerPixel;
        std::vector<uint32_t> values(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) values[size_t(i)] = uint32_t(i);
        map.lookup.resize(size_t(n));
        // Converting the row 0, 1, 2 and so on yields the table itself: entry i is the destination
        // value for source index i.
        SurfaceConvertRow(from, to, values.data(), map.lookup.data(), n);
        SourceMapDropIdentity(map);
        return map;
    }
    map.kind = SourceMap::ToNearest;
    return map;
}

// A table in which entry i is i for every i, such as 0, 1, 2, 3, changes nothing, so a plain copy
// replaces it.
void SourceMapDropIdentity(SourceMap& map) {
    if (map.kind != SourceMap::Lookup) return;
    for (size_t i = 0; i < map.lookup.size(); ++i)
        if (map.lookup[i] != i) return;
    map.kind = SourceMap::Raw;
    map.lookup.clear();
}

SourceMap SourceMapBetween(Dc& source, const Surface& from, Dc& dest, const Surface& to) {
    bool fromMono = from.mono;
    bool toMono = to.mono;
    if (fromMono && toMono) return SourceMap{};
    if (fromMono) {
        SourceMap map;
        map.kind = SourceMap::Lookup;
        // A 0 bit becomes the destination DC's text colour and a 1 bit its background colour.
        map.lookup = {DcColorValue(dest, to, dest.state.textColor),
                      DcColorValue(dest, to, dest.state.bkColor)};
        return map;
    }
    // Going to mono, pixels of the source DC's background colour become 1 and the others 0.
    if (toMono) {
        uint32_t key = DcColorValue(source, from, source.state.bkColor);
        SourceMap map;
        if (from.bitsPerPixel <= 8) {
            // Indices are compared by colour: a palette may hold the key's colour in two slots.
            uint32_t keyRgb = SurfaceRgbOfValue(from, key);
            map.kind = SourceMap::Lookup;
            map.lookup.resize(size_t(1) << from.bitsPerPixel);
            for (size_t i = 0; i < map.lookup.size(); ++i)
                map.lookup[i] = SurfaceRgbOfValue(from, uint32_t(i)) == keyRgb ? 1 : 0;
        } else {
            map.kind = SourceMap::ToMonoByKey;
            map.key = key;
        }
        return map;
    }
    return SourceMapByColor(from, to);
}

void SourceMapRow(const SourceMap& map, const uint32_t* in, uint32_t* out, int n) {
    switch (map.kind) {
    case SourceMap::Raw: std::copy(in, in + n, out); break;
    case SourceMap::Lookup:
        // A value past the end of the table becomes 0 instead of reading outside it.
        for (int i = 0; i < n; ++i) out[i] = in[i] < map.lookup.size() ? map.lookup[in[i]] : 0;
        break;
    case SourceMap::ToNearest: SurfaceConvertRow(*map.from, *map.to, in, out, n); break;
    case SourceMap::ToMonoByKey:
        for (int i = 0; i < n; ++i) out[i] = in[i] == map.key ? 1 : 0;
        break;
    }
}

// A negative extent mirrors: the rectangle runs from its x back to x + extent + 1, as GDI's.
void Blit(BlitJob& job) {
    Surface& dst = *job.dest;
    int x = job.x, y = job.y;
    // Extents up to twice the coordinate limit: any rectangle between two coordinates.
    auto extent = [](int v) {
        return int(std::clamp<int64_t>(v, -2 * kCoordinateLimit, 2 * kCoordinateLimit));
    };
    int w = extent(job.width), h = extent(job.height);
    bool mirrorX = false, mirrorY = false;
    // With x = 10 and width -4, x becomes 7 and the width 4, so pixels 7 to 10 are covered.
    if (w < 0) {
        x += w + 1;
        w = -w;
        mirrorX = true;
    }
    if (h < 0) {
        y += h + 1;
        h = -h;
        mirrorY = true;
    }
    int sx = ClampCoordinate(job.xSrc), sy = ClampCoordinate(job.ySrc);
    int sw = extent(job.srcWidth), sh = extent(job.srcHeight);
    if (job.source) {
        if (sw < 0) {
            sx += sw + 1;
            sw = -sw;
            // Toggled, not set: a rectangle negative on both sides is mirrored twice and comes out
            // unmirrored.
            mirrorX = !mirrorX;
        }
        if (sh < 0) {
            sy += sh + 1;
            sh = -sh;
            mirrorY = !mirrorY;
        }
        if (sw == 0 || sh == 0) return;
    }
    if (w == 0 || h == 0) return;
    // Just the drawn area is cut to the clip's box and the surface. x, y, w and h stay whole,
    // because the axis maps need the full rectangle to keep the scale and phase.
    RECT area = RectIntersection(RECT{x, y, x + w, y + h}, RegionBox(*job.clip));
    area = RectIntersection(area, RECT{0, 0, dst.width, dst.height});
    if (RectEmpty(area)) return;
    BlitGeometry geometry{x, y, w, h, sx, sy, sw, sh, mirrorX, mirrorY, area};
    if (BlitFast(job, geometry)) {
        SurfaceTouched(dst);
        return;
    }

    // A source on the destination surface is copied first, so overlapping copies read the
    // pixels as they were before the blit.
    Surface snapshot;
    const Surface* src = job.source;
    if (src == &dst) {
        // Just the part of the source rectangle on the surface is copied, but at its old
        // coordinates in a snapshot of full size, so sx and sy need no change.
        RECT grab =
            RectIntersection(RECT{sx, sy, sx + sw, sy + sh}, RECT{0, 0, dst.width, dst.height});
        if (RectEmpty(grab)) return;
        SurfaceAllocate(snapshot, dst.width, dst.height, dst.bitsPerPixel);
        // The snapshot needs the same colours, because the map may convert its values through
        // them.
        snapshot.colors = dst.colors;
        snapshot.systemIndexed = dst.systemIndexed;
        std::vector<uint32_t> row(static_cast<size_t>(grab.right - grab.left));
        for (int r = grab.top; r < grab.bottom; ++r) {
            SurfaceReadRow(dst, grab.left, r, int(row.size()), row.data());
            SurfaceWriteRow(snapshot, grab.left, r, int(row.size()), row.data());
        }
        src = &snapshot;
        // A map that names the source surface must follow it to the snapshot.
        if (job.map.from == &dst) job.map.from = &snapshot;
    }

    int n = area.right - area.left;
    AxisMap cols, rows;
    if (src) {
        cols = BlitMapAxis(x, w, area.left, area.right, sx, sw, mirrorX);
        rows = BlitMapAxis(y, h, area.top, area.bottom, sy, sh, mirrorY);
    }
    int mode = job.stretchMode;
    // If one axis shrinks, both are sampled with combining, but an axis that does not shrink
    // covers one pixel each time. In other stretch modes the first pixel covered stands for the
    // rest.
    bool shrinking = src && (sw > w || sh > h) && (mode == BLACKONWHITE || mode == WHITEONBLACK);
    uint32_t mask = SurfaceValueMask(dst);
    // A pattern with skipped pixels needs the old destination even if the operation ignores it,
    // since those pixels are put back.
    bool readsDest = RopUsesDest(job.table) || (job.pattern && !job.pattern->skip.empty());

    std::vector<uint32_t> srcRaw, srcMapped, srcRow(static_cast<size_t>(n)),
        acc(static_cast<size_t>(n)), dstRow(static_cast<size_t>(n)), patRow(static_cast<size_t>(n));
    std::vector<uint8_t> skip(static_cast<size_t>(n)), valid(static_cast<size_t>(n));
    int srcLeft = 0, srcRight = 0;
    if (src) {
        // A mirrored map runs downwards, so the smallest start may be at either end.
        srcLeft = std::max(0, std::min(cols.start.front(), cols.start.back()));
        srcRight = std::min(src->width, std::max(cols.end.front(), cols.end.back()));
        if (srcRight <= srcLeft) return;
        srcRaw.resize(size_t(srcRight - srcLeft));
        srcMapped.resize(srcRaw.size());
        // A column counts by its first source pixel; sampleRow cuts a range that runs past the
        // right edge.
        for (int i = 0; i < n; ++i)
            valid[size_t(i)] = cols.start[size_t(i)] >= 0 && cols.start[size_t(i)] < src->width;
    }

    // Builds the destination-space source row for one source row.
    auto sampleRow = [&](int sourceY, uint32_t* out) {
        SurfaceReadRow(*src, srcLeft, sourceY, srcRight - srcLeft, srcRaw.data());
        SourceMapRow(job.map, srcRaw.data(), srcMapped.data(), int(srcRaw.size()));
        for (int i = 0; i < n; ++i) {
            if (!valid[size_t(i)]) continue;
            int a = cols.start[size_t(i)] - srcLeft;
            uint32_t v = srcMapped[size_t(a)];
            if (shrinking) {
                int b = std::min(cols.end[size_t(i)], srcRight) - srcLeft;
                for (int k = a + 1; k < b; ++k)
                    v = mode == BLACKONWHITE ? (v & srcMapped[size_t(k)])
                                             : (v | srcMapped[size_t(k)]);
            }
            out[i] = v;
        }
    };

    // Names the source row held in srcRow. When stretching to three times the height, each source
    // row is read and converted once and used for three rows. INT32_MIN matches no row, as rows
    // below 0 are skipped.
    int lastSourceY = INT32_MIN;
    for (int row = area.top; row < area.bottom; ++row) {
        if (src) {
            int r0 = rows.start[size_t(row - area.top)];
            int r1 = shrinking ? rows.end[size_t(row - area.top)] : r0 + 1;
            if (r0 < 0 || r0 >= src->height) continue;
            r1 = std::min(r1, src->height);
            if (r0 != lastSourceY || r1 - r0 > 1) {
                sampleRow(r0, srcRow.data());
                for (int r = r0 + 1; r < r1; ++r) {
                    sampleRow(r, acc.data());
                    combine(mode, srcRow.data(), acc.data(), n);
                }
                // A row combined from several is not kept, as the next destination row may start
                // at the same source row and end at another.
                lastSourceY = r1 - r0 > 1 ? INT32_MIN : r0;
            }
        }
        ForClippedSpans(*job.clip, row, area.left, area.right, [&](int a, int b) {
            int off = a - area.left, count = b - a;
            // Columns whose source lies outside the source surface are left alone.
            if (src) {
                // The maps run in one direction, so invalid columns lie at the ends and trimming
                // both sides is enough. a moves along with off, which keeps source, destination
                // and pattern in step.
                while (count > 0 && !valid[size_t(off)]) {
                    ++off;
                    ++a;
                    --count;
                }
                while (count > 0 && !valid[size_t(off + count - 1)]) --count;
                if (count <= 0) return;
            }
            if (readsDest) SurfaceReadRow(dst, a, row, count, dstRow.data());
            bool useSkip = false;
            if (job.pattern) {
                InkRow(*job.pattern, a, row, count, patRow.data(), skip.data());
                useSkip = !job.pattern->skip.empty();
            }
            // RopRow writes its result into dstRow, so the old pixels are saved first and put back
            // where the pattern skips.
            std::vector<uint32_t> before;
            if (useSkip) before.assign(dstRow.begin(), dstRow.begin() + count);
            RopRow(job.table, dstRow.data(), src ? srcRow.data() + off : nullptr,
                   job.pattern ? patRow.data() : nullptr, count, mask);
            if (useSkip)
                for (int i = 0; i < count; ++i)
                    if (skip[size_t(i)]) dstRow[size_t(i)] = before[size_t(i)];
            SurfaceWriteRow(dst, a, row, count, dstRow.data());
        });
    }
    SurfaceTouched(dst);
}

} // namespace gdi

using namespace gdi;

namespace {

BOOL blitBetween(HDC destHandle, int x, int y, int w, int h, HDC sourceHandle, int xSrc, int ySrc,
                 int sw, int sh, DWORD rop, bool stretch) {
    Dc* dest = DcOf(destHandle);
    if (!dest) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The operation decides what is needed: one that does not use a source ignores the source
    // handle, even a bad one.
    uint8_t table = Rop3Table(rop);
    Dc* source = nullptr;
    if (RopUsesSource(table)) {
        source = DcOf(sourceHandle);
        if (!source) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    Surface* to = DcSurface(*dest);
    if (!to) return FALSE;
    Surface* from = nullptr;
    if (source) {
        DcPrepare(*source);
        from = DcSurface(*source);
        if (!from) return FALSE;
    }
    // When the destination has nothing to prepare for drawing, the call still counts as done and
    // returns TRUE.
    if (!DcPrepare(*dest)) return TRUE;
    BlitJob job;
    job.dest = to;
    job.clip = &dest->effectiveClip;
    POINT p = DcToSurface(*dest, x, y);
    job.x = p.x;
    job.y = p.y;
    SIZE extent = DcExtentToSurface(*dest, x, y, w, h);
    job.width = extent.cx;
    job.height = extent.cy;
    job.table = table;
    job.stretchMode = dest->state.stretchMode;
    if (source) {
        POINT s = DcToSurface(*source, xSrc, ySrc);
        job.source = from;
        job.xSrc = s.x;
        job.ySrc = s.y;
        // BitBlt takes the source extent from the destination's, in surface pixels, so it does not
        // scale even if the two DCs map units differently. If 10 units are 20 pixels on the
        // destination, 20 source pixels are read.
        SIZE sourceExtent =
            stretch ? DcExtentToSurface(*source, xSrc, ySrc, sw, sh) : SIZE{job.width, job.height};
        job.srcWidth = sourceExtent.cx;
        job.srcHeight = sourceExtent.cy;
        job.map = SourceMapBetween(*source, *from, *dest, *to);
    }
    // job.pattern points at this, so it is declared outside the block to last until Blit returns.
    Ink ink;
    if (RopUsesPattern(table)) {
        ink = InkFromBrush(*dest, *to, nullptr, table);
        if (ink.none) return TRUE; // a null brush draws nothing
        job.pattern = &ink;
    }
    Blit(job);
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
            DWORD rop) {
    return blitBetween(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
    return blitBetween(dest, x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop,
                       true);
}

// There is no source DC to read, so an operation that uses a source is refused here. The zero
// source extents do no harm, as Blit looks at them just when the job has a source.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (RopUsesSource(Rop3Table(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return blitBetween(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false);
}
