// Streaks through the bounded readers, written in place into the destination rows.
#include "effects/streaks.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_framework.h"
#include "win/strings.h"

namespace {

// Reads each source pixel through a reader chosen by pixel size and writes the streaked colour
// straight into the destination row. A run never crosses from one row to the next. Other pixel
// sizes return 1 with nothing written; a stop or a failed row returns 0 and ends the loop.
typedef int32_t (*ReadFn)(int32_t x, int32_t y, uint8_t* out);

// A lightness for comparing pixels: three channels take the middle of their extremes, so (200,
// 100, 50) gives 125; four go by the strongest ink.
int32_t KeyOf(const uint8_t* p, int b) {
    if (b == 1) return p[0];
    if (b == 3) return (std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2;
    return 255 - std::max({p[0], p[1], p[2], p[3]});
}

struct Run {
    int32_t key = 0;
    uint8_t colour[4] = {};
    int32_t step = 0, weight = 0;
    bool fresh = true;
};

bool StreakRow(const InclusiveRect& a, int32_t y, int b, bool backward, ReadFn read, uint8_t* out) {
    Run run;
    const int32_t width = a.right - a.left + 1;
    uint8_t p[4];
    for (int32_t i = 0; i < width; ++i) {
        const int32_t x = backward ? a.right - i : a.left + i;
        if (!read(x, y, p)) return false;
        const int32_t key = KeyOf(p, b);
        uint8_t* o = out + size_t(x - a.left) * size_t(b);
        if (run.fresh || key >= run.key) {
            run.key = key;
            std::memcpy(run.colour, p, size_t(b));
            run.step = (winlayer::CrtRand() % 20) * 2 + 20;
            run.weight = 0;
            run.fresh = false;
            std::memcpy(o, p, size_t(b));
            continue;
        }
        // The weight grows after the pixel is written, so the first darker pixel takes the run's
        // full colour. A step of 20 lasts 50 pixels, one of 58 lasts 18.
        for (int c = 0; c < b; ++c)
            o[c] = uint8_t(std::min(
                run.colour[c] * (1000 - run.weight) / 1000 + p[c] * run.weight / 1000, 255));
        run.weight += run.step;
        // A faded-out run ends here, and the next pixel starts a new one however dark it is.
        if (run.weight >= 1000) run.fresh = true;
    }
    return true;
}

} // namespace

int32_t FxStreaksApply(EffectContext* c) {
    const int b = c->pixelBytes <= 1 ? 1 : c->pixelBytes;
    ReadFn read = b == 1 ? FxReadPixel1 : b == 3 ? FxReadPixel3 : b == 4 ? FxReadPixel4 : nullptr;
    if (!read) return 1;
    const InclusiveRect a = c->area;
    const int32_t height = a.bottom - a.top + 1;
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(c->source);
    FxReaderSetup(b, a.left, a.top, a.right, a.bottom, &c->primaryColor);
    int32_t result = 1;
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        if (FxProgress(y - a.top, height, 1)) {
            result = 0;
            break;
        }
        FxSelectImage(c->destination);
        uint8_t* out = FxGetRow(0, a.left, y, 1);
        // The reader takes pixels from the selected image, so the source must be selected again
        // before StreakRow.
        FxSelectImage(c->source);
        if (!out || !StreakRow(a, y, b, c->option != 0, read, out)) {
            result = 0;
            break;
        }
    }
    FxSelectImage(noted);
    return result;
}
