// The sketch effects on the convolution engine, the gray copy and the gray mask.
#include "effects/sketch.h"

#include <algorithm>

#include "effects/effect_framework.h"
#include "image/pixel_types.h"

namespace {

// Turns the area into a drawing in gray working images and writes it back. The three effects
// differ just in strength, colour and smear and share one run: the gray copy g is filtered into t
// and e, the darker value is gathered in t, the smeared or plain result goes into e, and e is
// written back. SketchRun owns those images and restores the context's images, area and selection
// on return. A stop or failure in a pass ends the run with 0.
constexpr int32_t kMargin = 8;

ConvKernel Plain() {
    ConvKernel k{};
    k.tag = 1;
    k.windowHigh1 = 255;
    return k;
}

// The run's images and what it changed in the context, put back on every way out.
struct SketchRun {
    EffectContext* c;
    ImageFrame* noted;
    InclusiveRect area;
    ImageFrame* source;
    ImageFrame* destination;
    ImageFrame* g = nullptr;
    ImageFrame* t = nullptr;
    ImageFrame* e = nullptr;
    explicit SketchRun(EffectContext* context)
        : c(context), noted(FxSelectImage(nullptr)), area(context->area), source(context->source),
          destination(context->destination) {
        FxProgressPush(c);
    }
    // Runs after the return value is computed, so e is still alive while the write-back reads it.
    // The images are set again only if a pass left others in the context.
    ~SketchRun() {
        FxFreeImage(g);
        FxFreeImage(t);
        FxFreeImage(e);
        if (c->destination != destination || c->source != source) FxSetImages(source, destination);
        c->area = area;
        FxSelectImage(noted);
        FxProgressPop(c);
    }
    // A copy would free the same images twice.
    SketchRun(const SketchRun&) = delete;
    SketchRun& operator=(const SketchRun&) = delete;
};

// For each row of a and b (gray images of one size): fn(row of a, row of b, width); 0 on a
// stop or a row that can't be had.
template <typename Fn> bool EachRowPair(ImageFrame* a, ImageFrame* b, Fn fn) {
    const int32_t width = FrameGetWidth(a), height = FrameGetHeight(a);
    for (int32_t y = 0; y < height; ++y) {
        if (FxProgress(y, height, 1)) return false;
        FxSelectImage(a);
        uint8_t* ra = FxGetRow(0, 0, y, 1);
        FxSelectImage(b);
        uint8_t* rb = FxGetRow(0, 0, y, 1);
        if (!ra || !rb) return false;
        fn(ra, rb, width);
    }
    return true;
}

bool WriteGray(EffectContext* c, ImageFrame* e, const InclusiveRect& m) {
    const int32_t b = FrameGetBytesPerPixel(c->source);
    const InclusiveRect a = c->area;
    const int32_t width = a.right - a.left + 1;
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        FxSelectImage(e);
        // Gray pixel (0, 0) stands for picture pixel (m.left, m.top), hence the shift.
        const uint8_t* g = FxGetRow(0, a.left - m.left, y - m.top, 0);
        if (!g) return false;
        uint8_t* out = c->rowBuffer;
        for (int32_t x = 0; x < width; ++x, out += b) {
            const uint8_t v = g[x];
            if (b == 3) {
                out[0] = out[1] = out[2] = v;
            } else {
                // Darkness goes fully into K and half into each of C, M and Y: v = 55 gives 100,
                // 100, 100, 200.
                out[0] = out[1] = out[2] = uint8_t((255 - v) / 2);
                out[3] = uint8_t(255 - v);
            }
        }
        FxSelectImage(c->destination);
        if (!FxWriteRow(a.left, y, width, c->rowBuffer, width)) return false;
    }
    return true;
}

} // namespace

ConvKernel FxSketchToneKernel(int32_t strength) {
    const int32_t q = strength * 65536 / 100;
    ConvKernel k = Plain();
    // The fixed weights cancel out, so the sum is strength x 10 and the mode takes up the rest of
    // 255: 50 percent gives a sum of 500 and a mode of 128, 100 percent gives 1000 and 0.
    const int32_t w[9] = {0, 0, -1500, 0, 15141 + (q * 1000) / 65536, -4000, -1500, -4000, -4141};
    std::copy(w, w + 9, k.weights);
    k.mode = 255 - (q * 255) / 65536;
    return k;
}

ConvKernel FxSketchEdgeKernel() {
    ConvKernel k = Plain();
    // The weights sum to 0, so a flat neighbourhood adds nothing; up and left count against down
    // and right.
    const int32_t w[9] = {-1000, -1414, 0, -1000, 0, 1000, 0, 1414, 1000};
    std::copy(w, w + 9, k.weights);
    k.mode = 1;
    return k;
}

int32_t FxGraySketchStrength(int32_t amount) {
    return std::clamp(FxAmountMap(amount, 0, 100) / 2 + 25, 25, 75);
}

int32_t FxColorSketchStrength(int32_t amount) {
    return std::min(FxAmountMap(amount, 25, 75), 75);
}

int32_t FxSketchRun(EffectContext* c, int32_t strength, int32_t colourWriteBack, int32_t smear) {
    SketchRun run(c);
    const InclusiveRect a = c->area;
    const InclusiveRect m{std::max(a.left - kMargin, 0), std::max(a.top - kMargin, 0),
                          std::min(a.right + kMargin, c->sourceWidth - 1),
                          std::min(a.bottom + kMargin, c->sourceHeight - 1)};
    const int32_t mw = m.right - m.left + 1, mh = m.bottom - m.top + 1;
    if (mw <= 0 || mh <= 0) return 0;
    // The filters work on the small copies, so the area must be in their coordinates until the
    // write-back.
    c->area = InclusiveRect{0, 0, mw - 1, mh - 1};
    run.g = FxGrayCopy(run.source, &m);
    run.e = FxNewImage(kPixGray, mw, mh, c->sourceDpi);
    run.t = FxNewImage(kPixGray, mw, mh, c->sourceDpi);
    if (!run.g || !run.e || !run.t) return 0;
    const int32_t kind = FrameGetBytesPerPixel(run.destination);
    const bool colour = colourWriteBack && (kind == 3 || kind == 4);

    FxSetImages(run.g, run.t);
    FxProgressSetRange(0, 250, 1000);
    const ConvKernel tone = FxSketchToneKernel(strength);
    if (!FxConvolve3x3(&tone)) return 0;
    FxSetImages(run.g, run.e);
    FxProgressSetRange(250, 500, 1000);
    const ConvKernel edge = FxSketchEdgeKernel();
    if (!FxConvolve3x3(&edge)) return 0;

    FxProgressSetRange(500, 700, 1000);
    const bool darker = EachRowPair(run.t, run.e, [colour](uint8_t* t, uint8_t* e, int32_t w) {
        // The border columns take their neighbour's value, and a row of one pixel has no
        // neighbour.
        if (w < 2) return;
        for (int32_t j = 1; j < w - 1; ++j) {
            const uint8_t v = std::min(t[j], e[j]);
            t[j] = colour ? uint8_t(255 - v) : v;
        }
        t[0] = t[1];
        t[w - 1] = t[w - 2];
    });
    if (!darker) return 0;

    FxProgressSetRange(700, 1000, 1000);
    // The row buffer carries the previous smeared row, so it needs room for mw bytes. It starts at
    // 255, the value also used to the right of the last column.
    uint8_t* above = c->rowBuffer;
    std::fill(above, above + mw, uint8_t(255));
    const int64_t w = smear;
    const bool smeared = EachRowPair(run.t, run.e, [&](uint8_t* t, uint8_t* e, int32_t width) {
        if (w == 0) { // a plain copy
            std::copy(t, t + width, e);
            return;
        }
        for (int32_t j = 0; j < width; ++j) {
            // Going left to right, above[j + 1] still holds the row above while above[j] already
            // takes this row's value. With a weight of 63015, a diagonal of 255 and t[j] = 0 give
            // 245.
            const int64_t diagonal = j + 1 < width ? above[j + 1] : 255;
            const int64_t v =
                std::clamp<int64_t>((w * diagonal + (65536 - w) * t[j]) / 65536, 0, 255);
            e[j] = above[j] = uint8_t(v);
        }
    });
    if (!smeared) return 0;

    // The write-back uses picture coordinates, so the real images and area return first.
    FxSetImages(run.source, run.destination);
    c->area = run.area;
    const int32_t sourceBytes = FrameGetBytesPerPixel(run.source);
    if (colour || sourceBytes == 1) return FxGrayMaskApply(run.e, &m);
    return WriteGray(c, run.e, m) ? 1 : 0;
}

int32_t FxGraySketchApply(EffectContext* context) {
    return FxSketchRun(context, FxGraySketchStrength(context->amount), 0, 0);
}

int32_t FxColorSketchApply(EffectContext* context) {
    return FxSketchRun(context, FxColorSketchStrength(context->amount), 1, 0);
}

// The amount is ignored: the strength is fixed at 100.
int32_t FxBlendSketchApply(EffectContext* context) {
    return FxSketchRun(context, 100, 1, kSketchBlendSmear);
}
