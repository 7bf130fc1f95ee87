// The merge row functions: Mpix/s of every mode on 480-pixel rows of 1, 3 and 4 bytes per
// pixel, over a coverage row of a brush (a third untouched, a third full, a third soft), beside
// memcpy of the same rows in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/merge_modes.h"

namespace {

constexpr int kWidth = 480;
constexpr int kRows = 360;

std::vector<uint8_t> Picture(int bytes, int seed) {
    std::vector<uint8_t> p(size_t(kWidth) * kRows * bytes);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 + seed * 13 + (i >> 9));
    return p;
}

std::vector<uint8_t> Coverage() {
    std::vector<uint8_t> c(kWidth);
    for (int x = 0; x < kWidth; ++x) c[x] = x % 3 == 0 ? 0 : x % 3 == 1 ? 255 : uint8_t(x);
    return c;
}

void CountPixels(benchmark::State& state, int bytes) {
    state.SetItemsProcessed(state.iterations() * kWidth * kRows);
    state.SetBytesProcessed(state.iterations() * kWidth * kRows * bytes);
}

// memcpy of every row: the anchor of the figures below.
void BM_MemcpyRows(benchmark::State& state) {
    const int bytes = int(state.range(0));
    const std::vector<uint8_t> source = Picture(bytes, 1);
    std::vector<uint8_t> dest = Picture(bytes, 2);
    const size_t rowBytes = size_t(kWidth) * bytes;
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y)
            std::memcpy(&dest[y * rowBytes], &source[y * rowBytes], rowBytes);
        benchmark::ClobberMemory();
    }
    CountPixels(state, bytes);
}
BENCHMARK(BM_MemcpyRows)->Arg(1)->Arg(3)->Arg(4);

void BM_MergeRows(benchmark::State& state) {
    const int32_t mode = int32_t(state.range(0));
    const int bytes = int(state.range(1));
    const std::vector<uint8_t> source = Picture(bytes, 1);
    const std::vector<uint8_t> coverage = Coverage();
    std::vector<uint8_t> dest = Picture(bytes, 2);
    const MergeRowFn merge = MergeSelect(mode, bytes);
    const size_t rowBytes = size_t(kWidth) * bytes;
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y)
            merge(&dest[y * rowBytes], &source[y * rowBytes], coverage.data(), kWidth);
        benchmark::ClobberMemory();
    }
    CountPixels(state, bytes);
}
BENCHMARK(BM_MergeRows)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kMergeModeCount - 1, 1), {1, 3, 4}})
    ->ArgNames({"mode", "bytes"});

} // namespace
