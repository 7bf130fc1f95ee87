// The display engine's row writers: 24-bit B, G, R rows for true-colour screens, and palette
// indices for 8-bit screens (ordered dither onto the display palette's 6-level cube or onto the
// five-level layout, the gray ramps, or the current slot's inverse table).
#include <array>

#include "image/color_model.h"
#include "image/display.h"
#include "image/inverse_table.h"

const uint8_t DitherMatrix16[16][16] = {
    {2, 236, 60, 220, 16, 232, 56, 216, 3, 233, 57, 217, 13, 229, 53, 213},
    {130, 66, 188, 124, 144, 80, 184, 120, 131, 67, 185, 121, 141, 77, 181, 117},
    {34, 194, 18, 252, 48, 208, 32, 248, 35, 195, 19, 249, 45, 205, 29, 245},
    {162, 98, 146, 82, 176, 112, 160, 96, 163, 99, 147, 83, 173, 109, 157, 93},
    {10, 226, 50, 210, 6, 240, 64, 224, 11, 227, 51, 211, 7, 237, 61, 221},
    {138, 74, 178, 114, 134, 70, 192, 128, 139, 75, 179, 115, 135, 71, 189, 125},
    {42, 202, 26, 242, 38, 198, 22, 255, 43, 203, 27, 243, 39, 199, 23, 253},
    {170, 106, 154, 90, 166, 102, 150, 86, 171, 107, 155, 91, 167, 103, 151, 87},
    {4, 234, 58, 218, 14, 230, 54, 214, 1, 235, 59, 219, 15, 231, 55, 215},
    {132, 68, 186, 122, 142, 78, 182, 118, 129, 65, 187, 123, 143, 79, 183, 119},
    {36, 196, 20, 250, 46, 206, 30, 246, 33, 193, 17, 251, 47, 207, 31, 247},
    {164, 100, 148, 84, 174, 110, 158, 94, 161, 97, 145, 81, 175, 111, 159, 95},
    {12, 228, 52, 212, 8, 238, 62, 222, 9, 225, 49, 209, 5, 239, 63, 223},
    {140, 76, 180, 116, 136, 72, 190, 126, 137, 73, 177, 113, 133, 69, 191, 127},
    {44, 204, 28, 244, 40, 200, 24, 254, 41, 201, 25, 241, 37, 197, 21, 255},
    {172, 108, 156, 92, 168, 104, 152, 88, 169, 105, 153, 89, 165, 101, 149, 85},
};

namespace {

// Level and error of each channel value on one cube layout, and the thresholds of the matrix.
struct CubeLevels {
    uint8_t level[256];
    // Signed distance from the chosen level to the channel value, positive when the value lies
    // above the level: -25..25 in kCube6, -32..31 in kCube5.
    int16_t error[256];
    uint8_t threshold[16][16]; // matrix value / divisor
    int down;                  // a level goes down when error < threshold - down
};

CubeLevels MakeLevels(int steps, int spacing, int divisor) {
    CubeLevels c{};
    for (int v = 0; v < 256; ++v) {
        // Adding half the spacing before dividing rounds to the closest level: with spacing 51,
        // value 100 gives 125 / 51 = 2, which stands for 102, so its error is -2.
        int level = (v + spacing / 2) / spacing; // nearest level
        if (level >= steps) level = steps - 1;
        // The top level is pinned to 255 because 4 * 64 would be 256, one more than a channel can
        // hold; with spacing 51 the product is 255 anyway.
        const int value = level == steps - 1 ? 255 : level * spacing;
        c.level[v] = uint8_t(level);
        c.error[v] = int16_t(v - value);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.threshold[y][x] = uint8_t(DitherMatrix16[y][x] / divisor);
    c.down = spacing;
    return c;
}

// The display palette's cube: levels 0, 51, ..., 255; thresholds 0..51.
const CubeLevels kCube6 = MakeLevels(6, 51, 5);
// The five-level layout: levels 0, 64, 128, 192, 255; thresholds 0..63.
const CubeLevels kCube5 = MakeLevels(5, 64, 4);

// Picks the nearest level or a neighbour, so that a value between two levels is spread over both.
// On kCube6, 120 has level 2 and error 18: thresholds 0..17 raise it to 3, the rest keep 2. 90 has
// level 2 and error -12: thresholds from 40 up lower it to 1. The result needs no clamp: at level
// 0 the error is never negative and t - down never positive, and at the top level the error is
// never positive.
inline int Dither(const CubeLevels& c, int v, int t) {
    const int e = c.error[v];
    int level = c.level[v];
    if (t < e)
        ++level;
    else if (e < t - c.down)
        --level;
    return level;
}

// The five-level layout's gray ramp: 101 steps at entries 5..54 and 180..230.
const std::array<uint8_t, 256> kGrayRamp5 = [] {
    std::array<uint8_t, 256> ramp{};
    for (int v = 0; v < 256; ++v) {
        // The step grows by two for each five values: 125 gives 49 and entry 54, 126 gives 50 and
        // entry 180, and 255 gives 101, cut to 100 for entry 230. The gap 55..179 holds the 125
        // cube colours that RowCube5 writes.
        int k = (2 * v - 2) / 5;
        if (2 * v - 2 < 0) k = 0;
        if (k > 100) k = 100;
        ramp[v] = uint8_t(k < 50 ? 5 + k : 130 + k);
    }
    return ramp;
}();

// The display palette's 16 grays.
const uint8_t kGray16[16] = {2, 3, 4, 5, 6, 7, 8, 9, 226, 227, 228, 229, 230, 231, 232, 233};

// Pixel sources of the colour groups: pixel i of a row as R, G, B.
struct PaletteSource {
    const FramePalette* palette;
    static constexpr bool kGrayShortcut = true; // equal R, G, B take the gray ramp
    void Rgb(const uint8_t* s, int i, uint8_t* rgb) const {
        const uint8_t* e = palette->entries[s[i]];
        rgb[0] = e[0], rgb[1] = e[1], rgb[2] = e[2];
    }
};
struct RgbSource {
    static constexpr bool kGrayShortcut = true;
    void Rgb(const uint8_t* s, int i, uint8_t* rgb) const {
        rgb[0] = s[3 * i], rgb[1] = s[3 * i + 1], rgb[2] = s[3 * i + 2];
    }
};
struct CmykSource {
    // Only RowCube5 reads this flag. CMYK pixels that convert to equal R, G and B are dithered on
    // the cube like any other colour.
    static constexpr bool kGrayShortcut = false;
    void Rgb(const uint8_t* s, int i, uint8_t* rgb) const {
        const uint8_t* p = s + 4 * i;
        ColorCmykToRgb(p[0], p[1], p[2], p[3], rgb);
    }
};

template <class Source> Source SourceOf(const DisplayOutput*) {
    return Source{};
}
template <> PaletteSource SourceOf<PaletteSource>(const DisplayOutput* output) {
    return PaletteSource{output->palette};
}

template <class Source>
void RowTo24(const uint8_t* s, int n, uint8_t* d, int, int, const DisplayOutput* output) {
    const Source source = SourceOf<Source>(output);
    uint8_t rgb[3];
    for (int i = 0; i < n; ++i, d += 3) {
        source.Rgb(s, i, rgb);
        d[0] = rgb[2], d[1] = rgb[1], d[2] = rgb[0];
    }
}

template <class Source>
void RowCube6(const uint8_t* s, int n, uint8_t* d, int dx, int dy, const DisplayOutput* output) {
    const Source source = SourceOf<Source>(output);
    // The mask keeps the index in 0..15 and repeats the pattern every 16 rows, as it does for
    // columns below, so pieces of a picture join without a seam when dx and dy advance with the
    // position.
    const uint8_t* thresholds = kCube6.threshold[dy & 15];
    uint8_t rgb[3];
    for (int i = 0; i < n; ++i) {
        source.Rgb(s, i, rgb);
        const int t = thresholds[(dx + i) & 15];
        // One threshold serves all three channels, so equal channels get equal levels and a gray
        // stays on the cube's diagonal: level 2 in each gives 10 + 2 * 43 = 96. The indices run
        // from 10 to 10 + 215 = 225.
        d[i] = uint8_t(10 + 36 * Dither(kCube6, rgb[0], t) + 6 * Dither(kCube6, rgb[1], t) +
                       Dither(kCube6, rgb[2], t));
    }
}

template <class Source>
void RowCube5(const uint8_t* s, int n, uint8_t* d, int dx, int dy, const DisplayOutput* output) {
    const Source source = SourceOf<Source>(output);
    const uint8_t* thresholds = kCube5.threshold[dy & 15];
    uint8_t rgb[3];
    for (int i = 0; i < n; ++i) {
        source.Rgb(s, i, rgb);
        // Grays leave the dither here, since the 101-step ramp is much finer than the cube's five
        // levels; 128 goes straight to entry 180.
        if (Source::kGrayShortcut && rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
            d[i] = kGrayRamp5[rgb[0]];
            continue;
        }
        const int t = thresholds[(dx + i) & 15];
        d[i] = uint8_t(55 + 25 * Dither(kCube5, rgb[0], t) + 5 * Dither(kCube5, rgb[1], t) +
                       Dither(kCube5, rgb[2], t));
    }
}

template <class Source>
void RowInverse(const uint8_t* s, int n, uint8_t* d, int, int, const DisplayOutput* output) {
    const Source source = SourceOf<Source>(output);
    const uint8_t* table = output->context->current.inverseTable;
    uint8_t rgb[3];
    for (int i = 0; i < n; ++i) {
        source.Rgb(s, i, rgb);
        d[i] = table[InverseCell(rgb[0], rgb[1], rgb[2])];
    }
}

void DispRowGrayTo24(const uint8_t* s, int n, uint8_t* d, int, int, const DisplayOutput*) {
    for (int i = 0; i < n; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
}

void DispRowGrayRamp5(const uint8_t* s, int n, uint8_t* d, int, int, const DisplayOutput*) {
    for (int i = 0; i < n; ++i) d[i] = kGrayRamp5[s[i]];
}

void DispRowGray16(const uint8_t* s, int n, uint8_t* d, int, int, const DisplayOutput*) {
    for (int i = 0; i < n; ++i) d[i] = kGray16[s[i] >> 4];
}

void DispRowGrayInverse(const uint8_t* s, int n, uint8_t* d, int, int,
                        const DisplayOutput* output) {
    const uint8_t* table = output->context->current.inverseTable;
    // 1057 is 1024 + 32 + 1, so the product puts the same five bits in all three fields of the
    // cell: 200 >> 3 is 25, and 25 * 1057 = 26425 = 25 << 10 | 25 << 5 | 25.
    for (int i = 0; i < n; ++i) d[i] = table[(s[i] >> 3) * 1057];
}

// The writers of the colour groups.
constexpr DisplayRowWriter DispRowPalTo24 = RowTo24<PaletteSource>;
constexpr DisplayRowWriter DispRowRgbTo24 = RowTo24<RgbSource>;
constexpr DisplayRowWriter DispRowCmykTo24 = RowTo24<CmykSource>;
constexpr DisplayRowWriter DispRowPalCube5 = RowCube5<PaletteSource>;
constexpr DisplayRowWriter DispRowPalCube6 = RowCube6<PaletteSource>;
constexpr DisplayRowWriter DispRowPalInverse = RowInverse<PaletteSource>;
constexpr DisplayRowWriter DispRowRgbCube5 = RowCube5<RgbSource>;
constexpr DisplayRowWriter DispRowRgbCube6 = RowCube6<RgbSource>;
constexpr DisplayRowWriter DispRowRgbInverse = RowInverse<RgbSource>;
constexpr DisplayRowWriter DispRowCmykCube5 = RowCube5<CmykSource>;
constexpr DisplayRowWriter DispRowCmykCube6 = RowCube6<CmykSource>;
constexpr DisplayRowWriter DispRowCmykInverse = RowInverse<CmykSource>;

} // namespace

const DisplayRowWriter kDispWriters24[kDispGroupCount] = {DispRowGrayTo24, DispRowPalTo24,
                                                          DispRowRgbTo24, DispRowCmykTo24};

// One row a group, in the order of kDispWriters24; the columns are the five-level layout, the
// six-level cube and the inverse table. Both orders must match the constants that index the table.
const DisplayRowWriter kDispWriters8[kDispGroupCount][kDispLayoutCount] = {
    {DispRowGrayRamp5, DispRowGray16, DispRowGrayInverse},
    {DispRowPalCube5, DispRowPalCube6, DispRowPalInverse},
    {DispRowRgbCube5, DispRowRgbCube6, DispRowRgbInverse},
    {DispRowCmykCube5, DispRowCmykCube6, DispRowCmykInverse},
};
