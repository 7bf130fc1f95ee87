// Logical palettes: creation, selection, realization into the system palette, animation.
#include <algorithm>
#include <cstring>

#include "internal/screen.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/system_palette.h"
#include "win/errors.h"

using namespace gdi;

namespace {

// Keeps logical palettes and maps their entries to slots of the one system palette. SelectPalette
// puts a palette into a DC, RealizePalette finds a slot for each entry and records it in
// systemIndex, and AnimatePalette writes new colours straight into slots the palette still owns.
// Owner ids tie slots to palettes, and an epoch, raised when a foreground realization remaps,
// tells which mappings still hold. SetPaletteEntries and ResizePalette only mark the palette
// dirty, so their changes reach the system palette at the next realization.
void (*g_paletteChanged)(HWND cause) = nullptr;
// Starts at 1 because owner 0 marks a free slot and a foreground id of 0 means that no palette
// holds the foreground.
int g_nextPaletteId = 1;
int g_foregroundId = 0;
unsigned g_epoch = 1;

bool isDefault(const PaletteObject* p) {
    return p == PaletteOf(GetStockObject(DEFAULT_PALETTE));
}

} // namespace

namespace gdi {

bool PaletteIsMapped(const PaletteObject& palette) {
    // Stock palettes are exempt from the epoch test: a foreground realization frees only slots
    // with an owner above 0.
    return palette.realized && (palette.stock || palette.epoch == g_epoch);
}

void PaletteReleaseSlots(PaletteObject& palette) {
    for (int i = 0; i < kSystemPaletteSize; ++i)
        if (SystemPaletteOwner(i) == palette.id) SystemPaletteSetOwner(i, 0);
    // Without this, RealizePalette could take the palette for the current foreground one although
    // its slots are gone.
    if (g_foregroundId == palette.id) g_foregroundId = 0;
    palette.realized = false;
}

} // namespace gdi

HPALETTE CreatePalette(const LOGPALETTE* logical) {
    if (!logical || logical->palVersion != 0x300 || logical->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* p = new PaletteObject;
    p->type = OBJ_PAL;
    p->id = g_nextPaletteId++;
    p->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
    // The zeros only keep systemIndex as long as entries; they name real slots once RealizePalette
    // has run and set realized.
    p->systemIndex.assign(p->entries.size(), 0);
    return static_cast<HPALETTE>(ObjectRegister(p));
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground) {
    Dc* dc = DcOf(handle);
    if (!dc || !PaletteOf(palette)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ previous = dc->state.palette;
    // Set before the early return, so that selecting the same palette again can still move the DC
    // between foreground and background.
    dc->state.paletteBackground = forceBackground != FALSE;
    if (previous == palette) return palette;
    // The new palette is counted and stored before the old one is let go, because ObjectDeselected
    // may destroy the old one and the DC must not name it by then.
    ObjectSelected(palette);
    dc->state.palette = palette;
    ObjectDeselected(previous);
    return static_cast<HPALETTE>(previous);
}

// Maps the DC's logical palette into the system palette. A foreground realization takes the
// free slots back from every other palette first. Entries with PC_RESERVED or PC_NOCOLLAPSE get
// slots of their own; others share an exact match where there is one. Returns the number of
// system palette slots newly taken.
UINT RealizePalette(HDC handle) {
    Dc* dc = DcOf(handle);
    if (!dc) return GDI_ERROR;
    PaletteObject* p = PaletteOf(dc->state.palette);
    if (!p) return GDI_ERROR;
    if (isDefault(p)) return 0;
    bool background = dc->state.paletteBackground;
    // A foreground palette that is still realized and has no changed entries keeps its slots; a
    // repeated call costs nothing and reports 0 new slots.
    if (!background && g_foregroundId == p->id && p->realized && !p->dirty) return 0;
    if (!background) {
        for (int i = 0; i < kSystemPaletteSize; ++i)
            if (SystemPaletteOwner(i) > 0) SystemPaletteSetOwner(i, 0);
        // The raised epoch makes PaletteIsMapped false for the palettes that have just lost their
        // slots, with no need to visit them.
        g_foregroundId = p->id;
        ++g_epoch;
    } else {
        // A background realization gives up only its own old slots, so that mapping again does not
        // pile up more of them. The epoch stays, and other palettes keep their mapping.
        PaletteReleaseSlots(*p);
    }
    // A copy to compare with at the end: the hook runs only when some system entry really changed.
    PALETTEENTRY before[kSystemPaletteSize];
    std::memcpy(before, SystemPaletteEntries(), sizeof(before));
    const uint32_t* system = SystemPaletteRgb();
    UINT taken = 0;
    // Only moves forward: no slot is freed during the loop, so those already passed need no second
    // look.
    int nextFree = 0;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        if (e.peFlags & PC_EXPLICIT) {
            // An explicit entry names a slot instead of a colour. The mask leaves the low byte:
            // red 0x12 and green 0x01 make 0x112, so slot 0x12. No slot is taken.
            p->systemIndex[i] = (e.peRed | (e.peGreen << 8)) & 0xFF;
            continue;
        }
        uint32_t rgb = RgbFromEntry(e);
        int found = -1;
        if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
            for (int k = 0; k < kSystemPaletteSize && found < 0; ++k) {
                int owner = SystemPaletteOwner(k);
                // A slot with owner -1 or of this palette can be shared; a background palette may
                // also lean on slots of other palettes. Free slots do not count, since their
                // colour may be replaced at any time. Reserved slots are ruled out below, because
                // animation changes their colour.
                bool shareable = owner == -1 || owner == p->id || (background && owner > 0);
                if (shareable && system[k] == rgb &&
                    !(SystemPaletteEntries()[k].peFlags & PC_RESERVED))
                    found = k;
            }
        }
        if (found < 0) {
            while (nextFree < kSystemPaletteSize && SystemPaletteOwner(nextFree) != 0) ++nextFree;
            if (nextFree < kSystemPaletteSize) {
                found = nextFree;
                SystemPaletteSetOwner(found, p->id);
                // Of the flags only PC_RESERVED is passed on, which the search for a shared slot
                // tests.
                SystemPaletteSetEntry(found, PALETTEENTRY{e.peRed, e.peGreen, e.peBlue,
                                                          BYTE(e.peFlags & PC_RESERVED)});
                ++taken;
            } else {
                // With no free slot left the entry settles for the nearest colour; it owns nothing
                // and does not count as taken.
                found = SystemPaletteNearest(rgb, false);
            }
        }
        p->systemIndex[i] = found;
    }
    p->realized = true;
    p->dirty = false;
    p->epoch =
        g_epoch; // palettes realized under an earlier epoch map by colour until realized again
    // Only a palette screen shows the system palette; elsewhere its changes go unseen.
    if (g_paletteChanged && winlayer::ScreenGetFormat().bitsPerPixel == 8 &&
        std::memcmp(before, SystemPaletteEntries(), sizeof(before)) != 0)
        g_paletteChanged(dc->window);
    return taken;
}

void winlayer::GdiSetPaletteChangedHook(void (*hook)(HWND cause)) {
    g_paletteChanged = hook;
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* p = PaletteOf(palette);
    if (!p || !entries || start >= p->entries.size()) return FALSE;
    // The sum is made in size_t so that a huge count cannot wrap round. With 256 entries, start
    // 250 and count 10, end is 256.
    UINT end = UINT(std::min<size_t>(p->entries.size(), size_t(start) + count));
    for (UINT i = start; i < end; ++i) {
        PALETTEENTRY& e = p->entries[i];
        if (!(e.peFlags & PC_RESERVED)) continue;
        const PALETTEENTRY& n = entries[i - start];
        e.peRed = n.peRed;
        e.peGreen = n.peGreen;
        e.peBlue = n.peBlue;
        int slot = p->systemIndex[i];
        // The logical entry changes in any case, the slot only while the mapping holds and the
        // slot is this palette's own. An entry that fell back to the nearest colour may point at
        // another owner's slot, which must not change.
        if (PaletteIsMapped(*p) && SystemPaletteOwner(slot) == p->id)
            SystemPaletteSetEntry(slot, PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, PC_RESERVED});
    }
    return TRUE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    PaletteObject* p = PaletteOf(palette);
    if (!p) return 0;
    if (!entries) return UINT(p->entries.size());
    if (start >= p->entries.size()) return 0;
    // start is below the size here, so the subtraction cannot go below zero. A null buffer has
    // already been answered with the entry count.
    UINT n = UINT(std::min<size_t>(count, p->entries.size() - start));
    std::copy(p->entries.begin() + start, p->entries.begin() + start + n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* p = PaletteOf(palette);
    if (!p || !entries || p->stock || start >= p->entries.size()) return 0;
    UINT n = UINT(std::min<size_t>(count, p->entries.size() - start));
    std::copy(entries, entries + n, p->entries.begin() + start);
    // Makes RealizePalette run again even for the current foreground palette; until then the slots
    // show the old colours.
    p->dirty = true;
    return n;
}

BOOL ResizePalette(HPALETTE palette, UINT count) {
    PaletteObject* p = PaletteOf(palette);
    if (!p || p->stock || count == 0 || count > 1024) return FALSE;
    // Added entries are black with slot 0. Both vectors must keep one length, as they are read
    // with the same index. Slots of entries cut off stay owned until the palette is realized again
    // or deleted.
    p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    p->systemIndex.resize(count, 0);
    p->dirty = true;
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    PaletteObject* p = PaletteOf(palette);
    if (!p || p->entries.empty()) return CLR_INVALID;
    // A top byte of 1 marks a palette index rather than a colour: 0x01000005 gives entry 5, and an
    // index past the end gives 0.
    if ((color >> 24) == 1) {
        UINT index = color & 0xFFFF;
        return index < p->entries.size() ? index : 0;
    }
    std::vector<uint32_t> colors(p->entries.size());
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = RgbFromEntry(p->entries[i]);
    return UINT(NearestRgbIndex(colors.data(), int(colors.size()), RgbFromColorRef(color)));
}

COLORREF GetNearestColor(HDC handle, COLORREF color) {
    Dc* dc = DcOf(handle);
    if (!dc) return CLR_INVALID;
    Surface* s = DcSurface(*dc);
    if (!s) return CLR_INVALID;
    // Goes through the value that the DC's surface would store for the colour and back, so the
    // answer is what drawing there would yield.
    return DcColorOfValue(*s, DcColorValue(*dc, *s, color));
}

UINT GetSystemPaletteEntries(HDC handle, UINT start, UINT count, LPPALETTEENTRY entries) {
    if (!DcOf(handle)) return 0;
    if (!entries) return kSystemPaletteSize;
    if (start >= UINT(kSystemPaletteSize)) return 0;
    UINT n = std::min<UINT>(count, kSystemPaletteSize - start);
    const PALETTEENTRY* system = SystemPaletteEntries();
    std::copy(system + start, system + start + n, entries);
    return n;
}
