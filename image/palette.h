// Frame palettes: up to 256 RGB entries with a one-entry cache of the last nearest-colour lookup,
// the 3-3-2 palette, and the 236-colour logical palette of the screen.
#pragma once

#include <cstdint>

#include "win/types.h"

struct FramePalette {
    int32_t count;         // entries in use, 0..256
    uint8_t lastColour[3]; // R, G, B of the last colour looked up by PalNearestIndex
    int32_t lastIndex;     // the index found for it, -1 for none
    uint8_t entries[256][3];
};

// Count 0, all entries black, last index -1; null when out of memory.
FramePalette* PalCreateEmpty();
// 256 entries: R and G from 3 bits, B from 2 bits of the index.
FramePalette* PalCreate332();
void PalFree(FramePalette* palette);
// Index of the entry among the first count nearest to rgb (R, G, B) by squared distance, the
// first of equals winning; 0 for a null or empty palette.
int PalNearestIndex(FramePalette* palette, const uint8_t* rgb);
// 1 when both are the same pointer, or both have equal counts and equal entries in use.
int PalEqual(const FramePalette* a, const FramePalette* b);

// The screen's 236-colour logical palette: made (again) by PalCreateDisplayPalette, on first use
// by PalGetDisplayPalette, kept until PalDeleteDisplayPalette. Null when out of memory.
constexpr int kDisplayPaletteSize = 236;
struct PALETTEENTRY;
// Its entries: 0-1 black, 2-9 grays 0..112, 10-225 the cube (51r, 51g, 51b) at 10 + 36r + 6g + b,
// 226-233 grays 128..240, 234-235 black; every entry PC_RESERVED.
void PalFillDisplayEntries(PALETTEENTRY* entries);
HPALETTE PalCreateDisplayPalette();
HPALETTE PalGetDisplayPalette();
void PalDeleteDisplayPalette();
