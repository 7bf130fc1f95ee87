// Error diffusion of a 480 x 360 RGB picture to a 256-colour palette by the row converter,
// rows per second beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/palette.h"
#include "image/row_converter.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
        }
    return rgb;
}

void BM_MemcpyReference(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), &picture[size_t(y) * kWidth * 3], row.size());
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHeight);
    state.SetBytesProcessed(state.iterations() * kHeight * kWidth * 3);
}

void BM_DiffuseToPalette256(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    FramePalette* palette = PalCreate332();
    RowConverter conv;
    ConvInit(&conv);
    if (!palette ||
        !ConvSetup(&conv, kPixRgb, nullptr, kPixPalette, palette, kWidth, kConvDiffuse)) {
        state.SkipWithError("no memory for the converter");
        PalFree(palette);
        return;
    }
    std::vector<uint8_t> row(kWidth);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            ConvRow(&conv, &picture[size_t(y) * kWidth * 3], row.data(), y, kWidth);
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHeight);
    state.SetBytesProcessed(state.iterations() * kHeight * kWidth * 3);
    ConvDone(&conv);
    PalFree(palette);
}

} // namespace

BENCHMARK(BM_MemcpyReference);
BENCHMARK(BM_DiffuseToPalette256);
