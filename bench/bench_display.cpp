// The display writers on a 480 x 360 picture, rows per second beside a memcpy of the same
// bytes: the 24-bit writer of true-colour screens and the ordered dither of 8-bit screens.
#include <benchmark/benchmark.h>

#include <vector>

#include "image/display.h"
#include "rgb_picture.h"

namespace {

using namespace bench;

void RunWriter(benchmark::State& state, DisplayRowWriter writer, int outBytesPerPixel) {
    const std::vector<uint8_t> picture = RgbPicture();
    std::vector<uint8_t> band(size_t(kWidth) * outBytesPerPixel + 4);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            writer(&picture[size_t(y) * kWidth * 3], kWidth, band.data(), 0, y, nullptr);
            benchmark::DoNotOptimize(band.data());
        }
        benchmark::ClobberMemory();
    }
    CountRows(state);
}

void BM_RgbTo24(benchmark::State& state) {
    RunWriter(state, kDispWriters24[kDispGroupRgb], 3);
}

void BM_RgbDitherTo8(benchmark::State& state) {
    RunWriter(state, kDispWriters8[kDispGroupRgb][kDispLayoutDisplay], 1);
}

} // namespace

BENCHMARK(bench::MemcpyReference);
BENCHMARK(BM_RgbTo24);
BENCHMARK(BM_RgbDitherTo8);
