/*
 * Resizes a frame one source row at a time. ScaleFrame creates the output and drives the loop;
 * ScaleSetup fixes the direction and the steps, then each ScaleRow call adds a source row to
 * running sums and reports whether an output row came out and whether to move on in the source.
 * All of this lives in one static state, so two resizes can't be interleaved, and ScaleSetup must
 * come before the first ScaleRow.
 */
#include "image/scale.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/busy.h"
#include "core/fixed.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "resources/resource.h"

namespace {

constexpr Fixed kOne = 0x10000;

// Accumulators are 64 bits wide: a picture reduced to a few pixels adds up far more than 32
// bits of weighted values.
struct ScaleState {
    int32_t sourceWidth = 0, width = 0, sourceHeight = 0, height = 0;
    int bytes = 1;
    bool reducing = false;
    // Both steps are at most 1.0: output pixels per source pixel when reducing, source pixels per
    // output pixel when enlarging. fraction is the weight of the fed row in the current output row
    // when reducing, and of the previous source row when enlarging.
    Fixed verticalStep = 0, horizontalStep = 0, fraction = kOne;
    std::vector<int64_t> sum, weight, nextSum, nextWeight; // reducing
    std::vector<int64_t> interp;                           // enlarging
    std::vector<uint8_t> previous;
    bool hasPrevious = false;
};

ScaleState& Scale() {
    static ScaleState state;
    return state;
}

// Shares each source pixel between two neighbouring output columns by its position, with
// weights in units of 1/256 of rowWeight.
void AverageRow(const ScaleState& s, const uint8_t* row, Fixed rowWeight, int64_t* sum,
                int64_t* weight) {
    const int b = s.bytes;
    Fixed share = rowWeight;
    const Fixed step = FixMulTrunc(s.horizontalStep, rowWeight);
    int32_t k = 0;
    for (int32_t i = 0; i < s.sourceWidth; ++i, row += b) {
        // With 4 source and 3 output columns the step is half the row weight. The first three
        // pixels split 256/0, 128/128 and 0/256 over columns 0 and 1, the last 128/128 over
        // columns 1 and 2.
        const int64_t here = share >> 8, there = (rowWeight - share) >> 8;
        for (int c = 0; c < b; ++c) {
            sum[k * b + c] += row[c] * here;
            sum[(k + 1) * b + c] += row[c] * there;
        }
        weight[k] += here;
        weight[k + 1] += there;
        share -= step;
        if (share < 0) {
            share += rowWeight;
            // k stops at the last column, so k + 1 reaches at most entry width, the spare one that
            // ScaleSetup allots and EmitAverage leaves out.
            k = std::min(k + 1, s.width - 1);
        }
    }
}

void EmitAverage(const ScaleState& s, const int64_t* sum, const int64_t* weight, uint8_t* out) {
    for (int32_t k = 0; k < s.width; ++k)
        for (int c = 0; c < s.bytes; ++c)
            out[k * s.bytes + c] =
                weight[k] ? uint8_t(std::min<int64_t>(sum[k * s.bytes + c] / weight[k], 255)) : 128;
}

void InterpRow(const ScaleState& s, const uint8_t* row, Fixed rowWeight, int64_t* sum) {
    const int b = s.bytes;
    Fixed left = rowWeight;
    const Fixed step = FixMulTrunc(s.horizontalStep, rowWeight);
    int32_t n = 0;
    for (int32_t k = 0; k < s.width; ++k) {
        const int32_t right = std::min(n + 1, s.sourceWidth - 1);
        for (int c = 0; c < b; ++c)
            sum[k * b + c] +=
                int64_t(left) * row[n * b + c] + int64_t(rowWeight - left) * row[right * b + c];
        left -= step;
        if (left < 0) {
            left += rowWeight;
            n = std::min(n + 1, s.sourceWidth - 1);
        }
    }
}

void EmitInterp(const ScaleState& s, const int64_t* sum, uint8_t* out) {
    // The two InterpRow passes have weights adding up to 0x10000, so the sums are 16.16 values;
    // 0x8000 rounds them to the nearest.
    for (int32_t i = 0; i < s.width * s.bytes; ++i)
        out[i] = uint8_t(std::min<int64_t>((sum[i] + 0x8000) >> 16, 255));
}

int ReduceRow(ScaleState& s, const uint8_t* row, uint8_t* out) {
    // A source row may straddle two output rows, so its weight is split between this one and the
    // next. Reducing 4 rows to 2, the step is 0.5: output row 0 takes row 0 and half of row 1,
    // output row 1 the other half, row 2 and half of row 3. An output row comes out only once
    // fraction falls below 0, for output row 0 while row 2 is fed.
    AverageRow(s, row, s.fraction, s.sum.data(), s.weight.data());
    AverageRow(s, row, kOne - s.fraction, s.nextSum.data(), s.nextWeight.data());
    s.fraction -= s.verticalStep;
    if (s.fraction >= 0) return 0;
    s.fraction += kOne;
    EmitAverage(s, s.sum.data(), s.weight.data(), out);
    // What was gathered for the next output row becomes the current sum; the other buffer must be
    // cleared before it gathers again.
    std::swap(s.sum, s.nextSum);
    std::swap(s.weight, s.nextWeight);
    std::fill(s.nextSum.begin(), s.nextSum.end(), 0);
    std::fill(s.nextWeight.begin(), s.nextWeight.end(), 0);
    return 1;
}

int EnlargeRow(ScaleState& s, const uint8_t* row, uint8_t* out, int* advance) {
    const size_t rowBytes = size_t(s.sourceWidth) * s.bytes;
    const bool first = !s.hasPrevious;
    // Without an earlier row to blend with, the first one stands in for it, so output row 0 is
    // source row 0.
    if (first) {
        std::memcpy(s.previous.data(), row, rowBytes);
        s.hasPrevious = true;
    }
    InterpRow(s, s.previous.data(), s.fraction, s.interp.data());
    InterpRow(s, row, kOne - s.fraction, s.interp.data());
    EmitInterp(s, s.interp.data(), out);
    std::fill(s.interp.begin(), s.interp.end(), 0);
    s.fraction -= s.verticalStep;
    // The first row is now the previous one: the next output row blends it with the second,
    // so that output row i lies at source position i x the vertical step.
    *advance = first ? 1 : 0;
    if (s.fraction < 0) {
        s.fraction += kOne;
        std::memcpy(s.previous.data(), row, rowBytes);
        *advance = 1;
    }
    return 1;
}

} // namespace

int ScaleSetup(int32_t sourceWidth, int32_t width, int32_t sourceHeight, int32_t height,
               int bytesPerPixel) {
    ScaleFree();
    if (sourceWidth < 1 || width < 1 || sourceHeight < 1 || height < 1) return 0;
    ScaleState& s = Scale();
    // Width alone picks the direction, and an unchanged width counts as enlarging: 100 x 100 to
    // 100 x 50 is refused, while 100 x 100 to 50 x 100 is accepted.
    s.reducing = width < sourceWidth;
    if (s.reducing ? height > sourceHeight : height < sourceHeight) return 0;
    s.sourceWidth = sourceWidth, s.width = width;
    s.sourceHeight = sourceHeight, s.height = height;
    s.bytes = bytesPerPixel;
    s.verticalStep = s.reducing ? FixDiv(height, sourceHeight) : FixDiv(sourceHeight, height);
    s.horizontalStep = s.reducing ? FixDiv(width - 1, sourceWidth) : FixDiv(sourceWidth - 1, width);
    s.fraction = kOne;
    const size_t values = size_t(width + 1) * size_t(bytesPerPixel);
    if (s.reducing) {
        s.sum.assign(values, 0), s.nextSum.assign(values, 0);
        s.weight.assign(size_t(width) + 1, 0), s.nextWeight.assign(size_t(width) + 1, 0);
    } else {
        s.interp.assign(values, 0);
        s.previous.assign(size_t(sourceWidth) * bytesPerPixel, 0);
    }
    return 1;
}

void ScaleFree() {
    Scale() = ScaleState{};
}

int ScaleRow(const uint8_t* sourceRow, uint8_t* outputRow, int* advance) {
    ScaleState& s = Scale();
    if (s.reducing) {
        *advance = 1;
        return ReduceRow(s, sourceRow, outputRow);
    }
    return EnlargeRow(s, sourceRow, outputRow, advance);
}

ImageFrame* ScaleFrame(ImageFrame* frame, int32_t width, int32_t height, int32_t dpi) {
    if (!frame) return nullptr;
    BusyBegin(1, 0);
    ImageFrame* output = FrameCreate(frame->type, width, height, dpi);
    if (!output) {
        MsgImageError(IDS_CANNOT_COMPLETE);
        BusyEnd();
        return nullptr;
    }
    const int bytes = PixUnpackedBytes(frame->type);
    uint8_t* row = static_cast<uint8_t*>(MemAlloc(size_t(width) * bytes + 16));
    auto fail = [&]() -> ImageFrame* {
        ScaleFree();
        MemFree(row);
        FrameFree(output);
        BusyEnd();
        return nullptr;
    };
    if (!row) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return fail();
    }
    if (!ScaleSetup(frame->width, width, frame->height, height, bytes)) return fail();
    int32_t j = 0;
    // i counts output rows and j source rows; they move apart, since reducing may take several
    // source rows for one output row and enlarging may use one source row for several.
    for (int32_t i = 0; i < height;) {
        if (BusyProgress(i, height, 1)) return fail();
        // Reducing feeds the frame's scratch row past the last row, with no weight left for it;
        // enlarging blends the last rows with the last row itself.
        const int32_t y = width < frame->width ? j : std::min(j, frame->height - 1);
        const uint8_t* source = FrameGetPixelPtr(frame, 0, y, 0);
        if (!source) {
            MsgImageError(IDS_CANNOT_ACCESS_IMAGE);
            return fail();
        }
        int advance = 1;
        if (ScaleRow(source, row, &advance)) {
            if (!FrameWriteRowScaled(output, 0, i, width, row, width)) {
                MsgImageError(IDS_CANNOT_ACCESS_IMAGE);
                return fail();
            }
            ++i;
        }
        j += advance;
    }
    ScaleFree();
    MemFree(row);
    BusyEnd();
    return output;
}
