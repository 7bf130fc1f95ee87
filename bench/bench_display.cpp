// The display writers on a 480 x 360 picture, rows per second beside a memcpy of the same
// bytes: the 24-bit writer of true-colour screens and the ordered dither of 8-bit screens.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/display.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y);
        }
    return rgb;
}

void RunWriter(benchmark::State& state, DisplayRowWriter writer, int outBytesPerPixel) {
    const std::vector<uint8_t> picture = Picture();
    std::vector<uint8_t> band(size_t(kWidth) * outBytesPerPixel + 4);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            writer(&picture[size_t(y) * kWidth * 3], kWidth, band.data(), 0, y, nullptr);
            benchmark::DoNotOptimize(band.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHeight);
    state.SetBytesProcessed(state.iterations() * kHeight * kWidth * 3);
}

void BM_MemcpyReference(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    std::vector<uint8_t> band(size_t(kWidth) * 3);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(band.data(), &picture[size_t(y) * kWidth * 3], band.size());
            benchmark::DoNotOptimize(band.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHeight);
    state.SetBytesProcessed(state.iterations() * kHeight * kWidth * 3);
}

void BM_RgbTo24(benchmark::State& state) {
    RunWriter(state, kDispWriters24[kDispGroupRgb], 3);
}

void BM_RgbDitherTo8(benchmark::State& state) {
    RunWriter(state, kDispWriters8[kDispGroupRgb][kDispLayoutDisplay], 1);
}

} // namespace

BENCHMARK(BM_MemcpyReference);
BENCHMARK(BM_RgbTo24);
BENCHMARK(BM_RgbDitherTo8);
