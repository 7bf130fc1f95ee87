// Mosaic: per band of rows, one 32-bit sum a channel a block, divided once when the band is full,
// so that the means carry no rounding from row to row.
#include "effects/mosaic.h"

#include <algorithm>
#include <vector>

#include "effects/effect_framework.h"

namespace {

// Writes the means of the band's sums into the row buffer and the buffer into the band's rows.
bool WriteBand(EffectContext* c, const std::vector<uint32_t>& sums, int32_t block, int32_t rows,
               int32_t firstRow) {
    const InclusiveRect a = c->area;
    const int32_t width = a.right - a.left + 1, b = c->pixelBytes ? c->pixelBytes : 1;
    uint8_t* out = c->rowBuffer;
    for (int32_t x = 0, k = 0; x < width; x += block, ++k) {
        const int32_t g = std::min(block, width - x);
        for (int32_t ch = 0; ch < b; ++ch) {
            const uint8_t mean = uint8_t(sums[size_t(k) * b + ch] / uint32_t(g * rows));
            for (int32_t i = 0; i < g; ++i) out[size_t(x + i) * b + ch] = mean;
        }
    }
    FxSelectImage(c->destination);
    for (int32_t y = firstRow; y < firstRow + rows; ++y)
        if (!FxWriteRow(a.left, y, width, c->rowBuffer, width)) return false;
    return true;
}

} // namespace

int32_t FxMosaicBlock(int32_t amount) {
    return std::clamp(FxAmountMap(amount, 28, 105) / 7, 4, 15);
}

int32_t FxMosaicApply(EffectContext* c) {
    const int32_t b = c->pixelBytes ? c->pixelBytes : 1;
    if (b != 1 && b != 3 && b != 4) return 0;
    const int32_t block = FxMosaicBlock(c->amount);
    const InclusiveRect a = c->area;
    const int32_t width = a.right - a.left + 1, height = a.bottom - a.top + 1;
    const int32_t blocks = (width + block - 1) / block;
    std::vector<uint32_t> sums(size_t(blocks) * size_t(b));
    ImageFrame* noted = FxSelectImage(nullptr);
    int32_t result = 1, rows = 0, bandTop = a.top;
    for (int32_t y = a.top; y <= a.bottom && result; ++y) {
        if (FxProgress(y - a.top, height, 1)) {
            result = 0;
            break;
        }
        FxSelectImage(c->source);
        const uint8_t* src = FxGetRow(0, a.left, y, 0);
        if (!src) {
            result = 0;
            break;
        }
        if (rows == 0) {
            std::fill(sums.begin(), sums.end(), 0u);
            bandTop = y;
        }
        for (int32_t x = 0; x < width; ++x)
            for (int32_t ch = 0; ch < b; ++ch)
                sums[size_t(x / block) * b + ch] += src[size_t(x) * b + ch];
        if (++rows == block) {
            result = WriteBand(c, sums, block, rows, bandTop) ? 1 : 0;
            rows = 0;
        }
    }
    if (result && rows) result = WriteBand(c, sums, block, rows, bandTop) ? 1 : 0;
    FxSelectImage(noted);
    return result;
}
