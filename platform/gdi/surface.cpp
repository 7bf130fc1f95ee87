// Rows of pixel surfaces as device values.
#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/system_palette.h"

namespace gdi {

// Pixels pass through here as device values: an index for 1, 4 and 8-bit surfaces, 0xRRGGBB for
// deeper ones. SurfaceReadRow and SurfaceWriteRow unpack and pack them for each depth, and
// SurfaceConvertRow translates a row between two surfaces, going through RGB when their values
// mean different things. Indexed surfaces take their colours from the system palette if
// systemIndexed is set and from their own colors table otherwise. SurfaceTouched passes changes to
// the screen on to the serial in screen.cpp.
void ScreenTouched(); // screen.cpp

bool SurfaceAllocate(Surface& surface, int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
    int rowBytes = RowBytes(width, bitsPerPixel, 2);
    // The product is taken in 64 bits so that the 1 GB limit is tested on the true size. Both
    // refusals come before the first write, so a failed call leaves the surface as it was.
    int64_t total = int64_t(rowBytes) * height;
    if (total > (int64_t(1) << 30)) return false;
    surface.storage.assign(size_t(total), 0);
    surface.width = width;
    surface.height = height;
    surface.bitsPerPixel = bitsPerPixel;
    // top points into storage, so code that resizes storage must set it again.
    surface.top = surface.storage.data();
    surface.stride = rowBytes;
    return true;
}

uint32_t SurfaceValueMask(const Surface& surface) {
    switch (surface.bitsPerPixel) {
    case 1: return 1;
    case 4: return 0xF;
    case 8: return 0xFF;
    // Covers 16-bit surfaces too, whose values are carried as 24-bit RGB and narrowed when
    // written.
    default: return 0xFFFFFF;
    }
}

void SurfaceReadRow(const Surface& s, int x, int y, int count, uint32_t* out) {
    // No clipping is done here: x, y and count must lie inside the surface, as ScreenReadRgb
    // arranges before its call.
    const uint8_t* row = s.top + ptrdiff_t(y) * s.stride;
    switch (s.bitsPerPixel) {
    case 1:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            // The leftmost pixel is the top bit: px 10 is in byte 1 and is shifted down by 5.
            out[i] = (row[px >> 3] >> (7 - (px & 7))) & 1;
        }
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            out[i] = (px & 1) ? (row[px >> 1] & 0xF) : (row[px >> 1] >> 4);
        }
        break;
    case 8:
        for (int i = 0; i < count; ++i) out[i] = row[x + i];
        break;
    case 16:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + 2 * (x + i);
            uint32_t w = p[0] | (uint32_t(p[1]) << 8);
            uint32_t r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
            // The top bits are repeated below so that five bits span the full range: 31 becomes
            // 255 and 16 becomes 132. SurfaceWriteRow takes the upper five bits back, so a value
            // read and written again is unchanged.
            out[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
                     ((b << 3) | (b >> 2));
        }
        break;
    case 24:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + 3 * (x + i);
            out[i] = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        }
        break;
    case 32:
        for (int i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, row + 4 * (x + i), 4);
            out[i] = v & 0xFFFFFF;
        }
        break;
    default: break;
    }
}

void SurfaceWriteRow(Surface& s, int x, int y, int count, const uint32_t* in) {
    uint8_t* row = s.top + ptrdiff_t(y) * s.stride;
    switch (s.bitsPerPixel) {
    case 1:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            uint8_t bit = uint8_t(0x80 >> (px & 7));
            if (in[i] & 1)
                row[px >> 3] |= bit;
            else
                row[px >> 3] &= uint8_t(~bit);
        }
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            uint8_t& b = row[px >> 1];
            // Two pixels share the byte, so the other half is kept; even pixels sit in the high
            // half.
            if (px & 1)
                b = uint8_t((b & 0xF0) | (in[i] & 0xF));
            else
                b = uint8_t((b & 0x0F) | ((in[i] & 0xF) << 4));
        }
        break;
    case 8:
        for (int i = 0; i < count; ++i) row[x + i] = uint8_t(in[i]);
        break;
    case 16:
        for (int i = 0; i < count; ++i) {
            uint8_t* p = row + 2 * (x + i);
            uint32_t v = in[i];
            uint32_t w = (((v >> 19) & 31) << 10) | (((v >> 11) & 31) << 5) | ((v >> 3) & 31);
            p[0] = uint8_t(w);
            p[1] = uint8_t(w >> 8);
        }
        break;
    case 24:
        for (int i = 0; i < count; ++i) {
            uint8_t* p = row + 3 * (x + i);
            p[0] = uint8_t(in[i]);
            p[1] = uint8_t(in[i] >> 8);
            p[2] = uint8_t(in[i] >> 16);
        }
        break;
    case 32:
        for (int i = 0; i < count; ++i) {
            uint32_t v = in[i] & 0xFFFFFF; // the spare top byte is kept clear
            std::memcpy(row + 4 * (x + i), &v, 4);
        }
        break;
    default: break;
    }
}

uint32_t SurfaceGetValue(const Surface& surface, int x, int y) {
    uint32_t v = 0;
    SurfaceReadRow(surface, x, y, 1, &v);
    return v;
}

uint32_t SurfaceRgbOfValue(const Surface& s, uint32_t value) {
    if (s.bitsPerPixel > 8) return value & 0xFFFFFF;
    if (s.systemIndexed) return SystemPaletteRgb()[value & 0xFF];
    // An index past the end of the colour table falls through to black.
    if (value < s.colors.size()) return RgbFromQuad(s.colors[value]);
    return 0;
}

int NearestRgbIndex(const uint32_t* colors, int count, uint32_t rgb) {
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    for (int i = 0; i < count; ++i) {
        int dr = int((colors[i] >> 16) & 0xFF) - r;
        int dg = int((colors[i] >> 8) & 0xFF) - g;
        int db = int(colors[i] & 0xFF) - b;
        int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        // The strict comparison keeps the lowest index on a tie, and an exact match ends the
        // search. With count 0 the result is 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

uint32_t SurfaceValueOfRgb(const Surface& s, uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (s.bitsPerPixel > 8) return rgb;
    if (s.systemIndexed) return uint32_t(SystemPaletteNearest(rgb, false));
    if (s.colors.empty()) return 0;
    uint32_t table[256];
    // The cap matches the local array and the largest index an 8-bit pixel can hold.
    int n = int(s.colors.size() > 256 ? 256 : s.colors.size());
    for (int i = 0; i < n; ++i) table[i] = RgbFromQuad(s.colors[i]);
    return uint32_t(NearestRgbIndex(table, n, rgb));
}

void SurfaceConvertRow(const Surface& from, const Surface& to, const uint32_t* in, uint32_t* out,
                       int count) {
    // Values can be kept when both sides read them alike: both RGB, both system-indexed, or both
    // with equal colour tables. The size test must come before std::equal, which walks to.colors
    // for as many entries as from.colors has.
    bool sameSpace = (from.bitsPerPixel > 8 && to.bitsPerPixel > 8) ||
                     (from.systemIndexed && to.systemIndexed) ||
                     (from.bitsPerPixel <= 8 && to.bitsPerPixel <= 8 && !from.systemIndexed &&
                      !to.systemIndexed && from.colors.size() == to.colors.size() &&
                      std::equal(from.colors.begin(), from.colors.end(), to.colors.begin(),
                                 [](const RGBQUAD& a, const RGBQUAD& b) {
                                     return RgbFromQuad(a) == RgbFromQuad(b);
                                 }));
    if (sameSpace) {
        uint32_t mask = SurfaceValueMask(to);
        for (int i = 0; i < count; ++i) out[i] = in[i] & mask;
        return;
    }
    if (to.bitsPerPixel > 8) {
        for (int i = 0; i < count; ++i) out[i] = SurfaceRgbOfValue(from, in[i]);
        return;
    }
    // To an indexed surface: nearest-colour searches are cached, rows repeat their colours.
    constexpr int kCacheSize = 512;
    uint32_t keys[kCacheSize], values[kCacheSize];
    // Device values stay within 24 bits, so 0xFFFFFFFF marks an empty slot that no pixel can
    // match.
    std::fill(keys, keys + kCacheSize, 0xFFFFFFFFu);
    for (int i = 0; i < count; ++i) {
        uint32_t v = in[i];
        // Folding in the higher bits spreads colours that share their low bits: 0xFF0000 goes to
        // slot 511 instead of 0. A collision overwrites the slot, which costs a new search but
        // does not change the result.
        uint32_t slot = (v ^ (v >> 9) ^ (v >> 17)) & (kCacheSize - 1);
        if (keys[slot] != v) {
            keys[slot] = v;
            values[slot] = SurfaceValueOfRgb(to, SurfaceRgbOfValue(from, v));
        }
        out[i] = values[slot];
    }
}

void SurfaceTouched(const Surface& surface) {
    if (surface.isScreen) ScreenTouched();
}

} // namespace gdi
