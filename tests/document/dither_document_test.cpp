// A picture's objects drawn into the printing bitmap.
#include "document/dither_document.h"

#include <gtest/gtest.h>

#include "document/mask_image.h"
#include "document/picture_object.h"
#include "picture_fixture.h"

namespace {

// The dither is set up after the picture and destroyed before it, so it never outlives the
// document it draws.
struct DitherDocument : PictureFixture {
    DitherDib dither;
    void SetUp() override {
        PictureFixture::SetUp();
        DibDitherInit(&dither);
    }
    void TearDown() override {
        DibDitherDestroy(&dither);
        PictureFixture::TearDown();
    }
    // The bitmap is stored bottom up at one byte a pixel, so row y from the top is stored row
    // biHeight - 1 - y; with a height of 10, y = 0 reads row 9.
    uint8_t At(int x, int y) const {
        const DibImage& d = dither.dib;
        return d.bits[size_t(d.header->biHeight - 1 - y) * d.stride + size_t(x)];
    }
};

} // namespace

TEST_F(DitherDocument, ObjectsInListOrderThroughTheirMasks) {
    DocReplacePageImage(&doc, Filled(kPageWidth, kPageHeight, 0)); // black page
    Sticker({2, 2, 4, 4}, 255);                                    // white
    Sticker({3, 3, 6, 6}, 0);                                      // black over it
    Sticker({10, 1, 12, 3}, 255, 1, 0);                            // masked out wholly
    // The next three stickers are white on black, so drawing one of them by mistake would give 255
    // where the loop expects 0.
    PictureObject* hidden = Sticker({14, 1, 15, 2}, 255);
    hidden->hidden = 1;
    PictureObject* marked = Sticker({16, 1, 17, 2}, 255);
    marked->marked = 1;
    PictureObject* notDrawn = Sticker({18, 1, 19, 2}, 255);
    notDrawn->drawWord = 1;
    // A selection of nothing does not keep the page out of the print.
    ASSERT_NE(DocEnsureSelectionMask(&doc, 0, 0, nullptr), nullptr);

    ASSERT_EQ(DibDitherCreate(&dither, &doc, nullptr), 1);
    EXPECT_EQ(dither.dib.header->biWidth, kPageWidth);
    EXPECT_EQ(dither.dib.header->biHeight, kPageHeight);
    ASSERT_EQ(DibDitherRenderDoc(&dither, &doc), 1);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            // Black covers the white sticker from (3, 3) on, which leaves 5 of its 9 pixels white:
            // three in column 2, then (3, 2) and (4, 2).
            const bool white = x >= 2 && x <= 4 && y >= 2 && y <= 4 && !(x >= 3 && y >= 3);
            EXPECT_EQ(At(x, y), white ? 255 : 0) << x << "," << y;
        }
}
