// The convolution engine: product tables built once per call, three sliding row pointers, one
// row worker per pixel size.
#include "effects/convolve.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/effect_framework.h"
#include "image/frame.h"

namespace {

struct ConvWork {
    int32_t product[9][256];
    int32_t inkProduct[9][256]; // the same indexed by ink: entry b is product[255 - b]
    bool gate[256];
    bool gateOpen; // every value passes and the contrast is not tested
    int32_t bias;
    bool edge;
    int32_t orientation;
    bool gateOnContrast;
    int32_t turned[9]; // the position each weight multiplies in the second pass
};

// The ring of the eight neighbours, clockwise from above-left.
constexpr int kRing[8] = {0, 1, 2, 5, 8, 7, 6, 3};

void Build(const ConvKernel& k, ConvWork* w) {
    for (int i = 0; i < 9; ++i)
        for (int32_t v = 0; v < 256; ++v) {
            w->product[i][v] = (500 + 8 * k.weights[i] * v) / 1000;
            w->inkProduct[i][255 - v] = w->product[i][v];
        }
    w->gateOpen = !k.gateOnContrast;
    for (int32_t v = 0; v < 256; ++v) {
        w->gate[v] =
            (v >= k.windowLow1 && v <= k.windowHigh1) || (v >= k.windowLow2 && v <= k.windowHigh2);
        w->gateOpen = w->gateOpen && w->gate[v];
    }
    w->edge = k.mode == 1;
    w->bias = k.mode != 0 && k.mode != 1 ? 8 * k.mode : 0;
    w->orientation = k.orientation;
    w->gateOnContrast = k.gateOnContrast != 0;
    w->turned[4] = 4;
    for (int r = 0; r < 8; ++r) w->turned[kRing[r]] = kRing[(r + k.orientation) % 8];
}

// The common case: one pass, every value let through; nine lookups a byte.
template <int B, bool Inks, bool Edge>
void OnePass(const uint8_t* above, const uint8_t* row, const uint8_t* below, int32_t first,
             int32_t last, const ConvWork& w, uint8_t* out) {
    const auto& t = Inks ? w.inkProduct : w.product;
    const int32_t *t0 = t[0], *t1 = t[1], *t2 = t[2], *t3 = t[3], *t4 = t[4], *t5 = t[5],
                  *t6 = t[6], *t7 = t[7], *t8 = t[8];
    const int32_t bias = w.bias;
    for (int32_t i = first; i < last; ++i) {
        const int32_t s = bias + t0[above[i - B]] + t1[above[i]] + t2[above[i + B]] +
                          t3[row[i - B]] + t4[row[i]] + t5[row[i + B]] + t6[below[i - B]] +
                          t7[below[i]] + t8[below[i + B]];
        const int32_t r = std::min(((Edge ? std::abs(s) : std::max(s, 0)) + 4) >> 3, 255);
        const int32_t v = Edge ? 255 - r : r;
        out[i] = uint8_t(Inks ? 255 - v : v);
    }
}

// One row: the three source rows at the area's left edge, n pixels of B bytes. Every channel
// is filtered by itself with the same tables, so the row is walked as bytes: the neighbours of
// byte i are the bytes i - B, i and i + B of the three rows. Ink values are read through the ink
// tables, so that the sums see light.
template <int B, bool Inks>
void Worker(const uint8_t* above, const uint8_t* row, const uint8_t* below, int32_t n,
            const ConvWork& w, uint8_t* out) {
    std::memcpy(out, row, size_t(n) * B);
    if (n <= 2) return;
    const auto& t = Inks ? w.inkProduct : w.product;
    const uint8_t* r[3] = {above, row, below};
    const int32_t first = B, last = (n - 1) * B; // bytes of the pixels 1 .. n - 2
    auto at = [&](int k, int32_t i) { return r[k / 3][i + (k % 3 - 1) * B]; };
    if (!w.orientation && w.gateOpen) {
        if (w.edge)
            OnePass<B, Inks, true>(above, row, below, first, last, w, out);
        else
            OnePass<B, Inks, false>(above, row, below, first, last, w, out);
        return;
    }
    for (int32_t i = first; i < last; ++i) {
        int32_t s1 = w.bias;
        for (int k = 0; k < 9; ++k) s1 += t[k][at(k, i)];
        int32_t total = w.edge ? std::abs(s1) : std::max(s1, 0);
        if (w.orientation) {
            int32_t s2 = w.bias;
            for (int k = 0; k < 9; ++k) s2 += t[k][at(w.turned[k], i)];
            total += w.edge ? std::abs(s2) : std::max(s2, 0);
        }
        const int32_t rr = std::min((total + 4) >> 3, 255);
        int32_t value = w.edge ? 255 - rr : rr;
        if (!w.gateOpen) {
            auto light = [&](int k) { return Inks ? 255 - at(k, i) : int32_t(at(k, i)); };
            const int32_t centre = light(4);
            int32_t tested = value;
            if (w.gateOnContrast)
                tested = std::max({std::abs(centre - light(1)), std::abs(centre - light(3)),
                                   std::abs(light(5) - centre), std::abs(light(7) - centre)});
            if (!w.gate[tested]) value = centre;
        }
        out[i] = uint8_t(Inks ? 255 - value : value);
    }
}

typedef void (*ConvWorkerFn)(const uint8_t*, const uint8_t*, const uint8_t*, int32_t,
                             const ConvWork&, uint8_t*);

ConvWorkerFn WorkerFor(int32_t pixelBytes) {
    switch (pixelBytes) {
    case 0:
    case 1: return Worker<1, false>;
    case 3: return Worker<3, false>;
    case 4: return Worker<4, true>;
    default: return nullptr;
    }
}

// The three rows the worker sees. 1-bit sources unpack every row into one shared line, so their
// rows are copied into rows of their own.
struct RowWindow {
    bool copies = false;
    size_t bytes = 0;
    std::vector<uint8_t> store[3];
    const uint8_t* rows[3] = {nullptr, nullptr, nullptr}; // above, current, below
    int next = 0;
    const uint8_t* Keep(const uint8_t* row) {
        if (!copies || !row) return row;
        std::vector<uint8_t>& s = store[next];
        next = (next + 1) % 3;
        std::memcpy(s.data(), row, bytes);
        return s.data();
    }
};

} // namespace

int32_t FxConvolve3x3(const ConvKernel* kernel) {
    EffectContext* c = FxContext();
    if (!kernel || !c || kernel->orientation < 0 || kernel->orientation > 2) return 0;
    const ConvWorkerFn worker = WorkerFor(c->pixelBytes);
    if (!worker) return 0;
    auto work = std::make_unique<ConvWork>();
    Build(*kernel, work.get());
    const InclusiveRect a = c->area;
    const int32_t n = a.right - a.left + 1;
    if (n <= 0 || a.bottom < a.top) return 0;
    ImageFrame* noted = FxSelectImage(nullptr);
    RowWindow win;
    win.copies = FrameGetBytesPerPixel(c->source) == 0;
    win.bytes = size_t(n) * size_t(c->pixelBytes > 0 ? c->pixelBytes : 1);
    if (win.copies)
        for (auto& s : win.store) s.resize(win.bytes);
    FxSelectImage(c->source);
    const uint8_t* above = win.Keep(FxGetRow(0, a.left, a.top > 0 ? a.top - 1 : a.top, 0));
    const uint8_t* row = a.top > 0 ? win.Keep(FxGetRow(0, a.left, a.top, 0)) : above;
    if (!above || !row) {
        FxSelectImage(noted);
        return 0;
    }
    const uint8_t* below = row;
    const int32_t span = std::max(a.bottom - a.top, 1);
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        if (FxProgress(y - a.top, span, 1)) {
            FxSelectImage(noted);
            return 0;
        }
        FxSelectImage(c->source);
        below = row;
        if (y + 1 < c->sourceHeight) {
            below = win.Keep(FxGetRow(0, a.left, y + 1, 0));
            if (!below) {
                FxSelectImage(noted);
                return 0;
            }
        }
        worker(above, row, below, n, *work, c->rowBuffer);
        FxSelectImage(c->destination);
        if (!FxWriteRow(a.left, y, n, c->rowBuffer, n)) {
            FxSelectImage(noted);
            return 0;
        }
        above = row;
        row = below;
    }
    FxSelectImage(noted);
    return 1;
}
