// Motion blur through the bounded readers.
#include "effects/motion_blur.h"

#include <cmath>

#include "effects/effect_framework.h"

namespace {

// Averages each pixel with up to six neighbours on one side of it in the same row. The option
// picks the side: right when it is 0, left otherwise; the amount plays no part. Samples come from
// the source and means go through the row buffer into the destination, so blurred pixels are never
// read back.
constexpr int kSamples = 7;

typedef int32_t (*ReadFn)(int32_t x, int32_t y, uint8_t* out);

// Samples outside the area are left out of both sum and count, so the background never tints the
// edges. With a right edge of 99 and offsets to the right, x = 97 averages three pixels and x = 99
// stays as it is.
template <int B>
bool BlurRow(const InclusiveRect& a, int32_t y, const int32_t* dx, const int32_t* dy, ReadFn read,
             uint8_t* out) {
    uint8_t p[4];
    for (int32_t x = a.left; x <= a.right; ++x, out += B) {
        if (!read(x, y, p)) return false; // inside the area: the row can't be had
        int32_t sum[B];
        for (int c = 0; c < B; ++c) sum[c] = p[c];
        int32_t count = 1;
        for (int i = 1; i < kSamples; ++i)
            if (read(x + dx[i], y + dy[i], p)) {
                for (int c = 0; c < B; ++c) sum[c] += p[c];
                ++count;
            }
        // The division rounds down: 10 and 11 give 10.
        for (int c = 0; c < B; ++c) out[c] = uint8_t(sum[c] / count);
    }
    return true;
}

} // namespace

int32_t FxMotionBlurApply(EffectContext* c) {
    const double angle = (c->option ? 180 : 0) * 3.141592654 / 180;
    int32_t dx[kSamples], dy[kSamples];
    for (int i = 0; i < kSamples; ++i) {
        dx[i] = int32_t(i * std::cos(angle));
        // At 180 degrees the sine is a tiny nonzero value; the cast cuts it to 0, so the samples
        // stay in the row.
        dy[i] = int32_t(i * std::sin(angle));
    }
    bool (*row)(const InclusiveRect&, int32_t, const int32_t*, const int32_t*, ReadFn, uint8_t*);
    ReadFn read;
    switch (c->pixelBytes) {
    case 0:
    case 1: row = BlurRow<1>, read = FxReadPixel1; break;
    case 3: row = BlurRow<3>, read = FxReadPixel3; break;
    case 4: row = BlurRow<4>, read = FxReadPixel4; break;
    default: return 1;
    }
    const InclusiveRect a = c->area;
    const int32_t width = a.right - a.left + 1, height = a.bottom - a.top + 1;
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(c->source);
    FxReaderSetup(c->pixelBytes ? c->pixelBytes : 1, a.left, a.top, a.right, a.bottom,
                  &c->primaryColor);
    int32_t result = 1;
    for (int32_t y = a.top; y <= a.bottom && result; ++y) {
        if (FxProgress(y - a.top, height, 1)) {
            result = 0;
            break;
        }
        // The readers fetch from the current image, and the previous pass left the destination
        // selected.
        FxSelectImage(c->source);
        if (!row(a, y, dx, dy, read, c->rowBuffer)) {
            result = 0;
            break;
        }
        FxSelectImage(c->destination);
        result = FxWriteRow(a.left, y, width, c->rowBuffer, width) ? 1 : 0;
    }
    // Reached after a stop or failure too, so the caller's current image is put back.
    FxSelectImage(noted);
    return result;
}
