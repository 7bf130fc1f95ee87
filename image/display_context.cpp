// The display context: its palette slots, writers, gamma tables and band buffer.
#include <cstring>

#include "core/memory.h"
#include "image/display.h"
#include "image/palette.h"
#include "image/tone_curve.h"
#include "win/memory.h"

namespace {

void DispBuildGammaTables(DisplayContext* context) {
    for (int c = 0; c < 3; ++c) ToneGammaTable(context->gamma[c], context->gammaTables[c]);
}

// The bit count in the band template doubles as the screen mode: the two setup functions store 24
// or 8 and nothing in between.
bool IsPaletteScreen(const DisplayContext* context) {
    return context->band.header.biBitCount == 8;
}

// All layouts get the same writer here, so the layout chosen for an output makes no difference.
// Clearing paletteCorrection sends gamma through the rows, as there is no screen palette to carry
// it.
void SetupTrueColour(DisplayContext* context) {
    context->band.header.biBitCount = 24;
    context->band.header.biClrUsed = 0;
    context->paletteCorrection = 0;
    for (int g = 0; g < kDispGroupCount; ++g)
        for (int l = 0; l < kDispLayoutCount; ++l) context->writers[g][l] = kDispWriters24[g];
}

// Needs the gamma tables built beforehand, because it may write the palette through them at the
// end. The gray slot gets a layout but no palette; ChooseWriter allows for that.
void SetupPaletteScreen(DisplayContext* context) {
    context->band.header.biBitCount = 8;
    context->band.header.biClrUsed = 256;
    context->gray.layout = kDispLayoutFiveLevel;
    DisplayPaletteSlot& display = context->display;
    display.palette = PalGetDisplayPalette();
    display.layout = kDispLayoutDisplay;
    display.count =
        display.palette ? int32_t(GetPaletteEntries(display.palette, 0, 256, display.entries)) : 0;
    std::memcpy(context->writers, kDispWriters8, sizeof context->writers);
    if (context->paletteCorrection) DispApplyPaletteGamma(context);
}

} // namespace

// The zeroed block leaves slot palettes, inverse tables and the output count empty. A band buffer
// passed in stays the caller's and must outlive the context.
DisplayContext* DispCreate(HDC dc, uint8_t* bandBuffer, int paletteCorrection, int rowFilters) {
    auto* context =
        static_cast<DisplayContext*>(MemAllocFlags(sizeof(DisplayContext), GMEM_ZEROINIT));
    if (!context) return nullptr;
    context->correctedPalette = PalCreateEmpty();
    if (!bandBuffer) {
        bandBuffer = static_cast<uint8_t*>(MemAlloc(kDispBufferBytes));
        context->ownsBandBuffer = 1;
    }
    if (!context->correctedPalette || !bandBuffer) {
        PalFree(context->correctedPalette);
        if (context->ownsBandBuffer) MemFree(bandBuffer);
        MemFree(context);
        return nullptr;
    }
    context->bandBuffer = bandBuffer;
    context->paletteCorrection = paletteCorrection;
    context->rowFiltersAllowed = rowFilters;
    context->gamma[0] = context->gamma[1] = context->gamma[2] = kFixedOne;
    context->current.layout = kDispLayoutDisplay;
    BITMAPINFOHEADER& h = context->band.header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biPlanes = 1;
    // With DIB_PAL_COLORS the colour table holds 16-bit palette indices, so this identity table
    // makes pixel value i mean entry i of the palette selected in the DC.
    for (int i = 0; i < 256; ++i) context->band.colorTable[i] = uint16_t(i);
    InitializeCriticalSection(&context->lock);
    DispBuildGammaTables(context);
    // A 32-bit, one-plane screen gives 32 and takes the true-colour path; a product of 8 or less
    // is handled as an 8-bit palette screen.
    if (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) > 8)
        SetupTrueColour(context);
    else
        SetupPaletteScreen(context);
    return context;
}

// The current slot's inverse table is not freed, since ChooseWriter can point it at the gray or
// display slot's table. No output may still be open, as the lock goes too. The display palette is
// deleted on true-colour screens as well.
void DispDestroy(DisplayContext* context) {
    if (!context) return;
    MemFree(context->gray.inverseTable);
    MemFree(context->display.inverseTable);
    PalFree(context->correctedPalette);
    DeleteCriticalSection(&context->lock);
    if (context->ownsBandBuffer) MemFree(context->bandBuffer);
    MemFree(context);
    PalDeleteDisplayPalette();
}

int DispSetGamma(DisplayContext* context, Fixed red, Fixed green, Fixed blue) {
    if (!context) return 0;
    context->gamma[0] = red, context->gamma[1] = green, context->gamma[2] = blue;
    // The tables must be rebuilt before the palettes are written from them. On true-colour screens
    // the new values reach the rows of outputs through these same tables.
    DispBuildGammaTables(context);
    return DispApplyPaletteGamma(context);
}

// Maps from each slot's stored entries rather than from the live palette, so repeated gamma
// changes do not pile up.
int DispApplyPaletteGamma(DisplayContext* context) {
    if (!context || !IsPaletteScreen(context) || !context->paletteCorrection) return 0;
    auto apply = [context](const DisplayPaletteSlot& slot) {
        PalApplyGammaTables(slot.palette, slot.count, slot.entries, context->gammaTables[0],
                            context->gammaTables[1], context->gammaTables[2], 0);
    };
    if (context->gray.palette) apply(context->gray);
    if (context->display.palette) apply(context->display);
    const HPALETTE current = context->current.palette;
    // The current slot may share its palette with another slot, which has then been written
    // already.
    if (current && current != context->gray.palette && current != context->display.palette)
        apply(context->current);
    return 1;
}

int PalApplyGammaTables(HPALETTE palette, int count, const PALETTEENTRY* entries,
                        const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                        int animate) {
    PALETTEENTRY mapped[256];
    // Reading back takes the palette as it now stands, so a second call this way maps colours that
    // were already mapped.
    if (!entries) {
        count = int(GetPaletteEntries(palette, 0, 256, mapped));
        entries = mapped;
    }
    if (count > 256) count = 256;
    for (int i = 0; i < count; ++i) {
        // The copy matters when entries is mapped itself: the source entry is then overwritten by
        // the next statement.
        const PALETTEENTRY e = entries[i];
        mapped[i] = {red[e.peRed], green[e.peGreen], blue[e.peBlue], e.peFlags};
    }
    if (count > 0) {
        // AnimatePalette changes only entries flagged PC_RESERVED, and shows at once;
        // SetPaletteEntries shows when the palette is next realised.
        if (animate)
            AnimatePalette(palette, 0, UINT(count), mapped);
        else
            SetPaletteEntries(palette, 0, UINT(count), mapped);
    }
    return 1;
}
