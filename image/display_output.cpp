// Banded output of rows through the display context, and one-colour fills.
#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/rows.h"
#include "image/display.h"
#include "image/tone_curve.h"
#include "win/memory.h"

namespace {

constexpr int kFillRows = 16; // the dither matrix's period: the fill converts 16 rows once

// Indexes the table unchecked; DispBeginOutput has refused types outside 0 to kPixTypeCount - 1
// before this runs.
int GroupOf(int32_t pixelType) {
    static const int groups[kPixTypeCount] = {kDispGroupGray, kDispGroupGray, kDispGroupPalette,
                                              kDispGroupRgb, kDispGroupCmyk};
    return groups[pixelType];
}

bool IsPaletteScreen(const DisplayContext* context) {
    return context->band.header.biBitCount == 8;
}

// Rounds up to 4 bytes as DIB rows require: 5 pixels take 15 bytes, so 16, at 24 bits and 8 at 8
// bits. The width limit in DispBeginOutput keeps the product within 32 bits.
int32_t StrideOf(const DisplayContext* context, int32_t width) {
    return (width * (IsPaletteScreen(context) ? 1 : 3) + 3) & ~3;
}

bool GammaIsNeutral(const DisplayContext* context) {
    return context->gamma[0] == kFixedOne && context->gamma[1] == kFixedOne &&
           context->gamma[2] == kFixedOne;
}

// Chooses the palette slot and the row writer of an output.
void ChooseWriter(DisplayOutput* output) {
    DisplayContext* context = output->context;
    const int group = GroupOf(output->pixelType);
    // The current slot wins whenever it has a palette, for gray rows too; otherwise the pixel
    // group decides.
    const DisplayPaletteSlot* slot = &context->current;
    if (!slot->palette) slot = group == kDispGroupGray ? &context->gray : &context->display;
    // The inverse table is lent to the current slot because that is where the writers look. The
    // pointer stays there after the output ends, and the slot it came from still owns it.
    if (IsPaletteScreen(context) && slot != &context->current)
        context->current.inverseTable = slot->inverseTable;
    int32_t layout = slot->layout;
    if (layout < 0 || layout >= kDispLayoutCount) layout = kDispLayoutDisplay;
    // The inverse writers read the current slot's table: without one, the display layout.
    if (layout == kDispLayoutInverse && !context->current.inverseTable) layout = kDispLayoutDisplay;
    // An 8-bit screen always shows the display palette (callers select it into every output's
    // DC); the empty gray slot has no five-level palette to show gray rows through.
    if (IsPaletteScreen(context) && slot == &context->gray && !slot->palette)
        layout = kDispLayoutDisplay;
    output->writer = context->writers[group][layout];
}

// Rows of gray, RGB and CMYK get a mapper that runs on each row. Palette rows hold indices, which
// gamma cannot be applied to, so their colours are mapped once into the context's corrected
// palette and output->correction stays null.
void ChooseCorrection(DisplayOutput* output) {
    DisplayContext* context = output->context;
    switch (output->pixelType) {
    case kPix1Bit:
    case kPixGray: output->correction = ToneMapRow8; break;
    case kPixRgb: output->correction = ToneMapRowRgb; break;
    case kPixCmyk: output->correction = ToneMapRowCmyk; break;
    case kPixPalette: {
        FramePalette* corrected = context->correctedPalette;
        const int count = std::clamp(output->palette->count, 0, 256);
        // All 256 entries are mapped whatever the count, so an index at or beyond count also finds
        // a mapped colour.
        ToneMapRowRgb(context->gammaTables[0], context->gammaTables[1], context->gammaTables[2],
                      &output->palette->entries[0][0], &corrected->entries[0][0], 256);
        corrected->count = count;
        corrected->lastIndex = -1;
        output->palette = corrected;
        break;
    }
    }
}

// Frees what an output holds, counts it as ended and leaves the lock; the record stays.
void EndOutput(DisplayOutput* output) {
    DisplayContext* context = output->context;
    MemFree(output->correctionRow);
    MemFree(output->filterRow);
    output->correctionRow = output->filterRow = nullptr;
    if (output->sourceDc) DeleteDC(output->sourceDc);
    if (output->targetDc) DeleteDC(output->targetDc);
    output->sourceDc = output->targetDc = nullptr;
    if (output->ownBuffer) MemFree(output->buffer);
    output->buffer = nullptr;
    output->failed = 1; // ended: later rows do nothing
    --context->activeOutputs;
    LeaveCriticalSection(&context->lock);
}

// A refused output: an allocated record is freed, a caller's record marked failed.
DisplayOutput* Fail(DisplayOutput* output) {
    if (output->allocated)
        MemFree(output);
    else
        output->failed = 1;
    return nullptr;
}

// Rows are stored from the high end downwards, and the writing position is lowered before each
// row, so the topmost stride stays unused. For 100 pixels at 24 bits the stride is 300: the start
// is 65200, and the 217th row lands at 65200 - 65100 = 100.
uint8_t* BandStart(const DisplayOutput* output) {
    return output->buffer + kDispBandBytes - output->stride;
}

// Draws rows band rows whose bits begin at bits (the last row written, bottom-up).
void DrawBand(DisplayOutput* output, const uint8_t* bits, int rows) {
    output->band.header.biWidth = output->width;
    // A positive height means bottom-up, which is why the last row written, at the lowest address,
    // can be passed as the start of the bits.
    output->band.header.biHeight = rows;
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(&output->band);
    if (!output->target) {
        SetDIBitsToDevice(output->dc, output->x, output->y, DWORD(output->width), DWORD(rows), 0, 0,
                          0, UINT(rows), bits, info, output->colorUsage);
    } else if (output->sourceDc && output->targetDc) {
        // For a target bitmap the band becomes a temporary bitmap and is copied over with BitBlt.
        HBITMAP band = CreateDIBitmap(output->dc, &output->band.header, CBM_INIT, bits, info,
                                      output->colorUsage);
        if (band) {
            HGDIOBJ oldSource = SelectObject(output->sourceDc, band);
            HGDIOBJ oldTarget = SelectObject(output->targetDc, output->target);
            BitBlt(output->targetDc, output->x, output->y, output->width, rows, output->sourceDc, 0,
                   0, SRCCOPY);
            // Both bitmaps are selected out again: GDI does not delete a bitmap that is selected
            // in a DC, and the target can be in only one memory DC at a time, so the caller may
            // use it between bands.
            SelectObject(output->sourceDc, oldSource);
            SelectObject(output->targetDc, oldTarget);
            DeleteObject(band);
        }
    }
    // Moves on even if the band could not be drawn, so later bands keep their places.
    output->y += rows;
}

} // namespace

DisplayOutput* DispBeginOutput(DisplayOutput* output, HDC dc, HBITMAP targetBitmap,
                               DisplayContext* context, const InclusiveRect* rect,
                               int32_t pixelType, FramePalette* palette, int32_t bandLimit,
                               int32_t ditherX, int32_t ditherY, int correction,
                               DisplayRowFilter rowFilter) {
    const bool allocated = output == nullptr;
    if (allocated) {
        output = static_cast<DisplayOutput*>(MemAllocFlags(sizeof(DisplayOutput), GMEM_ZEROINIT));
        if (!output) return nullptr;
    } else {
        // Wipes a caller's record without looking at it, so it must not be one whose output is
        // still open: its buffers and the lock would be lost.
        std::memset(output, 0, sizeof *output);
    }
    output->allocated = allocated;
    // The right edge is inclusive, hence the 1; 64 bits keep extreme coordinates from overflowing.
    const int64_t width = rect ? int64_t(rect->right) - rect->left + 1 : 0;
    const bool usable = context && rect && width >= 1 && width <= INT32_MAX / 4 && pixelType >= 0 &&
                        pixelType < kPixTypeCount && (pixelType != kPixPalette || palette);
    if (!usable) return Fail(output);
    output->context = context;
    output->dc = dc;
    output->target = targetBitmap;
    output->band = context->band;
    output->x = rect->left;
    output->y = rect->top;
    output->width = int32_t(width);
    output->pixelType = pixelType;
    output->palette = palette;
    output->stride = StrideOf(context, output->width);
    // One stride is taken off first for the gap that BandStart leaves: stride 300 gives 65200 /
    // 300 = 217 rows.
    output->bandCapacity = (kDispBandBytes - output->stride) / output->stride;
    // Rows wider than half the band buffer cannot be banded.
    if (output->bandCapacity < 1) return Fail(output);
    if (bandLimit > 0 && bandLimit < output->bandCapacity) output->bandCapacity = bandLimit;
    output->colorUsage = IsPaletteScreen(context) ? DIB_PAL_COLORS : DIB_RGB_COLORS;

    // The lock is held until EndOutput. Other threads wait here, but the owning thread may enter
    // again, so a count above 0 just below means that this thread has an output open. Its rows are
    // in the shared band buffer, so the inner one allocates its own.
    EnterCriticalSection(&context->lock);
    if (context->activeOutputs > 0) {
        output->buffer = static_cast<uint8_t*>(MemAlloc(kDispBufferBytes));
        if (!output->buffer) {
            LeaveCriticalSection(&context->lock);
            return Fail(output);
        }
        output->ownBuffer = 1;
    } else {
        output->buffer = context->bandBuffer;
    }
    ++context->activeOutputs;
    output->writePosition = BandStart(output);

    if (targetBitmap) {
        output->sourceDc = CreateCompatibleDC(dc);
        output->targetDc = CreateCompatibleDC(dc);
    }
    // With palette correction the gamma is already in the screen palette; correcting the rows as
    // well would apply it twice.
    const bool correct =
        correction != kDispCorrectNever && !GammaIsNeutral(context) && !context->paletteCorrection;
    ChooseWriter(output);
    if (correct) ChooseCorrection(output);
    const int pixelBytes = PixUnpackedBytes(pixelType);
    const size_t rowBytes = size_t(output->width) * pixelBytes;
    bool ok = true;
    if (context->rowFiltersAllowed && rowFilter) {
        output->filter = rowFilter;
        output->filterRow = static_cast<uint8_t*>(MemAlloc(rowBytes));
        ok = output->filterRow != nullptr;
    }
    // kDispCorrectWithRow makes the row even at neutral gamma, because FillPiece uses it as its
    // working row. Palette rows have no mapper and otherwise need none.
    if (ok && (correction == kDispCorrectWithRow || (correct && output->correction))) {
        output->correctionRow = static_cast<uint8_t*>(MemAlloc(rowBytes));
        ok = output->correctionRow != nullptr;
    }
    // EndOutput must come first: it frees what was made so far and leaves the lock, and Fail may
    // then free the record.
    if (!ok) {
        EndOutput(output);
        return Fail(output);
    }
    // Dithering follows the destination position, so areas drawn by separate outputs with equal
    // offsets join without a seam.
    output->ditherX = rect->left + ditherX;
    output->ditherY = rect->top + ditherY;
    return output;
}

void DispPutRow(DisplayOutput* output, const uint8_t* row) {
    if (!output || output->failed) return;
    // A full band is drawn when the next row arrives, not when it fills: at a capacity of 217 the
    // 218th row triggers it. The null row draws whatever is left, which may be nothing.
    if (output->rowsInBand == output->bandCapacity || !row) {
        if (output->rowsInBand > 0) DrawBand(output, output->writePosition, output->rowsInBand);
        output->rowsInBand = 0;
        output->writePosition = BandStart(output);
        if (!row) {
            EndOutput(output);
            // A record the engine allocated is gone after the null row, so the caller's pointer
            // must not be used again.
            if (output->allocated) MemFree(output);
            return;
        }
    }
    const DisplayContext* context = output->context;
    // The filter runs before gamma, and each writes into a row of the output's own, so the
    // caller's row is not altered.
    if (output->filter) {
        output->filter(row, output->filterRow, output->width, output->pixelType);
        row = output->filterRow;
    }
    if (output->correction) {
        output->correction(context->gammaTables[0], context->gammaTables[1],
                           context->gammaTables[2], row, output->correctionRow, output->width);
        row = output->correctionRow;
    }
    output->writePosition -= output->stride;
    output->writer(row, output->width, output->writePosition, output->ditherX, output->ditherY,
                   output);
    ++output->rowsInBand;
    // Runs on across bands, so the dither pattern does not restart at a band's edge.
    ++output->ditherY;
}

namespace {

// Converts one row of solid colour into 16 dithered band rows and draws them repeatedly down the
// rectangle. The row is passed through gamma and filter once, as its content is the same for every
// line.
void FillPiece(HDC dc, DisplayContext* context, const InclusiveRect* rect, int32_t ditherX,
               int32_t ditherY, COLORREF colour, DisplayRowFilter rowFilter) {
    DisplayOutput output;
    if (!DispBeginOutput(&output, dc, nullptr, context, rect, kPixRgb, nullptr, kFillRows, ditherX,
                         ditherY, kDispCorrectWithRow, rowFilter))
        return;
    // The limit passed above caps the capacity at kFillRows, so this holds only when all 16 rows
    // fit; a wider piece draws nothing.
    if (output.bandCapacity >= kFillRows) {
        uint8_t* row = output.correctionRow;
        RowFillRgb(row, output.width, colour);
        if (output.correction)
            output.correction(context->gammaTables[0], context->gammaTables[1],
                              context->gammaTables[2], row, row, output.width);
        if (output.filter) output.filter(row, row, output.width, kPixRgb);
        for (int i = 0; i < kFillRows; ++i) {
            output.writePosition -= output.stride;
            output.writer(row, output.width, output.writePosition, output.ditherX,
                          output.ditherY + i, &output);
        }
        const uint8_t* last = output.writePosition;
        // The dither repeats every 16 rows, so the same bits fit each step down. A height of 40
        // draws 16, 16 and 8 rows.
        for (int32_t left = rect->bottom - rect->top + 1; left > 0; left -= kFillRows) {
            const int n = std::min(left, kFillRows);
            // Rows lie in memory last first, so a short band skips the lowest ones: for n = 8 it
            // starts 8 strides up and shows the first 8 rows. DrawBand moves y down itself.
            DrawBand(&output, last + (kFillRows - n) * output.stride, n);
        }
    }
    // Called directly instead of through a null row, because the rows written here were not
    // counted in rowsInBand.
    EndOutput(&output);
}

} // namespace

void DispFillRect(HDC dc, DisplayContext* context, const InclusiveRect* rect, int32_t ditherX,
                  int32_t ditherY, COLORREF colour, DisplayRowFilter rowFilter) {
    if (!context || !rect || rect->right < rect->left || rect->bottom < rect->top) return;
    // The widest piece whose 16 rows fit in the band with one row to spare.
    const int maxStride = kDispBandBytes / (kFillRows + 1) & ~3;
    const int32_t maxWidth = maxStride / (IsPaletteScreen(context) ? 1 : 3);
    InclusiveRect piece = *rect;
    // The 64-bit counter can step past a right edge near the 32-bit limit without wrapping.
    for (int64_t left = rect->left; left <= rect->right; left += maxWidth) {
        piece.left = int32_t(left);
        piece.right = int32_t(std::min<int64_t>(rect->right, left + maxWidth - 1));
        // The offsets stay the same for each piece, since the piece's own left edge is added when
        // its output begins; the pattern therefore carries on across pieces.
        FillPiece(dc, context, &piece, ditherX, ditherY, colour, rowFilter);
    }
}
