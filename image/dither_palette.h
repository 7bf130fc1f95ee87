// A 256-colour palette for error diffusion into 8-bit DIBs, with its 32,768-cell inverse map
// (cell (B >> 3) << 10 | (G >> 3) << 5 | (R >> 3) holds a colour index), built on first use.
// One global instance holds the default 3-3-2 palette for the whole run.
#pragma once

#include <cstdint>

#include "win/gdi.h"

struct DitherPalette {
    uint32_t colours[256]; // 0x00RRGGBB: in memory blue, green, red, 0, an RGBQUAD table
    uint8_t* inverse;      // 32,768 cells, or null until built
};

// With a logical palette its entries (up to 256; the rest black) become the colours; without,
// the 3-3-2 palette: red ((i >> 5) & 7) x 255 / 7, green ((i >> 2) & 7) x 255 / 7, blue
// (i & 3) x 85. No inverse map.
void DibPaletteInit(DitherPalette* palette, const LOGPALETTE* logical);
void DibPaletteDestroy(DitherPalette* palette);
// Builds the map when there is none, or always with rebuild. 1, or 0 when out of memory.
int DibPaletteBuildInverse(DitherPalette* palette, int rebuild);
// The index the map gives a colour; the map must be built.
inline uint8_t DibPaletteLookup(const DitherPalette* palette, int r, int g, int b) {
    return palette->inverse[(b >> 3) << 10 | (g >> 3) << 5 | (r >> 3)];
}

// The global default palette, made by a static initialiser and destroyed by an exit handler.
DitherPalette* DibPaletteGlobal();
void DibPaletteStaticInit();
void DibPaletteGlobalInit();
void DibPaletteGlobalExit();
void DibPaletteRegisterExit();
