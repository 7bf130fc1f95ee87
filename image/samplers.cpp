/*
 * Computes one output pixel by blending the four source pixels around a 16.16 position. The public
 * functions only turn away a null frame or output pointer and pick the pixel size and the row
 * reader; the shared template then does the work in the same way for gray, RGB and CMYK. No state
 * is kept between calls.
 */
#include "image/samplers.h"

#include <algorithm>

namespace {

constexpr int64_t kOne = 0x10000;

// The sampler of `channels` bytes a pixel; rows come through read(frame, y).
template <int Channels, typename ReadRow>
void Sample(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left, int32_t bottom,
            int32_t right, int fillMode, uint32_t fill, uint8_t* out, ReadRow read) {
    // The shift rounds down, so the fraction stays 0..0xFFFF for negative positions too: -0x8000
    // gives pixel -1 and fraction 0x8000.
    const int32_t X = x >> 16, Y = y >> 16;
    const int64_t fx = x & 0xFFFF, fy = y & 0xFFFF;
    auto inside = [&](int32_t cx, int32_t cy) {
        return cx >= left && cx <= right && cy >= top && cy <= bottom && cx >= 0 && cy >= 0 &&
               cx < frame->width && cy < frame->height;
    };
    auto fillOf = [fill](int c) { return int64_t((fill >> (8 * c)) & 0xFF); };
    if (fx == 0 && fy == 0) {
        const uint8_t* row = inside(X, Y) ? read(frame, Y) : nullptr;
        for (int c = 0; c < Channels; ++c)
            out[c] = uint8_t(row ? row[Channels * X + c] : fillOf(c));
        return;
    }
    // The right-hand weights are what the left-hand ones leave, so the four add up to exactly
    // 0x10000 and a flat area keeps its value. With fx 0x4000 and fy 0x8000, tl and bl are 0x6000
    // and tr and br 0x2000.
    const int64_t m = fx == 0 ? kOne : kOne - fx, t = kOne - fy;
    const int64_t tl = (m * t) >> 16, tr = t - tl, bl = ((kOne - t) * m) >> 16;
    const int64_t br = (kOne - t) - bl;
    const int64_t weight[4] = {tl, tr, bl, br};
    const int32_t cx[4] = {X, X + 1, X, X + 1}, cy[4] = {Y, Y, Y + 1, Y + 1};
    const uint8_t* pixel[4] = {};
    bool all = true, any = false;
    for (int i = 0; i < 4; ++i) {
        if (inside(cx[i], cy[i])) {
            const uint8_t* row = read(frame, cy[i]);
            if (row) pixel[i] = row + Channels * cx[i];
        }
        all = all && pixel[i];
        any = any || pixel[i];
    }
    for (int c = 0; c < Channels; ++c) {
        int64_t sum = 0, weights = 0;
        for (int i = 0; i < 4; ++i) {
            if (pixel[i]) {
                sum += weight[i] * pixel[i][c];
                weights += weight[i];
            } else if (fillMode) {
                sum += weight[i] * fillOf(c);
            }
        }
        // Dividing by the weights found keeps the brightness at an edge: two pixels of 200
        // weighing 0x6000 each still give 200. The weights can be 0 although a pixel was found, as
        // when fx is 0 and only the right column is inside; the fill value is used then.
        if (all || fillMode)
            out[c] = uint8_t(std::min<int64_t>(sum >> 16, 255));
        else if (any && weights > 0)
            out[c] = uint8_t(std::min<int64_t>(sum / weights, 255));
        else
            out[c] = uint8_t(fillOf(c));
    }
}

const uint8_t* UnpackedRow(ImageFrame* frame, int32_t y) {
    return FrameGetPixelPtr(frame, 0, y, 0);
}

const uint8_t* RawRow(ImageFrame* frame, int32_t y) {
    return FrameGetRowRaw(frame, 0, y);
}

} // namespace

void SampBilinearGray(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left,
                      int32_t bottom, int32_t right, int fillMode, uint8_t fill, uint8_t* out) {
    if (!frame || !out) return;
    Sample<1>(frame, x, y, top, left, bottom, right, fillMode, fill, out, UnpackedRow);
}

void SampBilinearRgb(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left, int32_t bottom,
                     int32_t right, int fillMode, uint32_t fill, uint8_t* out) {
    if (!frame || !out) return;
    Sample<3>(frame, x, y, top, left, bottom, right, fillMode, fill, out, RawRow);
}

void SampBilinearCmyk(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left,
                      int32_t bottom, int32_t right, int fillMode, uint32_t fill, uint8_t* out) {
    if (!frame || !out) return;
    Sample<4>(frame, x, y, top, left, bottom, right, fillMode, fill, out, RawRow);
}
