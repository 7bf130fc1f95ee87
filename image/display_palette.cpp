// The screen's 236-colour logical palette, made once and kept.
#include <cstddef>

#include "core/memory.h"
#include "image/palette.h"
#include "win/gdi.h"

namespace {

HPALETTE& DisplayPalette() {
    static HPALETTE palette = nullptr;
    return palette;
}

} // namespace

HPALETTE PalCreateDisplayPalette() {
    // Any earlier palette goes first, because the handle kept here is the only record of it and
    // the assignment below would overwrite it.
    PalDeleteDisplayPalette();
    const size_t bytes =
        offsetof(LOGPALETTE, palPalEntry) + kDisplayPaletteSize * sizeof(PALETTEENTRY);
    auto* logical = static_cast<LOGPALETTE*>(MemAlloc(bytes));
    if (!logical) return nullptr;
    logical->palVersion = 0x300;
    logical->palNumEntries = kDisplayPaletteSize;
    PalFillDisplayEntries(logical->palPalEntry);
    // CreatePalette copies the entries, so the block can be freed at once. A failure leaves null
    // in the handle, and the next PalGetDisplayPalette tries again.
    DisplayPalette() = CreatePalette(logical);
    MemFree(logical);
    return DisplayPalette();
}

HPALETTE PalGetDisplayPalette() {
    return DisplayPalette() ? DisplayPalette() : PalCreateDisplayPalette();
}

void PalDeleteDisplayPalette() {
    if (DisplayPalette()) DeleteObject(DisplayPalette());
    DisplayPalette() = nullptr;
}
