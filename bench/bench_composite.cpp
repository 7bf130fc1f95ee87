// Compositing a 480 x 360 RGB picture row by row with 1, 4 and 8 objects above the page, each
// with a soft mask and a merge mode of its own, and a paint operation of one colour over the
// whole page through a soft selection (with and without its undo step); Mpix/s of picture rows
// beside memcpy of the same rows in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/merge_modes.h"
#include "document/paint_op.h"
#include "toolkit/protect_black.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int32_t kModes[8] = {kMergeNormal, kMergeMultiply, kMergeLighter,    kMergeColor,
                               kMergeGlow,   kMergeDarker,   kMergeDifference, kMergeTint};

ImageFrame* Pattern(int32_t w, int32_t h, int seed) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w * 3; ++x) row[x] = uint8_t(x * 7 + y * 3 + seed * 41);
    }
    return f;
}

// A mask of w x h whose coverage rises across and falls down: soft everywhere, 0 in a corner.
MaskImage* SoftMask(int32_t w, int32_t h) {
    MaskImage* m = MaskCreate(nullptr, w, h, 0, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(m->coverage.image, 0, y, 1);
        for (int x = 0; x < w; ++x) row[x] = uint8_t(std::max(0, 255 * x / w - 128 * y / h + 64));
    }
    m->bounds = {0, 0, w - 1, h - 1};
    return m;
}

struct Picture {
    PictureDoc doc{};
    explicit Picture(int objects) {
        setenv("DAUBEL_BACKEND", "headless", 0);
        PaintSetProtectBlack(0);
        DocAddPageObject(&doc, Pattern(kWidth, kHeight, 0), nullptr, nullptr);
        doc.width = kWidth;
        doc.height = kHeight;
        for (int i = 0; i < objects; ++i) {
            // Stickers of 240 x 180 spread over the page, a few hanging over its edges.
            const int32_t left = (i * 97) % 400 - 40, top = (i * 61) % 280 - 20;
            const InclusiveRect rect = {left, top, left + 239, top + 179};
            PictureObject* o = ObjCreate(1, Pattern(240, 180, i + 1), SoftMask(240, 180), &rect, 0);
            o->mergeMode = kModes[i % 8];
            o->opacity = uint8_t(255 - 20 * i);
            ObjListAppend(&doc.objects, o);
        }
    }
    ~Picture() {
        DocDeleteObjects(&doc, nullptr, 0);
        PaintSetProtectBlack(1);
    }
};

void CountPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}

// memcpy of every row of the page: the anchor of the figures below.
void BM_MemcpyRows(benchmark::State& state) {
    Picture p(0);
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    ImageFrame* page = DocPageImage(&p.doc);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), FrameGetPixelPtr(page, 0, y, 0), row.size());
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_MemcpyRows);

void BM_CompositeRows(benchmark::State& state) {
    Picture p(int(state.range(0)));
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            if (!DocCompositeRow(&p.doc, nullptr, 0, y, kWidth, row.data())) std::abort();
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_CompositeRows)->Arg(1)->Arg(4)->Arg(8)->ArgName("objects");

// One colour over the whole page through a soft selection, as the fill tool lays it.
void BM_PaintColourSoftMask(benchmark::State& state) {
    Picture p(0);
    DocSetSelectionMask(&p.doc, SoftMask(kWidth, kHeight));
    ColorRecord colour{};
    colour.red = 200, colour.green = 40, colour.blue = 90;
    PaintOperation op;
    PaintOpInitColor(&op, &colour, 200, kMergeNormal);
    op.noUndo = state.range(0) ? 0 : 1;
    for (auto _ : state) {
        if (!PaintOpApply(&p.doc, &op, 30300)) std::abort();
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_PaintColourSoftMask)->Arg(0)->Arg(1)->ArgName("undo");

} // namespace
