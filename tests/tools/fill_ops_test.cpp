/*
 * Fills whole small pages with a colour or a tiled texture and compares the resulting pixels with
 * values worked out in the test. Page() puts a selected page into the fixture's document, a fill
 * changes it, and At() reads it back. The colour fill must also be undone in one step, and null
 * arguments must give 0.
 */
#include "tools/fill_ops.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/undo_command.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "toolkit/protect_black.h"

namespace {

class FillOpsTest : public FrameTest {
protected:
    PictureDoc doc{};

    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        // Undo has to be on, or the colour test would have no step to take back.
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        // The texture test starts from pages filled with 0, which is black, so protection must be
        // off for the fill to reach them.
        PaintSetProtectBlack(0);
    }
    void TearDown() override {
        DocDeleteObjects(&doc, nullptr, 0);
        PaintSetProtectBlack(1);
        FrameTest::TearDown();
    }
    void Page(int32_t type, int w, int h, uint8_t fill) {
        ImageFrame* f = FrameCreate(type, w, h, 75);
        // Filled row by row through the pixel pointer, so nothing is assumed about padding between
        // rows.
        for (int y = 0; y < h; ++y)
            std::memset(FrameGetPixelPtr(f, 0, y, 1), fill, size_t(w) * PixUnpackedBytes(type));
        DocAddPageObject(&doc, f, nullptr, nullptr)->selected = 1;
        doc.width = w, doc.height = h;
    }
    const uint8_t* At(int x, int y) { return FrameGetPixelPtr(DocPageImage(&doc), x, y, 0); }
};

TEST_F(FillOpsTest, ColourFillIsOneUndoStep) {
    Page(kPixRgb, 12, 9, 255);
    ColorRecord red{};
    red.red = 255;
    ColorsConvert(&red, &red, kColorModelRgb);
    ASSERT_EQ(PaintFillColor(&doc, &red, 255, 0, 30300), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            const uint8_t* p = At(x, y);
            ASSERT_EQ(p[0], 255);
            ASSERT_EQ(p[1], 0);
            ASSERT_EQ(p[2], 0);
        }
    UndoExecute(&doc);
    // Green tells the two states apart: white and red both have 255 in the red channel, but red
    // has 0 here.
    EXPECT_EQ(At(5, 5)[1], 255);
    EXPECT_EQ(PaintFillColor(nullptr, &red, 255, 0, 30300), 0);
    EXPECT_EQ(PaintFillColor(&doc, nullptr, 255, 0, 30300), 0);
}

// A 3 x 2 gray texture whose pixel value is 10 x (column + 3 x row) + 10, tiled from the offset.
TEST_F(FillOpsTest, TextureTilesFromTheOffsetAndConverts) {
    ImageFrame* tile = make(kPixGray, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            FrameGetPixelPtr(tile, x, y, 1)[0] = uint8_t(10 * (x + 3 * y) + 10);
    const struct {
        int32_t type, dx, dy;
    } cases[] = {{kPixGray, 0, 0}, {kPixGray, 1, 1}, {kPixGray, -4, 7}, {kPixRgb, 2, 0}};
    for (const auto& c : cases) {
        // Drops the page of the case before, so that At() and the fill both work on the new one.
        DocDeleteObjects(&doc, nullptr, 0);
        Page(c.type, 8, 5, 0);
        ASSERT_EQ(FillTexture(&doc, tile, c.dx, c.dy), 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x) {
                // In C++ the remainder takes the sign of the left side, hence the added period and
                // second remainder. With offset (1, 1), x = 0 gives -1, then 2, and y = 0 gives 1,
                // so the pixel at (0, 0) must be 10 * (2 + 3) + 10 = 60.
                const int tx = ((x - c.dx) % 3 + 3) % 3, ty = ((y - c.dy) % 2 + 2) % 2;
                const int expected = 10 * (tx + 3 * ty) + 10;
                const uint8_t* p = At(x, y);
                ASSERT_EQ(p[0], expected) << c.dx << "," << c.dy << " at " << x << "," << y;
                // A gray texture on an RGB page must put the same value into the colour channels.
                if (c.type == kPixRgb) {
                    ASSERT_EQ(p[2], expected);
                }
            }
    }
    EXPECT_EQ(FillTexture(&doc, nullptr, 0, 0), 0);
    EXPECT_EQ(FillTexture(nullptr, tile, 0, 0), 0);
}

} // namespace
