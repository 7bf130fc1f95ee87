// New pictures, resizing by point sampling and placing on a canvas.
#include "document/new_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "codecs/tiff_header.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "win/memory.h"

namespace {

// One call of the open hook. The page belongs to the list until TearDown frees it; the title is
// only the pointer that was passed, so it is good for a null check but not for reading later.
struct Opened {
    ImageFrame* page;
    int32_t fileType, saveCode;
    const char* title;
};

std::vector<Opened>& OpenedList() {
    static std::vector<Opened> list;
    return list;
}

// Reports success and keeps the page, as a real window would take it over; the last argument is
// ignored.
int RecordOpen(PictureDoc*, const char* title, ImageFrame* page, int32_t fileType, int32_t saveCode,
               int32_t) {
    OpenedList().push_back({page, fileType, saveCode, title});
    return 1;
}

struct NewPicture : FrameTest {
    PicWindowCalls saved{}; // the picture windows' own calls, put back at the end
    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        OpenedList().clear();
        saved = PicGetWindowCalls();
        // Starts from an empty table, so that open is the only window call PicNew can find here.
        PicGetWindowCalls() = PicWindowCalls{};
        PicGetWindowCalls().open = RecordOpen;
    }
    void TearDown() override {
        // The recorded pages never went through keep, so they are freed here.
        for (const Opened& o : OpenedList()) FrameFree(o.page);
        OpenedList().clear();
        PicGetWindowCalls() = saved;
        FrameTest::TearDown();
    }
    // A gray frame whose pixel (x, y) is x + 16 y, so that each sampled row and column shows.
    ImageFrame* Numbered(int w, int h) {
        // Values are distinct while x stays below 16 and y below 16. The 8 x 6 frame ends at 7 +
        // 16 * 5 = 87, well clear of the 255 that marks bare canvas.
        ImageFrame* f = make(kPixGray, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) FrameGetPixelPtr(f, x, y, 1)[0] = uint8_t(x + 16 * y);
        return f;
    }
    // Reads the first byte only, which is the whole pixel for gray but a single channel for RGB
    // and CMYK.
    static int At(ImageFrame* f, int x, int y) { return FrameGetPixelPtr(f, x, y, 0)[0]; }
};

} // namespace

TEST_F(NewPicture, NewPicturesAreWhiteUntitledArtPictures) {
    // White is 0 for CMYK because its bytes count ink, where the other types count light.
    const struct {
        int32_t type, saveCode, white;
    } cases[] = {
        {kPixRgb, kSaveRgb, 255},
        {kPixGray, kSaveGray, 255},
        {kPix1Bit, kSaveThreshold, 255},
        {kPixCmyk, kSaveCmyk, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(PicNew(480, 360, 50, c.type), 1);
        const Opened& o = OpenedList().back();
        EXPECT_EQ(o.fileType, 1980);
        EXPECT_EQ(o.saveCode, c.saveCode);
        EXPECT_EQ(o.title, nullptr);
        EXPECT_EQ(o.page->width, 480);
        EXPECT_EQ(o.page->height, 360);
        EXPECT_EQ(o.page->dpi, 50);
        EXPECT_EQ(o.page->type, c.type);
        // The far corner shows that the fill reaches the last row and column.
        EXPECT_EQ(At(o.page, 479, 359), c.white);
    }
    EXPECT_EQ(PicNew(0, 360, 50, kPixRgb), 0);
    EXPECT_EQ(MsgShownBoxes().back().id, 30170u);
    // Without an open call there is nowhere to show the picture, and PicNew reports failure.
    PicGetWindowCalls().open = nullptr;
    EXPECT_EQ(PicNew(10, 10, 50, kPixRgb), 0);
}

TEST_F(NewPicture, ResizingSamplesFromHalfAStep) {
    // Same size: a copy with the new resolution.
    ImageFrame* source = Numbered(8, 6);
    ImageFrame* copy = keep(PicResizeImage(source, 8, 6, 150, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->dpi, 150);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(At(copy, x, y), x + 16 * y);
    // Halved: source rows and columns 1, 3, 5...
    ImageFrame* half = keep(PicResizeImage(source, 4, 3, 75, 0));
    ASSERT_NE(half, nullptr);
    // The step is 2 and sampling starts at half of it, 1: column 3 reads 2 * 3 + 1 = 7, the last
    // source column.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(half, x, y), (2 * x + 1) + 16 * (2 * y + 1));
    // Doubled: every source row and column twice.
    ImageFrame* twice = keep(PicResizeSampled(source, 16, 12, 75));
    ASSERT_NE(twice, nullptr);
    // The step is 0.5 and the start 0.25: column 5 reads position 2.75, which is source column 2.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(At(twice, x, y), x / 2 + 16 * (y / 2));
    // One pixel wide and high, and a failure to make the frame.
    ImageFrame* dot = keep(PicResizeSampled(source, 1, 1, 75));
    ASSERT_NE(dot, nullptr);
    // A single pixel steps over the whole source, so half a step is its middle: 8 / 2 = 4 across
    // and 6 / 2 = 3 down.
    EXPECT_EQ(At(dot, 0, 0), 4 + 16 * 3);
    MsgClearShownBoxes();
    EXPECT_EQ(PicResizeSampled(source, 40000, 2, 75), nullptr);
    EXPECT_EQ(MsgShownBoxes().back().id, 30171u);
}

TEST_F(NewPicture, PlacingOnACanvas) {
    // 300 rows placed at row 30 fill rows 30 to 329; the rows tested lie on either side of both
    // edges.
    ImageFrame* band = make(kPixRgb, 480, 300);
    for (int y = 0; y < 300; ++y) std::memset(FrameGetPixelPtr(band, 0, y, 1), 20, 480 * 3);
    ImageFrame* placed = keep(PicPlaceOnCanvas(band, 480, 360, 0, 30, -1));
    ASSERT_NE(placed, nullptr);
    for (int y : {0, 29, 30, 329, 330, 359})
        EXPECT_EQ(FrameGetPixelPtr(placed, 479, y, 0)[2], y >= 30 && y < 330 ? 20 : 255) << y;
    // A frame reaching past every edge of the canvas gives only its part on the canvas.
    ImageFrame* numbered = Numbered(8, 6);
    struct Case {
        int x, y;
    } cases[] = {{-3, -2}, {5, 3}, {-10, 0}, {0, 20}};
    // At (-3, -2) the canvas corner shows source pixel (3, 2), which is 3 + 32 = 35. At (5, 3)
    // only columns 5 and 6 of rows 3 and 4 are covered. The last two positions miss the canvas
    // altogether, to the left and below, and must leave it white.
    for (const Case& c : cases) {
        ImageFrame* out = keep(PicPlaceOnCanvas(numbered, 7, 5, c.x, c.y, -1));
        ASSERT_NE(out, nullptr);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const int sx = x - c.x, sy = y - c.y;
                const bool in = sx >= 0 && sx < 8 && sy >= 0 && sy < 6;
                EXPECT_EQ(At(out, x, y), in ? sx + 16 * sy : 255) << c.x << "," << c.y;
            }
    }
}
