/*
 * Applies 3 x 3 neighbourhood filters in two separate ways. FilterConvolve3x3 turns the caller's
 * weights into product tables, then passes over the selection's bounding rectangle, giving
 * FilterRow three unfiltered rows at a time and writing each result back into the image. The
 * FilterKernelSelect functions touch no pixels: they turn a code and a strength into a pointer to
 * a ready-made kernel, which the caller runs pixel by pixel. Those kernels do no bounds checks, so
 * the caller must supply neighbours on every side.
 */
#include "tools/brush/filter3x3.h"

#include <algorithm>
#include <cstring>

#include "core/busy.h"
#include "core/memory.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"

namespace {

// out = (K x c - N + R) >> S for sharpen, (N + K x c + R) >> S for blur, clamped to 0..255.
template <int Channels, bool Sharpen, int K, int R, int S>
void FixedKernel(int32_t x, const uint8_t* above, const uint8_t* row, const uint8_t* below,
                 uint8_t* out) {
    const int32_t p = x * Channels;
    for (int ch = 0; ch < Channels; ++ch) {
        const int32_t l = p - Channels + ch, c = p + ch, r = p + Channels + ch;
        const int n =
            above[l] + above[c] + above[r] + row[l] + row[r] + below[l] + below[c] + below[r];
        // The weights sum to 2^S, so flat areas keep their value: sharpening with K = 16 has 16 -
        // 8 = 8 = 2^3. There a centre of 110 among neighbours of 100 becomes (1760 - 800 + 4) >> 3
        // = 120.
        const int v = Sharpen ? (K * row[c] - n + R) >> S : (n + K * row[c] + R) >> S;
        out[ch] = uint8_t(std::clamp(v, 0, 255));
    }
}

template <int Channels> FilterPixelFn SharpenKernel(int k) {
    static constexpr FilterPixelFn kKernels[7] = {
        FixedKernel<Channels, true, 72, 32, 6>, FixedKernel<Channels, true, 40, 16, 5>,
        FixedKernel<Channels, true, 24, 8, 4>,  FixedKernel<Channels, true, 16, 4, 3>,
        FixedKernel<Channels, true, 12, 2, 2>,  FixedKernel<Channels, true, 10, 1, 1>,
        FixedKernel<Channels, true, 9, 0, 0>};
    // Strengths 0..255 give indices 0..6, from weakest to strongest; 128 gives 3, the kernel with
    // K = 16. An index outside the table falls back to the weakest.
    return kKernels[k >= 1 && k <= 6 ? k : 0];
}

template <int Channels> FilterPixelFn BlurKernel(int k) {
    static constexpr FilterPixelFn kKernels[5] = {
        FixedKernel<Channels, false, 120, 32, 7>, FixedKernel<Channels, false, 56, 32, 6>,
        FixedKernel<Channels, false, 24, 16, 5>, FixedKernel<Channels, false, 8, 8, 4>,
        FixedKernel<Channels, false, 0, 4, 3>};
    return kKernels[k >= 1 && k <= 4 ? k : 0];
}

template <int Channels> FilterPixelFn Select(int32_t code, int32_t strength) {
    return code == kFilterSharpen ? SharpenKernel<Channels>(strength * 7 / 256)
                                  : BlurKernel<Channels>(strength * 5 / 256);
}

// Products and bias are kept in eighths, so rounding nine separate products costs little accuracy;
// (s + 4) >> 3 brings the sum back to whole values. A weight of 1000 with a pixel of 200 is stored
// as 1600.
struct ConvolveTables {
    int32_t product[9][256];
    uint8_t allowed[256];
    int32_t bias8;
    int32_t signMode, direction, gate;
};

// Neighbourhood positions, row by row, and the ring order (clockwise from above-left).
constexpr int kRowOffset[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr int kColumnOffset[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr int kRing[8] = {0, 1, 2, 5, 8, 7, 6, 3};

int PositionOf(int rowOffset, int columnOffset) {
    return (rowOffset + 1) * 3 + columnOffset + 1;
}

// Where each kernel position reads in the turned neighbourhood.
void TurnedPositions(int direction, int* from) {
    for (int k = 0; k < 9; ++k) from[k] = k;
    if (direction == 1) {
        // One step along the ring is a turn of 45 degrees: above-left reads above.
        for (int i = 0; i < 8; ++i) from[kRing[i]] = kRing[(i + 1) % 8];
    } else if (direction == 2) {
        // Reading (column, -row) for (row, column) is a quarter turn that leaves the centre in
        // place: above-left reads above-right.
        for (int k = 0; k < 9; ++k) from[k] = PositionOf(kColumnOffset[k], -kRowOffset[k]);
    }
}

void FilterRow(const ConvolveTables& t, int channels, int32_t n, const uint8_t* rows[3],
               uint8_t* out) {
    // Starting from the unfiltered row lets the border pixels and those skipped by the range tests
    // keep their values.
    std::memcpy(out, rows[1], size_t(n) * channels);
    int turned[9];
    TurnedPositions(t.direction, turned);
    for (int32_t x = 1; x + 1 < n; ++x)
        for (int ch = 0; ch < channels; ++ch) {
            uint8_t v[9];
            for (int k = 0; k < 9; ++k)
                v[k] = rows[kRowOffset[k] + 1][(x + kColumnOffset[k]) * channels + ch];
            const uint8_t c = v[4];
            // With the gate on, the allowed ranges are tested against the largest difference to
            // the four direct neighbours; with it off, the same ranges are tested against the
            // result below.
            if (t.gate) {
                const int g = std::max({std::abs(c - v[1]), std::abs(c - v[3]), std::abs(c - v[5]),
                                        std::abs(c - v[7])});
                if (!t.allowed[g]) continue;
            }
            int32_t s = t.bias8;
            for (int k = 0; k < 9; ++k) s += t.product[k][v[k]];
            // Both sums are made non-negative before they are added, so opposite signs can't
            // cancel out and value stays a valid index into allowed.
            if (s < 0) s = t.signMode == 1 ? -s : 0;
            if (t.direction == 1 || t.direction == 2) {
                int32_t turnedSum = t.bias8;
                for (int k = 0; k < 9; ++k) turnedSum += t.product[k][v[turned[k]]];
                if (turnedSum >= 0)
                    s += turnedSum;
                else if (t.signMode == 1)
                    s -= turnedSum;
            }
            int value = std::min((s + 4) >> 3, 255);
            if (t.signMode == 1) value = 255 - value;
            if (!t.gate && !t.allowed[value]) continue;
            out[x * channels + ch] = uint8_t(value);
        }
}

} // namespace

FilterPixelFn FilterKernelSelect(int32_t code, int32_t strength) {
    return Select<1>(code, strength);
}

FilterPixelFn FilterKernelSelectRgb(int32_t code, int32_t strength) {
    return Select<3>(code, strength);
}

FilterPixelFn FilterKernelSelectCmyk(int32_t code, int32_t strength) {
    return Select<4>(code, strength);
}

int FilterConvolve3x3(ImageFrame* image, const ConvolveParams* p) {
    if (!image || !p) return 0;
    auto* t = static_cast<ConvolveTables*>(MemAlloc(sizeof(ConvolveTables)));
    if (!t) return 0;
    for (int k = 0; k < 9; ++k)
        for (int v = 0; v < 256; ++v) t->product[k][v] = (500 + 8 * p->weights[k] * v) / 1000;
    for (int i = 0; i < 256; ++i)
        t->allowed[i] =
            (i >= p->rangeLow1 && i <= p->rangeHigh1) || (i >= p->rangeLow2 && i <= p->rangeHigh2);
    t->bias8 = p->signMode >= 2 ? 8 * p->signMode : 0;
    t->signMode = p->signMode, t->direction = p->direction, t->gate = p->gateByContrast;

    BusyBegin(1, 0);
    const int32_t type = FrameGetType(image);
    const int channels = PixUnpackedBytes(type);
    int ok = 0;
    uint8_t* buffers[4] = {};
    InclusiveRect area{0, 0, FrameGetWidth(image) - 1, FrameGetHeight(image) - 1};
    if (PictureDoc* doc = PicWndCurrentDoc()) DocSelectionBounds(doc, &area);
    RectClamp(&area, 0, 0, FrameGetWidth(image) - 1, FrameGetHeight(image) - 1);
    const int32_t width = area.right - area.left + 1, rows = area.bottom - area.top + 1;
    const size_t rowBytes = size_t(std::max(width, 1)) * std::max(channels, 1);
    auto read = [&](int32_t y, uint8_t* into) {
        const uint8_t* row = FrameGetPixelPtr(image, area.left, y, 0);
        if (!row) return false;
        std::memcpy(into, row, rowBytes);
        return true;
    };
    if (type == kPixPalette || channels == 0) goto done;
    // An area without inner rows counts as success with nothing to do; past that test ok stays 0
    // until the last row is written.
    ok = 1;
    if (width < 1 || rows < 3) goto done;
    ok = 0;
    for (uint8_t*& b : buffers)
        if (!(b = static_cast<uint8_t*>(MemAlloc(rowBytes)))) goto done;
    if (!read(area.top, buffers[0]) || !read(area.top + 1, buffers[1])) goto done;
    for (int32_t i = 2; i < rows; ++i) {
        BusyProgress(i, rows * std::max(p->progressWeight, 1), 0);
        if (!read(area.top + i, buffers[2])) goto done;
        const uint8_t* three[3] = {buffers[0], buffers[1], buffers[2]};
        FilterRow(*t, channels, width, three, buffers[3]);
        uint8_t* target = FrameGetPixelPtr(image, area.left, area.top + i - 1, 1);
        if (!target) goto done;
        std::memcpy(target, buffers[3], rowBytes);
        // Only the three source buffers turn, and the oldest is overwritten by the next read. They
        // hold unfiltered copies, so row i - 1 can be written in place without affecting the
        // filtering of row i.
        std::rotate(buffers, buffers + 1, buffers + 3);
    }
    ok = 1;
done:
    for (uint8_t* b : buffers) MemFree(b);
    MemFree(t);
    BusyEnd();
    return ok;
}
