/*
 * Renders shapes onto a picture and reads back single pixels of the fill, the edge and the
 * surroundings. Most tests use one rectangle, which goes from a corner list through a mask polygon
 * to the renderer; the ellipse has its own call. The brush, the primary colour and the hollow flag
 * are shared state that steers the result, so setup puts them in a known state and teardown resets
 * them.
 */
#include "tools/shape_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brush_picture_fixture.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/picture_object.h"
#include "document/undo_command.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_hooks.h"
#include "tools/brush/stroke_paint.h"
#include "tools/shape_flat.h"
#include "tools/shapes_panel.h"

namespace {

// Both ends are included, so the middle is (25, 20) and the left edge is the column x = 10.
constexpr InclusiveRect kShape{10, 10, 40, 30};

class ShapeRenderTest : public ::testing::Test {
protected:
    BrushPicture picture;
    ColorRecord saved{};
    void SetUp() override {
        // Taken before the colour is changed to red below, so teardown can give back the real one
        // together with its colour model.
        ColorsGetPrimary(&saved);
        ASSERT_EQ(StrokeEngineInit(1), 1);
        ASSERT_TRUE(picture.Open());
        PaintSetProtectBlack(0);
        ASSERT_EQ(ShapeBuildBrush(), 1);
        ShapeToolGetState().hollow = 0;
        const RgbTriple red{255, 0, 0};
        ColorsSetPrimaryRgb(&red, 1);
    }
    void TearDown() override {
        ShapeFreeBrush();
        ShapeToolGetState().hollow = 0;
        ColorsSetPrimary(&saved, saved.model, 1);
        StrokeEngineInit(0);
        PaintSetProtectBlack(1);
    }
    static void Draw(InclusiveRect r = kShape) {
        POINT points[kShapeFlatMaxPoints];
        // One contour, with its number of corners.
        const int32_t counts[1] = {ShapeFlatPoints(kShapeKindRectangle, &r, points)};
        PolyPath* path = MaskBuildPolygon(points, counts, 1, kMaskSet, 1, nullptr);
        // A failed assertion leaves this helper only; the calling test goes on to its own checks.
        ASSERT_TRUE(path);
        EXPECT_EQ(ShapeRenderPath(path, kShapeUndoCode), 1);
        // Rendering does not take the path over, so it is freed here.
        MaskFreePolygon(path);
    }
    static uint32_t Pixel(PictureObject* o, int32_t x, int32_t y) {
        // An object's image starts at its own corner, so the picture point is shifted first. For
        // an object whose left is 20, x = 25 is column 5.
        const uint8_t* p = FrameGetPixelPtr(o->image.image, x - o->rect.left, y - o->rect.top, 0);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    uint32_t Page(int32_t x, int32_t y) const { return Pixel(DocFirstObject(picture.doc), x, y); }
};

TEST_F(ShapeRenderTest, FilledShapeIsPrimaryInsideBlackAtTheEdge) {
    Draw();
    EXPECT_EQ(Page(25, 20), 0xFF0000u) << "the primary colour at opacity 255";
    const uint32_t edge = Page(10, 20);
    // The fill reaches under the outline, so a soft edge mixes red with black. Green or blue here
    // would mean that white page shows through.
    EXPECT_EQ(edge & 0xFFFF, 0u) << "inside the fill: primary toward black";
    EXPECT_LT(edge >> 16, 128u) << "the black band";
    EXPECT_EQ(Page(5, 20), 0xFFFFFFu);
    EXPECT_EQ(Page(25, 35), 0xFFFFFFu);
    UndoExecute(picture.doc);
    EXPECT_EQ(Page(25, 20), 0xFFFFFFu) << "one undo step";
}

TEST_F(ShapeRenderTest, HollowShapeIsTheOutlineOnly) {
    ShapeToolGetState().hollow = 1;
    Draw();
    EXPECT_EQ(Page(25, 20), 0xFFFFFFu);
    const uint32_t edge = Page(10, 20);
    // Without a fill the same edge mixes black with the white page, so red and blue are equal,
    // unlike the filled shape.
    EXPECT_EQ(edge >> 16, edge & 0xFF) << "black at its coverage: a gray";
    EXPECT_LT(edge & 0xFF, 128u);
}

TEST_F(ShapeRenderTest, DensityGivesTheOpacity) {
    // (50 x 128 + 50) / 100 = 64: white toward red by 64 / 255.
    BrushSetDensity(ShapeToolGetState().brush, 128);
    BrushSetDensityPercent(ShapeToolGetState().brush, 50);
    Draw();
    // Red is 255 at both ends and stays. Green and blue go from 255 toward 0 by 64 / 255, leaving
    // 191, which is 0xBF.
    EXPECT_EQ(Page(25, 20), 0xFFBFBFu);
}

TEST_F(ShapeRenderTest, GrainyInkDithersTheFill) {
    BrushSetInk(ShapeToolGetState().brush, 11562);
    BrushSetGrain(ShapeToolGetState().brush, 128);
    Draw();
    int red = 0, white = 0;
    // Counts 13 rows of 23 pixels, 299 in all, keeping four pixels away from each edge so that the
    // outline is not counted. The grain leaves many pixels fully red and many untouched.
    for (int32_t y = 14; y <= 26; ++y)
        for (int32_t x = 14; x <= 36; ++x) {
            const uint32_t p = Page(x, y);
            red += p == 0xFF0000u;
            white += p == 0xFFFFFFu;
        }
    EXPECT_GT(red, 40);
    EXPECT_GT(white, 40);
    // Rendering must hand the brush back with the ink and density it came with, since the next
    // stroke uses the same one.
    EXPECT_EQ(BrushGetInk(ShapeToolGetState().brush), 11562) << "the brush's values are back";
    EXPECT_EQ(BrushGetDensity(ShapeToolGetState().brush), 255);
}

TEST_F(ShapeRenderTest, GrainyInkLeavesTheOutlineWhole) {
    // The plain hollow outline's band, then the same with grainy ink: not one band pixel lost.
    ShapeToolGetState().hollow = 1;
    Draw();
    std::vector<uint32_t> plain;
    // Samples the left edge two pixels short of both corners.
    for (int32_t y = 12; y <= 28; ++y) plain.push_back(Page(10, y));
    // The first outline has to go, or the second would be drawn over it and could hide pixels it
    // lost.
    UndoExecute(picture.doc);
    BrushSetInk(ShapeToolGetState().brush, 11562);
    BrushSetGrain(ShapeToolGetState().brush, 64);
    Draw();
    for (int32_t y = 12; y <= 28; ++y) EXPECT_EQ(Page(10, y), plain[size_t(y - 12)]) << y;
}

TEST_F(ShapeRenderTest, SelectionLimitsTheShape) {
    MaskImage* mask = MaskCreate(nullptr, 480, 360, 0, 0);
    ASSERT_TRUE(mask);
    // The ellipse is centred on (-40, 0) and is 1000 high each way, so near row 20 its side is
    // almost a straight line at x = 20.
    const InclusiveRect left{-100, -1000, 20, 1000}; // covers x <= 20 at row 20
    MaskFillEllipse(mask, &left, kMaskSet);
    DocSetSelectionMask(picture.doc, mask);
    Draw();
    // Both points lie inside the rectangle, but only x = 15 is inside the selection.
    EXPECT_EQ(Page(15, 20), 0xFF0000u);
    EXPECT_EQ(Page(30, 20), 0xFFFFFFu);
}

TEST_F(ShapeRenderTest, EverySelectedObjectIsPaintedAndRecorded) {
    PictureObject* page = DocFirstObject(picture.doc);
    PictureObject* objects[2] = {};
    // The places overlap in columns 20 to 29. The tested point (25, 20) lies in both, so the upper
    // object must not keep the lower one from being painted.
    const InclusiveRect places[2] = {{0, 0, 29, 39}, {20, 0, 59, 39}};
    for (int i = 0; i < 2; ++i) {
        // The widths of 30 and 40 match the inclusive places 0 to 29 and 20 to 59.
        ImageFrame* f = FrameCreate(kPixRgb, 30 + 10 * i, 40, 75);
        ASSERT_TRUE(f);
        for (int y = 0; y < 40; ++y) std::memset(FrameGetPixelPtr(f, 0, y, 1), 0x80, f->width * 3);
        objects[i] = ObjCreate(1, f, nullptr, &places[i], 0);
        ASSERT_TRUE(objects[i]);
        DocAddObjectSelected(picture.doc, objects[i]);
    }
    // The flags are set by hand, so the selection is exactly these two whatever adding them did.
    objects[0]->selected = objects[1]->selected = 1;
    page->selected = 0;
    Draw();
    EXPECT_EQ(Pixel(objects[0], 25, 20), 0xFF0000u);
    EXPECT_EQ(Pixel(objects[1], 25, 20), 0xFF0000u);
    EXPECT_EQ(Page(25, 20), 0xFFFFFFu) << "the page was not selected";
    // One undo has to bring back both objects, so both belong to the same step.
    UndoExecute(picture.doc);
    EXPECT_EQ(Pixel(objects[0], 25, 20), 0x808080u);
    EXPECT_EQ(Pixel(objects[1], 25, 20), 0x808080u);
}

TEST_F(ShapeRenderTest, ShadeTablesRunToBlackInk) {
    ColorRecord c{};
    c.model = kColorModelCmyk;
    c.cyan = 200, c.magenta = 100, c.yellow = 50, c.black = 20;
    ColorsSetPrimary(&c, kColorModelCmyk, 1);
    ASSERT_EQ(ShapeBuildShadeTables(4), 1);
    // Full coverage removes the three coloured inks and leaves black ink alone, instead of filling
    // all four.
    const int32_t from[4] = {200, 100, 50, 20}, to[4] = {0, 0, 0, 255};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ShapeShade(k, 0), from[k]);
        EXPECT_EQ(ShapeShade(k, 255), to[k]) << "black ink at full coverage";
        // A straight line in whole numbers: at 51, a fifth of the way, cyan is 200 - 40 = 160 and
        // black is 20 + 47 = 67.
        EXPECT_EQ(ShapeShade(k, 51), from[k] + (to[k] - from[k]) * 51 / 255);
    }
    // Gray and RGB pages run to 0 in every channel.
    ASSERT_EQ(ShapeBuildShadeTables(3), 1);
    EXPECT_EQ(ShapeShade(2, 255), 0);
    // Two channels fit no supported page, so the call reports failure.
    EXPECT_EQ(ShapeBuildShadeTables(2), 0);
    ShapeFreeShadeTables();
}

TEST_F(ShapeRenderTest, EllipseAndPolyline) {
    ToolHooks& hooks = ToolGetHooks();
    const ToolHooks kept = hooks;
    // The ellipse is given real brush and stroke functions through the shared hooks. The old table
    // is put back right after the call, before the checks, so a failing check cannot leave it
    // changed.
    hooks.brushGetSize = BrushGetSize;
    hooks.brushSetPointMode = BrushSetPointMode;
    hooks.strokeOfflineBegin = StrokeOfflineBegin;
    hooks.strokeOfflineAddPoint = StrokeOfflineAddPoint;
    hooks.strokeOfflineEnd = StrokeOfflineEnd;
    const InclusiveRect r{100, 100, 160, 140};
    EXPECT_EQ(ShapeRenderEllipse(&r, kShapeUndoCode), 1);
    hooks = kept;
    EXPECT_EQ(Page(130, 120), 0xFF0000u);
    EXPECT_EQ(Page(101, 101), 0xFFFFFFu) << "the corner lies outside the ellipse";
    // The leftmost point of the ellipse, halfway down, lies in the black outline.
    EXPECT_LT(Page(100, 120) & 0xFF, 128u);

    const POINT line[3] = {{200, 50}, {260, 50}, {260, 90}};
    const int32_t counts[1] = {3};
    // The 0 leaves the path open, where the rectangle passes 1 to close it.
    PolyPath* path = MaskBuildPolygon(line, counts, 1, kMaskSet, 0, nullptr);
    ShapeRenderPolyline(path, kShapeUndoCode);
    MaskFreePolygon(path);
    EXPECT_EQ(Page(230, 50), 0u) << "the brush's black";
    EXPECT_EQ(Page(260, 70), 0u);
    // (230, 70) is also the midpoint between the last corner (260, 90) and the first (200, 50), so
    // a closing edge would show here too.
    EXPECT_EQ(Page(230, 70), 0xFFFFFFu) << "an open line is not filled";
    EXPECT_EQ(Page(200, 70), 0xFFFFFFu);
}

} // namespace
