#include "tools/flood_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/mask_image.h"
#include "document/merge_modes.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "frame_fixture.h"
#include "image/pixel_types.h"
#include "program_module.h"
#include "toolkit/protect_black.h"

namespace {

std::vector<InclusiveRect> redrawn;
int RecordRedraw(PictureDoc*, const InclusiveRect* rect) {
    redrawn.push_back(rect ? *rect : InclusiveRect{});
    return 1;
}

// The merge rule: coverage 0 keeps D, otherwise weight a (a <= 127) or a + 1 out of 256.
uint8_t Blend(uint8_t d, uint8_t r, int a) {
    if (a == 0) return d;
    const int w = a <= 127 ? a : a + 1;
    return uint8_t((d * (256 - w) + r * w + 128) >> 8);
}

// A picture drawn from rows of characters: '#' black, '.' white, 'r' red, 'g' green.
class FloodFillTest : public FrameTest {
protected:
    PictureDoc doc{};
    PictureObject* page = nullptr;
    ColorRecord blue{};

    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        CfgOptions().noUndo = 0;
        DocGetServices() = DocServices{};
        DocGetServices().redrawRect = RecordRedraw;
        redrawn.clear();
        PaintSetProtectBlack(0);
        blue.blue = 255;
        ColorsConvert(&blue, &blue, 3);
    }
    void TearDown() override {
        DocDeleteObjects(&doc, nullptr, 0);
        DocGetServices() = DocServices{};
        PaintSetProtectBlack(1);
        FrameTest::TearDown();
    }
    static ImageFrame* Rgb(const std::vector<std::string>& rows) {
        const int w = int(rows[0].size()), h = int(rows.size());
        ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = FrameGetPixelPtr(f, x, y, 1);
                const char c = rows[y][x];
                p[0] = c == '.' || c == 'r' ? (c == 'r' ? 200 : 255) : 0;
                p[1] = c == '.' || c == 'g' ? 255 : 0;
                p[2] = c == '.' ? 255 : 0;
            }
        return f;
    }
    void Page(ImageFrame* image) {
        page = DocAddPageObject(&doc, image, nullptr, nullptr);
        doc.width = FrameGetWidth(image);
        doc.height = FrameGetHeight(image);
        page->selected = 1;
    }
    // The rows again, with 'B' where the pixel became blue.
    std::vector<std::string> Read(PictureObject* o) {
        ImageFrame* f = o->image.image;
        std::vector<std::string> out;
        for (int y = 0; y < FrameGetHeight(f); ++y) {
            std::string row;
            for (int x = 0; x < FrameGetWidth(f); ++x) {
                const uint8_t* p = FrameGetPixelPtr(f, x, y, 0);
                if (p[0] == 0 && p[1] == 0 && p[2] == 255)
                    row += 'B';
                else if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                    row += '.';
                else if (p[0] == 200)
                    row += 'r';
                else if (p[1] == 255)
                    row += 'g';
                else if (p[0] + p[1] + p[2] == 0)
                    row += '#';
                else
                    row += '?';
            }
            out.push_back(row);
        }
        return out;
    }
    std::vector<std::string> SelectionRows() {
        MaskImage* m = DocSelectionMask(&doc);
        std::vector<std::string> out;
        for (int y = 0; y < doc.height; ++y) {
            std::string row;
            for (int x = 0; x < doc.width; ++x) row += MaskHitTest(m, x, y) ? '+' : '-';
            out.push_back(row);
        }
        return out;
    }
};

const std::vector<std::string> kBoxes = {
    "....#...", ".rr.#...", "....#.r.", "#####...", "........",
};

TEST(FillToleranceTest, ThresholdByteOfPercent) {
    const struct { int tolerance, f; } cases[] = {{0, 0}, {2, 5}, {50, 128}, {100, 255}};
    for (const auto& c : cases) EXPECT_EQ(FillToleranceByte(c.tolerance), c.f) << c.tolerance;
}

// The region of each test on an RGB page: the outline test stops only at black, colour
// matching only at another colour; the clicked pixel is always painted.
TEST_F(FloodFillTest, RgbRegionsByMode) {
    const struct {
        int x, y, mode;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, 0, {"BBBB#...", "BBBB#...", "BBBB#.r.", "#####...", "........"}},
        {0, 0, 1, {"BBBB#...", "BrrB#...", "BBBB#.r.", "#####...", "........"}},
        {1, 1, 1, {"....#...", ".BB.#...", "....#.r.", "#####...", "........"}},
        // On the black line: the pixel itself and the non-black ones beside it on its row.
        {4, 0, 0, {"BBBBBBBB", "BBBB#BBB", "BBBB#BBB", "#####BBB", "BBBBBBBB"}},
        // A black pixel between two regions leads into both.
        {2, 3, 0, {"BBBB#BBB", "BBBB#BBB", "BBBB#BBB", "##B##BBB", "BBBBBBBB"}},
    };
    for (const auto& c : cases) {
        DocDeleteObjects(&doc, nullptr, 0);
        Page(Rgb(kBoxes));
        FillFlood(&doc, c.x, c.y, 0, 255, &blue, kMergeNormal, c.mode);
        EXPECT_EQ(Read(page), c.expected) << c.x << "," << c.y << " mode " << c.mode;
    }
}

// Gray and palette images fill the connected non-zero pixels; a zero pixel fills alone.
TEST_F(FloodFillTest, GrayAndPaletteFillNonZero) {
    for (int32_t type : {kPixGray, kPixPalette}) {
        DocDeleteObjects(&doc, nullptr, 0);
        ImageFrame* f = FrameCreate(type, 5, 3, 75);
        const char* rows[] = {"11011", "10001", "11111"};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) *FrameGetPixelPtr(f, x, y, 1) = rows[y][x] == '1' ? 9 : 0;
        Page(f);
        ColorRecord gray{};
        gray.gray = 77;
        ColorsConvert(&gray, &gray, 1);
        FillFlood(&doc, 0, 0, 0, 255, &gray, kMergeNormal, 0);
        // Painted pixels change (palette pictures take index 0), the zeros stay.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inside = rows[y][x] == '1';
                EXPECT_EQ(*FrameGetPixelPtr(page->image.image, x, y, 0) != (inside ? 9 : 0), inside)
                    << type << " " << x << "," << y;
            }
        if (type != kPixGray) continue;
        // A click on a zero pixel paints that pixel only.
        FillFlood(&doc, 2, 1, 0, 255, &gray, kMergeNormal, 0);
        EXPECT_EQ(*FrameGetPixelPtr(page->image.image, 2, 1, 0), 77);
        EXPECT_EQ(*FrameGetPixelPtr(page->image.image, 1, 1, 0), 0);
        EXPECT_EQ(*FrameGetPixelPtr(page->image.image, 3, 1, 0), 0);
    }
}

// A 1-bit picture fills its white pixels up to the black ones.
TEST_F(FloodFillTest, OneBitFillsWhite) {
    ImageFrame* f = FrameCreate(kPix1Bit, 12, 2, 75);
    for (int y = 0; y < 2; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        for (int x = 0; x < 12; ++x) row[x] = x == 5 ? 0 : 255;
    }
    Page(f);
    ColorRecord black{};
    ColorsConvert(&black, &black, 1);
    FillFlood(&doc, 0, 0, 0, 255, &black, kMergeNormal, 0);
    for (int y = 0; y < 2; ++y) {
        const uint8_t* row = FrameGetPixelPtr(page->image.image, 0, y, 0);
        for (int x = 0; x < 12; ++x) EXPECT_EQ(row[x] != 0, x > 5) << x << "," << y;
    }
}

// CMYK: the outline mode takes inks within 4f^2 of the seed's, colour matching hue and
// lightness within f^2.
TEST_F(FloodFillTest, CmykToleranceDecides) {
    ImageFrame* f = FrameCreate(kPixCmyk, 3, 1, 75);
    const uint8_t inks[3][4] = {{100, 0, 0, 0}, {110, 0, 0, 0}, {111, 0, 0, 0}};
    for (int x = 0; x < 3; ++x) std::memcpy(FrameGetPixelPtr(f, x, 0, 1), inks[x], 4);
    Page(f);
    ColorRecord ink{};
    ink.black = 255;
    ColorsConvert(&ink, &ink, 4);
    // Tolerance 2: f = 5, 4f^2 = 100: (110 - 100)^2 = 100 is in, 121 is out.
    FillFlood(&doc, 0, 0, 2, 255, &ink, kMergeNormal, 0);
    EXPECT_EQ(FrameGetPixelPtr(page->image.image, 1, 0, 0)[3], 255);
    EXPECT_EQ(FrameGetPixelPtr(page->image.image, 2, 0, 0)[3], 0);
}

// A region nested far deeper than any fixed stack (a long serpentine and a tall strip) is
// filled to its end.
TEST_F(FloodFillTest, DeepRegionsFillWhole) {
    std::vector<std::string> maze;
    for (int y = 0; y < 4001; ++y) {
        if (y % 2 == 0)
            maze.push_back(".......");
        else
            maze.push_back(y % 4 == 1 ? "######." : ".######");
    }
    Page(Rgb(maze));
    FillFlood(&doc, 0, 0, 0, 255, &blue, kMergeNormal, 0);
    std::vector<std::string> got = Read(page);
    for (int y = 0; y < int(maze.size()); ++y) {
        std::string want = maze[y];
        for (char& c : want) c = c == '.' ? 'B' : c;
        ASSERT_EQ(got[y], want) << y;
    }
    EXPECT_TRUE(MsgShownBoxes().empty());
}

// Opacity 128 scales the selection's coverage to 129/256; outside the selection nothing
// changes; the views redraw the changed box inside the selection's bounds.
TEST_F(FloodFillTest, OpacityAndSelection) {
    Page(Rgb({"......", "......", "......"}));
    MaskImage* mask = MaskCreate(nullptr, 6, 3, 0, 0);
    for (int x = 1; x <= 3; ++x) *FrameGetPixelPtr(mask->coverage.image, x, 1, 1) = 255;
    *FrameGetPixelPtr(mask->coverage.image, 2, 1, 1) = 100;
    mask->bounds = {1, 1, 3, 1};
    DocSetSelectionMask(&doc, mask);
    FillFlood(&doc, 0, 0, 0, 128, &blue, kMergeNormal, 0);
    const int full = (255 * 129) >> 8, soft = (100 * 129) >> 8;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            const int a = y == 1 && x >= 1 && x <= 3 ? (x == 2 ? soft : full) : 0;
            const uint8_t* p = FrameGetPixelPtr(page->image.image, x, y, 0);
            EXPECT_EQ(p[0], Blend(255, 0, a)) << x << "," << y;
            EXPECT_EQ(p[2], 255);
        }
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0].left, 1);
    EXPECT_EQ(redrawn[0].right, 3);
    EXPECT_EQ(redrawn[0].top, 1);
    EXPECT_EQ(redrawn[0].bottom, 1);
}

// Black-line protection keeps the black clicked pixel black.
TEST_F(FloodFillTest, ProtectionKeepsBlack) {
    Page(Rgb(kBoxes));
    PaintSetProtectBlack(1);
    FillFlood(&doc, 4, 0, 0, 255, &blue, kMergeNormal, 0);
    EXPECT_EQ(Read(page)[0], "BBBB#BBB");
}

// The fill is one undo step; a fill that runs out of memory changes nothing, warns, and the
// step before it can still be undone.
TEST_F(FloodFillTest, UndoAndOutOfMemory) {
    Page(Rgb(kBoxes));
    FillFlood(&doc, 0, 0, 0, 255, &blue, kMergeNormal, 0);
    const std::vector<std::string> filled = Read(page);
    winlayer::SetMemoryLimit(1);
    FillFlood(&doc, 6, 0, 0, 255, &blue, kMergeNormal, 0);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(Read(page), filled);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, 32503u);
    UndoExecute(&doc);
    EXPECT_EQ(Read(page), kBoxes);
}

// Nothing under the point: nothing happens.
TEST_F(FloodFillTest, OutsideThePictureDoesNothing) {
    Page(Rgb(kBoxes));
    FillFlood(&doc, 40, 2, 0, 255, &blue, kMergeNormal, 0);
    FillSelectArea(&doc, -1, 0, 0, 0, kFillSelectAdd, kUndoOpPaint);
    EXPECT_EQ(Read(page), kBoxes);
    EXPECT_EQ(DocSelectionMask(&doc), nullptr);
    EXPECT_TRUE(redrawn.empty());
}

// Selecting a region adds it to a new selection; kind 3 takes it out of an all-selected one.
TEST_F(FloodFillTest, SelectAreaAddsAndRemoves) {
    Page(Rgb(kBoxes));
    FillSelectArea(&doc, 0, 0, 0, 0, kFillSelectAdd, kUndoOpPaint);
    EXPECT_EQ(SelectionRows(), (std::vector<std::string>{"++++----", "++++----", "++++----",
                                                         "--------", "--------"}));
    InclusiveRect bounds{};
    ASSERT_TRUE(DocSelectionBounds(&doc, &bounds));
    EXPECT_EQ(bounds.right, 3);
    EXPECT_EQ(bounds.bottom, 2);
    EXPECT_EQ(Read(page), kBoxes);

    DocSetSelectionMask(&doc, nullptr);
    FillSelectArea(&doc, 7, 4, 0, 0, kFillSelectRemove, kUndoOpPaint);
    EXPECT_EQ(SelectionRows(), (std::vector<std::string>{"+++++---", "+++++---", "+++++---",
                                                         "+++++---", "--------"}));
}

// A selection fill on an object hanging over the page's left edge writes only the page's part.
TEST_F(FloodFillTest, SelectAreaOfObjectOverTheEdge) {
    Page(Rgb({"######", "######", "######"}));
    const InclusiveRect rect = {-2, 1, 1, 1};
    PictureObject* o = ObjCreate(1, Rgb({"...."}), nullptr, &rect, 0);
    ObjListAppend(&doc.objects, o);
    FillSelectArea(&doc, 0, 1, 0, 0, kFillSelectAdd, kUndoOpPaint);
    EXPECT_EQ(SelectionRows(), (std::vector<std::string>{"------", "++----", "------"}));
}

} // namespace
