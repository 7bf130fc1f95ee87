/*
 * Manages a bitmap kept as one block of header, colour table and rows, and hands it to GDI. A
 * record has to be initialised once before it is created or freed, because both look at its block
 * pointer; after that it can be created again and again, each time releasing the former block. The
 * RLE decoder writes to a buffer of the caller's and takes only the row length from the record.
 */
#include "image/dib_image.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "win/user.h"

// Overwrites the pointers without freeing, so on a record that still holds a block the memory
// would be lost; DibFree is the call for that.
void DibInit(DibImage* dib) {
    *dib = {nullptr, nullptr, nullptr, 0};
}

void DibDestroy(DibImage* dib) {
    DibFree(dib);
}

void DibFree(DibImage* dib) {
    if (dib->block) MemFree(dib->block);
    DibInit(dib);
}

int DibCreate(DibImage* dib, int32_t width, int32_t height, int bitCount, int colours) {
    // The old picture goes before the arguments are checked, so a refused call also leaves the
    // record empty.
    DibFree(dib);
    const bool knownBits = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                           bitCount == 24 || bitCount == 32;
    if (!knownBits || width < 1 || height < 1 || width > kDibMaxSide || height > kDibMaxSide ||
        colours < 0 || colours > 256 || (bitCount <= 8 && colours > (1 << bitCount)))
        return 0;
    // The largest case, 32767 x 32767 at 32 bits, takes 131068 * 32767 = 4,294,705,156 bytes. With
    // header and table that is still below 2^32, so the casts to DWORD and size_t lose nothing.
    const uint64_t stride = DibStride(width, bitCount);
    const uint64_t size = sizeof(BITMAPINFOHEADER) + uint64_t(colours) * 4 + stride * height;
    auto* block = static_cast<uint8_t*>(MemAlloc(size_t(size)));
    if (!block) return 0;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(stride * height);
    h.biClrUsed = h.biClrImportant = DWORD(colours);
    std::memcpy(block, &h, sizeof h);
    dib->block = block;
    dib->header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    dib->bits = block + sizeof h + size_t(colours) * 4;
    dib->stride = uint32_t(stride);
    return 1;
}

int DibDecodeRle8(const DibImage* dib, uint8_t* destination, const uint8_t* source,
                  size_t sourceBytes, size_t count) {
    const size_t stride = dib ? dib->stride : 0;
    // A stride of 0, from a null or empty DIB, is refused here because the end-of-line step
    // divides by it.
    if (!destination || !source || !stride) return 0;
    size_t in = 0, out = 0, column = 0;
    while (out < count) {
        // in never passes sourceBytes, so the subtraction cannot wrap; the clamp after a literal
        // run keeps this true.
        if (sourceBytes - in < 2) return 0; // the data ends before the picture
        const uint8_t n = source[in], v = source[in + 1];
        in += 2;
        if (n > 0) {
            const size_t run = std::min<size_t>(n, count - out);
            std::memset(destination + out, v, run);
            out += run, column += run;
        } else if (v == 0) {
            // End of line: pad up to the next row boundary (a row overrun by runs ends there).
            const size_t pad = column % stride ? stride - column % stride : column ? 0 : stride;
            // With stride 8, column 5 pads 3 bytes, column 8 pads none and column 0 writes a whole
            // blank row of 8.
            const size_t fill = std::min(pad, count - out);
            std::memset(destination + out, 0, fill);
            out += fill, column = 0;
        } else if (v == 1) {
            std::memset(destination + out, 0, count - out);
            return 1;
        } else if (v == 2) {
            return 0;
        } else {
            if (sourceBytes - in < v) return 0;
            const size_t run = std::min<size_t>(v, count - out);
            std::memcpy(destination + out, source + in, run);
            out += run, column += run;
            in += v + (v & 1);
            // Literal runs are padded to an even length. If the data stops right after an odd run,
            // its pad byte is absent and in would end one past the source.
            if (in > sourceBytes) in = sourceBytes;
        }
    }
    return 1;
}

int DibStretchDraw(const DibImage* dib, HDC dc, int xDest, int yDest, int widthDest, int heightDest,
                   int xSrc, int ySrc, int widthSrc, int heightSrc, UINT usage, DWORD rop) {
    if (!dib || !dib->header) return 0;
    if (widthSrc == -1) widthSrc = dib->header->biWidth;
    if (heightSrc == -1) heightSrc = dib->header->biHeight;
    // GDI counts the source y of a bottom-up DIB from the bottom: for height 100, 20 rows from top
    // row 10 start at 100 - 20 - 10 = 70.
    return StretchDIBits(dc, xDest, yDest, widthDest, heightDest, xSrc,
                         dib->header->biHeight - heightSrc - ySrc, widthSrc, heightSrc, dib->bits,
                         reinterpret_cast<const BITMAPINFO*>(dib->header), usage, rop);
}

HBITMAP DibCreateBitmap(const DibImage* dib, HPALETTE palette) {
    if (!dib || !dib->header) return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    HPALETTE previous = nullptr;
    if (palette) previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    HBITMAP bitmap =
        CreateDIBitmap(screen, dib->header, CBM_INIT, dib->bits,
                       reinterpret_cast<const BITMAPINFO*>(dib->header), DIB_RGB_COLORS);
    // The former palette goes back before the DC is released, since the screen DC is shared. The
    // bitmap returned is the caller's to delete.
    if (palette) SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
