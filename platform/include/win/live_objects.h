// Counts of the layer's live objects, for tests that check a run leaves nothing behind. A test
// takes the counts before and compares them after (the desktop window, stock objects and the
// program module exist from the start).
#pragma once

#include <cstddef>

namespace winlayer {

struct LiveObjects {
    size_t windows;
    size_t gdiObjects; // pens, brushes, bitmaps, fonts, palettes, regions
    size_t modules;
    size_t timers;
};

LiveObjects LiveObjectCounts();

} // namespace winlayer
