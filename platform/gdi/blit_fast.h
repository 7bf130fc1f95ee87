// The blit engine's fast paths: the cases the program draws most, done on row bytes. Each is
// taken only where it gives byte for byte what the general row engine gives: same-depth copies
// and raster operations without a pattern or with a solid one, indexed and mono sources through
// a table of packed pixels, unmirrored stretches between surfaces of one depth, and solid spans.
#pragma once

#include "platform/gdi/blit.h"

namespace gdi {

// Draws the job when a fast path covers it; false (nothing drawn) when the general engine must.
bool BlitFast(const BlitJob& job, const BlitGeometry& geometry);
// Puts a solid ink on the spans [x0, x1) of rows [y0, y1), clipped; false (nothing drawn) when
// the general engine must.
bool InkRowsFast(Surface& surface, const Region& clip, const Ink& ink, int y0, int y1, int x0,
                 int x1);

} // namespace gdi
