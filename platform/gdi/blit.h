// The blit engine behind BitBlt, StretchBlt, PatBlt and the DIB calls: rows of a source surface,
// mapped to the destination's device values, combined with a pattern by a raster operation.
#pragma once

#include <vector>

#include "platform/gdi/raster.h"

namespace gdi {

// How source values become destination values.
struct SourceMap {
    enum Kind { Raw, Lookup, ToNearest, ToMonoByKey } kind = Raw;
    std::vector<uint32_t> lookup; // Lookup: by source value (indexed sources)
    uint32_t key = 0;             // ToMonoByKey: source value that becomes 1
    const Surface* from = nullptr;
    const Surface* to = nullptr;
};

// The map of a blit between two DCs' surfaces: mono device bitmaps through the destination's
// text (0) and background (1) colours, colour to mono by the source DC's background colour,
// other pairs by colour.
SourceMap SourceMapBetween(Dc& source, const Surface& from, Dc& dest, const Surface& to);
// The map of a surface whose colour table says what its values are.
SourceMap SourceMapByColor(const Surface& from, const Surface& to);
// A lookup that gives every value itself is a raw map: the values stay as they are.
void SourceMapDropIdentity(SourceMap& map);
void SourceMapRow(const SourceMap& map, const uint32_t* in, uint32_t* out, int count);

struct BlitJob {
    Surface* dest = nullptr;
    const Region* clip = nullptr;            // surface coordinates
    int x = 0, y = 0, width = 0, height = 0; // destination, surface coordinates; negative mirrors
    const Surface* source = nullptr;         // null for pattern-only operations
    int xSrc = 0, ySrc = 0, srcWidth = 0, srcHeight = 0;
    SourceMap map;
    const Ink* pattern = nullptr;
    uint8_t table = 0xCC;
    int stretchMode = BLACKONWHITE;
};

void Blit(BlitJob& job);

// For each destination index, the source indices [start, end) it takes (end > start), mirrored
// when asked; the source extent is srcCount and the destination destCount.
struct AxisMap {
    std::vector<int> start, end;
};
AxisMap BlitMapAxis(int destFirst, int destCount, int destFrom, int destTo, int srcFirst,
                    int srcCount, bool mirror);

// A job's rectangles with the mirroring taken out of the extents, in surface coordinates, and
// the part of the destination that can change.
struct BlitGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    int xSrc = 0, ySrc = 0, srcWidth = 0, srcHeight = 0;
    bool mirrorX = false, mirrorY = false;
    RECT area{0, 0, 0, 0};
};

// Sends every blit and span through the general row engine, which defines what each raster
// operation gives; the fast paths are compared with it.
void BlitSetGeneralOnly(bool on);
bool BlitGeneralOnly();

} // namespace gdi
