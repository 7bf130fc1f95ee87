/*
 * Reduces a picture to at most 256 colours and then maps its rows, with the working data in one
 * static QuantState. QuantBuildPalette counts the colours and keeps them if they are few enough;
 * otherwise it takes a fixed palette or cuts the colour cube into boxes and gives each box one
 * colour. It then selects a mapper by output (index or colour) and method (exact, diffused or
 * table lookup). QuantMapRow runs that mapper and QuantFree ends the run. Diffusion carries errors
 * from row to row, so its rows must come whole and from top to bottom.
 */
#include "image/quantizer.h"

#include <algorithm>
#include <cstring>

#include "core/fixed.h"
#include "core/memory.h"
#include "image/color_model.h"
#include "image/inverse_table.h"
#include "image/pixel_types.h"
#include "win/memory.h"

namespace {

constexpr int kCells = 32768;

struct Box {
    uint32_t count;
    uint8_t low[3];  // red, green, blue: 5-bit coordinates
    uint8_t high[3]; // inclusive
};

typedef void (*MapFn)(int x, int y, int count, const uint8_t* source, uint8_t* destination,
                      int bytesPerPixel);

struct QuantState {
    uint8_t* tables = nullptr; // 64 KB: histogram counts, then the two inverse tables
    int exact = 0;
    int count = 0;
    uint32_t* keys = nullptr;        // exact mode: the colour keys, ascending
    uint8_t (*colours)[3] = nullptr; // other modes: the palette
    MapFn mapper = nullptr;
    int32_t* errors = nullptr;   // width x 3 + 6 values: one slot before the first pixel
    uint32_t noise = 0xDEADBABA; // lives for the run
};

QuantState& Quant() {
    static QuantState state;
    return state;
}

// Turns a 5-bit coordinate back into 8 bits. The top level becomes 255 instead of 248, so pure
// white stays reachable; 30 still gives 240.
int Level(int n) {
    return n == 31 ? 255 : 8 * n;
}

// Drops the low three bits of each channel and packs blue highest, giving 0 to 32,767. For 200,
// 100, 50 the parts are 25, 12 and 6, so the cell is 6 * 1024 + 12 * 32 + 25 = 6553.
int Cell(int r, int g, int b) {
    return (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3);
}

uint32_t KeyOf(const uint8_t* rgb) {
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
}

void ColourOf(const uint8_t* pixel, int bytes, uint8_t* rgb) {
    if (bytes >= 4) {
        ColorCmykToRgb(pixel[0], pixel[1], pixel[2], pixel[3], rgb);
    } else if (bytes == 3) {
        rgb[0] = pixel[0], rgb[1] = pixel[1], rgb[2] = pixel[2];
    } else {
        rgb[0] = rgb[1] = rgb[2] = pixel[0];
    }
}

// Row y of the picture, or null when it can't be had.
const uint8_t* RowOf(const ImageRowSource* rows, ImageFrame* frame, int32_t y, uint8_t* buffer) {
    if (rows) return rows->read(rows->context, 0, y, frame->width, buffer) ? buffer : nullptr;
    return FrameGetPixelPtr(frame, 0, y, 0);
}

// The histogram and the inverse tables share one block: 32,768 counts of two bytes take the same
// 64 KB as two tables of 32,768 bytes, so the counts are gone once the tables are built.
uint16_t* Counts() {
    return reinterpret_cast<uint16_t*>(Quant().tables);
}

// Counts pixels per cell and, in the same pass, collects the distinct colours in a sorted list. On
// return countInOut holds their number, or the limit plus one when there were too many, because
// the search stops there; palette is written only when they fit. The result is the number of
// pixels counted, which is also 0 when the row buffer can't be allocated.
int64_t Histogram(const ImageRowSource* rows, ImageFrame* frame, uint32_t* exactList,
                  int* countInOut, uint8_t (*palette)[3], FrameProgressFn progress) {
    const int bytes = PixUnpackedBytes(frame->type);
    uint8_t* buffer = static_cast<uint8_t*>(MemAlloc(size_t(frame->width) * bytes + 16));
    if (!buffer) return 0;
    uint16_t* counts = Counts();
    int64_t total = 0;
    int distinct = 0, listed = 0;
    // Has its top byte set, which no 24-bit key has, so the first pixel can't pass for a repeat.
    // After that, a run of equal pixels costs a single search.
    uint32_t previous = 0xFFFFFFFFu;
    for (int32_t y = 0; y < frame->height; ++y) {
        if (progress) progress(y, frame->height * 2, 0);
        const uint8_t* row = RowOf(rows, frame, y, buffer);
        if (!row) continue;
        for (int32_t x = 0; x < frame->width; ++x, row += bytes) {
            uint8_t rgb[3];
            ColourOf(row, bytes, rgb);
            const uint32_t key = KeyOf(rgb);
            if (exactList && distinct <= *countInOut && key != previous) {
                uint32_t* end = exactList + listed;
                uint32_t* at = std::lower_bound(exactList, end, key);
                if (at == end || *at != key) {
                    // With a limit of 256 the 257th colour has no slot, yet it must still be
                    // counted so that the caller sees the limit exceeded.
                    if (listed < 256) {
                        std::memmove(at + 1, at, size_t(end - at) * sizeof(uint32_t));
                        *at = key;
                        ++listed;
                    }
                    ++distinct;
                }
            }
            previous = key;
            uint16_t& c = counts[Cell(rgb[0], rgb[1], rgb[2])];
            // Stops at 65,535, since wrapping to 0 would make a very common colour look absent.
            if (c != 0xFFFF) ++c;
            ++total;
        }
    }
    MemFree(buffer);
    if (exactList) {
        if (distinct <= *countInOut)
            for (int i = 0; i < distinct; ++i) {
                palette[i][0] = uint8_t(exactList[i]);
                palette[i][1] = uint8_t(exactList[i] >> 8);
                palette[i][2] = uint8_t(exactList[i] >> 16);
            }
        *countInOut = distinct;
    }
    return total;
}

// Bounds are inclusive. Even with every cell at 65,535 the sum is 32,768 * 65,535 = 2,147,450,880,
// which fits in 32 bits.
uint32_t BoxCount(const Box& box) {
    const uint16_t* counts = Counts();
    uint32_t sum = 0;
    for (int r = box.low[0]; r <= box.high[0]; ++r)
        for (int g = box.low[1]; g <= box.high[1]; ++g)
            for (int b = box.low[2]; b <= box.high[2]; ++b) sum += counts[b << 10 | g << 5 | r];
    return sum;
}

// Pixels of the box in one slice of an axis.
uint32_t SliceCount(const Box& box, int axis, int slice) {
    Box one = box;
    one.low[axis] = one.high[axis] = uint8_t(slice);
    return BoxCount(one);
}

int Volume(const Box& b) {
    return (b.high[0] - b.low[0] + 1) * (b.high[1] - b.low[1] + 1) * (b.high[2] - b.low[2] + 1);
}

// Cuts the fullest box that still spans more than one cell; equal counts go to the larger volume,
// so empty boxes are divided evenly. The lower part is appended and the upper part stays in place,
// so the array needs room for one more box.
bool SplitBox(Box* boxes, int* number) {
    int chosen = -1;
    for (int i = 0; i < *number; ++i) {
        const Box& b = boxes[i];
        if (b.low[0] == b.high[0] && b.low[1] == b.high[1] && b.low[2] == b.high[2]) continue;
        if (chosen < 0 || b.count > boxes[chosen].count ||
            (b.count == boxes[chosen].count && Volume(b) > Volume(boxes[chosen])))
            chosen = i;
    }
    if (chosen < 0) return false;
    Box& box = boxes[chosen];
    int extent[3];
    for (int a = 0; a < 3; ++a) extent[a] = box.high[a] - box.low[a];
    Box added = box;
    const uint32_t half = box.count / 2;
    for (;;) {
        const int m = std::max({extent[0], extent[1], extent[2]});
        if (m <= 0) return false;
        const int axis = extent[0] == m ? 0 : extent[1] == m ? 1 : 2;
        // With no pixels to balance, the box is halved along its longest side: 0 to 31 has the
        // middle 15 and gives 0 to 15 and 16 to 31.
        if (box.count == 0) {
            const int mid = (box.low[axis] + box.high[axis]) >> 1;
            added.high[axis] = uint8_t(mid);
            box.low[axis] = uint8_t(mid + 1);
            added.count = 0;
            break;
        }
        uint32_t sum = 0;
        int slice = box.low[axis];
        for (;; ++slice) {
            sum += SliceCount(box, axis, slice);
            // Stops at half the pixels, or early enough that the upper part keeps at least one
            // slice. Slice counts of 10, 50, 30 and 10 have the half 50; the sum reaches 60 at the
            // second slice, which leaves 40 above the cut.
            if (sum >= half || slice + 1 >= box.high[axis]) break;
        }
        const bool otherAxis = (axis != 0 && extent[0] > 0) || (axis != 1 && extent[1] > 0) ||
                               (axis != 2 && extent[2] > 0);
        // An empty lower part would spend an entry on no pixels, so this axis is ruled out and the
        // next longest is tried. That happens only while another axis can be cut, so the loop ends
        // by its third pass.
        if (sum == 0 && otherAxis) {
            extent[axis] = -1;
            continue;
        }
        added.high[axis] = uint8_t(slice);
        box.low[axis] = uint8_t(slice + 1);
        box.count -= sum;
        added.count = sum;
        break;
    }
    boxes[(*number)++] = added;
    return true;
}

// Sorts by the colour at each box's centre, not by its later average, with the third HLS byte
// weighing most. The centre of 11 to 21 is (11 + 21) * 4 = 128. Palette entry i is taken from
// boxes[i], so this must run before the entries are written.
void OrderBoxes(Box* boxes, int number) {
    uint32_t keys[256];
    for (int i = 0; i < number; ++i) {
        uint8_t hls[3];
        const Box& b = boxes[i];
        ColorRgbToHls(uint8_t((b.low[0] + b.high[0]) * 4), uint8_t((b.low[1] + b.high[1]) * 4),
                      uint8_t((b.low[2] + b.high[2]) * 4), hls);
        keys[i] = uint32_t(hls[2]) << 16 | uint32_t(hls[1]) << 8 | hls[0];
    }
    for (int i = 0; i < number; ++i)
        for (int j = i + 1; j < number; ++j)
            if (keys[j] < keys[i]) {
                std::swap(boxes[i], boxes[j]);
                std::swap(keys[i], keys[j]);
            }
}

// Averages the levels of the box's cells, each weighted by its share of the box's pixels. An empty
// box has no shares to divide by and gets its centre.
void BoxColour(const Box& b, uint8_t* rgb) {
    if (b.count == 0) {
        for (int a = 0; a < 3; ++a) rgb[a] = uint8_t((b.low[a] + b.high[a]) * 4);
        return;
    }
    const uint16_t* counts = Counts();
    uint16_t sums[3] = {0, 0, 0};
    for (int r = b.low[0]; r <= b.high[0]; ++r)
        for (int g = b.low[1]; g <= b.high[1]; ++g)
            for (int bl = b.low[2]; bl <= b.high[2]; ++bl) {
                const uint16_t c = counts[bl << 10 | g << 5 | r];
                if (!c) continue;
                const Fixed w = FixDiv(c, int32_t(b.count));
                sums[0] = uint16_t(sums[0] + FixMul(Level(r), w));
                sums[1] = uint16_t(sums[1] + FixMul(Level(g), w));
                sums[2] = uint16_t(sums[2] + FixMul(Level(bl), w));
            }
    // Each cell's term is a whole number when it is added, so rounding errors can build up over
    // many cells. The clamp keeps the average within the levels the box covers.
    for (int a = 0; a < 3; ++a)
        rgb[a] = uint8_t(std::clamp<int>(sums[a], Level(b.low[a]), Level(b.high[a])));
}

// The last branch writes 256 entries whatever n is, so palette must have room for them. With 8
// colours the index bits switch red, green and blue, which makes entry 3 yellow. In the 6 x 6 x 6
// cube the colour 51i, 51j, 51k is entry 36i + 6j + k.
void FixedPalette(int n, uint8_t (*palette)[3]) {
    static const uint8_t k16[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    if (n == 8) {
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c) palette[i][c] = (i >> c & 1) ? 255 : 0;
    } else if (n == 16) {
        std::memcpy(palette, k16, sizeof k16);
    } else {
        int e = 0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                for (int k = 0; k < 6; ++k, ++e)
                    palette[e][0] = uint8_t(51 * i), palette[e][1] = uint8_t(51 * j),
                    palette[e][2] = uint8_t(51 * k);
        for (int t = 0; t < 40; ++t, ++e)
            palette[e][0] = palette[e][1] = palette[e][2] = uint8_t(std::min(40 * t, 255));
    }
}

// Fills the 64 KB block with the histogram and the two tables, or keeps the picture's own colours
// (then the block is gone and count holds their number). False when memory runs out.
bool MakeTables(const ImageRowSource* rows, ImageFrame* frame, uint8_t (*palette)[3], int* count,
                FrameProgressFn progress, int histogram, int partner) {
    const int n = std::clamp(*count, 1, 256);
    QuantState& q = Quant();
    // Zeroed because Histogram only adds to the counts, and because a cut without a histogram
    // relies on every box being empty.
    q.tables = static_cast<uint8_t*>(MemAllocFlags(2 * kCells, GMEM_ZEROINIT));
    if (!q.tables) return false;
    int64_t total = 0;
    bool fixed = false;
    if (histogram) {
        uint32_t exactList[256];
        int distinct = n;
        total = Histogram(rows, frame, exactList, &distinct, palette, progress);
        // The colours are already in palette, in ascending key order. The null table pointer is
        // what tells QuantBuildPalette that exact mode applies.
        if (total > 0 && distinct <= n) {
            MemFree(q.tables);
            q.tables = nullptr;
            *count = distinct;
            return true;
        }
    } else {
        fixed = n == 8 || n == 16 || n == 256;
    }
    if (fixed) {
        FixedPalette(n, palette);
    } else {
        Box boxes[256];
        int number = 0;
        // From 27 entries on, the cube starts as 3 x 3 x 3 boxes. Boxes are split but never
        // merged, so each of these regions keeps at least one entry however few pixels it has.
        // With fewer entries that is impossible, and the cut starts from the whole cube.
        if (n < 27) {
            boxes[number++] =
                Box{uint32_t(std::min<int64_t>(total, 0xFFFFFFFF)), {0, 0, 0}, {31, 31, 31}};
        } else {
            static const uint8_t lows[3] = {0, 11, 22}, highs[3] = {10, 21, 31};
            for (int r = 0; r < 3; ++r)
                for (int g = 0; g < 3; ++g)
                    for (int b = 0; b < 3; ++b) {
                        Box box{0, {lows[r], lows[g], lows[b]}, {highs[r], highs[g], highs[b]}};
                        box.count = BoxCount(box);
                        boxes[number++] = box;
                    }
        }
        while (number < n && SplitBox(boxes, &number)) {
        }
        OrderBoxes(boxes, number);
        for (int i = 0; i < number; ++i) BoxColour(boxes[i], palette[i]);
        for (int i = number; i < n; ++i) palette[i][0] = palette[i][1] = palette[i][2] = 0;
    }
    uint8_t* first = q.tables;
    // Both tables are written over the histogram, so every palette entry must be final by now.
    ConvBuildInverseTable(palette, n, first, progress, true);
    ConvBuildPartnerTable(palette, first, first + kCells, partner);
    *count = n;
    return true;
}

// A colour's place in the sorted keys is also its palette index, since the keys are made from the
// palette in order. A colour that is not among them gets entry 0.
int ExactIndex(const uint8_t* rgb) {
    const QuantState& q = Quant();
    const uint32_t key = KeyOf(rgb);
    const uint32_t* keys = q.keys;
    const uint32_t* end = keys + q.count;
    const uint32_t* at = std::lower_bound(keys, end, key);
    return at != end && *at == key ? int(at - keys) : 0;
}

// For CMYK the entry is written as plain complements with K at 0. For one byte it becomes its
// lightness: 200, 100, 50 gives (200 + 50) / 2 = 125.
void WriteColour(const uint8_t* entry, uint8_t* out, int bytes) {
    if (bytes >= 4) {
        out[0] = uint8_t(255 - entry[0]), out[1] = uint8_t(255 - entry[1]);
        out[2] = uint8_t(255 - entry[2]), out[3] = 0;
    } else if (bytes == 3) {
        out[0] = entry[0], out[1] = entry[1], out[2] = entry[2];
    } else {
        out[0] = uint8_t(
            (std::max({entry[0], entry[1], entry[2]}) + std::min({entry[0], entry[1], entry[2]})) >>
            1);
    }
}

// The parity of column and row picks the table, so neighbours alternate: in row 0, column 0 uses
// the first table and column 1 the second, and row 1 swaps them.
int LookupIndex(int x, int y, int k, const uint8_t* rgb) {
    const uint8_t* table = Quant().tables + (((x + k) ^ y) & 1 ? kCells : 0);
    return table[Cell(rgb[0], rgb[1], rgb[2])];
}

void MapExactIndex(int, int, int count, const uint8_t* source, uint8_t* out, int bytes) {
    for (int k = 0; k < count; ++k, source += bytes) {
        uint8_t rgb[3];
        ColourOf(source, bytes, rgb);
        out[k] = uint8_t(ExactIndex(rgb));
    }
}

void MapLookupIndex(int x, int y, int count, const uint8_t* source, uint8_t* out, int bytes) {
    for (int k = 0; k < count; ++k, source += bytes) {
        uint8_t rgb[3];
        ColourOf(source, bytes, rgb);
        out[k] = uint8_t(LookupIndex(x, y, k, rgb));
    }
}

// Hands each pixel's whole error to one neighbour, the next pixel or the one below, as a bit of
// the noise register decides. A slot holds what the row above left plus what the previous pixel
// added, and is reused for the row below once read. x and y are ignored, so a call must start at
// the row's first pixel, and count must not exceed the width given to QuantBuildPalette.
void MapDiffuseIndex(int, int, int count, const uint8_t* source, uint8_t* out, int bytes) {
    QuantState& q = Quant();
    int32_t* e = q.errors + 3; // slot of the first pixel
    for (int k = 0; k < count; ++k, source += bytes, e += 3) {
        uint8_t rgb[3];
        ColourOf(source, bytes, rgb);
        int v[3];
        for (int c = 0; c < 3; ++c) v[c] = std::clamp(rgb[c] + e[c], 0, 255);
        const int index = q.tables[Cell(v[0], v[1], v[2])];
        out[k] = uint8_t(index);
        int error[3];
        // Limits how far one badly matched pixel can shift its neighbour: a difference of 100
        // passes on only 64.
        for (int c = 0; c < 3; ++c) error[c] = std::clamp(v[c] - q.colours[index][c], -64, 64);
        if (q.noise & (1u << 17)) {
            q.noise = q.noise << 1 ^ 0x27;
            for (int c = 0; c < 3; ++c) e[c] = 0, e[3 + c] += error[c];
        } else {
            q.noise <<= 1;
            for (int c = 0; c < 3; ++c) e[c] = error[c];
        }
    }
}

void MapExactColour(int, int, int count, const uint8_t* source, uint8_t* out, int bytes) {
    for (int k = 0; k < count; ++k, source += bytes, out += bytes) {
        uint8_t rgb[3];
        ColourOf(source, bytes, rgb);
        const int index = ExactIndex(rgb);
        // Exact mode fills keys but not colours, so the entry is unpacked from its key.
        const uint32_t key = Quant().keys[index];
        const uint8_t entry[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
        WriteColour(entry, out, bytes);
    }
}

void MapLookupColour(int x, int y, int count, const uint8_t* source, uint8_t* out, int bytes) {
    for (int k = 0; k < count; ++k, source += bytes, out += bytes) {
        uint8_t rgb[3];
        ColourOf(source, bytes, rgb);
        WriteColour(Quant().colours[LookupIndex(x, y, k, rgb)], out, bytes);
    }
}

void MapDiffuseColour(int, int, int count, const uint8_t* source, uint8_t* out, int bytes) {
    QuantState& q = Quant();
    int32_t* e = q.errors + 3;
    for (int k = 0; k < count; ++k, source += bytes, out += bytes, e += 3) {
        uint8_t rgb[3];
        ColourOf(source, bytes, rgb);
        int v[3];
        for (int c = 0; c < 3; ++c) v[c] = std::clamp(rgb[c] + e[c], 0, 255);
        const uint8_t* entry = q.colours[q.tables[Cell(v[0], v[1], v[2])]];
        WriteColour(entry, out, bytes);
        for (int c = 0; c < 3; ++c) {
            const int error = v[c] - entry[c];
            // This slot has been read, so it is overwritten for the row below, while the other two
            // already hold earlier shares and are added to. The weights sum to 64, but each
            // division drops its fraction: an error of 10 passes on 4, 2 and 2. The first pixel's
            // share below left lands in the spare slot in front of the row.
            e[c] = error * 26 / 64;      // below
            e[3 + c] += error * 19 / 64; // next pixel
            e[c - 3] += error * 19 / 64; // below left
        }
    }
}

} // namespace

int QuantBuildPalette(const ImageRowSource* rows, ImageFrame* frame, uint8_t (*palette)[3], int n,
                      FrameProgressFn progress, int colourOutput, int histogram, int diffusion,
                      int partner, int width) {
    QuantFree();
    if (!frame) return 0;
    uint8_t local[256][3];
    if (!palette) palette = local;
    int count = n;
    if (!MakeTables(rows, frame, palette, &count, progress, histogram, diffusion ? 0 : partner)) {
        QuantFree();
        return 0;
    }
    QuantState& q = Quant();
    q.exact = q.tables == nullptr;
    if (q.exact && (count == 0 || count > std::clamp(n, 1, 256))) {
        QuantFree();
        return 0;
    }
    q.count = count;
    // A palette-only call releases everything and leaves the mapper null, so QuantMapRow then does
    // nothing.
    if (width == 0) {
        QuantFree();
        return count;
    }
    if (q.exact) {
        q.keys = static_cast<uint32_t*>(MemAlloc(256 * sizeof(uint32_t)));
        if (!q.keys) {
            QuantFree();
            return 0;
        }
        for (int i = 0; i < count; ++i) q.keys[i] = KeyOf(palette[i]);
    } else {
        q.colours = static_cast<uint8_t(*)[3]>(MemAlloc(256 * 3));
        if (!q.colours) {
            QuantFree();
            return 0;
        }
        // The mappers run after this function has returned, when a palette in the local buffer no
        // longer exists, so they need their own copy.
        std::memcpy(q.colours, palette, size_t(count) * 3);
    }
    static const MapFn kMappers[2][3] = {{MapExactIndex, MapDiffuseIndex, MapLookupIndex},
                                         {MapExactColour, MapDiffuseColour, MapLookupColour}};
    // Exact mode wins over diffusion, because colours that are kept exactly leave no error to
    // spread.
    const int kind = q.exact ? 0 : diffusion ? 1 : 2;
    q.mapper = kMappers[colourOutput ? 1 : 0][kind];
    if (kind == 1) {
        q.errors = static_cast<int32_t*>(
            MemAllocFlags((size_t(width) * 3 + 6) * sizeof(int32_t), GMEM_ZEROINIT));
        if (!q.errors) {
            QuantFree();
            return 0;
        }
    }
    return count;
}

void QuantMapRow(int x, int y, int count, const uint8_t* source, uint8_t* destination,
                 int bytesPerPixel) {
    if (Quant().mapper) Quant().mapper(x, y, count, source, destination, bytesPerPixel);
}

// Resets everything except the noise register. Diffusion therefore continues its sequence in the
// next quantization, and the same picture can come out with a different dot pattern.
void QuantFree() {
    QuantState& q = Quant();
    MemFree(q.tables);
    MemFree(q.keys);
    MemFree(q.colours);
    MemFree(q.errors);
    const uint32_t noise = q.noise;
    q = QuantState{};
    q.noise = noise;
}
