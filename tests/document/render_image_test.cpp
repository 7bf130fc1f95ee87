#include <gtest/gtest.h>

#include <vector>

#include "core/warnings.h"
#include "document/render_image.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "toolkit/protect_black.h"

namespace {

// The merge rule of every mode: coverage 0 keeps D, otherwise w = a (a <= 127) or a + 1.
uint8_t Blend(uint8_t d, uint8_t r, int a) {
    if (a == 0) return d;
    const int w = a <= 127 ? a : a + 1;
    return uint8_t((d * (256 - w) + r * w + 128) >> 8);
}

class RenderImageTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        PaintSetProtectBlack(0);
        FrameSetDpi(page->image.image, 96);
    }
    void TearDown() override {
        PaintSetProtectBlack(1);
        PictureFixture::TearDown();
    }
};

// The selected objects over white: transparent parts come out white.
TEST_F(RenderImageTest, SelectedObjectsOverWhite) {
    PictureObject* s = Sticker({2, 1, 5, 2}, 40, 1, 0);
    *FrameGetPixelPtr(s->mask->coverage.image, 1, 0, 1) = 90;
    s->selected = 1;
    const InclusiveRect rect = {2, 1, 5, 2};
    ImageFrame* f = keep(DocRenderToImage(&doc, nullptr, &rect, 1));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, kPixRgb);
    EXPECT_EQ(f->width, 4);
    EXPECT_EQ(f->height, 2);
    EXPECT_EQ(f->dpi, 96);
    const uint8_t* row = FrameGetPixelPtr(f, 0, 0, 0);
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[3], 40); // a mask byte that is not 0 copies the pixel whole
    EXPECT_EQ(FrameGetPixelPtr(f, 0, 1, 0)[3], 255);
    // Everything, with the selection's bounds (the page without one) as the rectangle.
    ImageFrame* all = keep(DocRenderToImage(&doc, nullptr, nullptr, 0));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->width, kPageWidth);
    EXPECT_EQ(FrameGetPixelPtr(all, 0, 0, 0)[0], 100);
    EXPECT_EQ(FrameGetPixelPtr(all, 3, 1, 0)[0], Blend(100, 40, 90));
    EXPECT_EQ(DocRenderToImage(nullptr, nullptr, nullptr, 0), nullptr);
}

// Rows keep the page's layout: a palette page keeps its palette, a 1-bit page comes out gray.
TEST_F(RenderImageTest, PixelTypesOfTheRenderedFrame) {
    struct Case {
        int32_t pageType, frameType;
    };
    for (Case c : {Case{kPixPalette, kPixPalette}, Case{kPix1Bit, kPixGray},
                   Case{kPixGray, kPixGray}, Case{kPixCmyk, kPixCmyk}}) {
        ImageFrame* image = FrameCreate(c.pageType, 6, 2, 72);
        if (c.pageType == kPixPalette) {
            FramePalette* p = FrameGetPalette(image);
            ASSERT_NE(p, nullptr);
            p->count = 2;
            p->entries[1][0] = 9;
        }
        *FrameGetPixelPtr(image, 1, 0, 1) = c.pageType == kPix1Bit ? 255 : 1;
        PictureObject* alone = ObjCreate(0, image, nullptr, nullptr, 0);
        ImageFrame* f = keep(DocRenderToImage(nullptr, alone, nullptr, 0));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, c.frameType) << c.pageType;
        EXPECT_EQ(f->width, 6);
        EXPECT_EQ(FrameGetPixelPtr(f, 1, 0, 0)[0], c.pageType == kPix1Bit ? 255 : 1);
        if (c.pageType == kPixPalette) {
            ASSERT_NE(f->palette, nullptr);
            EXPECT_EQ(f->palette->count, 2);
            EXPECT_EQ(f->palette->entries[1][0], 9);
        }
        ObjFree(alone);
    }
}

} // namespace
