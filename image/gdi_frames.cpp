/*
 * Draws frames on device contexts, turns them into GDI bitmaps, turns bitmaps into packed DIBs and
 * blits bitmaps centred on a point. Frame output runs row by row: a row is converted to R, G, B in
 * a shared buffer, resampled into a second one if the scale needs it, and passed to a display
 * output that a null row ends. The display palette is selected while rows are sent and the
 * previous one put back after. The row buffers are kept between calls, so a row pointer holds only
 * until its buffer is next filled or grown.
 */
#include "image/gdi_frames.h"

#include <algorithm>
#include <cstring>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "image/display.h"
#include "image/palette.h"
#include "image/pixel_rows.h"
#include "image/pixels.h"
#include "resources/resource.h"
#include "win/user.h"

namespace {

// A module buffer that only grows.
struct SharedBuffer {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    // On failure the old block and size stay valid. Growth may move the block, so pointers taken
    // from bytes before the call must be fetched again.
    bool Grow(size_t needed) {
        if (needed <= size) return true;
        void* grown = MemRealloc(bytes, needed);
        if (!grown) return false;
        bytes = static_cast<uint8_t*>(grown), size = needed;
        return true;
    }
};

// Resampling reads sourceRows while it writes scaledRows, so the two can't be one buffer.
SharedBuffer scaledRows, sourceRows, paletteRows;

void PumpSound() {
    if (AppGetHooks().soundPump) AppGetHooks().soundPump();
}

// Row y of the frame from column left, count pixels, as R, G, B in sourceRows; null when the
// buffer can't grow.
const uint8_t* RgbRow(ImageFrame* frame, int32_t left, int32_t y, int32_t count) {
    if (!sourceRows.Grow(size_t(left + count) * 3)) return nullptr;
    // Conversion starts at column 0 and the pixels before left are skipped afterwards: left 100
    // and count 50 convert 150 pixels and return byte 300. Raw access also packs the row if it was
    // pending.
    PixRowToRgb(frame, FrameGetRowRaw(frame, 0, y), sourceRows.bytes, left + count);
    return sourceRows.bytes + size_t(left) * 3;
}

// Selects the display palette into dc and realises it; the previous palette.
HPALETTE UseDisplayPalette(HDC dc) {
    // The caller must select the returned palette back into dc when its output is done.
    HPALETTE previous = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
    RealizePalette(dc);
    return previous;
}

} // namespace

// Without a palette the result is row itself, still one byte a pixel; otherwise it is paletteRows,
// overwritten by the next call.
const uint8_t* GdiPaletteRowToRgb(const uint8_t* row, int count, const FramePalette* palette) {
    if (!row || count <= 0 || !palette || !paletteRows.Grow(size_t(count) * 3)) return row;
    for (int i = 0; i < count; ++i) {
        // Indices beyond the palette's count take entry 0.
        const int index = row[i] < palette->count ? row[i] : 0;
        std::memcpy(paletteRows.bytes + size_t(i) * 3, palette->entries[index], 3);
    }
    return paletteRows.bytes;
}

// Returns 0 for a missing argument or display context and when a row buffer can't grow, but 1 when
// there is nothing to draw or the output can't begin.
int GdiDrawFrameScaled(ImageFrame* frame, HDC dc, const InclusiveRect* source,
                       const InclusiveRect* dest, const InclusiveRect* clip) {
    DisplayContext* context = App().display;
    if (!frame || !dc || !source || !dest || !context) return 0;
    InclusiveRect drawn = *dest;
    if (clip) {
        drawn = *clip;
        // The clip only limits what is drawn. Scale and phase still come from the whole
        // destination, so a partial repaint lines up with a full one.
        RectClamp(&drawn, dest->left, dest->top, dest->right, dest->bottom);
    }
    InclusiveRect from = *source;
    // The clamped source is what gets stretched over the whole destination, so the steps below use
    // its size.
    RectClamp(&from, 0, 0, frame->width - 1, frame->height - 1);
    const int32_t destWidth = dest->right - dest->left + 1,
                  destHeight = dest->bottom - dest->top + 1;
    const int32_t drawnWidth = drawn.right - drawn.left + 1;
    const int32_t drawnHeight = drawn.bottom - drawn.top + 1;
    const int32_t fromWidth = from.right - from.left + 1, fromHeight = from.bottom - from.top + 1;
    if (destWidth < 1 || destHeight < 1 || drawnWidth < 1 || drawnHeight < 1 || fromWidth < 1 ||
        fromHeight < 1)
        return 1;
    if (!scaledRows.Grow(size_t(destWidth) * 3)) return 0;
    const Fixed yStep = FixDiv(fromHeight, destHeight), xStep = FixDiv(fromWidth, destWidth);
    const int32_t columnOffset = drawn.left - dest->left;
    // Steps are 16.16 fixed point and sampling starts half a step in: 100 rows onto 50 give a step
    // of 0x20000 and rows 1, 3, 5. A clip 10 rows down starts at row 21.
    int64_t position = yStep / 2 + int64_t(drawn.top - dest->top) * yStep;

    DisplayOutput output;
    if (!DispBeginOutput(&output, dc, nullptr, context, &drawn, kPixRgb, nullptr,
                         drawnHeight > 1000 ? 20 : 0, 0, 0, kDispCorrectGamma, nullptr))
        return 1;
    const HPALETTE previous = UseDisplayPalette(output.dc);
    int32_t lastRow = -1;
    const uint8_t* row = nullptr;
    for (int32_t i = 0; i < drawnHeight; ++i, position += yStep) {
        const int32_t y = std::min<int32_t>(from.top + int32_t(position >> 16), from.bottom);
        // Enlarging repeats source rows, and a repeated one is sent again without converting it: 2
        // rows onto 4 read rows 0, 0, 1, 1.
        if (y != lastRow || !row) {
            lastRow = y;
            row = RgbRow(frame, from.left, y, fromWidth);
            if (row && xStep != 0x10000) {
                PixResampleRowRgb(row, 0, scaledRows.bytes, columnOffset, columnOffset + drawnWidth,
                                  xStep);
                row = scaledRows.bytes;
            } else if (row) {
                // At a horizontal scale of one the source row is used directly, moved on to the
                // first drawn column.
                row += size_t(columnOffset) * 3;
            }
        }
        if (!row) break;
        DispPutRow(&output, row);
        PumpSound();
    }
    // Also reached after a failed row, so the output is ended and the palette restored either way.
    DispPutRow(&output, nullptr);
    SelectPalette(output.dc, previous, FALSE);
    return row ? 1 : 0;
}

// The caller owns the bitmap and must delete it. A null rect means the whole frame; a given one is
// clamped to the frame.
HBITMAP GdiFrameToBitmap(ImageFrame* frame, const InclusiveRect* rect) {
    DisplayContext* context = App().display;
    if (!frame || !context) return nullptr;
    InclusiveRect r = rect ? *rect : InclusiveRect{0, 0, frame->width - 1, frame->height - 1};
    RectClamp(&r, 0, 0, frame->width - 1, frame->height - 1);
    const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (width < 1 || height < 1) return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    // Made compatible with the screen, since a new memory context would give a monochrome bitmap.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (!bitmap) {
        ReleaseDC(nullptr, screen);
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    // The output is addressed from the bitmap's own origin, while the rows read below keep frame
    // coordinates.
    const InclusiveRect target{0, 0, width - 1, height - 1};
    DisplayOutput output;
    if (DispBeginOutput(&output, screen, bitmap, context, &target, kPixRgb, nullptr, 0, 0, 0,
                        kDispCorrectGamma, nullptr)) {
        const HPALETTE previous = UseDisplayPalette(output.dc);
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            const uint8_t* row = RgbRow(frame, r.left, y, width);
            if (!row) break;
            DispPutRow(&output, row);
        }
        DispPutRow(&output, nullptr);
        SelectPalette(output.dc, previous, FALSE);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void* GdiBitmapToPackedDib(HDC dc, HBITMAP bitmap, HPALETTE palette) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth < 1 || bm.bmHeight < 1) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    int bits = bm.bmPlanes * bm.bmBitsPixel;
    // Deeper bitmaps are requested as 24 bits, so GetDIBits converts them and the DIB needs no
    // colour table or channel masks.
    if (bits > 15) bits = 24;
    h.biBitCount = WORD(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(((int64_t(bits) * bm.bmWidth + 31) >> 5) * 4 * bm.bmHeight);
    h.biXPelsPerMeter = h.biYPelsPerMeter = 2834;
    const DWORD colours = bits <= 8 ? 1u << bits : 0;
    h.biClrUsed = colours;
    const size_t tableBytes = size_t(colours) * 4;
    // One block holds header, table and rows in that order, the form that FrameFromPackedDib
    // reads. The caller frees it with MemFree.
    auto* block = static_cast<uint8_t*>(MemAlloc(sizeof h + tableBytes + h.biSizeImage));
    if (!block) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    HDC used = dc ? dc : GetDC(nullptr);
    HPALETTE previous = nullptr;
    if (palette) {
        // GetDIBits translates a palette bitmap's indices through the palette selected in the
        // context, so this has to come first.
        previous = SelectPalette(used, palette, FALSE);
        RealizePalette(used);
    }
    std::memcpy(block, &h, sizeof h);
    // The block's start serves as the BITMAPINFO: GetDIBits reads the header there and fills in
    // the colour table behind it.
    const int lines = GetDIBits(used, bitmap, 0, UINT(bm.bmHeight), block + sizeof h + tableBytes,
                                reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS);
    if (palette) {
        SelectPalette(used, previous, FALSE);
        RealizePalette(used);
    }
    if (!dc) ReleaseDC(nullptr, used);
    if (!lines) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        MemFree(block);
        return nullptr;
    }
    // Set again after GetDIBits has worked on the header, so that the count matches the table
    // space the rows were placed behind.
    reinterpret_cast<BITMAPINFOHEADER*>(block)->biClrUsed = colours;
    return block;
}

void GdiBlitCentered(HDC dc, HBITMAP bitmap, int x, int y) {
    BITMAP bm{};
    if (!dc || !bitmap || !GetObject(bitmap, sizeof bm, &bm)) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A bitmap 5 wide centred on x = 100 starts at 98 and covers 98 to 102.
    BitBlt(dc, x - bm.bmWidth / 2, y - bm.bmHeight / 2, bm.bmWidth, bm.bmHeight, memory, 0, 0,
           SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// The colour of the bitmap's top left pixel is the transparent one. The result is composed in
// workDc and reaches dc in a single blit, so no half-drawn state shows.
void GdiBlitCenteredTransparent(HDC dc, HBITMAP bitmap, int x, int y) {
    BITMAP bm{};
    if (!dc || !bitmap || !GetObject(bitmap, sizeof bm, &bm)) return;
    const int w = bm.bmWidth, h = bm.bmHeight;
    const int left = x - w / 2, top = y - h / 2;
    HDC sourceDc = CreateCompatibleDC(dc), copyDc = CreateCompatibleDC(dc);
    HDC maskDc = CreateCompatibleDC(dc), workDc = CreateCompatibleDC(dc);
    // The caller's bitmap is only read: its transparent pixels are blackened in a copy.
    HBITMAP copy = CreateCompatibleBitmap(dc, w, h);
    // In a blit from colour to this 1-bit bitmap, GDI sets the pixels that equal the source
    // context's background colour; that is why the key becomes copyDc's background.
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP work = CreateCompatibleBitmap(dc, w, h);
    if (sourceDc && copyDc && maskDc && workDc && copy && mask && work) {
        HGDIOBJ oldSource = SelectObject(sourceDc, bitmap);
        HGDIOBJ oldCopy = SelectObject(copyDc, copy);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        HGDIOBJ oldWork = SelectObject(workDc, work);
        BitBlt(workDc, 0, 0, w, h, dc, left, top, SRCCOPY);
        HPALETTE oldPalette = UseDisplayPalette(copyDc);
        BitBlt(copyDc, 0, 0, w, h, sourceDc, 0, 0, SRCCOPY);
        const COLORREF key = GetPixel(copyDc, 0, 0) | 0x02000000;
        const COLORREF oldBack = SetBkColor(copyDc, key);
        // 1 in the mask where the pixel has the transparent colour.
        BitBlt(maskDc, 0, 0, w, h, copyDc, 0, 0, SRCCOPY);
        // Transparent pixels of the copy become black: destination AND NOT mask.
        BitBlt(copyDc, 0, 0, w, h, maskDc, 0, 0, 0x220326);
        // The blit above still needed the key as background: mask ones become the key, and key AND
        // NOT key is black. Zeros become the black text colour and change nothing.
        SetBkColor(copyDc, oldBack);
        SelectPalette(copyDc, oldPalette, FALSE);
        // The mask's ones turn white here and keep the background, while its zeros clear the
        // places that the OR below fills from the copy.
        BitBlt(workDc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
        BitBlt(workDc, 0, 0, w, h, copyDc, 0, 0, SRCPAINT);
        BitBlt(dc, left, top, w, h, workDc, 0, 0, SRCCOPY);
        // The bitmaps must leave their contexts first, because DeleteObject fails on a selected
        // one.
        SelectObject(sourceDc, oldSource);
        SelectObject(copyDc, oldCopy);
        SelectObject(maskDc, oldMask);
        SelectObject(workDc, oldWork);
    }
    // Runs even if some object couldn't be made; then nothing was drawn and only those that exist
    // are deleted.
    if (copy) DeleteObject(copy);
    if (mask) DeleteObject(mask);
    if (work) DeleteObject(work);
    for (HDC made : {sourceDc, copyDc, maskDc, workDc})
        if (made) DeleteDC(made);
}
