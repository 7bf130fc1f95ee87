// Effect 9, negative: every channel inverted and kept away from pure black and pure white. CMYK
// pixels invert their light values: K is folded into C, M and Y, which are inverted.
#include "effects/negative.h"

#include "effects/effect_framework.h"

namespace {

uint8_t Invert(uint8_t v) {
    if (v <= 4) return 251;
    if (v >= 251) return 4;
    return uint8_t(255 - v);
}

} // namespace

int32_t FxNegativeRow(int32_t, int32_t, int32_t n, const uint8_t* source, uint8_t* output,
                      int32_t bytesPerPixel, const ColorRecord*) {
    if (bytesPerPixel == 0 || bytesPerPixel == 1 || bytesPerPixel == 3) {
        const int32_t bytes = n * (bytesPerPixel == 3 ? 3 : 1);
        for (int32_t i = 0; i < bytes; ++i) output[i] = Invert(source[i]);
    } else if (bytesPerPixel == 4) {
        uint8_t light[3];
        for (int32_t i = 0; i < n; ++i, source += 4, output += 4) {
            FxCmykLight(source, light);
            for (int c = 0; c < 3; ++c) output[c] = uint8_t(255 - Invert(light[c]));
            output[3] = 0;
        }
    }
    return 1;
}

int32_t FxNegativeApply(EffectContext* context) {
    return FxRowLoop(context, FxNegativeRow);
}
