// Row primitives and FrameGetPixelPtr row walks over a 480x360 frame of each pixel type, beside
// a memcpy of the same bytes, so that the figures compare between machines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/rows.h"
#include "image/frame.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

const char* const kTypeNames[kPixTypeCount] = {"1bit", "gray", "palette", "rgb", "cmyk"};

struct FramePair {
    ImageFrame* source;
    ImageFrame* target;
    explicit FramePair(int32_t type)
        : source(FrameCreate(type, kWidth, kHeight, 75)),
          target(FrameCreate(type, kWidth, kHeight, 75)) {
        for (int32_t y = 0; y < kHeight; ++y)
            RowFill(FrameGetRowRaw(source, 0, y), source->rowBytes, y);
    }
    ~FramePair() {
        FrameFree(source);
        FrameFree(target);
    }
    int64_t bytes() const { return int64_t(source->rowBytes) * kHeight; }
};

// Bytes and pixels per second, labelled with the pixel type.
void finish(benchmark::State& state, int64_t bytes, int32_t type) {
    state.SetLabel(kTypeNames[type]);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight); // pixels
}

// The reference: one memcpy of the frame's rows.
void MemcpyRows(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            std::memcpy(frames.target->pixels + y * frames.target->rowBytes,
                        frames.source->pixels + y * frames.source->rowBytes,
                        size_t(frames.source->rowBytes));
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void RowCopyFastRows(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            RowCopyFast(FrameGetRowRaw(frames.source, 0, y), FrameGetRowRaw(frames.target, 0, y),
                        frames.source->rowBytes);
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void FrameCopyRows(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) FrameCopyRow(frames.source, frames.target, y);
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

// Reads every row through the pixel pointer (1-bit rows unpacked).
void PixelPtrReadWalk(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    unsigned sum = 0;
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) sum += FrameGetPixelPtr(frames.source, 0, y, 0)[y];
        benchmark::DoNotOptimize(sum);
    }
    finish(state, frames.bytes(), frames.source->type);
}

// Writes one byte of every row through the pixel pointer (1-bit rows unpacked and packed back).
void PixelPtrWriteWalk(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) FrameGetPixelPtr(frames.target, 0, y, 1)[y] = 255;
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

template <void (*Op)(uint8_t*, int)> void InPlaceRows(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            Op(FrameGetRowRaw(frames.target, 0, y), frames.target->rowBytes);
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void invertRow(uint8_t* row, int n) {
    RowInvert(row, n);
}
void fillRow(uint8_t* row, int n) {
    RowFill(row, n, 0x80);
}
void zeroRow(uint8_t* row, int n) {
    RowZero(row, n);
}

void CombineMultiplyRows(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            RowCombine(FrameGetRowRaw(frames.source, 0, y), FrameGetRowRaw(frames.target, 0, y),
                       frames.source->rowBytes, 0, kRowMultiply);
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void SwapRBRows(benchmark::State& state) {
    FramePair frames(kPixRgb);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            RowSwapRB(FrameGetRowRaw(frames.source, 0, y), FrameGetRowRaw(frames.target, 0, y),
                      kWidth);
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void MirrorRows(benchmark::State& state) {
    const int32_t type = int32_t(state.range(0));
    FramePair frames(type);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = FrameGetRowRaw(frames.target, 0, y);
            if (type == kPixRgb)
                RowMirror3(row, kWidth);
            else if (type == kPixCmyk)
                RowMirror4(row, kWidth);
            else
                RowMirror1(row, frames.target->rowBytes);
        }
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void FillRgbRows(benchmark::State& state) {
    FramePair frames(kPixRgb);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            RowFillRgb(FrameGetRowRaw(frames.target, 0, y), kWidth, 0x336699);
        benchmark::ClobberMemory();
    }
    finish(state, frames.bytes(), frames.source->type);
}

void ReadRowScaledHalf(benchmark::State& state) {
    FramePair frames(int32_t(state.range(0)));
    std::vector<uint8_t> buffer(kWidth * 4);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            FrameReadRowScaled(frames.source, 0, y, kWidth, buffer.data(), kWidth / 2);
        benchmark::DoNotOptimize(buffer.data());
    }
    finish(state, frames.bytes(), frames.source->type);
}

void typeArgs(benchmark::internal::Benchmark* b) {
    for (int type = 0; type < kPixTypeCount; ++type) b->Arg(type);
}

BENCHMARK(MemcpyRows)->Apply(typeArgs);
BENCHMARK(RowCopyFastRows)->Apply(typeArgs);
BENCHMARK(FrameCopyRows)->Apply(typeArgs);
BENCHMARK(PixelPtrReadWalk)->Apply(typeArgs);
BENCHMARK(PixelPtrWriteWalk)->Apply(typeArgs);
BENCHMARK(InPlaceRows<invertRow>)->Name("RowInvertRows")->Apply(typeArgs);
BENCHMARK(InPlaceRows<fillRow>)->Name("RowFillRows")->Apply(typeArgs);
BENCHMARK(InPlaceRows<zeroRow>)->Name("RowZeroRows")->Apply(typeArgs);
BENCHMARK(CombineMultiplyRows)->Apply(typeArgs);
BENCHMARK(MirrorRows)->Apply(typeArgs);
BENCHMARK(ReadRowScaledHalf)->Apply(typeArgs);
BENCHMARK(SwapRBRows);
BENCHMARK(FillRgbRows);

} // namespace
