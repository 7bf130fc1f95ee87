// A pixel surface: the screen, a device bitmap or a DIB section's bits. Rows are read and written
// as arrays of device values: colour-table or system-palette indices for 1/4/8-bit surfaces, and
// 0x00RRGGBB for 16/24/32-bit ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win/gdi.h"

namespace gdi {

struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;         // 1, 4, 8, 16, 24 or 32
    uint8_t* top = nullptr;       // first byte of the top row
    ptrdiff_t stride = 0;         // bytes from a row to the one below (negative for bottom-up DIBs)
    std::vector<uint8_t> storage; // the bits, unless they belong to a DIB section's block
    std::vector<RGBQUAD> colors;  // colour table of indexed surfaces not on the system palette
    bool systemIndexed = false;   // 8-bit device surface: values are system palette indices
    bool mono = false;            // 1-bit device bitmap: blits map it through the DCs' colours
    bool isScreen = false;
};

// Bytes per row with rows padded to `align` bytes (2 for device bitmaps, 4 for DIBs).
inline int RowBytes(int width, int bitsPerPixel, int align) {
    int64_t bits = int64_t(width) * bitsPerPixel;
    return int(((bits + align * 8 - 1) / (align * 8)) * align);
}

// Makes an owned, zeroed, top-down surface with WORD-aligned rows. False when too large.
bool SurfaceAllocate(Surface& surface, int width, int height, int bitsPerPixel);
uint32_t SurfaceValueMask(const Surface& surface);

void SurfaceReadRow(const Surface& surface, int x, int y, int count, uint32_t* out);
void SurfaceWriteRow(Surface& surface, int x, int y, int count, const uint32_t* in);
uint32_t SurfaceGetValue(const Surface& surface, int x, int y);

// Colour of a device value as 0x00RRGGBB, and the nearest device value of such a colour.
uint32_t SurfaceRgbOfValue(const Surface& surface, uint32_t value);
uint32_t SurfaceValueOfRgb(const Surface& surface, uint32_t rgb);
// Converts a row of values of one surface to the nearest values of another.
void SurfaceConvertRow(const Surface& from, const Surface& to, const uint32_t* in, uint32_t* out,
                       int count);
// Records that the surface's pixels changed (the screen's serial grows).
void SurfaceTouched(const Surface& surface);

inline uint32_t RgbFromColorRef(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorRefFromRgb(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
inline uint32_t RgbFromQuad(const RGBQUAD& q) {
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}
inline uint32_t RgbFromEntry(const PALETTEENTRY& e) {
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}
// Index of the nearest colour (squared distance) among count 0x00RRGGBB colours.
int NearestRgbIndex(const uint32_t* colors, int count, uint32_t rgb);

} // namespace gdi
