// The system palette of 8-bit device surfaces.
#include "platform/gdi/system_palette.h"

#include "platform/gdi/surface.h"

namespace gdi {

void ScreenTouched(); // screen.cpp

namespace {

constexpr uint32_t kStaticRgb[kStaticColors] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
    0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
    0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

struct SystemPalette {
    PALETTEENTRY entries[kSystemPaletteSize];
    uint32_t rgb[kSystemPaletteSize];
    // A slot marked -1 is left alone by both setters below; reset gives every other slot 0.
    int owner[kSystemPaletteSize];
    bool ready = false;
};

SystemPalette& palette() {
    static SystemPalette p;
    // The flag is set before the reset because SystemPaletteReset calls palette() again; set
    // afterwards, that inner call would start another reset without end.
    if (!p.ready) {
        p.ready = true;
        SystemPaletteReset();
    }
    return p;
}

// The first ten static colours keep their number and the rest go to the top of the table: 10 gives
// 256 - 20 + 10 = 246, and 19 gives 255.
int staticIndex(int i) {
    return i < 10 ? i : kSystemPaletteSize - kStaticColors + i;
}

} // namespace

void SystemPaletteReset() {
    SystemPalette& p = palette();
    for (int i = 0; i < kSystemPaletteSize; ++i) {
        p.entries[i] = PALETTEENTRY{0, 0, 0, 0};
        p.rgb[i] = 0;
        p.owner[i] = 0;
    }
    for (int i = 0; i < kStaticColors; ++i) {
        int index = staticIndex(i);
        uint32_t c = kStaticRgb[i];
        p.entries[index] = PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0};
        p.rgb[index] = c;
        p.owner[index] = -1;
    }
}

const uint32_t* SystemPaletteRgb() {
    return palette().rgb;
}
const PALETTEENTRY* SystemPaletteEntries() {
    return palette().entries;
}

int SystemPaletteNearest(uint32_t rgb, bool staticOnly) {
    SystemPalette& p = palette();
    if (!staticOnly) return NearestRgbIndex(p.rgb, kSystemPaletteSize, rgb);
    // Free slots lie between the two static blocks, so the best of each block is found first and
    // the two are then compared. The upper search counts from slot 246, hence the offset.
    int low = NearestRgbIndex(p.rgb, 10, rgb);
    int high = kSystemPaletteSize - 10 + NearestRgbIndex(p.rgb + kSystemPaletteSize - 10, 10, rgb);
    uint32_t pair[2] = {p.rgb[low], p.rgb[high]};
    return NearestRgbIndex(pair, 2, rgb) == 0 ? low : high;
}

// Out-of-range indices and static slots are ignored. A change of peFlags alone is stored without
// touching the screen, since no pixel looks different.
void SystemPaletteSetEntry(int index, const PALETTEENTRY& entry) {
    SystemPalette& p = palette();
    if (index < 0 || index >= kSystemPaletteSize || p.owner[index] == -1) return;
    uint32_t rgb = RgbFromEntry(entry);
    p.entries[index] = PALETTEENTRY{entry.peRed, entry.peGreen, entry.peBlue, entry.peFlags};
    if (p.rgb[index] != rgb) {
        p.rgb[index] = rgb;
        ScreenTouched();
    }
}

int SystemPaletteOwner(int index) {
    return palette().owner[index];
}
void SystemPaletteSetOwner(int index, int owner) {
    SystemPalette& p = palette();
    if (p.owner[index] != -1) p.owner[index] = owner;
}

} // namespace gdi
