/*
 * Paints a small picture through PaintOpApply and compares the resulting pixels with values worked
 * out by hand or by a local copy of the blending rule. Each test fills a PaintOperation with one
 * of the init functions, may adjust its fields, applies it to the page or to selected stickers,
 * then reads pixels back and in several cases undoes the step. The redraw service and the row
 * callbacks are plain functions, so they report through file-level vectors, which the fixture
 * empties before each test. Failure cases are forced by lowering the memory limit, which has to be
 * lifted again before normal work goes on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/warnings.h"
#include "document/merge_modes.h"
#include "document/paint_op.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "toolkit/protect_black.h"
#include "win/memory.h"

namespace {

// The merge rule of every mode: coverage 0 keeps D, otherwise w = a (a <= 127) or a + 1.
uint8_t Blend(uint8_t d, uint8_t r, int a) {
    // Without this exit the formula would still return d, since w = 0 gives (256 d + 128) >> 8 =
    // d; it states the rule openly.
    if (a == 0) return d;
    // The step above 127 lets a = 255 reach w = 256, so full coverage yields r exactly. Example: d
    // = 100, r = 250, a = 200 gives w = 201 and (5500 + 50250 + 128) >> 8 = 218.
    const int w = a <= 127 ? a : a + 1;
    return uint8_t((d * (256 - w) + r * w + 128) >> 8);
}

std::vector<InclusiveRect> redrawn;
int RecordRedraw(PictureDoc*, const InclusiveRect* rect) {
    // A null rectangle is stored as all zeros, so the call still counts in the size checks.
    redrawn.push_back(rect ? *rect : InclusiveRect{});
    return 1;
}

// The row and the inclusive column range handed to a row callback, in picture coordinates.
struct RowCall {
    int32_t y, left, right;
};
std::vector<RowCall> coverageCalls, sourceCalls;

class PaintOpTest : public PictureFixture {
protected:
    ColorRecord red{};
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        PaintSetProtectBlack(0);
        DocGetServices().redrawRect = RecordRedraw;
        redrawn.clear();
        coverageCalls.clear();
        sourceCalls.clear();
        red.red = 250, red.green = 10, red.blue = 20;
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body early, possibly with the limit still low, so it is
        // lifted here before the base class cleans up.
        winlayer::SetMemoryLimit(0);
        PaintSetProtectBlack(1);
        PictureFixture::TearDown();
    }
    // Coordinates are the object's own: for a sticker whose left edge is at picture column 5, x =
    // 0 is that column.
    static uint8_t* Pixel(PictureObject* o, int x, int y) {
        return FrameGetPixelPtr(o->image.image, x, y, 0);
    }
    // A selection of the page's size, value inside rect and 0 elsewhere.
    void Select(InclusiveRect rect, uint8_t value) {
        MaskImage* mask = MaskCreate(nullptr, kPageWidth, kPageHeight, 0, 0);
        for (int y = rect.top; y <= rect.bottom; ++y)
            for (int x = rect.left; x <= rect.right; ++x)
                *FrameGetPixelPtr(mask->coverage.image, x, y, 1) = value;
        // The coverage bytes were written directly, so the bounds must be set by hand to match
        // them. The mask is not freed here after the document receives it.
        mask->bounds = rect;
        DocSetSelectionMask(&doc, mask);
    }
    // Counts the recorded message boxes with this id since the list was last cleared.
    int Shown(UINT id) {
        int n = 0;
        for (const MsgRecord& r : MsgShownBoxes()) n += r.id == id;
        return n;
    }
};

TEST_F(PaintOpTest, ColourOverTheWholePageIsOneUndoStep) {
    PaintOperation op;
    PaintOpInitColor(&op, &red, 255, kMergeNormal);
    EXPECT_EQ(op.areaMode, kPaintInsideSelection);
    EXPECT_EQ(op.alpha, 255);
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            const uint8_t* p = Pixel(page, x, y);
            ASSERT_EQ(p[0], 250);
            ASSERT_EQ(p[1], 10);
            ASSERT_EQ(p[2], 20);
        }
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0].right, kPageWidth - 1);
    EXPECT_EQ(redrawn[0].bottom, kPageHeight - 1);
    // The page starts at 100 in the channels checked, and a single undo must bring that back.
    UndoExecute(&doc);
    EXPECT_EQ(Pixel(page, 7, 3)[0], 100);
    EXPECT_EQ(Pixel(page, 19, 9)[2], 100);
}

// Inside a soft selection: only within its bounds, each pixel by its selection value and the
// opacity; the area narrows it further.
TEST_F(PaintOpTest, SelectionOpacityAndAreaMakeTheCoverage) {
    Select({2, 1, 9, 4}, 128);
    *FrameGetPixelPtr(DocSelectionMask(&doc)->coverage.image, 3, 2, 1) = 255;
    *FrameGetPixelPtr(DocSelectionMask(&doc)->coverage.image, 4, 2, 1) = 0;
    // Together with the selection bounds this leaves columns 2 to 7 and rows 1 to 4, the rectangle
    // expected in the redraw below.
    const InclusiveRect area = {0, 0, 7, 9};
    PaintOperation op;
    PaintOpInitColor(&op, &red, 200, kMergeNormal);
    op.area = &area;
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    EXPECT_EQ(op.area, &area); // restored
    // Opacity 200 scales by 201 / 256: 128 becomes 100 and 255 becomes 200. Blended from 100
    // towards 250, these give 159 and 218.
    const int scaled128 = (128 * 201) >> 8, scaled255 = (255 * 201) >> 8;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            int a = 0;
            if (x >= 2 && x <= 7 && y >= 1 && y <= 4) a = scaled128;
            if (x == 3 && y == 2) a = scaled255;
            if (x == 4 && y == 2) a = 0;
            ASSERT_EQ(Pixel(page, x, y)[0], Blend(100, 250, a)) << x << "," << y;
        }
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0].left, 2);
    EXPECT_EQ(redrawn[0].right, 7);
    EXPECT_EQ(redrawn[0].top, 1);
    EXPECT_EQ(redrawn[0].bottom, 4);
    // An area outside the selection paints nothing.
    const InclusiveRect away = {12, 0, 19, 9};
    op.area = &away;
    redrawn.clear();
    // An empty intersection counts as success, but with no redraw.
    EXPECT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    EXPECT_TRUE(redrawn.empty());
}

TEST_F(PaintOpTest, BlackLinesStayWhileProtected) {
    for (int x = 0; x < kPageWidth; ++x) std::memset(Pixel(page, x, 5), 0, 3);
    std::memset(Pixel(page, 4, 6), 0, 2); // 0, 0, 100 is not black
    // The protected pass must come first: it leaves row 5 black for the second pass. In the other
    // order the row would already be red and there would be no black left to protect.
    for (int protect : {1, 0}) {
        PaintSetProtectBlack(protect);
        PaintOperation op;
        PaintOpInitColor(&op, &red, 255, kMergeNormal);
        op.noUndo = 1;
        ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
        EXPECT_EQ(Pixel(page, 8, 5)[0], protect ? 0 : 250);
        EXPECT_EQ(Pixel(page, 4, 6)[0], 250);
        EXPECT_EQ(Pixel(page, 8, 4)[0], 250);
    }
}

// Writes four bytes whatever the span, which fits the image of 4 x 1 one-byte indices used below;
// a wider row would need the column arguments.
void SourceIndexFive(int32_t, int32_t, int32_t, uint8_t*, uint8_t* source, int) {
    std::memset(source, 5, 4);
}

// Index 0 of a palette picture need not be black: it is painted over whatever the switch says.
TEST_F(PaintOpTest, PalettePicturesAreNotProtected) {
    ImageFrame* indices = FrameCreate(kPixPalette, 4, 1, 75);
    std::memset(FrameGetPixelPtr(indices, 0, 0, 1), 0, 4);
    DocReplacePageImage(&doc, indices);
    PaintSetProtectBlack(1);
    PaintOperation op;
    PaintOpInitRowFn(&op, SourceIndexFive, 255, kMergeNormal);
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    // Read through the frame created above, so this also relies on the document painting into that
    // very frame and not into a copy.
    const uint8_t* row = FrameGetPixelPtr(indices, 0, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), std::vector<uint8_t>(4, 5));
}

// The selected objects only (the page when none is selected), each through its own mask in
// area mode 3, in object coordinates; an object without a mask takes the full coverage.
TEST_F(PaintOpTest, SelectedObjectsThroughTheirOwnMasks) {
    PictureObject* masked = Sticker({4, 2, 7, 5}, 50, 1, 0);
    *FrameGetPixelPtr(masked->mask->coverage.image, 1, 0, 1) = 255;
    PictureObject* plain = Sticker({10, 0, 12, 1}, 60);
    PictureObject* other = Sticker({14, 0, 15, 1}, 70);
    masked->selected = plain->selected = 1;
    Select({0, 0, 19, 9}, 255); // area mode 3 ignores the selection
    PaintOperation op;
    PaintOpInitColor(&op, &red, 255, kMergeNormal);
    op.areaMode = kPaintThroughObjectMask;
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    // Just the mask pixel set to 255 lets paint through; the other mask values are 0, so those
    // pixels keep 50.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(masked, x, y)[0], x == 1 && y == 0 ? 250 : 50) << x << "," << y;
    EXPECT_EQ(Pixel(plain, 2, 1)[0], 250);
    EXPECT_EQ(Pixel(other, 0, 0)[0], 70);
    // Picture position (5, 3) lies under the masked sticker. With objects selected, the page
    // itself is not painted.
    EXPECT_EQ(Pixel(page, 5, 3)[0], 100);
    EXPECT_EQ(redrawn.size(), 2u);
    // One undo restores both stickers, so painting several objects forms a single step.
    UndoExecute(&doc);
    EXPECT_EQ(Pixel(masked, 1, 0)[0], 50);
    EXPECT_EQ(Pixel(plain, 2, 1)[0], 60);
}

// A source image is a tile anchored at picture (0, 0), whatever object it lands in.
TEST_F(PaintOpTest, SourceImageTilesFromThePictureOrigin) {
    PictureObject* s = Sticker({5, 2, 8, 3}, 50);
    s->selected = 1;
    ImageFrame* tile = make(kPixRgb, 2, 1);
    std::memset(FrameGetPixelPtr(tile, 0, 0, 1), 11, 3);
    std::memset(FrameGetPixelPtr(tile, 1, 0, 1), 22, 3);
    PaintOperation op;
    PaintOpInitFull(&op, 0, nullptr, nullptr, tile, 0, 0, nullptr, nullptr, 255, kMergeNormal);
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    // Local column 0 is picture column 5, which is odd and so takes tile column 1, value 22.
    // Anchoring at the sticker's corner would give 11 there.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(s, x, 1)[0], (5 + x) % 2 ? 22 : 11) << x;
    // A tile of another pixel size is not laid.
    ImageFrame* grayTile = make(kPixGray, 2, 1);
    op.sourceImage = grayTile;
    // The call still succeeds, and the pixel keeps the 22 from the first pass.
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    EXPECT_EQ(Pixel(s, 0, 0)[0], 22);
}

// Clears odd picture columns and leaves the other entries as the caller filled them. The buffer
// starts at the left column, hence the index x - left.
void CoverageHalf(int32_t y, int32_t left, int32_t right, uint8_t* coverage) {
    coverageCalls.push_back({y, left, right});
    for (int32_t x = left; x <= right; ++x)
        if (x % 2) coverage[x - left] = 0;
}
// Inverts each byte of the destination, so a sticker of value 50 yields 255 - 50 = 205. Both
// buffers begin at the left column and the right column is included.
void SourceFromDestination(int32_t y, int32_t left, int32_t right, uint8_t* destination,
                           uint8_t* source, int bytes) {
    sourceCalls.push_back({y, left, right});
    for (int32_t i = 0; i <= right - left; ++i)
        for (int k = 0; k < bytes; ++k)
            source[i * bytes + k] = uint8_t(255 - destination[i * bytes + k]);
}

// The callbacks get picture rows and columns of the object's area; the source callback may read
// the destination.
TEST_F(PaintOpTest, RowCallbacksSeeThePictureArea) {
    PictureObject* s = Sticker({5, 2, 8, 3}, 50);
    s->selected = 1;
    // Cuts off the sticker's upper row, picture row 2, so each callback runs once, for row 3 and
    // columns 5 to 8.
    const InclusiveRect area = {0, 3, 19, 9};
    PaintOperation op;
    PaintOpInitRowFn(&op, SourceFromDestination, 255, kMergeNormal);
    op.coverageRow = CoverageHalf;
    op.area = &area;
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    ASSERT_EQ(sourceCalls.size(), 1u);
    EXPECT_EQ(sourceCalls[0].y, 3);
    EXPECT_EQ(sourceCalls[0].left, 5);
    EXPECT_EQ(sourceCalls[0].right, 8);
    ASSERT_EQ(coverageCalls.size(), 1u);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(s, x, 1)[0], (5 + x) % 2 ? 50 : 205) << x;
    EXPECT_EQ(Pixel(s, 0, 0)[0], 50);
}

TEST_F(PaintOpTest, DitheredDensityPaintsSomePixelsFully) {
    PaintOperation op;
    PaintOpInitColor(&op, &red, 255, kMergeNormal);
    // Density, unlike opacity, decides per pixel between full paint and none. Blending at coverage
    // 128 would give 176 everywhere, which the check for 100 or 250 rejects.
    op.alpha = 128;
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    int painted = 0;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            const uint8_t v = Pixel(page, x, y)[0];
            ASSERT_TRUE(v == 100 || v == 250) << int(v);
            painted += v == 250;
        }
    // The bounds are wide around one half, so the test does not depend on the exact dither
    // pattern.
    EXPECT_GT(painted, kPageWidth * kPageHeight / 3);
    EXPECT_LT(painted, kPageWidth * kPageHeight * 4 / 5);
}

// With the masks as the plane, an object without a mask is left alone.
TEST_F(PaintOpTest, MaskPlanePaintsMasks) {
    PictureObject* masked = Sticker({0, 0, 3, 3}, 50, 1, 0);
    PictureObject* plain = Sticker({5, 0, 6, 1}, 60);
    masked->selected = plain->selected = 1;
    ColorRecord gray{};
    gray.gray = 200;
    PaintOperation op;
    // The second argument, 1, selects the mask plane. A mask pixel is one byte, so the paint value
    // comes from the gray field.
    PaintOpInitFull(&op, 1, nullptr, &gray, nullptr, 0, 0, nullptr, nullptr, 255, kMergeNormal);
    ASSERT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 1);
    EXPECT_EQ(*FrameGetPixelPtr(masked->mask->coverage.image, 2, 2, 0), 200);
    EXPECT_EQ(Pixel(masked, 2, 2)[0], 50);
    EXPECT_EQ(Pixel(plain, 0, 0)[0], 60);
}

// Lowers the limit from inside the first object's painting, when its snapshot already exists, so
// that the failure falls on the second object. The coverage itself is left unchanged.
struct LimitOnFirstRow {
    static void Fn(int32_t, int32_t, int32_t, uint8_t*) { winlayer::SetMemoryLimit(1); }
};

TEST_F(PaintOpTest, FailuresAreReported) {
    PaintOperation op;
    PaintOpInitColor(&op, &red, 255, kMergeNormal);
    EXPECT_EQ(PaintOpApply(nullptr, &op, kUndoOpPaint), 0);

    // The snapshot fails: nothing is painted.
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 0);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 100);

    // Memory runs out after the first object: it keeps its paint and its undo step, the warning
    // is shown and the failure returned.
    PictureObject* first = Sticker({0, 0, 1, 1}, 50);
    PictureObject* second = Sticker({4, 0, 19, 9}, 60);
    first->selected = second->selected = 1;
    op.coverageRow = LimitOnFirstRow::Fn;
    // The list is emptied so that the count of one below covers this call alone, not the earlier
    // failure.
    MsgClearShownBoxes();
    EXPECT_EQ(PaintOpApply(&doc, &op, kUndoOpPaint), 0);
    // Lifted before the checks and the undo, which should run under normal conditions.
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(Shown(32503), 1);
    EXPECT_EQ(Pixel(first, 1, 1)[0], 250);
    EXPECT_EQ(Pixel(second, 0, 0)[0], 60);
    EXPECT_EQ(first->imageOperation, kUndoOpPaint);
    UndoExecute(&doc);
    EXPECT_EQ(Pixel(first, 1, 1)[0], 50);
}

} // namespace
