// GDI object records behind the handles: pens, brushes, fonts, palettes, bitmaps, regions.
#pragma once

#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "win/gdi.h"

namespace gdi {

struct GdiObject {
    DWORD type = 0;             // OBJ_PEN, OBJ_BRUSH, OBJ_PAL, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
    bool stock = false;         // never deleted
    int selections = 0;         // DCs that have it selected
    bool deletePending = false; // DeleteObject while selected: goes with its last deselection
    virtual ~GdiObject() = default;
};

struct PenObject : GdiObject {
    LOGPEN pen{};
};

struct BrushObject : GdiObject {
    LOGBRUSH brush{};
    Surface pattern;          // BS_PATTERN and BS_HATCHED: a copy of the bitmap (hatches 8x8 mono)
    bool monoPattern = false; // 0 bits take the text colour, 1 bits the background colour
};

struct FontObject : GdiObject {
    LOGFONT logFont{};
    FontFace face;
};

struct PaletteObject : GdiObject {
    std::vector<PALETTEENTRY> entries;
    std::vector<int> systemIndex; // system palette slot of each entry while realized
    int id = 0;                   // owner id of the slots it holds
    bool realized = false;
    bool dirty = false; // entries changed since it was realized
    unsigned epoch = 0; // foreground realization it was made under
};

// True while the palette's systemIndex still names its slots (no other palette has taken the
// foreground since it was realized).
bool PaletteIsMapped(const PaletteObject& palette);

// Gives the system palette slots a palette holds back to the free pool.
void PaletteReleaseSlots(PaletteObject& palette);

struct BitmapObject : GdiObject {
    Surface surface;
    HDC selectedInto = nullptr;
    bool dibSection = false;
    BITMAPINFOHEADER dibHeader{}; // DIB sections: the header they were made from
};

struct RegionObject : GdiObject {
    Region region;
};

GdiObject* AnyObjectOf(HGDIOBJ handle);
HGDIOBJ ObjectRegister(GdiObject* object); // takes ownership; null (and frees it) on failure
void ObjectSelected(HGDIOBJ handle);
void ObjectDeselected(HGDIOBJ handle);

PenObject* PenOf(HGDIOBJ h);
BrushObject* BrushOf(HGDIOBJ h);
FontObject* FontOf(HGDIOBJ h);
PaletteObject* PaletteOf(HGDIOBJ h);
BitmapObject* BitmapOf(HGDIOBJ h);
RegionObject* RegionOf(HGDIOBJ h);

// The 1x1 monochrome bitmap of a new memory DC.
HBITMAP StockBitmap();

} // namespace gdi
