// Frame palettes and the nearest-colour search.
#include "image/palette.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "image/frame.h"
#include "win/gdi.h"

namespace {

// Keeps loops and copies inside the 256 entries whatever count holds.
int CountOf(const FramePalette* palette) {
    return std::clamp(palette->count, 0, 256);
}

PALETTEENTRY Entry(int r, int g, int b) {
    return PALETTEENTRY{BYTE(r), BYTE(g), BYTE(b), PC_RESERVED};
}

} // namespace

FramePalette* PalCreateEmpty() {
    auto* palette = static_cast<FramePalette*>(MemAlloc(sizeof(FramePalette)));
    if (!palette) return nullptr;
    std::memset(palette, 0, sizeof *palette);
    // A zero here would make the zeroed lastColour pass for a cached black at index 0 as soon as
    // count is set.
    palette->lastIndex = -1;
    return palette;
}

FramePalette* PalCreate332() {
    FramePalette* palette = PalCreateEmpty();
    if (!palette) return nullptr;
    palette->count = 256;
    for (int i = 0; i < 256; ++i) {
        // Scales 0..7 to 0..255, rounding down: index 182 is 101 101 10 in bits, giving 182, 182,
        // 170.
        palette->entries[i][0] = uint8_t(((i >> 5) & 7) * 255 / 7);
        palette->entries[i][1] = uint8_t(((i >> 2) & 7) * 255 / 7);
        palette->entries[i][2] = uint8_t((i & 3) * 85);
    }
    return palette;
}

void PalFree(FramePalette* palette) {
    MemFree(palette);
}

int PalCopyToFrame(ImageFrame* frame, const FramePalette* palette) {
    if (!frame || !palette) return 0;
    if (!frame->palette) frame->palette = PalCreateEmpty();
    FramePalette* own = frame->palette;
    if (!own) return 0;
    // Copying a palette onto itself skips the entries but still resets the cache below.
    if (own != palette) {
        own->count = CountOf(palette);
        std::memcpy(own->entries, palette->entries, size_t(own->count) * 3);
    }
    // Replaces a cached result of the old entries with a pair that holds for the new ones: entry 0
    // is the first match for its own colour. With count 0 the search ignores it.
    std::memcpy(own->lastColour, own->entries[0], 3);
    own->lastIndex = 0;
    return 1;
}

int PalNearestIndex(FramePalette* palette, const uint8_t* rgb) {
    if (!palette) return 0;
    const int count = CountOf(palette);
    // Answers repeated colours without a search. Code that changes entries directly must also
    // reset lastIndex, or the old index can come back.
    if (palette->lastIndex >= 0 && palette->lastIndex < count &&
        std::memcmp(palette->lastColour, rgb, 3) == 0)
        return palette->lastIndex;
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = palette->entries[i];
        const int dr = e[0] - rgb[0], dg = e[1] - rgb[1], db = e[2] - rgb[2];
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the first of equal entries win. Distances reach at most 3 x
        // 255 x 255 = 195,075, so the first entry always replaces the starting value.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    std::memcpy(palette->lastColour, rgb, 3);
    palette->lastIndex = best;
    return best;
}

int PalEqual(const FramePalette* a, const FramePalette* b) {
    if (a == b) return 1;
    // Compares the counts as stored; the clamp below only limits the bytes read. The lookup cache
    // plays no part.
    if (!a || !b || a->count != b->count) return 0;
    return std::memcmp(a->entries, b->entries, size_t(CountOf(a)) * 3) == 0;
}

// The display palette's entries: blacks, two gray ramps and a 6x6x6 colour cube, every entry
// reserved for palette animation.
void PalFillDisplayEntries(PALETTEENTRY* entries) {
    // Entries 0, 1, 234 and 235 keep this black, as the loops below don't reach them.
    for (int i = 0; i < kDisplayPaletteSize; ++i) entries[i] = Entry(0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        entries[2 + i] = Entry(16 * i, 16 * i, 16 * i);
        entries[226 + i] = Entry(128 + 16 * i, 128 + 16 * i, 128 + 16 * i);
    }
    // Red 1, green 2, blue 3 lands at 10 + 36 + 12 + 3 = 61 as (51, 102, 153).
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries[10 + 36 * r + 6 * g + b] = Entry(51 * r, 51 * g, 51 * b);
}
