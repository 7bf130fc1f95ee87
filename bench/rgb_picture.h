// The 480 x 360 RGB test picture of the row benchmarks and the memcpy reference beside them, so
// that their figures compare between machines.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// A picture whose rows differ in every channel, so no writer meets long runs of one colour.
inline std::vector<uint8_t> RgbPicture() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
        }
    return rgb;
}

// Reports rows per second and the picture's bytes per second for one pass over its rows.
inline void CountRows(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kHeight);
    state.SetBytesProcessed(state.iterations() * kHeight * kWidth * 3);
}

// memcpy of every row of the picture: the reference beside each figure.
inline void MemcpyReference(benchmark::State& state) {
    const std::vector<uint8_t> picture = RgbPicture();
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), &picture[size_t(y) * kWidth * 3], row.size());
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    CountRows(state);
}

} // namespace bench
