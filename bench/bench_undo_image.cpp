// The undoable image over a whole 480 x 360 RGB page: the cost of a snapshot, of writing every
// row for the first time after it (each row is copied into the undo copy first), of writing
// them without a snapshot, and of the undo exchange, beside memcpy of the same bytes in the
// same run.
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_support.h"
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

// A page that frees itself, and the row written over it.
struct PageFixture {
    UndoImage u = Page();
    std::vector<uint8_t> row = Row(2);
    std::vector<uint8_t> source = std::vector<uint8_t>(kRowBytes * kHeight, 3);
    std::vector<uint8_t> dest = std::vector<uint8_t>(kRowBytes * kHeight, 4);
    PageFixture() = default;
    ~PageFixture() { UndoImageFree(&u); }
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;
    // memcpy of `rows` rows of the page: the anchor.
    bench::Work Memcpy(int rows) {
        return bench::MemcpyRows(source.data(), ptrdiff_t(kRowBytes), dest.data(),
                                 ptrdiff_t(kRowBytes), kRowBytes, rows);
    }
};

// A case over a fresh page: `prepare` once, then `work` timed beside memcpy of `rows` rows.
void AddPageCase(const char* name, int rows, void (*prepare)(PageFixture&),
                 void (*work)(PageFixture&)) {
    bench::AddCase(name, [=] {
        auto page = std::make_shared<PageFixture>();
        if (prepare) prepare(*page);
        bench::Comparison c;
        c.keep = {page};
        PageFixture* f = page.get();
        c.work = [f, work] {
            work(*f);
            benchmark::ClobberMemory();
        };
        c.references.push_back({"memcpy", f->Memcpy(rows)});
        return c;
    });
}

void WriteEveryRow(PageFixture& f) {
    for (int y = 0; y < kHeight; ++y)
        UndoImageWriteRow(&f.u, 0, 0, y, kWidth, f.row.data(), kWidth);
}

} // namespace

int main(int argc, char** argv) {
    // Every row written with no snapshot.
    AddPageCase("WritePageWithoutUndo", kHeight, nullptr, WriteEveryRow);
    // Every row written for the first time after a snapshot that reuses the copy (each
    // stroke's).
    AddPageCase(
        "FirstWritePage", kHeight, [](PageFixture& f) { UndoImageBegin(&f.u); },
        [](PageFixture& f) {
            UndoImageRestart(&f.u);
            WriteEveryRow(f);
        });
    // A fresh snapshot: an empty frame and the row states, no pixels copied.
    AddPageCase("Snapshot", kHeight, nullptr, [](PageFixture& f) {
        UndoImageBegin(&f.u);
        benchmark::DoNotOptimize(f.u.undoCopy);
        UndoImageDropCopy(&f.u);
    });
    // Undo of a stroke over 20 rows: those rows are exchanged in place.
    AddPageCase(
        "UndoTwentyRows", 20,
        [](PageFixture& f) {
            UndoImageBegin(&f.u);
            for (int y = 100; y < 120; ++y)
                UndoImageWriteRow(&f.u, 0, 0, y, kWidth, f.row.data(), kWidth);
        },
        [](PageFixture& f) { UndoImageSwap(&f.u); });
    return bench::Main(argc, argv);
}
