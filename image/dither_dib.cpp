/*
 * Draws frames into an 8-bit DIB, replacing each pixel by a palette index and passing the colour
 * error on to its neighbours. DibDitherInit comes first, then DibDitherCreateSized, which builds
 * the palette's inverse map and copies its colours into the DIB, then the DibDitherFrame calls,
 * and DibDitherDestroy last. The palette is borrowed, so it must outlive the drawing, and its
 * colours must not change after creation, because the DIB holds a copy of them.
 */
#include "image/dither_dib.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "image/pixels.h"
#include "win/memory.h"

void DibDitherInit(DitherDib* dither) {
    DibInit(&dither->dib);
    dither->palette = nullptr;
}

void DibDitherDestroy(DitherDib* dither) {
    DibDestroy(&dither->dib);
}

int DibDitherCreateSized(DitherDib* dither, int32_t width, int32_t height, DitherPalette* palette) {
    dither->palette = palette ? palette : DibPaletteGlobal();
    if (!DibPaletteBuildInverse(dither->palette, 0)) return 0;
    if (!DibCreate(&dither->dib, width, height, 8, 256)) return 0;
    std::memcpy(reinterpret_cast<uint8_t*>(dither->dib.header) + sizeof(BITMAPINFOHEADER),
                dither->palette->colours, sizeof dither->palette->colours);
    // Where no object is drawn the paper stays white.
    std::memset(dither->dib.bits, DibPaletteLookup(dither->palette, 255, 255, 255),
                size_t(dither->dib.stride) * size_t(height));
    return 1;
}

int DibDitherFrame(DitherDib* dither, ImageFrame* frame, ImageFrame* mask, int32_t x, int32_t y) {
    const BITMAPINFOHEADER* h = dither->dib.header;
    if (!frame || !h || !dither->palette || !dither->palette->inverse) return 1;
    const int32_t dibWidth = h->biWidth, dibHeight = h->biHeight;
    // The bounds are in frame columns, clipped to the DIB: with x = -10, a frame 100 wide and a
    // DIB 50 wide, columns 10..59 are drawn and land in DIB columns 0..49.
    const int32_t firstColumn = std::max(0, -x);
    const int32_t lastColumn = std::min(frame->width, dibWidth - x) - 1;
    const int32_t firstRow = std::max(0, -y);
    const int32_t lastRow = std::min(frame->height, dibHeight - y) - 1;
    // A mask of another size is ignored and the whole frame is drawn, since its rows could not be
    // indexed by the frame's columns.
    if (mask && (mask->width != frame->width || mask->height != frame->height)) mask = nullptr;
    // Three errors a pixel with one spare pixel at each end.
    if (lastColumn < firstColumn || lastRow < firstRow) return 1;
    const size_t errorBytes = (size_t(dibWidth) * 3 + 6) * sizeof(int16_t);
    auto* errors = static_cast<int16_t*>(MemAllocFlags(errorBytes, GMEM_ZEROINIT));
    auto* rgb = static_cast<uint8_t*>(MemAlloc(size_t(frame->width) * 3));
    if (!errors || !rgb) {
        MemFree(errors);
        MemFree(rgb);
        return 0;
    }
    const uint32_t* colours = dither->palette->colours;
    for (int32_t i = firstRow; i <= lastRow; ++i) {
        // The row as RGB whatever the frame's type (1-bit rows come packed from column 0).
        PixRowToRgb(frame, FrameGetRowRaw(frame, 0, i), rgb, lastColumn + 1);
        const uint8_t* maskRow = mask ? FrameGetPixelPtr(mask, 0, i, 0) : nullptr;
        uint8_t* out = dither->dib.bits + size_t(dibHeight - y - i - 1) * dither->dib.stride;
        int16_t* e = errors + 3;
        for (int32_t c = firstColumn; c <= lastColumn; ++c, e += 3) {
            if (maskRow && !maskRow[c]) {
                // Nothing drawn here: no error is carried through the gap.
                e[0] = e[1] = e[2] = 0;
                continue;
            }
            const uint8_t* p = &rgb[size_t(c) * 3];
            const int r = std::clamp(p[0] + e[0], 0, 255), g = std::clamp(p[1] + e[1], 0, 255),
                      b = std::clamp(p[2] + e[2], 0, 255);
            const uint8_t index = DibPaletteLookup(dither->palette, r, g, b);
            out[x + c] = index;
            const int got[3] = {int(colours[index] >> 16 & 255), int(colours[index] >> 8 & 255),
                                int(colours[index] & 255)};
            const int value[3] = {r, g, b};
            for (int k = 0; k < 3; ++k) {
                const int t = value[k] - got[k];
                // One row of errors serves two rows of pixels. This slot has been read already, so
                // it now takes the share for the pixel below, and the slot to the left the share
                // for the pixel below left. The slot to the right still holds the error from the
                // row above and is read next, so its share goes to the right neighbour. An error
                // of 32 gives 13, 9 and 9; the division drops the remainder.
                e[k] = int16_t(t * 26 / 64);
                e[k - 3] = int16_t(e[k - 3] + t * 19 / 64);
                e[k + 3] = int16_t(e[k + 3] + t * 19 / 64);
            }
        }
    }
    MemFree(errors);
    MemFree(rgb);
    return 1;
}
