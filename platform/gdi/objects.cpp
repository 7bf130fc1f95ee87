// GDI object handles: registration, stock objects, GetObject, DeleteObject.
#include "platform/gdi/objects.h"

#include "platform/gdi/dc.h"
#include <algorithm>
#include <cstring>

#include "platform/gdi/system_palette.h"
#include "win/errors.h"
#include "win/handles.h"

namespace gdi {
namespace {

using winlayer::HandleKind;

// Gives GDI objects their handles, their lifetime and their answers to queries. ObjectRegister
// takes an object over and ties it to a handle; AnyObjectOf turns the handle back into the object,
// and the typed lookups also test its type tag. Selecting and deselecting moves a count in the
// object: DeleteObject destroys an unselected object at once and marks a selected one, which
// ObjectDeselected destroys when the count reaches 0. Stock objects are built together on first
// use and outlast every DeleteObject.
void destroy(HGDIOBJ handle, GdiObject* object) {
    // The slots must go back while the palette's id can still be read; otherwise the system
    // palette would keep an owner that no longer exists.
    if (auto* palette = dynamic_cast<PaletteObject*>(object)) PaletteReleaseSlots(*palette);
    // The handle goes before the object, so that it cannot be looked up while it points at freed
    // memory.
    winlayer::HandleFree(winlayer::HandleValue(handle));
    delete object;
}

HGDIOBJ makeStockPen(int style, COLORREF color) {
    auto* p = new PenObject;
    p->type = OBJ_PEN;
    p->stock = true;
    // The pen's width is the x of the POINT: 0 for PS_NULL, 1 for the other styles.
    p->pen = LOGPEN{UINT(style), POINT{style == PS_NULL ? 0 : 1, 0}, color};
    return ObjectRegister(p);
}

HGDIOBJ makeStockBrush(int style, COLORREF color) {
    auto* b = new BrushObject;
    b->type = OBJ_BRUSH;
    b->stock = true;
    b->brush = LOGBRUSH{UINT(style), color, 0};
    return ObjectRegister(b);
}

HGDIOBJ makeStockFont(const char* face, int height, int pitch) {
    auto* f = new FontObject;
    f->type = OBJ_FONT;
    f->stock = true;
    f->logFont.lfHeight = height;
    f->logFont.lfWeight = FW_NORMAL;
    f->logFont.lfPitchAndFamily = BYTE(pitch);
    // Copies at most LF_FACESIZE - 1 characters; logFont starts zeroed, so the last one stays the
    // terminator even for a name that fills the field.
    std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
    // The face is chosen from logFont, so this comes after its height, weight, pitch and name are
    // set.
    f->face = FontFaceFor(f->logFont);
    return ObjectRegister(f);
}

HGDIOBJ makeDefaultPalette() {
    auto* p = new PaletteObject;
    p->type = OBJ_PAL;
    p->stock = true;
    const PALETTEENTRY* system = SystemPaletteEntries();
    for (int i = 0; i < kStaticColors; ++i) {
        // The first ten entries map to the first ten slots, the rest to the end of the system
        // palette. With 20 static colours in 256 slots, entry 9 takes slot 9, entry 10 takes 256 -
        // 20 + 10 = 246 and entry 19 takes 255.
        int index = i < 10 ? i : kSystemPaletteSize - kStaticColors + i;
        p->entries.push_back(system[index]);
        p->systemIndex.push_back(index);
    }
    // Set here because RealizePalette returns early for this palette; PaletteIsMapped then accepts
    // it under any epoch, as it is stock.
    p->realized = true;
    return ObjectRegister(p);
}

HGDIOBJ makeStockBitmap() {
    auto* b = new BitmapObject;
    b->type = OBJ_BITMAP;
    b->stock = true;
    b->surface.mono = true;
    SurfaceAllocate(b->surface, 1, 1, 1);
    // Bit 0 is black and bit 1 is white.
    b->surface.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return ObjectRegister(b);
}

struct Stock {
    HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
    HGDIOBJ bitmap = nullptr;
};

// Built by the first call and kept in a static pointer that is not freed, so stock handles stay
// valid until the process ends. An index that gets no object here stays null, and GetStockObject
// returns that null.
Stock& stock() {
    static Stock* s = [] {
        auto* made = new Stock;
        HGDIOBJ* o = made->objects;
        o[WHITE_BRUSH] = makeStockBrush(BS_SOLID, RGB(255, 255, 255));
        o[LTGRAY_BRUSH] = makeStockBrush(BS_SOLID, RGB(192, 192, 192));
        o[GRAY_BRUSH] = makeStockBrush(BS_SOLID, RGB(128, 128, 128));
        o[DKGRAY_BRUSH] = makeStockBrush(BS_SOLID, RGB(64, 64, 64));
        o[BLACK_BRUSH] = makeStockBrush(BS_SOLID, RGB(0, 0, 0));
        o[NULL_BRUSH] = makeStockBrush(BS_NULL, 0);
        o[WHITE_PEN] = makeStockPen(PS_SOLID, RGB(255, 255, 255));
        o[BLACK_PEN] = makeStockPen(PS_SOLID, RGB(0, 0, 0));
        o[NULL_PEN] = makeStockPen(PS_NULL, 0);
        o[OEM_FIXED_FONT] = makeStockFont("Terminal", 12, FIXED_PITCH | FF_MODERN);
        o[ANSI_FIXED_FONT] = makeStockFont("Courier", 13, FIXED_PITCH | FF_MODERN);
        o[ANSI_VAR_FONT] = makeStockFont("MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS);
        o[SYSTEM_FONT] = makeStockFont("System", 16, VARIABLE_PITCH | FF_SWISS);
        o[DEVICE_DEFAULT_FONT] = makeStockFont("System", 16, VARIABLE_PITCH | FF_SWISS);
        o[DEFAULT_PALETTE] = makeDefaultPalette();
        o[SYSTEM_FIXED_FONT] = makeStockFont("Fixedsys", 15, FIXED_PITCH | FF_MODERN);
        o[DEFAULT_GUI_FONT] = makeStockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS);
        made->bitmap = makeStockBitmap();
        return made;
    }();
    return *s;
}

// The type tag is what makes the static_cast valid, so whoever creates an object must set the tag
// that matches its class. A dead handle and one of another type both give null, and no error code
// is set here.
template <typename T> T* typed(HGDIOBJ h, DWORD type) {
    GdiObject* o = AnyObjectOf(h);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}

// Without a buffer the result is the size needed. With one, a short buffer gets the start of the
// record: size 16 and bytes 8 copies and returns 8.
int copyOut(const void* record, int size, int bytes, void* buffer) {
    if (!buffer) return size;
    int n = std::min(size, bytes);
    if (n <= 0) return 0;
    std::memcpy(buffer, record, size_t(n));
    return n;
}

} // namespace

GdiObject* AnyObjectOf(HGDIOBJ handle) {
    return static_cast<GdiObject*>(
        winlayer::HandleGet(winlayer::HandleValue(handle), HandleKind::Gdi));
}

// After a failure the object is already freed, so a caller may only pass on the null and not touch
// its pointer again.
HGDIOBJ ObjectRegister(GdiObject* object) {
    uint32_t value = winlayer::HandleNew(HandleKind::Gdi, object);
    if (!value) {
        delete object;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return winlayer::HandleFromValue<HGDIOBJ>(value);
}

void ObjectSelected(HGDIOBJ handle) {
    if (GdiObject* o = AnyObjectOf(handle)) ++o->selections;
}

void ObjectDeselected(HGDIOBJ handle) {
    GdiObject* o = AnyObjectOf(handle);
    if (!o) return;
    if (o->selections > 0) --o->selections;
    // With two selections and a pending delete, the first deselection leaves 1 and keeps the
    // object, the second reaches 0 and destroys it. Callers must not use the object after this
    // call.
    if (o->selections == 0 && o->deletePending) destroy(handle, o);
}

PenObject* PenOf(HGDIOBJ h) {
    return typed<PenObject>(h, OBJ_PEN);
}
BrushObject* BrushOf(HGDIOBJ h) {
    return typed<BrushObject>(h, OBJ_BRUSH);
}
FontObject* FontOf(HGDIOBJ h) {
    return typed<FontObject>(h, OBJ_FONT);
}
PaletteObject* PaletteOf(HGDIOBJ h) {
    return typed<PaletteObject>(h, OBJ_PAL);
}
BitmapObject* BitmapOf(HGDIOBJ h) {
    return typed<BitmapObject>(h, OBJ_BITMAP);
}
RegionObject* RegionOf(HGDIOBJ h) {
    return typed<RegionObject>(h, OBJ_REGION);
}

HBITMAP StockBitmap() {
    return static_cast<HBITMAP>(stock().bitmap);
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    return stock().objects[index];
}

// A selected object is not destroyed at once: DeleteObject succeeds and the object goes when the
// last DC holding it lets it go, so no DC is left drawing with a freed object.
BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = AnyObjectOf(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested before the selection count, so a stock object never gets deletePending and its last
    // deselection cannot destroy it.
    if (o->stock) return TRUE;
    if (o->selections > 0) {
        o->deletePending = true;
        return TRUE;
    }
    destroy(object, o);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
    uint32_t value = winlayer::HandleValue(object);
    // DC handles are of another kind than GDI objects, so they are sorted out before AnyObjectOf,
    // which asks for the Gdi kind.
    if (winlayer::HandleKindOf(value) == winlayer::HandleKind::Dc) {
        Dc* dc = DcOf(static_cast<HDC>(object));
        return dc && dc->memory ? OBJ_MEMDC : OBJ_DC;
    }
    GdiObject* o = AnyObjectOf(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

int GetObject(HGDIOBJ object, int bytes, LPVOID buffer) {
    GdiObject* o = AnyObjectOf(object);
    // A null buffer asks for the size, whatever bytes is; a real buffer needs a positive bytes.
    if (!o || (buffer && bytes <= 0)) return 0;
    switch (o->type) {
    case OBJ_PEN: return copyOut(&static_cast<PenObject*>(o)->pen, sizeof(LOGPEN), bytes, buffer);
    case OBJ_BRUSH:
        return copyOut(&static_cast<BrushObject*>(o)->brush, sizeof(LOGBRUSH), bytes, buffer);
    case OBJ_FONT:
        return copyOut(&static_cast<FontObject*>(o)->logFont, sizeof(LOGFONT), bytes, buffer);
    case OBJ_PAL: {
        // For a palette the answer is just its entry count in a WORD; the entries themselves come
        // from GetPaletteEntries.
        WORD count = WORD(static_cast<PaletteObject*>(o)->entries.size());
        return copyOut(&count, sizeof(WORD), bytes, buffer);
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapObject*>(o);
        DIBSECTION ds{};
        const Surface& s = b->surface;
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = s.width;
        ds.dsBm.bmHeight = s.height;
        // Rows of a DIB section are padded to 4 bytes, those of other bitmaps to 2: three pixels
        // of 24 bits are 9 bytes, so 12 in the first case and 10 in the second.
        ds.dsBm.bmWidthBytes = RowBytes(s.width, s.bitsPerPixel, b->dibSection ? 4 : 2);
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = WORD(s.bitsPerPixel);
        if (b->dibSection) {
            // bmBits is the lowest address of the pixels. With a negative stride that is the last
            // row: height 3 and stride -8 give top - 16. For other bitmaps bmBits stays null.
            ds.dsBm.bmBits = s.stride < 0 ? s.top + ptrdiff_t(s.height - 1) * s.stride : s.top;
            ds.dsBmih = b->dibHeader;
            if (!buffer) return sizeof(BITMAP);
            // The caller's size picks the record: room for a DIBSECTION gets the whole of it, less
            // gets the BITMAP below. The size query above answers with BITMAP for both sorts of
            // bitmap.
            if (bytes >= int(sizeof(DIBSECTION)))
                return copyOut(&ds, sizeof(DIBSECTION), bytes, buffer);
        }
        // Unlike the other records, a BITMAP is not cut short: too small a buffer gets nothing and
        // the result is 0.
        if (buffer && bytes < int(sizeof(BITMAP))) return 0;
        return copyOut(&ds.dsBm, sizeof(BITMAP), bytes, buffer);
    }
    default: return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ object) {
    if (PaletteObject* p = PaletteOf(object)) {
        // Clearing the flag makes the next RealizePalette map the palette anew instead of
        // returning early. Slots it owns stay its own until then. Other kinds of object are left
        // as they are.
        p->realized = false;
        return TRUE;
    }
    return AnyObjectOf(object) ? TRUE : FALSE;
}
