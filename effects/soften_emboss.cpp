// Soften and emboss through the convolution engine.
#include "effects/soften_emboss.h"

#include <algorithm>

namespace {

// Builds two sets of nine weights from the amount and runs each through the same convolution call,
// both starting from one common kernel.
ConvKernel Plain() {
    ConvKernel k{};
    k.tag = 1;
    k.windowLow1 = 0;
    k.windowHigh1 = 255;
    return k;
}

} // namespace

ConvKernel FxSoftenKernel(int32_t amount) {
    const int32_t n = std::clamp(FxAmountMap(amount, 0, 100) / 20 + 5, 5, 10);
    ConvKernel k = Plain();
    const int32_t neighbour = 10 * n + 25;
    for (int32_t& w : k.weights) w = neighbour;
    // The centre makes up the difference, so the weights sum to 1000 at every strength: n = 5
    // gives 8 x 75 + 400, n = 10 gives 8 x 125 + 0.
    k.weights[4] = 8 * (125 - neighbour);
    return k;
}

ConvKernel FxEmbossKernel(int32_t amount) {
    const int32_t s = std::clamp(FxAmountMap(amount, 0, 100) / 2 + 50, 50, 100);
    ConvKernel k = Plain();
    k.weights[0] = -1000;
    k.weights[8] = 1000;
    for (int32_t& w : k.weights) w = (w * s + 50) / 100;
    k.mode = (50 * 255 + 50) / 100;
    return k;
}

int32_t FxSoftenApply(EffectContext* context) {
    const ConvKernel k = FxSoftenKernel(context->amount);
    return FxConvolve3x3(&k);
}

int32_t FxEmbossApply(EffectContext* context) {
    const ConvKernel k = FxEmbossKernel(context->amount);
    return FxConvolve3x3(&k);
}
