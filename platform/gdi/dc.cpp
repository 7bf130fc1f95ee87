// Device contexts: creation, state, object selection, saving and restoring, window DCs.
#include "platform/gdi/dc.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "internal/screen.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/screen_surface.h"
#include "platform/gdi/system_palette.h"
#include "win/errors.h"
#include "win/handles.h"

namespace gdi {
namespace {

using winlayer::HandleKind;

// Window DCs learn their position and visible area through these callbacks. DcPrepare tests both
// the flag and each function pointer before a call, so a provider may leave either callback null.
winlayer::WindowGeometryProvider g_provider{};
bool g_haveProvider = false;

// Counts one selection for the objects of one state. Each DcState that lives on, current or saved,
// needs its own hold and later one release, or the selection counts drift and deferred deletion
// goes wrong.
void hold(const DcState& s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap, s.palette}) ObjectSelected(h);
}

void release(const DcState& s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap, s.palette}) {
        // The owner mark goes while the count is still 1, before ObjectDeselected, since that call
        // may carry out a deferred deletion and b could then be gone. A bitmap held by both the
        // current and a saved state has a count of 2, so it stays marked until the last of them
        // lets go.
        if (BitmapObject* b = BitmapOf(h); b && b->selections == 1) b->selectedInto = nullptr;
        ObjectDeselected(h);
    }
}

// Takes ownership of dc: when no handle can be had, the printer job and the DC are freed here, and
// callers just pass the null on. The stock objects are put in place first but held only once the
// handle exists, so the failure path has no selections to undo.
HDC makeDc(Dc* dc) {
    dc->state.pen = GetStockObject(BLACK_PEN);
    dc->state.brush = GetStockObject(WHITE_BRUSH);
    dc->state.font = GetStockObject(SYSTEM_FONT);
    dc->state.palette = GetStockObject(DEFAULT_PALETTE);
    // A memory DC starts on the stock bitmap, so DcSurface has something to return before the
    // program selects its own.
    if (dc->memory) dc->state.bitmap = StockBitmap();
    uint32_t value = winlayer::HandleNew(HandleKind::Dc, dc);
    if (!value) {
        if (dc->printer) PrinterDestroy(dc->printer);
        delete dc;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    hold(dc->state);
    dc->handle = winlayer::HandleFromValue<HDC>(value);
    return dc->handle;
}

void destroyDc(Dc* dc) {
    if (dc->printer) PrinterDestroy(dc->printer);
    release(dc->state);
    // SaveDC took a separate hold for every pushed state, so each one is released as well as the
    // current state.
    for (const DcState& s : dc->saved) release(s);
    winlayer::HandleFree(winlayer::HandleValue(dc->handle));
    delete dc;
}

// Gives the address of the slot inside the state, so SelectObject can replace the handle in place.
// Null means the type has no slot, as for regions, which are handled through the clip instead.
HGDIOBJ* slotFor(DcState& s, DWORD type) {
    switch (type) {
    case OBJ_PEN: return &s.pen;
    case OBJ_BRUSH: return &s.brush;
    case OBJ_FONT: return &s.font;
    case OBJ_BITMAP: return &s.bitmap;
    case OBJ_PAL: return &s.palette;
    default: return nullptr;
    }
}

} // namespace

Dc* DcOf(HDC dc) {
    return static_cast<Dc*>(winlayer::HandleGet(winlayer::HandleValue(dc), HandleKind::Dc));
}

// The order of the tests matters: whatever is neither a printer nor a memory DC draws on the
// shared screen surface, with or without a window. A memory DC's surface follows its selected
// bitmap and is null when that handle does not resolve.
Surface* DcSurface(Dc& dc) {
    if (dc.printer) return PrinterSurface(*dc.printer);
    if (dc.memory) {
        BitmapObject* b = BitmapOf(dc.state.bitmap);
        return b ? &b->surface : nullptr;
    }
    return &ScreenSurface();
}

// Only marks the cached clip stale; the next DcPrepare rebuilds it. Code that changes the paint
// clip, the clip region or the selected bitmap must call this, or drawing goes on with the old
// clip.
void DcClipChanged(Dc& dc) {
    dc.clipValid = false;
}

bool DcPrepare(Dc& dc) {
    Surface* surface = DcSurface(dc);
    if (!surface) return false;
    // Stays 0 without a provider. For a window DC, a serial that differs from the stored one
    // forces a rebuild, so moved or newly covered windows are noticed without anyone touching the
    // DC.
    uint32_t serial = g_haveProvider && g_provider.serial ? g_provider.serial() : 0;
    bool sameSurface = dc.clipSurface == surface && dc.clipWidth == surface->width &&
                       dc.clipHeight == surface->height;
    // The surface pointer and size are compared as well, because a memory DC may have another
    // bitmap by now and the screen may have changed size. DCs without a window skip the serial, as
    // nothing in their clip depends on window geometry.
    if (dc.clipValid && sameSurface && (!dc.window || serial == dc.geometrySerial))
        return !dc.effectiveClip.rects.empty();
    // Starting from the whole surface and then only intersecting keeps the final clip inside the
    // pixel storage, whatever rectangles the provider or the program supplies.
    Region visible = RegionFromRect(RECT{0, 0, surface->width, surface->height});
    dc.origin = POINT{0, 0};
    if (dc.window) {
        winlayer::WindowDcGeometry geometry;
        if (!g_haveProvider || !g_provider.geometry ||
            !g_provider.geometry(dc.window, dc.wholeWindow, geometry)) {
            // A window without geometry gets an empty region, so the function returns false and
            // nothing is drawn at a wrong place.
            visible.rects.clear();
        } else {
            dc.origin = geometry.origin;
            Region shown = RegionFromRects(geometry.visible.data(), int(geometry.visible.size()));
            visible = RegionCombine(visible, shown, RGN_AND);
        }
    }
    if (dc.hasPaintClip) {
        // These rectangles are already in screen coordinates, which are the surface coordinates of
        // a window DC, so they are not shifted by the origin.
        Region paint = RegionFromRects(dc.paintClip.data(), int(dc.paintClip.size()));
        visible = RegionCombine(visible, paint, RGN_AND);
    }
    if (dc.state.hasClip) {
        // The stored clip is relative to the DC, so a copy is shifted and the original stays valid
        // when the window moves. With origin (100, 50), a clip of (10, 10, 20, 20) becomes (110,
        // 60, 120, 70).
        Region clip = dc.state.clip;
        RegionOffset(clip, dc.origin.x, dc.origin.y);
        visible = RegionCombine(visible, clip, RGN_AND);
    }
    dc.effectiveClip = std::move(visible);
    dc.geometrySerial = serial;
    dc.clipValid = true;
    dc.clipSurface = surface;
    dc.clipWidth = surface->width;
    dc.clipHeight = surface->height;
    return !dc.effectiveClip.rects.empty();
}

// The top byte of the COLORREF picks the meaning: 1 is an index into the selected palette, 2 asks
// for the nearest entry of that palette, and other values are treated as plain RGB. The result is
// a pixel value for the given surface, not a colour.
uint32_t DcColorValue(Dc& dc, const Surface& surface, COLORREF color) {
    uint32_t kind = color >> 24;
    uint32_t rgb = RgbFromColorRef(color & 0xFFFFFF);
    PaletteObject* palette = PaletteOf(dc.state.palette);
    if (kind == 1) {
        uint32_t index = color & 0xFFFF;
        // An index past the end falls back to entry 0. With no palette, or an empty one, the low
        // 24 bits are used as a colour instead.
        if (!palette || index >= palette->entries.size()) index = 0;
        if (palette && index < palette->entries.size()) {
            // A mapped palette already knows the system slot of each entry, so the slot is
            // returned directly. A search by colour could land on another slot that holds the same
            // colour.
            if (surface.systemIndexed && PaletteIsMapped(*palette))
                return uint32_t(palette->systemIndex[index]);
            rgb = RgbFromEntry(palette->entries[index]);
        }
    }
    if (surface.bitsPerPixel > 8) return rgb;
    if (!surface.systemIndexed) return SurfaceValueOfRgb(surface, rgb);
    // The match is made in two steps: first the nearest logical entry, then the slot of that
    // entry. Searching the system palette at once could pick a colour that the selected palette
    // does not contain.
    if (kind == 2 && palette && !palette->entries.empty()) {
        std::vector<uint32_t> colors(palette->entries.size());
        for (size_t i = 0; i < colors.size(); ++i) colors[i] = RgbFromEntry(palette->entries[i]);
        int k = NearestRgbIndex(colors.data(), int(colors.size()), rgb);
        if (PaletteIsMapped(*palette)) return uint32_t(palette->systemIndex[size_t(k)]);
        return uint32_t(SystemPaletteNearest(colors[size_t(k)], false));
    }
    if (kind == 1) return uint32_t(SystemPaletteNearest(rgb, false));
    return uint32_t(SystemPaletteNearest(rgb, true));
}

COLORREF DcColorOfValue(const Surface& surface, uint32_t value) {
    return ColorRefFromRgb(SurfaceRgbOfValue(surface, value));
}

} // namespace gdi

using namespace gdi;

namespace winlayer {

HDC GdiCreateWindowDC(HWND window, bool wholeWindow) {
    auto* dc = new Dc;
    dc->window = window;
    dc->wholeWindow = wholeWindow;
    return makeDc(dc);
}

// Memory DCs are ignored here, just as DeleteDC refuses DCs that belong to a window, so each kind
// is destroyed through its own call.
void GdiDeleteWindowDC(HDC handle) {
    Dc* dc = DcOf(handle);
    if (dc && !dc->memory) destroyDc(dc);
}

HWND GdiWindowOfDC(HDC handle) {
    Dc* dc = DcOf(handle);
    return dc ? dc->window : nullptr;
}

void GdiSetPaintClip(HDC handle, const RECT* screenRects, int count) {
    Dc* dc = DcOf(handle);
    if (!dc) return;
    // A null pointer removes the paint clip, while a non-null one with a count of 0 sets an empty
    // clip that blocks all drawing. The rectangles are copied, so the caller may free its array.
    dc->hasPaintClip = screenRects != nullptr;
    dc->paintClip.assign(screenRects, screenRects + (screenRects && count > 0 ? count : 0));
    DcClipChanged(*dc);
}

void GdiSetWindowGeometryProvider(const WindowGeometryProvider* provider) {
    g_haveProvider = provider != nullptr;
    // The structure is copied, so the caller's own need not stay alive; the functions it points to
    // must.
    g_provider = provider ? *provider : WindowGeometryProvider{};
}

} // namespace winlayer

// The given DC is only checked for validity; none of its settings are copied. Null is accepted,
// and the new DC begins with the defaults and the stock bitmap.
HDC CreateCompatibleDC(HDC dc) {
    if (dc && !DcOf(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* made = new Dc;
    made->memory = true;
    return makeDc(made);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void* devMode) {
    // The driver name decides and the device name stands in when it is null. Names other than the
    // two display names, and the case where both are null, go to PrinterCreate.
    const char* name = driver ? driver : device;
    bool display =
        name && (strcasecmp(name, "DISPLAY") == 0 || strcasecmp(name, "\\\\.\\DISPLAY1") == 0);
    if (!display) {
        PrinterJob* job = PrinterCreate(device, devMode);
        if (!job) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto* dc = new Dc;
        // From here the DC owns the job: makeDc destroys it on failure and destroyDc at the end.
        dc->printer = job;
        return makeDc(dc);
    }
    return makeDc(new Dc);
}

BOOL DeleteDC(HDC handle) {
    Dc* dc = DcOf(handle);
    if (!dc || dc->window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    destroyDc(dc);
    return TRUE;
}

// The return value is the new depth, counted from 1, and is the number RestoreDC accepts. The
// pushed copy gets its own hold, so an object stays alive after the program selects another one.
int SaveDC(HDC handle) {
    Dc* dc = DcOf(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    hold(dc->state);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    int depth = int(dc->saved.size());
    // Negative values count back from the top: at depth 3, -1 gives 3 and -3 gives 1. Zero fails
    // the range test below, and a rejected call changes nothing.
    int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth) return FALSE;
    // Levels above the target are dropped for good. Restoring level 1 at depth 3 releases levels 3
    // and 2, then uses up level 1 and leaves the stack empty.
    while (int(dc->saved.size()) > target) {
        release(dc->saved.back());
        dc->saved.pop_back();
    }
    // A saved state holds its objects (deleting them is deferred), so they are all still alive.
    release(dc->state);
    // No hold is needed here: the selections counted for the saved entry pass to the current state
    // when the entry is popped.
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    // The restored state may carry another clip region or another bitmap, and both feed the cached
    // clip.
    DcClipChanged(*dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Dc* dc = DcOf(handle);
    GdiObject* o = AnyObjectOf(object);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (o->type == OBJ_REGION) {
        // For a region the result is the code from SelectClipRgn dressed as a handle, not a
        // previous object, so it must not be selected back.
        int result = SelectClipRgn(handle, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    if (o->type == OBJ_PAL) return nullptr; // palettes go through SelectPalette
    HGDIOBJ* slot = slotFor(dc->state, o->type);
    if (!slot) return nullptr;
    if (o->type == OBJ_BITMAP) {
        auto* bitmap = static_cast<BitmapObject*>(o);
        if (!dc->memory) return nullptr;
        // A bitmap can be in one DC at a time, so two DCs cannot hold it together. Selecting it
        // again into the same DC is allowed, for instance when a saved state still holds it. The
        // stock bitmap is shared and carries no owner.
        if (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != handle)
            return nullptr;
        if (!bitmap->stock) bitmap->selectedInto = handle;
        DcClipChanged(*dc);
    }
    HGDIOBJ previous = *slot;
    // Selecting the current object again must not touch the counts, or its selection would be
    // counted twice and released once.
    if (previous == object) return previous;
    ObjectSelected(object);
    *slot = object;
    // Same order as in release: the mark is cleared on the last selection and before the deselect.
    // If a saved state still holds the old bitmap, its count is above 1 and it stays reserved for
    // this DC.
    if (BitmapObject* b = BitmapOf(previous); b && b->selections == 1) b->selectedInto = nullptr;
    ObjectDeselected(previous);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    Dc* dc = DcOf(handle);
    if (!dc) return nullptr;
    HGDIOBJ* slot = slotFor(dc->state, type);
    return slot ? *slot : nullptr;
}

int GetDeviceCaps(HDC handle, int index) {
    Dc* dc = DcOf(handle);
    if (!dc) return 0;
    if (dc->printer) return PrinterDeviceCaps(*dc->printer, index);
    const winlayer::ScreenFormat& f = winlayer::ScreenGetFormat();
    bool palette = f.bitsPerPixel == 8;
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at the 96 dots per inch reported below: 1920 pixels give 1920 * 254 / 960 = 508
    // mm, which is 20 inches.
    case HORZSIZE: return f.width * 254 / 960;
    case VERTSIZE: return f.height * 254 / 960;
    case HORZRES: return f.width;
    case VERTRES: return f.height;
    case BITSPIXEL: return f.bitsPerPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return palette ? kStaticColors : -1;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return TC_OP_CHARACTER | TC_UA_ABLE | TC_RA_ABLE;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
               RC_STRETCHBLT | RC_STRETCHDIB | RC_FLOODFILL | (palette ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the two aspect values: the square root of 36 * 36 + 36 * 36 is about 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return palette ? kSystemPaletteSize : 0;
    case NUMRESERVED: return palette ? kStaticColors : 0;
    case COLORRES: return palette ? 18 : 24;
    default: return 0;
    }
}

// Setters made by this macro accept any value and return the old one; `fail` reports a bad handle
// from both functions. Colours are stored undecoded, palette flags included, so DcColorValue
// interprets them against the palette selected at drawing time.
#define DC_FIELD_SETTER(Setter, Getter, Type, field, fail)                                         \
    Type Setter(HDC handle, Type value) {                                                          \
        Dc* dc = DcOf(handle);                                                                     \
        if (!dc) return fail;                                                                      \
        Type previous = dc->state.field;                                                           \
        dc->state.field = value;                                                                   \
        return previous;                                                                           \
    }                                                                                              \
    Type Getter(HDC handle) {                                                                      \
        Dc* dc = DcOf(handle);                                                                     \
        return dc ? dc->state.field : fail;                                                        \
    }

DC_FIELD_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
DC_FIELD_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
DC_FIELD_SETTER(SetTextAlign, GetTextAlign, UINT, textAlign, GDI_ERROR)
#undef DC_FIELD_SETTER

#define DC_MODE_SETTER(Setter, Getter, field, low, high)                                           \
    int Setter(HDC handle, int value) {                                                            \
        Dc* dc = DcOf(handle);                                                                     \
        if (!dc || value < low || value > high) return 0;                                          \
        int previous = dc->state.field;                                                            \
        dc->state.field = value;                                                                   \
        return previous;                                                                           \
    }                                                                                              \
    int Getter(HDC handle) {                                                                       \
        Dc* dc = DcOf(handle);                                                                     \
        return dc ? dc->state.field : 0;                                                           \
    }

DC_MODE_SETTER(SetBkMode, GetBkMode, bkMode, TRANSPARENT, OPAQUE)
DC_MODE_SETTER(SetROP2, GetROP2, rop2, R2_BLACK, R2_WHITE)
DC_MODE_SETTER(SetStretchBltMode, GetStretchBltMode, stretchMode, BLACKONWHITE, HALFTONE)
DC_MODE_SETTER(SetPolyFillMode, GetPolyFillMode, polyFillMode, ALTERNATE, WINDING)
// Only MM_TEXT is drawn; other mapping modes are refused rather than ignored.
DC_MODE_SETTER(SetMapMode, GetMapMode, mapMode, MM_TEXT, MM_TEXT)
#undef DC_MODE_SETTER

namespace {

// The member pointer lets one body serve the brush, viewport and window origins. The old value is
// reported before the change, and `previous` may be null. The cached clip stays valid, because it
// is kept in surface coordinates and these origins are applied later, in DcToSurface.
BOOL setPoint(HDC handle, POINT DcState::*field, int x, int y, bool relative, LPPOINT previous) {
    Dc* dc = DcOf(handle);
    if (!dc) return FALSE;
    POINT& p = dc->state.*field;
    if (previous) *previous = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL getPoint(HDC handle, POINT DcState::*field, LPPOINT out) {
    Dc* dc = DcOf(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

} // namespace

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return setPoint(dc, &DcState::brushOrg, x, y, false, previous);
}
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin) {
    return getPoint(dc, &DcState::brushOrg, origin);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return setPoint(dc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    return getPoint(dc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    return setPoint(dc, &DcState::viewportOrg, dx, dy, true, previous);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return setPoint(dc, &DcState::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) {
    return getPoint(dc, &DcState::windowOrg, origin);
}
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) {
    return getPoint(dc, &DcState::position, position);
}

// With MM_TEXT there is no scaling, just a shift: window origin 10 and viewport origin 50 turn x =
// 30 into 70. The DC's surface origin is left out, so results are relative to the DC, unlike those
// of DcToSurface. Null points pass when the count is not positive.
BOOL LPtoDP(HDC handle, LPPOINT points, int count) {
    Dc* dc = DcOf(handle);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += dc->state.viewportOrg.x - dc->state.windowOrg.x;
        points[i].y += dc->state.viewportOrg.y - dc->state.windowOrg.y;
    }
    return TRUE;
}

// The exact inverse of LPtoDP: with the same origins, 70 goes back to 30.
BOOL DPtoLP(HDC handle, LPPOINT points, int count) {
    Dc* dc = DcOf(handle);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x -= dc->state.viewportOrg.x - dc->state.windowOrg.x;
        points[i].y -= dc->state.viewportOrg.y - dc->state.windowOrg.y;
    }
    return TRUE;
}
