// Error diffusion of a 480 x 360 RGB picture to a 256-colour palette by the row converter,
// rows per second beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "image/palette.h"
#include "image/row_converter.h"
#include "rgb_picture.h"

namespace {

using namespace bench;

void BM_DiffuseToPalette256(benchmark::State& state) {
    const std::vector<uint8_t> picture = RgbPicture();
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
    CountRows(state);
    ConvDone(&conv);
    PalFree(palette);
}

} // namespace

BENCHMARK(bench::MemcpyReference);
BENCHMARK(BM_DiffuseToPalette256);
