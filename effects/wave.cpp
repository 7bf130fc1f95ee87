// Wave through the bounded readers, written into the destination rows.
#include "effects/wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/busy.h"
#include "effects/effect_framework.h"
#include "win/module.h"

namespace {

// Draws the wave by looking backwards: for each destination pixel FxWaveApply works out a shifted
// source position, clamped to the area, and the reader for the pixel size writes that pixel into
// the row. Two offset tables, one sine and one zero according to the option, are indexed by column
// and by row. Both images go through one current selection, so each row switches to the
// destination and back, and the earlier selection is restored at the end.
typedef int32_t (*ReadFn)(int32_t x, int32_t y, uint8_t* out);

ReadFn ReaderFor(int32_t b) {
    return b == 1 ? FxReadPixel1 : b == 3 ? FxReadPixel3 : b == 4 ? FxReadPixel4 : nullptr;
}

} // namespace

// With amplitude 10 and count 15, entry 4 is sin(1.676) x 10 = 9.9, stored as 9, and entry 11 is
// -9.
void FxWaveTable(int32_t* table, int32_t shape, int32_t amplitude, int32_t count) {
    BusyPushWaitCursor();
    for (int32_t i = 0; i < count; ++i)
        table[i] = shape == kWaveSine ? int32_t(std::sin(i * 6.283185308 / count) * amplitude) : 0;
    BusyPopWaitCursor();
}

int32_t FxWaveAmplitude(int32_t amount) {
    return std::clamp(FxAmountMap(amount, 0, 100) / 2 + 10, 10, 60);
}

int32_t FxWaveApply(EffectContext* c) {
    const int32_t b = c->pixelBytes <= 1 ? 1 : c->pixelBytes;
    const ReadFn read = ReaderFor(b);
    if (!read) return 1;
    const int32_t amplitude = FxWaveAmplitude(c->amount);
    int32_t vertical[kWavePeriod], horizontal[kWavePeriod];
    FxWaveTable(vertical, c->option ? kWaveZero : kWaveSine, amplitude, kWavePeriod);
    FxWaveTable(horizontal, c->option ? kWaveSine : kWaveZero, amplitude, kWavePeriod);
    const InclusiveRect a = c->area;
    const int32_t height = a.bottom - a.top + 1;
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(c->source);
    FxReaderSetup(b, a.left, a.top, a.right, a.bottom, &c->primaryColor);
    int32_t result = 1, rp = 0;
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        if (FxProgress(y - a.top, height, 1)) {
            result = 0;
            break;
        }
        FxSelectImage(c->destination);
        uint8_t* out = FxGetRow(0, a.left, y, 1);
        FxSelectImage(c->source);
        if (!out) {
            result = 0;
            break;
        }
        // The column phase restarts on each row, so a column keeps one vertical shift down the
        // area.
        int32_t cp = 0;
        for (int32_t x = a.left; x <= a.right; ++x, out += b) {
            const int32_t sx = std::clamp(x + horizontal[rp], a.left, a.right);
            const int32_t sy = std::clamp(y + vertical[cp], a.top, a.bottom);
            if (++cp == kWavePeriod) cp = 0;
            if (!read(sx, sy, out)) result = 0;
        }
        if (!result) break;
        if (++rp == kWavePeriod) rp = 0;
    }
    FxSelectImage(noted);
    return result;
}
