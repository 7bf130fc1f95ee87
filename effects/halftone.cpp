// Effect 8, halftone dots: each channel becomes 0 or 255 against a threshold matrix of circular
// dots that repeats across the area from its left edge and down the image from row 0.
#include "effects/halftone.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_framework.h"
#include "win/memory.h"

namespace {

constexpr int32_t kLargestCell = 128;

// The threshold matrix: values row by row, 0 unset; maxValue -1 while empty.
struct ThresholdMatrix {
    HGLOBAL block;
    int32_t width;
    int32_t height;
    int32_t maxValue;
    int32_t values[1]; // width x height
};

struct HalftoneState {
    int32_t cell = 10;
    ThresholdMatrix* matrix = nullptr;
    int32_t thresholds[kLargestCell + 1] = {};
};

HalftoneState& Halftone() {
    static HalftoneState state;
    return state;
}

int32_t& Cell(ThresholdMatrix* m, int32_t x, int32_t y) {
    return m->values[(y % m->height) * m->width + (x % m->width)];
}

void FreeMatrix() {
    HalftoneState& s = Halftone();
    if (!s.matrix) return;
    HGLOBAL block = s.matrix->block;
    FxMemUnlock(block);
    FxMemFree(block);
    s.matrix = nullptr;
}

// Numbers the cells by squared distance from the centre, farthest first, ties in row order.
ThresholdMatrix* BuildDots(int32_t s) {
    if (s < 1 || s > kLargestCell) return nullptr;
    const SIZE_T bytes = sizeof(ThresholdMatrix) + sizeof(int32_t) * SIZE_T(s * s);
    HGLOBAL block = FxMemAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes);
    if (!block) return nullptr;
    auto* m = static_cast<ThresholdMatrix*>(FxMemLock(block));
    if (!m) {
        FxMemFree(block);
        return nullptr;
    }
    m->block = block;
    m->width = m->height = s;
    m->maxValue = -1;
    const int32_t a = s / 2, e = a + s % 2;
    int32_t next = 1;
    for (int32_t d = 2 * a * a; d >= 0; --d)
        for (int32_t dy = -a; dy < e; ++dy)
            for (int32_t dx = -a; dx < e; ++dx) {
                if (dx * dx + dy * dy != d) continue;
                int32_t& v = Cell(m, a + dx, a + dy);
                if (v) continue;
                v = next++;
                m->maxValue = std::max(m->maxValue, v);
            }
    return m;
}

} // namespace

int32_t FxHalftoneRow(int32_t, int32_t y, int32_t n, const uint8_t* source, uint8_t* output,
                      int32_t bytesPerPixel, const ColorRecord*) {
    HalftoneState& st = Halftone();
    ThresholdMatrix* m = st.matrix;
    const int32_t channels = bytesPerPixel <= 1 ? 1 : bytesPerPixel;
    if (!m || (channels != 1 && channels != 3 && channels != 4)) return 1;
    const int32_t s = m->width;
    int32_t* t = st.thresholds;
    for (int32_t i = 0; i < s; ++i) t[i] = Cell(m, i, y) * 255 / (m->maxValue + 1);
    // CMYK counts ink: full ink where the ink is above the threshold.
    const bool inks = channels == 4;
    for (int32_t i = 0, k = 0; i < n; ++i, source += channels, output += channels) {
        const int32_t threshold = t[k];
        if (++k == s) k = 0;
        for (int32_t c = 0; c < channels; ++c) {
            const bool on = inks ? source[c] > threshold : source[c] >= threshold;
            output[c] = on ? 255 : 0;
        }
    }
    return 1;
}

int32_t FxHalftoneApply(EffectContext* context) {
    HalftoneState& s = Halftone();
    // The amount slider is not shown for this effect: the cell is the largest, 10 pixels.
    s.cell = 10;
    FreeMatrix();
    s.matrix = BuildDots(s.cell);
    if (!s.matrix) return 0;
    return FxRowLoop(context, FxHalftoneRow);
}

int32_t FxHalftoneTerm(EffectContext* context) {
    FreeMatrix();
    return FxTerm(context);
}

int32_t FxHalftoneDots(int32_t size, int32_t* values) {
    ThresholdMatrix* m = BuildDots(size);
    if (!m) return -1;
    std::memcpy(values, m->values, sizeof(int32_t) * size_t(size * size));
    const int32_t largest = m->maxValue;
    HGLOBAL block = m->block;
    FxMemUnlock(block);
    FxMemFree(block);
    return largest;
}
