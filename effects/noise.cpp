// Effect 2, noise: bell-shaped random offsets of -128..127 added to every channel of a share of
// the pixels, reflected at 0 and 255.
#include "effects/noise.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_framework.h"
#include "win/strings.h"

namespace {

// Seeds the generator, turns the amount into a share and that into a threshold out of 4096 kept in
// one static state, then runs the row function over the area. The threshold must be set before the
// row loop, since the rows read it from there. A pixel that isn't picked is copied unchanged.
constexpr int32_t kAllPixels = 4096;
constexpr int32_t kNoiseScale = 128;

struct NoiseState {
    int32_t share = 100;
    int32_t threshold = kAllPixels; // a pixel is changed when (r AND 4095) < threshold
};

NoiseState& Noise() {
    static NoiseState state;
    return state;
}

uint8_t NoisyChannel(uint8_t v) {
    int32_t s = 0;
    for (int i = 0; i < 6; ++i) s += winlayer::CrtRand() & 0xFF;
    // Six bytes sum to 0..1530, so a third of that less 255 is -255..255, and the scale halves it.
    // For v = 250 and noise 255, g is 377 and folds back to 134.
    const int32_t noise = s / 3 - 255;
    int32_t g = v + ((kNoiseScale * noise) >> 8);
    if (g < 0) g = -g;
    if (g > 255) g = 511 - g;
    return uint8_t(g);
}

} // namespace

int32_t FxNoiseShare(int32_t amount) {
    return std::clamp(FxAmountMap(amount, 50, 100), 50, 100);
}

int32_t FxNoiseRow(int32_t, int32_t, int32_t n, const uint8_t* source, uint8_t* output,
                   int32_t bytesPerPixel, const ColorRecord*) {
    const int32_t channels = bytesPerPixel <= 1 ? 1 : bytesPerPixel;
    if (channels != 1 && channels != 3 && channels != 4) return 1;
    const int32_t threshold = Noise().threshold;
    for (int32_t i = 0; i < n; ++i, source += channels, output += channels) {
        if (threshold != kAllPixels && (winlayer::CrtRand() & 4095) >= threshold) {
            std::memcpy(output, source, size_t(channels));
            continue;
        }
        for (int32_t c = 0; c < channels; ++c) output[c] = NoisyChannel(source[c]);
    }
    return 1;
}

int32_t FxNoiseApply(EffectContext* context) {
    FxSeedRandom();
    NoiseState& s = Noise();
    s.share = FxNoiseShare(context->amount);
    // 75 percent gives p = 192 and a threshold of 3072.
    const int32_t p = s.share * 256 / 100;
    s.threshold = p * 4096 / 256;
    return FxRowLoop(context, FxNoiseRow);
}
