// The screen's 236-colour logical palette, made once and kept.
#include <cstddef>

#include "core/memory.h"
#include "image/palette.h"
#include "win/gdi.h"

namespace {

HPALETTE gDisplayPalette = nullptr;

} // namespace

HPALETTE PalCreateDisplayPalette() {
    PalDeleteDisplayPalette();
    const size_t bytes =
        offsetof(LOGPALETTE, palPalEntry) + kDisplayPaletteSize * sizeof(PALETTEENTRY);
    auto* logical = static_cast<LOGPALETTE*>(MemAlloc(bytes));
    if (!logical) return nullptr;
    logical->palVersion = 0x300;
    logical->palNumEntries = kDisplayPaletteSize;
    PalFillDisplayEntries(logical->palPalEntry);
    gDisplayPalette = CreatePalette(logical);
    MemFree(logical);
    return gDisplayPalette;
}

HPALETTE PalGetDisplayPalette() {
    return gDisplayPalette ? gDisplayPalette : PalCreateDisplayPalette();
}

void PalDeleteDisplayPalette() {
    if (gDisplayPalette) DeleteObject(gDisplayPalette);
    gDisplayPalette = nullptr;
}
