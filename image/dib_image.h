// Packed device-independent bitmaps held in one memory block: the 40-byte BITMAPINFOHEADER, the
// colour table and the rows, so that header, table and bits go to GDI as they are. A DibImage owns
// its block. The loaders of BMP files and bitmap resources are codecs/dib_load.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/gdi.h"

struct DibImage {
    void* block;              // the whole DIB, from MemAlloc, or null
    BITMAPINFOHEADER* header; // at the start of the block, followed by biClrUsed RGBQUADs
    uint8_t* bits;            // the rows, right after the colour table
    uint32_t stride;          // bytes a row, a multiple of 4
};

// The largest width and height a DIB of the program may have.
constexpr int32_t kDibMaxSide = 32767;

void DibInit(DibImage* dib);
void DibDestroy(DibImage* dib);
// Frees the block; header and bits become null and the stride 0.
void DibFree(DibImage* dib);
// A bottom-up uncompressed DIB of width x height (1..32767) with bitCount bits (1, 4, 8, 16, 24
// or 32) and colours table entries (at most 256 and at most 2^bitCount for 8 bits or fewer). The
// table and bits are not cleared. 1, or 0 for bad sizes or no memory (the DIB is then empty).
int DibCreate(DibImage* dib, int32_t width, int32_t height, int bitCount, int colours);
// Bytes of a row of width pixels of bitCount bits, padded to 4 bytes.
inline uint64_t DibStride(int64_t width, int bitCount) {
    return uint64_t((width * bitCount + 31) >> 5) * 4;
}

// Expands the BI_RLE8 data of sourceBytes bytes at source into count bytes at destination, rows
// being the DIB's stride long. End-of-line escapes pad the row with 0; an end-of-bitmap escape
// clears what is left. 1, or 0 for a delta escape or data that ends early (never read past the
// source, never written past count).
int DibDecodeRle8(const DibImage* dib, uint8_t* destination, const uint8_t* source,
                  size_t sourceBytes, size_t count);

// StretchDIBits of the DIB; widthSrc or heightSrc -1 means the DIB's, ySrc counts from the top.
// Its result, or 0 without a DIB.
int DibStretchDraw(const DibImage* dib, HDC dc, int xDest, int yDest, int widthDest, int heightDest,
                   int xSrc, int ySrc, int widthSrc, int heightSrc, UINT usage, DWORD rop);
// A bitmap compatible with the screen from the DIB, with palette (when given) selected and
// realised on the screen DC; null without a DIB or a screen DC.
HBITMAP DibCreateBitmap(const DibImage* dib, HPALETTE palette);
