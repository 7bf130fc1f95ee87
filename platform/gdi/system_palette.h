// The system palette: 256 entries, the 20 static colours at 0-9 and 246-255, the rest filled by
// realizing logical palettes. 8-bit device surfaces (the 8-bit screen and bitmaps compatible with
// it) hold indices into it.
#pragma once

#include <cstdint>

#include "win/gdi.h"

namespace gdi {

constexpr int kSystemPaletteSize = 256;
constexpr int kStaticColors = 20;

// The current colours as 0x00RRGGBB.
const uint32_t* SystemPaletteRgb();
const PALETTEENTRY* SystemPaletteEntries();
// Nearest index to an 0x00RRGGBB colour, among the static colours only or all entries.
int SystemPaletteNearest(uint32_t rgb, bool staticOnly);
// Puts the system palette back to its start state (static colours, black free slots).
void SystemPaletteReset();
// Sets one free slot's colour (realization, animation).
void SystemPaletteSetEntry(int index, const PALETTEENTRY& entry);
// Slot ownership for realization: owner 0 is free, -1 static.
int SystemPaletteOwner(int index);
void SystemPaletteSetOwner(int index, int owner);

} // namespace gdi
