/*
 * Keeps 256 colours and the map that turns any RGB colour into the index of one of them.
 * DibPaletteInit sets the colours only; DibPaletteBuildInverse must succeed before a lookup, and
 * must be told to rebuild once the colours have changed. The global palette is filled during
 * static initialisation, and an exit handler frees its map.
 */
#include "image/dither_palette.h"

#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "image/inverse_table.h"

namespace {

DitherPalette globalPalette;

// Made before start-up, with the other static objects of the program.
const bool globalMade = (DibPaletteStaticInit(), true);

} // namespace

// The map pointer is cleared without being freed, so a palette that already has a map must go
// through DibPaletteDestroy first.
void DibPaletteInit(DitherPalette* palette, const LOGPALETTE* logical) {
    std::memset(palette->colours, 0, sizeof palette->colours);
    palette->inverse = nullptr;
    if (logical) {
        const int n = logical->palNumEntries < 256 ? logical->palNumEntries : 256;
        for (int i = 0; i < n; ++i) {
            const PALETTEENTRY& e = logical->palPalEntry[i];
            palette->colours[i] = uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
        }
        return;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        // Entry 37 has the bits 001 001 01, which give red 36, green 36 and blue 85, stored as
        // 0x242455.
        const uint32_t red = ((i >> 5) & 7) * 255 / 7, green = ((i >> 2) & 7) * 255 / 7,
                       blue = (i & 3) * 85;
        palette->colours[i] = red << 16 | green << 8 | blue;
    }
}

void DibPaletteDestroy(DitherPalette* palette) {
    if (palette->inverse) MemFree(palette->inverse);
    palette->inverse = nullptr;
}

int DibPaletteBuildInverse(DitherPalette* palette, int rebuild) {
    if (palette->inverse && !rebuild) return 1;
    uint8_t entries[256][3];
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = palette->colours[i];
        entries[i][0] = uint8_t(c >> 16), entries[i][1] = uint8_t(c >> 8),
        entries[i][2] = uint8_t(c);
    }
    if (!palette->inverse) palette->inverse = static_cast<uint8_t*>(MemAlloc(kInverseTableCells));
    if (!palette->inverse || !ConvBuildInverseTable(entries, 256, palette->inverse, nullptr)) {
        // A failed rebuild drops the earlier map too, so a half-written map is never left for
        // lookups.
        DibPaletteDestroy(palette);
        return 0;
    }
    return 1;
}

DitherPalette* DibPaletteGlobal() {
    (void)globalMade;
    return &globalPalette;
}

void DibPaletteStaticInit() {
    DibPaletteGlobalInit();
    DibPaletteRegisterExit();
}

void DibPaletteGlobalInit() {
    DibPaletteInit(&globalPalette, nullptr);
}

void DibPaletteGlobalExit() {
    DibPaletteDestroy(&globalPalette);
}

void DibPaletteRegisterExit() {
    std::atexit(DibPaletteGlobalExit);
}
