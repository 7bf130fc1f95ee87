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
    bool gate[256];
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
        for (int32_t v = 0; v < 256; ++v) w->product[i][v] = (500 + 8 * k.weights[i] * v) / 1000;
    for (int32_t v = 0; v < 256; ++v)
        w->gate[v] =
            (v >= k.windowLow1 && v <= k.windowHigh1) || (v >= k.windowLow2 && v <= k.windowHigh2);
    w->edge = k.mode == 1;
    w->bias = k.mode != 0 && k.mode != 1 ? 8 * k.mode : 0;
    w->orientation = k.orientation;
    w->gateOnContrast = k.gateOnContrast != 0;
    w->turned[4] = 4;
    for (int r = 0; r < 8; ++r) w->turned[kRing[r]] = kRing[(r + k.orientation) % 8];
}

// One channel of one pixel from its nine values (light values for CMYK).
inline int32_t Filter(const ConvWork& w, const int32_t* v) {
    int32_t s1 = w.bias;
    for (int k = 0; k < 9; ++k) s1 += w.product[k][v[k]];
    int32_t t = w.edge ? std::abs(s1) : std::max(s1, 0);
    if (w.orientation) {
        int32_t s2 = w.bias;
        for (int k = 0; k < 9; ++k) s2 += w.product[k][v[w.turned[k]]];
        t += w.edge ? std::abs(s2) : std::max(s2, 0);
    }
    const int32_t r = std::min((t + 4) >> 3, 255);
    const int32_t value = w.edge ? 255 - r : r;
    const int32_t c = v[4];
    if (w.gateOnContrast) {
        const int32_t contrast = std::max(
            {std::abs(c - v[1]), std::abs(c - v[3]), std::abs(v[5] - c), std::abs(v[7] - c)});
        return w.gate[contrast] ? value : c;
    }
    return w.gate[value] ? value : c;
}

template <int B, bool Inks>
void Worker(const uint8_t* above, const uint8_t* row, const uint8_t* below, int32_t n,
            const ConvWork& w, uint8_t* out) {
    std::memcpy(out, row, size_t(n) * B);
    if (n <= 2) return;
    const uint8_t* rows[3] = {above, row, below};
    int32_t v[9];
    for (int32_t x = 1; x < n - 1; ++x)
        for (int c = 0; c < B; ++c) {
            for (int r = 0; r < 3; ++r)
                for (int d = 0; d < 3; ++d) {
                    const uint8_t b = rows[r][(x + d - 1) * B + c];
                    v[r * 3 + d] = Inks ? 255 - b : b;
                }
            const int32_t value = Filter(w, v);
            out[x * B + c] = uint8_t(Inks ? 255 - value : value);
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
