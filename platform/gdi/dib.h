// Device-independent bitmaps: reading a BITMAPINFO safely and viewing DIB bits as a surface.
#pragma once

#include "platform/gdi/blit.h"

namespace gdi {

struct DibLayout {
    int width = 0;
    int height = 0; // rows, always positive
    bool bottomUp = true;
    int bitsPerPixel = 0;
    int stride = 0;     // bytes per row, DWORD-aligned
    int colorCount = 0; // colour table entries (indexed DIBs)
    const uint8_t* colorTable = nullptr;
    bool rle8 = false; // BI_RLE8: the bits are runs, biSizeImage bytes of them
    DWORD compressedSize = 0;
};

// Checks a header (size, dimensions, depth, compression) and finds its colour table; false for
// anything this layer cannot read.
bool DibParse(const BITMAPINFO* info, DibLayout& layout);
// The DIB's rows, bottom row first for bottom-up DIBs: the bits themselves, or runs decoded
// into `decoded`.
const uint8_t* DibRows(const DibLayout& layout, const void* bits, std::vector<uint8_t>& decoded);
// The DIB's colour table as surface colours: RGBQUADs, or WORD indices into the DC's palette.
std::vector<RGBQUAD> DibColors(const DibLayout& layout, UINT usage, Dc* dc);
// A surface over rows of DIB bits: firstRow is the memory row that is the surface's top.
Surface DibSurface(const DibLayout& layout, const uint8_t* bits, int rows);
// The source map for DIB pixels drawn on a surface: DIB_PAL_COLORS tables go through the DC's
// palette to exact device values.
SourceMap DibSourceMap(const Surface& dib, const DibLayout& layout, UINT usage, Dc* dc,
                       const Surface& to);

} // namespace gdi
