// The undoable image over a whole 480 x 360 RGB page: the cost of a snapshot, of writing every
// row for the first time after it (each row is copied into the undo copy first), of writing
// them without a snapshot, and of the undo exchange, beside memcpy of the same bytes in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/undo_image.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr size_t kRowBytes = size_t(kWidth) * 3;

std::vector<uint8_t> Row(int seed) {
    std::vector<uint8_t> row(kRowBytes);
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 5 + seed);
    return row;
}

// A page whose every row has been filled, as a loaded picture's are.
UndoImage Page() {
    UndoImage u;
    UndoImageInit(&u, FrameCreate(kPixRgb, kWidth, kHeight, 75));
    const std::vector<uint8_t> row = Row(1);
    for (int y = 0; y < kHeight; ++y) UndoImageWriteRow(&u, 0, 0, y, kWidth, row.data(), kWidth);
    return u;
}

void CountPage(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kHeight);
    state.SetBytesProcessed(state.iterations() * kHeight * int64_t(kRowBytes));
}

// memcpy of the page's rows: the anchor.
void BM_MemcpyPage(benchmark::State& state) {
    std::vector<uint8_t> source(kRowBytes * kHeight, 3), dest(kRowBytes * kHeight, 4);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&dest[y * kRowBytes], &source[y * kRowBytes], kRowBytes);
        benchmark::ClobberMemory();
    }
    CountPage(state);
}
BENCHMARK(BM_MemcpyPage);

// Every row written with no snapshot.
void BM_WritePageWithoutUndo(benchmark::State& state) {
    UndoImage u = Page();
    const std::vector<uint8_t> row = Row(2);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            UndoImageWriteRow(&u, 0, 0, y, kWidth, row.data(), kWidth);
        benchmark::ClobberMemory();
    }
    CountPage(state);
    UndoImageFree(&u);
}
BENCHMARK(BM_WritePageWithoutUndo);

// Every row written for the first time after a snapshot that reuses the copy (each stroke's).
void BM_FirstWritePage(benchmark::State& state) {
    UndoImage u = Page();
    UndoImageBegin(&u);
    const std::vector<uint8_t> row = Row(2);
    for (auto _ : state) {
        UndoImageRestart(&u);
        for (int y = 0; y < kHeight; ++y)
            UndoImageWriteRow(&u, 0, 0, y, kWidth, row.data(), kWidth);
        benchmark::ClobberMemory();
    }
    CountPage(state);
    UndoImageFree(&u);
}
BENCHMARK(BM_FirstWritePage);

// A fresh snapshot: an empty frame and the row states, no pixels copied.
void BM_Snapshot(benchmark::State& state) {
    UndoImage u = Page();
    for (auto _ : state) {
        UndoImageBegin(&u);
        benchmark::DoNotOptimize(u.undoCopy);
        UndoImageDropCopy(&u);
    }
    state.SetItemsProcessed(state.iterations());
    UndoImageFree(&u);
}
BENCHMARK(BM_Snapshot);

// Undo of a stroke over 20 rows: those rows are exchanged in place.
void BM_UndoTwentyRows(benchmark::State& state) {
    UndoImage u = Page();
    UndoImageBegin(&u);
    const std::vector<uint8_t> row = Row(2);
    for (int y = 100; y < 120; ++y) UndoImageWriteRow(&u, 0, 0, y, kWidth, row.data(), kWidth);
    for (auto _ : state) {
        UndoImageSwap(&u);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    UndoImageFree(&u);
}
BENCHMARK(BM_UndoTwentyRows);

} // namespace
