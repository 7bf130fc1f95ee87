// Readers and writers of the row kinds, shared by the row converter and the stateless row
// conversion. A reader gives the R, G, B and the gray of pixel i of a source row; a writer lays a
// whole row out of a reader. Routines are instantiated per (reader, writer) pair and chosen once
// per row, so the per-pixel work inlines.
#pragma once

#include <algorithm>
#include <cstdint>

#include "image/color_model.h"
#include "image/inverse_table.h"
#include "image/pixel_types.h"

namespace pixkinds {

// A 5-bit value to 8 bits: v x 8 up to 30, 255 for 31.
inline int Expand5(int v) {
    return v == 31 ? 255 : v * 8;
}

inline int BitAt(const uint8_t* packed, int i) {
    return (packed[i >> 3] >> (7 - (i & 7))) & 1;
}

struct BitsReader {
    int Gray(const uint8_t* s, int i) const { return BitAt(s, i) ? 255 : 0; }
    void Rgb(const uint8_t* s, int i, uint8_t* out) const {
        out[0] = out[1] = out[2] = uint8_t(Gray(s, i));
    }
};

struct GrayReader {
    int Gray(const uint8_t* s, int i) const { return s[i]; }
    void Rgb(const uint8_t* s, int i, uint8_t* out) const { out[0] = out[1] = out[2] = s[i]; }
};

struct PaletteReader {
    const uint8_t (*entries)[3];
    int Gray(const uint8_t* s, int i) const { return PixLuminance(entries[s[i]]); }
    void Rgb(const uint8_t* s, int i, uint8_t* out) const {
        const uint8_t* e = entries[s[i]];
        out[0] = e[0], out[1] = e[1], out[2] = e[2];
    }
};

struct RgbReader {
    int Gray(const uint8_t* s, int i) const { return PixLuminance(s + 3 * i); }
    void Rgb(const uint8_t* s, int i, uint8_t* out) const {
        const uint8_t* p = s + 3 * i;
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
    }
};

struct CmykReader {
    int Gray(const uint8_t* s, int i) const { return ColorCmykLightness(s + 4 * i); }
    void Rgb(const uint8_t* s, int i, uint8_t* out) const {
        const uint8_t* p = s + 4 * i;
        ColorCmykToRgb(p[0], p[1], p[2], p[3], out);
    }
};

// 15-bit words, little-endian: red in bits 0-4, green 5-9, blue 10-14.
struct Word15Reader {
    static int Word(const uint8_t* s, int i) { return s[2 * i] | s[2 * i + 1] << 8; }
    void Rgb(const uint8_t* s, int i, uint8_t* out) const {
        int w = Word(s, i);
        out[0] = uint8_t(Expand5(w & 31));
        out[1] = uint8_t(Expand5((w >> 5) & 31));
        out[2] = uint8_t(Expand5((w >> 10) & 31));
    }
    int Gray(const uint8_t* s, int i) const {
        uint8_t rgb[3];
        Rgb(s, i, rgb);
        return (std::max({rgb[0], rgb[1], rgb[2]}) + std::min({rgb[0], rgb[1], rgb[2]})) / 2;
    }
};

// Packed bits from the most significant bit: a gray of 128 or more is a 1 bit; a last partial
// byte keeps its unused low bits 0.
struct BitsWriter {
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        int byte = 0;
        for (int i = 0; i < n; ++i) {
            byte = byte << 1 | (r.Gray(s, i) >= 128);
            if ((i & 7) == 7) *d++ = uint8_t(byte), byte = 0;
        }
        if (n & 7) *d = uint8_t(byte << (8 - (n & 7)));
    }
};

struct GrayWriter {
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        for (int i = 0; i < n; ++i) d[i] = uint8_t(r.Gray(s, i));
    }
};

struct RgbWriter {
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        for (int i = 0; i < n; ++i) r.Rgb(s, i, d + 3 * i);
    }
};

struct CmykWriter {
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        uint8_t rgb[3];
        for (int i = 0; i < n; ++i) {
            r.Rgb(s, i, rgb);
            ColorRgbToCmyk(rgb[0], rgb[1], rgb[2], d + 4 * i);
        }
    }
};

struct Word15Writer {
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        uint8_t rgb[3];
        for (int i = 0; i < n; ++i) {
            r.Rgb(s, i, rgb);
            int w = (rgb[0] >> 3) | (rgb[1] >> 3) << 5 | (rgb[2] >> 3) << 10;
            d[2 * i] = uint8_t(w), d[2 * i + 1] = uint8_t(w >> 8);
        }
    }
};

// The nearest palette index through an inverse table.
struct PaletteNearestWriter {
    const uint8_t* inverse;
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        uint8_t rgb[3];
        for (int i = 0; i < n; ++i) {
            r.Rgb(s, i, rgb);
            d[i] = inverse[InverseCell(rgb[0], rgb[1], rgb[2])];
        }
    }
};

// Error diffusion to a palette. The error row keeps R, G, B errors for each column with one
// column of margin on both sides and persists from row to row: 26/64 of a pixel's error goes
// down, 19/64 down-left and 19/64 to the next pixel.
struct PaletteDiffuseWriter {
    const uint8_t* inverse;
    const uint8_t (*entries)[3];
    int16_t* errors;
    template <class Reader> void Row(const Reader& r, const uint8_t* s, uint8_t* d, int n) {
        uint8_t rgb[3];
        for (int i = 0; i < n; ++i) {
            r.Rgb(s, i, rgb);
            int16_t* e = errors + 3 * (i + 1);
            int v[3];
            for (int c = 0; c < 3; ++c) v[c] = std::clamp(rgb[c] + e[c], 0, 255);
            const int index = inverse[InverseCell(v[0], v[1], v[2])];
            d[i] = uint8_t(index);
            for (int c = 0; c < 3; ++c) {
                const int err = v[c] - entries[index][c];
                e[c] = int16_t(err * 26 / 64);
                e[c - 3] = int16_t(e[c - 3] + err * 19 / 64);
                e[c + 3] = int16_t(e[c + 3] + err * 19 / 64);
            }
        }
    }
};

} // namespace pixkinds
