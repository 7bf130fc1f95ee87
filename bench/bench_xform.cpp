// The sticker transform's two costs. XformResample of a 470 x 350 RGB sticker grown once by 10/9
// (the new image and mask of about 522 x 389, with its undo step), on a picture window of a
// headless room, beside pixman's nearest-neighbour affine composite of the same sizes
// (a8r8g8b8, PIXMAN_FILTER_NEAREST, the inverse matrix set with pixman_image_set_transform):
// each call is timed on the thread's CPU clock, the sticker put back between calls untimed, and
// the medians compared. Goal: at most 2x pixman. And a full recomposite of the 480 x 360 page
// with a 300 x 300 sticker turned 45 degrees (drawn through the transform's row sampler) beside
// the same page with the sticker untransformed, and memcpy of the page's bytes. Goal: at most
// 2x the untransformed page.
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/affine.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/object_transform.h"
#include "document/undo.h"
#include "headless_picture.h"
#include "toolkit/protect_black.h"
#include "tools/floating_object.h"
#include "tools/transform_tool.h"

namespace {

constexpr int kPageW = bench::kPictureW, kPageH = bench::kPictureH;
constexpr int kStickerW = 470, kStickerH = 350;
constexpr int kSamples = 101;

// A sticker of stripes and steps, masked where it differs from its first pixel.
ImageFrame* Pattern(int w, int h, int seed) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < w * 3; ++x) row[x] = uint8_t(x * 7 + y * 3 + seed * 41 + 1);
    }
    uint8_t* first = FrameGetPixelPtr(f, 0, 0, 1);
    first[0] = first[1] = first[2] = 0;
    return f;
}

// Puts the sticker back as it was before its resample: its own image and mask, shown through
// the grown transform.
void PutBack(PictureDoc* doc, PictureObject* o, const InclusiveRect& box) {
    UndoDiscardObject(doc, o, 1, 1, 0);
    FrameFree(o->image.image);
    o->image.image = Pattern(kStickerW, kStickerH, 1);
    MaskImage* fresh = MaskCreate(nullptr, kStickerW, kStickerH, 1, 0);
    MaskFree(o->mask);
    o->mask = fresh;
    o->transformed = 0;
    o->rect = box;
    XformApplyQuad(o, 1);
}

struct Pixman {
    pixman_image_t* source = nullptr;
    pixman_image_t* target = nullptr;
    int width = 0, height = 0;
    Pixman(int sw, int sh, int tw, int th, const AffineMatrix& toTarget, const InclusiveRect& box,
           const InclusiveRect& bounds)
        : width(tw), height(th) {
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, nullptr, 0);
        target = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, nullptr, 0);
        auto* bits = reinterpret_cast<uint32_t*>(pixman_image_get_data(source));
        for (int i = 0; i < sw * sh; ++i) bits[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        // pixman maps the target's pixels back into the source: the inverse of the transform,
        // from target pixel space (the bounds' corner at 0, 0) to source pixel space.
        pixman_f_transform forward{};
        pixman_f_transform_init_identity(&forward);
        forward.m[0][0] = toTarget.a / 65536.0, forward.m[0][1] = toTarget.c / 65536.0;
        forward.m[1][0] = toTarget.b / 65536.0, forward.m[1][1] = toTarget.d / 65536.0;
        forward.m[0][2] = toTarget.tx / 65536.0 + box.left * forward.m[0][0] +
                          box.top * forward.m[0][1] - bounds.left;
        forward.m[1][2] = toTarget.ty / 65536.0 + box.left * forward.m[1][0] +
                          box.top * forward.m[1][1] - bounds.top;
        pixman_f_transform inverse{};
        pixman_f_transform_invert(&inverse, &forward);
        pixman_transform t{};
        pixman_transform_from_pixman_f_transform(&t, &inverse);
        pixman_image_set_transform(source, &t);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    ~Pixman() {
        pixman_image_unref(source);
        pixman_image_unref(target);
    }
    void Run() const {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, width,
                                 height);
        benchmark::ClobberMemory();
    }
};

void Resample(benchmark::State& state) {
    bench::OpenWhitePicture();
    PictureDoc* doc = PicWndCurrentDoc();
    PictureObject* o = StickerCreateFloating(Pattern(kStickerW, kStickerH, 1), 0);
    if (!doc || !o) {
        state.SkipWithError("no picture or sticker");
        return;
    }
    const InclusiveRect box = o->rect;
    if (XformBegin(o) != o || !XformApplyKind(o, 1)) {
        state.SkipWithError("the grow was refused");
        return;
    }
    AffineMatrix m{};
    XformGetMatrix(&m);
    const InclusiveRect grown = o->rect;
    const int w = grown.right - grown.left + 1, h = grown.bottom - grown.top + 1;
    Pixman pixman(kStickerW, kStickerH, w, h, m, box, grown);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            PutBack(doc, o, box);
            double start = bench::ThreadSeconds();
            if (!XformResample(o)) std::abort();
            ours.push_back(bench::ThreadSeconds() - start);
            start = bench::ThreadSeconds();
            pixman.Run();
            theirs.push_back(bench::ThreadSeconds() - start);
        }
    }
    const double mine = bench::MedianOf(ours), reference = bench::MedianOf(theirs);
    state.counters["resample_us"] = mine * 1e6;
    state.counters["pixman_us"] = reference * 1e6;
    state.counters["of_pixman"] = mine / reference;
    state.counters["width"] = w;
    state.counters["height"] = h;
    bench::GoalResults().push_back(
        bench::GoalResult{"XformResample/470x350/grow", "of_pixman", mine / reference, 2, false});
    XformEnd(o);
}

// The page with one 300 x 300 sticker in its middle, turned by degrees (0: untransformed).
struct Page {
    PictureDoc doc{};
    PictureObject* sticker = nullptr;
    explicit Page(int degrees) {
        setenv("DAUBEL_BACKEND", "headless", 0);
        PaintSetProtectBlack(0);
        DocAddPageObject(&doc, Pattern(kPageW, kPageH, 0), nullptr, nullptr);
        doc.width = kPageW;
        doc.height = kPageH;
        const InclusiveRect rect{90, 30, 389, 329};
        MaskImage* mask = MaskCreate(nullptr, 300, 300, 1, 0);
        sticker = ObjCreate(1, Pattern(300, 300, 2), mask, &rect, 0);
        ObjListAppend(&doc.objects, sticker);
        if (!degrees) return;
        XformSetBox(&rect);
        AffineMatrix m{};
        MatIdentity(&m);
        const Fixed cx = (rect.left + rect.right) * (kFixedOne / 2),
                    cy = (rect.top + rect.bottom) * (kFixedOne / 2);
        MatTranslateFix(&m, -cx, -cy);
        MatRotate(&m, degrees * kFixedOne, degrees * kFixedOne);
        MatTranslateFix(&m, cx, cy);
        XformSetMatrix(&m);
        XformApplyQuad(sticker, 1);
    }
    ~Page() {
        DocDeleteObjects(&doc, nullptr, 0);
        PaintSetProtectBlack(1);
    }
    void Composite(uint8_t* rows) {
        for (int y = 0; y < kPageH; ++y)
            if (!DocCompositeRow(&doc, nullptr, 0, y, kPageW, rows + size_t(y) * kPageW * 3))
                std::abort();
        benchmark::ClobberMemory();
    }
};

void AddRecomposite() {
    bench::AddCase("RecompositeTurnedSticker/300x300/45deg", [] {
        auto turned = std::make_shared<Page>(45);
        auto plain = std::make_shared<Page>(0);
        auto rows = std::make_shared<std::vector<uint8_t>>(size_t(kPageW) * kPageH * 3);
        auto copy = std::make_shared<std::vector<uint8_t>>(rows->size());
        bench::Comparison c;
        c.keep = {turned, plain, rows, copy};
        c.work = [turned, rows] { turned->Composite(rows->data()); };
        c.references.push_back(
            {"memcpy", bench::MemcpyRows(rows->data(), kPageW * 3, copy->data(), kPageW * 3,
                                         size_t(kPageW) * 3, kPageH)});
        c.references.push_back(
            {"untransformed", [plain, copy] { plain->Composite(copy->data()); }});
        c.pixels = int64_t(kPageW) * kPageH;
        c.goals.push_back({"of_untransformed", 2});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("XformResample/470x350/grow", Resample)
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    AddRecomposite();
    return bench::Main(argc, argv);
}
