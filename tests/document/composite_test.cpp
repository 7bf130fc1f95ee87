#include <gtest/gtest.h>

#include <vector>

#include "core/rows.h"
#include "core/warnings.h"
#include "document/composite.h"
#include "document/merge_modes.h"
#include "document/object_transform.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "toolkit/protect_black.h"
#include "win/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The merge rule of every mode: coverage 0 keeps D, otherwise w = a (a <= 127) or a + 1.
uint8_t Blend(uint8_t d, uint8_t r, int a) {
    if (a == 0) return d;
    const int w = a <= 127 ? a : a + 1;
    return uint8_t((d * (256 - w) + r * w + 128) >> 8);
}

// The page's pixel (x, y) is R = 10 x, G = y, B = 100.
class CompositeTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        PaintSetProtectBlack(0);
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                uint8_t* p = FrameGetPixelPtr(page->image.image, x, y, 1);
                p[0] = uint8_t(10 * x), p[1] = uint8_t(y), p[2] = 100;
            }
    }
    void TearDown() override {
        winlayer::SetMemoryLimit(0);
        PaintSetProtectBlack(1);
        PictureFixture::TearDown();
    }
    // The red bytes of row y, columns x .. x + n - 1, as composited.
    Bytes Reds(int32_t x, int32_t y, int32_t n, PictureDoc* d = nullptr,
               PictureObject* s = nullptr) {
        Bytes row(size_t(n) * 3, 0xEE);
        EXPECT_EQ(DocCompositeRow(d ? d : &doc, s, x, y, n, row.data()), 1);
        Bytes reds(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) reds[i] = row[size_t(i) * 3];
        return reds;
    }
    static Bytes PageReds(int32_t x, int32_t n) {
        Bytes out;
        for (int i = 0; i < n; ++i) out.push_back(uint8_t(10 * (x + i)));
        return out;
    }
};

TEST_F(CompositeTest, OnlyThePageGivesItsPixels) {
    Bytes row(20 * 3);
    ASSERT_EQ(DocCompositeRow(&doc, nullptr, 0, 4, 20, row.data()), 1);
    EXPECT_EQ(0, std::memcmp(row.data(), FrameGetPixelPtr(page->image.image, 0, 4, 0), 60));
    EXPECT_EQ(Reds(5, 2, 4), PageReds(5, 4));
    EXPECT_EQ(DocCompositeRow(nullptr, nullptr, 0, 0, 4, row.data()), 0);
    EXPECT_EQ(DocCompositeRow(&doc, nullptr, 0, 0, 0, row.data()), 0);
}

// Opacity without a mask is the coverage everywhere in the rect; a mask is scaled by it.
TEST_F(CompositeTest, OpacityMaskAndMergeMode) {
    struct Case {
        int opacity, withMask, maskValue, mode;
        uint8_t value;
        int coverage; // of the object's pixels over page red 50 (x = 5)
    };
    const Case cases[] = {
        {255, 0, 0, kMergeNormal, 7, 255},   {128, 0, 0, kMergeNormal, 7, 128},
        {255, 1, 200, kMergeNormal, 7, 200}, {128, 1, 200, kMergeNormal, 7, (200 * 129) >> 8},
        {255, 1, 0, kMergeNormal, 7, 0},     {255, 0, 0, kMergeDarker, 7, 255}, // darker: laid
        {255, 0, 0, kMergeDarker, 240, 0}, // lighter: no result
    };
    for (const Case& c : cases) {
        PictureObject* s = Sticker({4, 2, 7, 5}, c.value, c.withMask, uint8_t(c.maskValue));
        s->opacity = uint8_t(c.opacity);
        s->mergeMode = c.mode;
        const Bytes reds = Reds(3, 3, 6);
        EXPECT_EQ(reds[0], 30);
        EXPECT_EQ(reds[2], Blend(50, c.value, c.coverage)) << c.opacity << " " << c.maskValue;
        EXPECT_EQ(reds[5], 80);
        EXPECT_EQ(Reds(3, 6, 6), PageReds(3, 6)); // below the rect
        ObjListRemove(&doc.objects, s);
    }
}

// Rows take the layout of the page: 1 byte a pixel for 1-bit and gray pages, 4 for CMYK ones.
TEST_F(CompositeTest, RowsOfEveryPixelSize) {
    for (int32_t type : {kPix1Bit, kPixGray, kPixCmyk}) {
        const int b = PixUnpackedBytes(type);
        PictureDoc other{};
        auto filled = [&](int w, uint8_t value) {
            ImageFrame* f = FrameCreate(type, w, 2, 75);
            for (int y = 0; y < 2; ++y)
                std::memset(FrameGetPixelPtr(f, 0, y, 1), value, size_t(w) * b);
            return f;
        };
        DocAddPageObject(&other, filled(6, 0), nullptr, nullptr);
        const InclusiveRect rect = {2, 0, 3, 1};
        ObjListAppend(&other.objects, ObjCreate(1, filled(2, 255), nullptr, &rect, 0));
        Bytes row(size_t(6) * b, 0xEE);
        ASSERT_EQ(DocCompositeRow(&other, nullptr, 0, 1, 6, row.data()), 1);
        Bytes expected(size_t(6) * b, 0);
        std::memset(expected.data() + 2 * b, 255, size_t(2) * b);
        EXPECT_EQ(row, expected) << "type " << type;
        DocDeleteObjects(&other, nullptr, 0);
    }
}

TEST_F(CompositeTest, ObjectsLeftOut) {
    struct Case {
        const char* what;
        void (*spoil)(PictureObject*);
    };
    const Case cases[] = {
        {"hidden", [](PictureObject* o) { o->hidden = 1; }},
        {"marked", [](PictureObject* o) { o->marked = 1; }},
        {"draw word", [](PictureObject* o) { o->drawWord = 1; }},
        {"skip word", [](PictureObject* o) { o->skipWord = 1; }},
        {"no image",
         [](PictureObject* o) {
             FrameFree(o->image.image);
             o->image.image = nullptr;
         }},
        // Images that don't fit the page's rows are never read beyond their ends.
        {"gray image",
         [](PictureObject* o) {
             FrameFree(o->image.image);
             o->image.image = FrameCreate(kPixGray, 4, 4, 75);
         }},
    };
    for (const Case& c : cases) {
        PictureObject* s = Sticker({4, 2, 7, 5}, 7);
        c.spoil(s);
        EXPECT_EQ(Reds(0, 3, 20), PageReds(0, 20)) << c.what;
        ObjListRemove(&doc.objects, s);
    }
}

// Parts of an object outside the page or its own image give nothing there.
TEST_F(CompositeTest, ObjectsPartlyOutside) {
    PictureObject* s = Sticker({-3, 0, 1, 1}, 0);
    for (int x = 0; x < 5; ++x) FrameGetPixelPtr(s->image.image, x, 0, 1)[0] = uint8_t(200 + x);
    EXPECT_EQ(Reds(0, 0, 4), (Bytes{203, 204, 20, 30}));
    // A rect wider and taller than its image.
    PictureObject* wide = Sticker({10, 0, 13, 1}, 7);
    wide->rect.right = 19;
    wide->rect.bottom = 5;
    EXPECT_EQ(Reds(9, 1, 8), (Bytes{90, 7, 7, 7, 7, 140, 150, 160}));
    EXPECT_EQ(Reds(9, 3, 3), PageReds(9, 3));
}

// Without a document the objects are followed through their links; a lone object lies on white.
TEST_F(CompositeTest, WithoutADocument) {
    PictureObject* a = Sticker({0, 0, 3, 1}, 40);
    PictureObject* b = Sticker({2, 0, 3, 1}, 80);
    b->hidden = 1; // only a document's walk leaves hidden objects out
    Bytes row(4 * 3);
    ASSERT_EQ(DocCompositeRow(nullptr, a, 0, 0, 4, row.data()), 1);
    EXPECT_EQ(row[0], 40);
    EXPECT_EQ(row[6], 40); // hidden objects are still skipped
    b->hidden = 0;
    ASSERT_EQ(DocCompositeRow(nullptr, a, 0, 0, 4, row.data()), 1);
    EXPECT_EQ(row[6], 80);
    ObjListUnlink(&doc.objects, b);
    b->opacity = 128;
    ASSERT_EQ(DocCompositeRow(nullptr, b, 2, 0, 2, row.data()), 1);
    EXPECT_EQ(row[0], Blend(255, 80, 128));
    ObjFree(b);
}

// A transformed object is read through the transform; its black pixels are cleared while
// protection is on, and it is cut to the selection when it clips to it.
TEST_F(CompositeTest, TransformedObjects) {
    PictureObject* s = Sticker({4, 2, 7, 5}, 7);
    std::memset(FrameGetPixelPtr(s->image.image, 1, 1, 1), 0, 3);
    s->transformed = 1;
    s->transformRect = s->rect;
    XformSetBox(&s->rect);
    EXPECT_EQ(Reds(3, 3, 6), (Bytes{30, 7, 0, 7, 7, 80}));
    PaintSetProtectBlack(1);
    EXPECT_EQ(Reds(3, 3, 6), (Bytes{30, 7, 50, 7, 7, 80}));
    PaintSetProtectBlack(0);

    MaskImage* selection = MaskCreate(nullptr, kPageWidth, kPageHeight, 0, 0);
    *FrameGetPixelPtr(selection->coverage.image, 4, 3, 1) = 255;
    *FrameGetPixelPtr(selection->coverage.image, 5, 3, 1) = 128;
    selection->bounds = {4, 3, 5, 3};
    DocSetSelectionMask(&doc, selection);
    s->clipToSelection = 1;
    EXPECT_EQ(Reds(3, 3, 6), (Bytes{30, 7, Blend(50, 0, (128 * 256) >> 8), 60, 70, 80}));
}

TEST_F(CompositeTest, CoverageRows) {
    PictureObject* plain = Sticker({0, 0, 3, 1}, 7);
    PictureObject* masked = Sticker({2, 0, 5, 1}, 7, 1, 100);
    PictureObject* second = Sticker({4, 0, 6, 1}, 7, 1, 0x0F);
    Bytes out(8, 0xEE);
    // OR of the masks above the page; the object without a mask adds nothing.
    ASSERT_EQ(DocCoverageRow(&doc, plain, nullptr, 0, 0, 8, out.data(), 0, kRowOr, 0, 0), 1);
    EXPECT_EQ(out, (Bytes{0, 0, 100, 100, 100 | 0x0F, 100 | 0x0F, 0x0F, 0}));
    // Moved by (1, 0); one mask for the start object only.
    ASSERT_EQ(DocCoverageRow(&doc, masked, nullptr, 0, 0, 8, out.data(), 0, kRowOr, 1, 0), 1);
    EXPECT_EQ(out, (Bytes{0, 0, 0, 100, 100, 100 | 0x0F, 100 | 0x0F, 0x0F}));
    ASSERT_EQ(DocCoverageRow(&doc, plain, second->mask, 0, 0, 8, out.data(), 0, kRowOr, 0, 0), 1);
    EXPECT_EQ(out, (Bytes{0x0F, 0x0F, 0x0F, 0, 0, 0, 0, 0})); // the mask is 3 wide
    // Selected only: the selected sequence; with nothing selected it is the page, fully covered.
    ASSERT_EQ(DocCoverageRow(&doc, nullptr, nullptr, 0, 0, 8, out.data(), 1, kRowOr, 0, 0), 1);
    EXPECT_EQ(out, Bytes(8, 255));
    second->selected = 1;
    ASSERT_EQ(DocCoverageRow(&doc, nullptr, nullptr, 0, 0, 8, out.data(), 1, kRowOr, 0, 0), 1);
    EXPECT_EQ(out, (Bytes{0, 0, 0, 0, 0x0F, 0x0F, 0x0F, 0}));
    // A transformed object gives its mask through the transform.
    masked->transformed = 1;
    masked->transformRect = masked->rect;
    XformSetBox(&masked->rect);
    ASSERT_EQ(DocCoverageRow(&doc, masked, nullptr, 0, 1, 8, out.data(), 0, kRowCopyOp, 0, 0), 1);
    EXPECT_EQ(out, (Bytes{0, 0, 100, 100, 0x0F, 0x0F, 0x0F, 0}));
    EXPECT_EQ(DocCoverageRow(nullptr, masked, nullptr, 0, 0, 8, out.data(), 0, 1, 0, 0), 0);
}

// Copying out: start opaque, selected only in merge mode 0 on the background, masks made opaque.
TEST_F(CompositeTest, PlainCompositorForCopyingOut) {
    PictureObject* a = Sticker({2, 0, 5, 1}, 40, 1, 0);
    *FrameGetPixelPtr(a->mask->coverage.image, 1, 0, 1) = 30;
    *FrameGetPixelPtr(a->mask->coverage.image, 2, 0, 1) = 255;
    a->mergeMode = kMergeDarker;
    a->selected = 1;
    ColorRecord white{};
    white.gray = 255;
    ColorsConvert(&white, &white, kColorModelGray);
    Bytes row(8 * 3, 0xEE);
    ASSERT_EQ(DocCompositeRowPlain(&doc, nullptr, 0, 0, 8, row.data(), 1, &white), 1);
    Bytes reds;
    for (int i = 0; i < 8; ++i) reds.push_back(row[size_t(i) * 3]);
    EXPECT_EQ(reds, (Bytes{255, 255, 255, 40, 40, 255, 255, 255}));
    // Everything from the page: the objects with their own modes, masks and opacities.
    a->opacity = 128;
    ASSERT_EQ(DocCompositeRowPlain(&doc, nullptr, 0, 0, 8, row.data(), 0, &white), 1);
    reds.clear();
    for (int i = 0; i < 8; ++i) reds.push_back(row[size_t(i) * 3]);
    EXPECT_EQ(reds,
              (Bytes{0, 10, 20, Blend(30, 40, (30 * 129) >> 8), Blend(40, 40, 128), 50, 60, 70}));
    // A row reaching outside the start image gets the background first.
    ASSERT_EQ(DocCompositeRowPlain(&doc, nullptr, 18, 0, 4, row.data(), 0, &white), 1);
    EXPECT_EQ(row[0], 180);
    EXPECT_EQ(row[9], 255);
}

TEST_F(CompositeTest, RowSourceGivesTheCompositedRows) {
    Sticker({4, 2, 7, 5}, 7);
    ImageRowSource source = DocRowSource(&doc);
    Bytes viaSource(20 * 3), direct(20 * 3);
    ASSERT_EQ(source.read(source.context, 0, 3, 20, viaSource.data()), 1);
    ASSERT_EQ(DocCompositeRow(&doc, nullptr, 0, 3, 20, direct.data()), 1);
    EXPECT_EQ(viaSource, direct);
    EXPECT_EQ(viaSource[15], 7);
}

TEST_F(CompositeTest, BuffersThatCantGrowAreReported) {
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(CompEnsureBuffers(1 << 20, 4), 0);
    Bytes row(20 * 3);
    EXPECT_EQ(DocCompositeRow(&doc, nullptr, 0, 0, 20, row.data()), 0);
    ASSERT_EQ(MsgShownBoxes().size(), 1u);
    EXPECT_EQ(MsgShownBoxes()[0].id, 32503u);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(DocCompositeRow(&doc, nullptr, 0, 0, 20, row.data()), 1);
}

} // namespace
