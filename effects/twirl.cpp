// Twirl through the bounded readers, written into the destination rows.
#include "effects/twirl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "effects/effect_framework.h"

namespace {

// Goes over the destination pixels and works out for each which source pixel lands there, so the
// turned picture has no holes. Sine and cosine tables, in thousandths and indexed by distance from
// the centre, are filled first from FxTwirlAngle. Pixels outside the ellipse keep their own
// position. A row that can't be had is skipped; a stop returns 0.
typedef int32_t (*ReadFn)(int32_t x, int32_t y, uint8_t* out);

} // namespace

int32_t FxTwirlAngle(int32_t angle, int32_t radius, int32_t i) {
    // Whole numbers throughout: angle 45, radius 100 and i = 360 give 45 x 50 / 100 = 22.
    return radius ? angle * (radius - (i * radius) / kTwirlSteps) / radius : 0;
}

int32_t FxTwirlApply(EffectContext* c) {
    const int32_t b = c->pixelBytes <= 1 ? 1 : c->pixelBytes;
    const ReadFn read = b == 1   ? FxReadPixel1
                        : b == 3 ? FxReadPixel3
                        : b == 4 ? FxReadPixel4
                                 : nullptr;
    if (!read) return 1;
    const int32_t full = c->option ? 135 : 45;
    const InclusiveRect a = c->area;
    const int64_t aw = a.right - a.left + 1, ah = a.bottom - a.top + 1;
    const int64_t w = a.left + aw / 2, t = a.top + ah / 2;
    const int64_t radius = std::max(aw, ah) / 2;
    const int64_t limit = radius * radius;
    std::vector<int32_t> sine(kTwirlSteps), cosine(kTwirlSteps);
    for (int32_t i = 0; i < kTwirlSteps; ++i) {
        const double r = FxTwirlAngle(full, int32_t(radius), i) * 3.1415926 / 180;
        sine[size_t(i)] = int32_t(std::sin(r) * 1000);
        cosine[size_t(i)] = int32_t(std::cos(r) * 1000);
    }
    const bool wide = aw >= ah;
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(c->source);
    FxReaderSetup(b, a.left, a.top, a.right, a.bottom, &c->primaryColor);
    int32_t result = 1;
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        if (FxProgress(y - a.top, int32_t(ah), 1)) {
            result = 0;
            break;
        }
        FxSelectImage(c->destination);
        uint8_t* out = FxGetRow(0, a.left, y, 1);
        FxSelectImage(c->source);
        if (!out) continue;
        for (int32_t x = a.left; x <= a.right; ++x, out += b) {
            int64_t sx = x, sy = y;
            // The shorter side is stretched to the longer one, so the ellipse can be tested as a
            // circle: in a 200 x 100 area, 50 rows below the centre count as 100.
            const int64_t u = wide ? (y - t) * aw / ah : y - t;
            const int64_t v = wide ? x - w : (x - w) * ah / aw;
            if (radius > 0 && u * u + v * v <= limit) {
                // At the rim the root equals radius and k is 719, the last table entry; the test
                // above keeps it from going further.
                const int64_t k = int64_t(std::sqrt(double(u * u + v * v))) * 719 / radius;
                const int64_t s = sine[size_t(k)], co = cosine[size_t(k)];
                const int64_t ru = (u * co) / 1000 - (v * s) / 1000;
                const int64_t rv = (u * s) / 1000 + (v * co) / 1000;
                // The stretch is undone before the centre is added back.
                sy = wide ? t + ru * ah / aw : t + ru;
                sx = wide ? w + rv : w + rv * aw / ah;
            }
            sy = std::clamp<int64_t>(sy, a.top, a.bottom);
            read(int32_t(sx), int32_t(sy), out);
        }
    }
    FxSelectImage(noted);
    return result;
}
