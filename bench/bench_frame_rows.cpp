// Row primitives and FrameGetPixelPtr row walks over a 480x360 frame of each pixel type. Every
// result carries "of_memcpy", its speed as a fraction of memcpy over the same bytes, and the
// MemcpyRows lines give the reference itself, so that the figures compare between machines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "core/rows.h"
#include "image/frame.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

const char* const kTypeNames[kPixTypeCount] = {"1bit", "gray", "palette", "rgb", "cmyk"};

using Clock = std::chrono::steady_clock;

// memcpy's speed over one block of the given size, measured once per size.
double memcpyBytesPerSecond(int64_t bytes) {
    static std::map<int64_t, double> measured;
    if (auto found = measured.find(bytes); found != measured.end()) return found->second;
    std::vector<uint8_t> from(size_t(bytes), 1);
    std::vector<uint8_t> to(size_t(bytes), 0);
    const int rounds = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(to.data(), from.data(), size_t(bytes));
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    return measured[bytes] = double(bytes) * rounds / took.count();
}

struct FramePair {
    ImageFrame* source;
    ImageFrame* target;
    explicit FramePair(int32_t type)
        : source(FrameCreate(type, kWidth, kHeight, 75)),
          target(FrameCreate(type, kWidth, kHeight, 75)) {
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = FrameGetRowRaw(source, 0, y);
            std::iota(row, row + source->rowBytes, uint8_t(y));
            RowZero(FrameGetRowRaw(target, 0, y), target->rowBytes);
        }
    }
    ~FramePair() {
        FrameFree(source);
        FrameFree(target);
    }
    FramePair(const FramePair&) = delete;
    FramePair& operator=(const FramePair&) = delete;
};

// Runs rowOp(frames, y) over every row of a frame pair of the benchmark's pixel type, and
// reports bytes and pixels per second and the fraction of memcpy's speed.
template <typename RowOp> void runRows(benchmark::State& state, int32_t type, RowOp rowOp) {
    FramePair frames(type);
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) rowOp(frames, y);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    const int64_t bytes = int64_t(frames.source->rowBytes) * kHeight;
    const double total = double(state.iterations()) * double(bytes);
    state.SetLabel(kTypeNames[type]);
    state.SetBytesProcessed(int64_t(total));
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    state.counters["of_memcpy"] = total / took.count() / memcpyBytesPerSecond(bytes);
}

int32_t typeOf(const benchmark::State& state) {
    return int32_t(state.range(0));
}

void MemcpyRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        std::memcpy(f.target->pixels + y * f.target->rowBytes,
                    f.source->pixels + y * f.source->rowBytes, size_t(f.source->rowBytes));
    });
}

void RowCopyFastRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        RowCopyFast(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y),
                    f.source->rowBytes);
    });
}

void RowCopyRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        RowCopy(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y), f.source->rowBytes);
    });
}

void FrameCopyRows(benchmark::State& state) {
    runRows(state, typeOf(state),
            [](FramePair& f, int32_t y) { FrameCopyRow(f.source, f.target, y); });
}

// Reads every byte of every row through the pixel pointer (1-bit rows come unpacked).
void PixelPtrReadWalk(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        const uint8_t* row = FrameGetPixelPtr(f.source, 0, y, 0);
        const int n = kWidth * (f.source->bytesPerPixel ? f.source->bytesPerPixel : 1);
        benchmark::DoNotOptimize(std::accumulate(row, row + n, 0u));
    });
}

// Writes every byte of every row through the pixel pointer (1-bit rows packed back).
void PixelPtrWriteWalk(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        uint8_t* row = FrameGetPixelPtr(f.target, 0, y, 1);
        const int n = kWidth * (f.target->bytesPerPixel ? f.target->bytesPerPixel : 1);
        std::memset(row, y & 1 ? 255 : 0, size_t(n));
    });
}

void RowInvertRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        RowInvert(FrameGetRowRaw(f.target, 0, y), f.target->rowBytes);
    });
}

void RowFillRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        RowFill(FrameGetRowRaw(f.target, 0, y), f.target->rowBytes, 0x80);
    });
}

void RowZeroRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        RowZero(FrameGetRowRaw(f.target, 0, y), f.target->rowBytes);
    });
}

void RowAndRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        RowAnd(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y), f.source->rowBytes);
    });
}

void RowCombineRows(benchmark::State& state) {
    const int op = int(state.range(1));
    runRows(state, typeOf(state), [op](FramePair& f, int32_t y) {
        RowCombine(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y),
                   f.source->rowBytes, 0, op);
    });
}

void RowMirrorRows(benchmark::State& state) {
    runRows(state, typeOf(state), [](FramePair& f, int32_t y) {
        uint8_t* row = FrameGetRowRaw(f.target, 0, y);
        switch (f.target->type) {
        case kPixRgb: RowMirror3(row, kWidth); break;
        case kPixCmyk: RowMirror4(row, kWidth); break;
        default: RowMirror1(row, f.target->rowBytes); break;
        }
    });
}

void FrameReadRowScaledHalf(benchmark::State& state) {
    std::vector<uint8_t> buffer(kWidth * 4);
    runRows(state, typeOf(state), [&buffer](FramePair& f, int32_t y) {
        FrameReadRowScaled(f.source, 0, y, kWidth, buffer.data(), kWidth / 2);
    });
}

void RowSwapRBRows(benchmark::State& state) {
    runRows(state, kPixRgb, [](FramePair& f, int32_t y) {
        RowSwapRB(FrameGetRowRaw(f.source, 0, y), FrameGetRowRaw(f.target, 0, y), kWidth);
    });
}

void RowFillRgbRows(benchmark::State& state) {
    runRows(state, kPixRgb, [](FramePair& f, int32_t y) {
        RowFillRgb(FrameGetRowRaw(f.target, 0, y), kWidth, 0x336699);
    });
}

void everyType(benchmark::internal::Benchmark* b) {
    for (int type = 0; type < kPixTypeCount; ++type) b->Arg(type);
}

void everyTypeAndOp(benchmark::internal::Benchmark* b) {
    for (int type = 0; type < kPixTypeCount; ++type)
        for (int op : {kRowCopyOp, kRowOr, kRowMultiply}) b->Args({type, op});
}

BENCHMARK(MemcpyRows)->Apply(everyType);
BENCHMARK(RowCopyFastRows)->Apply(everyType);
BENCHMARK(RowCopyRows)->Apply(everyType);
BENCHMARK(FrameCopyRows)->Apply(everyType);
BENCHMARK(PixelPtrReadWalk)->Apply(everyType);
BENCHMARK(PixelPtrWriteWalk)->Apply(everyType);
BENCHMARK(RowInvertRows)->Apply(everyType);
BENCHMARK(RowFillRows)->Apply(everyType);
BENCHMARK(RowZeroRows)->Apply(everyType);
BENCHMARK(RowAndRows)->Apply(everyType);
BENCHMARK(RowCombineRows)->Apply(everyTypeAndOp);
BENCHMARK(RowMirrorRows)->Apply(everyType);
BENCHMARK(FrameReadRowScaledHalf)->Apply(everyType);
BENCHMARK(RowSwapRBRows);
BENCHMARK(RowFillRgbRows);

} // namespace
