// Compositing a 480 x 360 RGB picture row by row with 1, 4 and 8 objects above the page, each
// with a soft mask and a merge mode of its own, and a paint operation of one colour over the
// whole page through a soft selection (with and without its undo step), beside memcpy of the
// page's rows in the same run.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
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

// memcpy of every row of the page, the bytes each case writes.
bench::Work MemcpyPage(const std::shared_ptr<Picture>& p, std::vector<uint8_t>* out) {
    ImageFrame* page = DocPageImage(&p->doc);
    const uint8_t* first = FrameGetPixelPtr(page, 0, 0, 0);
    return bench::MemcpyRows(first, ptrdiff_t(kWidth) * 3, out->data(), ptrdiff_t(kWidth) * 3,
                             size_t(kWidth) * 3, kHeight);
}

void AddComposites() {
    for (int objects : {1, 4, 8})
        bench::AddCase("CompositeRows/objects:" + std::to_string(objects), [objects] {
            auto p = std::make_shared<Picture>(objects);
            auto rows = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 3);
            bench::Comparison c;
            c.keep = {p, rows};
            c.work = [p, rows] {
                for (int y = 0; y < kHeight; ++y)
                    if (!DocCompositeRow(&p->doc, nullptr, 0, y, kWidth,
                                         rows->data() + size_t(y) * kWidth * 3))
                        std::abort();
                benchmark::ClobberMemory();
            };
            c.references.push_back({"memcpy", MemcpyPage(p, rows.get())});
            c.pixels = int64_t(kWidth) * kHeight;
            return c;
        });
}

// One colour over the whole page through a soft selection, as the fill tool lays it.
void AddPaints() {
    for (int undo : {0, 1})
        bench::AddCase("PaintColourSoftMask/undo:" + std::to_string(undo), [undo] {
            auto p = std::make_shared<Picture>(0);
            DocSetSelectionMask(&p->doc, SoftMask(kWidth, kHeight));
            auto colour = std::make_shared<ColorRecord>();
            colour->red = 200, colour->green = 40, colour->blue = 90;
            auto op = std::make_shared<PaintOperation>();
            PaintOpInitColor(op.get(), colour.get(), 200, kMergeNormal);
            op->noUndo = undo ? 0 : 1;
            auto copy = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 3);
            bench::Comparison c;
            c.keep = {p, colour, op, copy};
            c.work = [p, op] {
                if (!PaintOpApply(&p->doc, op.get(), 30300)) std::abort();
                benchmark::ClobberMemory();
            };
            c.references.push_back({"memcpy", MemcpyPage(p, copy.get())});
            c.pixels = int64_t(kWidth) * kHeight;
            return c;
        });
}

} // namespace

int main(int argc, char** argv) {
    AddComposites();
    AddPaints();
    return bench::Main(argc, argv);
}
