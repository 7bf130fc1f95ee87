/*
 * Draws polylines and free-form shapes with simulated clicks and keys, then checks whether the
 * stroke is still running, what reached the page and what the screen shows. Setup installs the
 * shapes tool as the live handler, which is how window events reach it. The helpers take picture
 * coordinates and dispatch the queue before they return, so a check sees the finished effect. The
 * last test also calls the polygon's procedure directly, to give it points and counts that clicks
 * would not easily produce.
 */
#include "tools/shape_polygon.h"

#include <gtest/gtest.h>

#include "brush_picture_fixture.h"
#include "core/snap_grid.h"
#include "document/undo_command.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_paint.h"
#include "tools/shapes_panel.h"
#include "win/user_input.h"

namespace {

// The polyline and the free-form shape driven through the picture window's mouse and keys.
class ShapePolygonTest : public ::testing::Test {
protected:
    BrushPicture picture;
    void SetUp() override {
        ASSERT_EQ(StrokeEngineInit(1), 1);
        ASSERT_TRUE(picture.Open());
        PaintSetProtectBlack(0);
        // The grid is off, so corners stay exactly where the tests click.
        GridSet(0, 0, 0, 1, 1);
        ASSERT_EQ(ShapeBuildBrush(), 1);
        ShapeToolState& s = ShapeToolGetState();
        s.shape = kShapePolyline, s.solid = 0, s.hollow = 0;
        ToolGetState()->liveHandler = ToolShapesCanvasProc;
        const RgbTriple red{255, 0, 0};
        // The primary colour is red while the lines are expected black, so a line drawn in the
        // wrong colour shows up.
        ColorsSetPrimaryRgb(&red, 1);
    }
    void TearDown() override {
        // The handler is removed before the brush is freed, so no later event can reach the tool
        // without its brush. A test that stopped halfway may also have left the stroke active,
        // hence the next line.
        ToolGetState()->liveHandler = nullptr;
        ToolGetState()->strokeActive = 0;
        ShapeFreeBrush();
        ShapeToolGetState().shape = 0;
        StrokeEngineInit(0);
        PaintSetProtectBlack(1);
    }
    // Goes from picture to window to screen coordinates, because the simulated mouse works in
    // screen points.
    POINT ScreenOf(int32_t x, int32_t y) const {
        ViewPictureToWindow(&x, &y);
        POINT p{x, y};
        ClientToScreen(picture.window, &p);
        return p;
    }
    void Move(int32_t x, int32_t y) {
        const POINT p = ScreenOf(x, y);
        winlayer::HeadlessMouseMove(p.x, p.y);
        winlayer::HeadlessDispatchAll();
    }
    void Down(int32_t x, int32_t y) {
        const POINT p = ScreenOf(x, y);
        winlayer::HeadlessMouseMove(p.x, p.y);
        winlayer::HeadlessMouseDown(p.x, p.y);
        winlayer::HeadlessDispatchAll();
    }
    void Up(int32_t x, int32_t y) {
        const POINT p = ScreenOf(x, y);
        winlayer::HeadlessMouseUp(p.x, p.y);
        winlayer::HeadlessDispatchAll();
    }
    void Click(int32_t x, int32_t y) { Down(x, y), Up(x, y); }
    uint32_t Page(int32_t x, int32_t y) const {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(picture.doc), x, y, 0);
        // Packs the pixel as 0xRRGGBB, so that white is 0xFFFFFF and black is 0.
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    std::vector<uint32_t> Screen() const {
        return winlayer::HeadlessReadScreen(RECT{0, 0, 640, 480});
    }
};

TEST_F(ShapePolygonTest, ClicksAndADoubleClickDrawAnOpenLine) {
    Click(100, 100);
    Move(200, 100);
    Click(200, 100);
    Move(200, 200);
    Click(200, 200);
    // A second press on the corner just set is what ends the line.
    Click(200, 200); // the double click
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    EXPECT_EQ(Page(150, 100), 0u);
    EXPECT_EQ(Page(200, 150), 0u);
    // The corners are (100, 100), (200, 100) and (200, 200). A closing edge would run along x = y,
    // straight through (150, 150).
    EXPECT_EQ(Page(150, 150), 0xFFFFFFu) << "open, not filled";
    EXPECT_EQ(Page(150, 152), 0xFFFFFFu) << "no closing edge";
    UndoExecute(picture.doc);
    EXPECT_EQ(Page(150, 100), 0xFFFFFFu) << "one undo step";
}

TEST_F(ShapePolygonTest, AClickOnTheLastCornerEndsTheLine) {
    Click(100, 100);
    Move(200, 100);
    Click(200, 100);
    Move(202, 98);
    // Two pixels off the corner in each direction still counts as a press on it. The line ends on
    // the press already, before the button is released.
    Down(202, 98);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    int32_t count = 0;
    // The list can still be read after the stroke has ended.
    ShapePolygonPoints(&count);
    EXPECT_EQ(count, 2) << "no corner added";
    Up(202, 98);
    EXPECT_EQ(Page(150, 100), 0u);
}

TEST_F(ShapePolygonTest, AFreeFormShapeOfOneClickDrawsNothing) {
    ShapeToolGetState().shape = kShapeFreeForm;
    // Turned on here so that the tool can be seen to turn it off.
    GridSet(1, 0, 0, 12, 12);
    const std::vector<uint32_t> before = Screen();
    Click(100, 100);
    EXPECT_EQ(GridGet()->on, 0) << "the grid goes off at the first event";
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    EXPECT_EQ(Page(100, 100), 0xFFFFFFu);
    EXPECT_EQ(Screen(), before);
}

TEST_F(ShapePolygonTest, EscapeLeavesTheScreenAsItWas) {
    const std::vector<uint32_t> before = Screen();
    Click(100, 100);
    Move(200, 100);
    Click(200, 100);
    // After two fixed corners, this adds the line that follows the mouse, so Escape has both kinds
    // to remove.
    Move(150, 220);
    EXPECT_NE(Screen(), before) << "the lines show";
    winlayer::HeadlessKeyDown(VK_ESCAPE);
    winlayer::HeadlessKeyUp(VK_ESCAPE);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    // Comparing the whole screen also catches a leftover of a trial line far from the corners.
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(Page(150, 100), 0xFFFFFFu);
}

TEST_F(ShapePolygonTest, PointsAreClampedAndTheListHasRoomFor2048) {
    // A real click starts the stroke and sets the first point, so the direct call below adds the
    // second.
    Click(100, 100);
    const InclusiveRect view = picture.doc->view->windowRect;
    // The point lies 40 pixels beyond the view's bottom right corner and should be pulled back to
    // that corner.
    ShapePolygonProc(picture.window, int32_t(MAKELONG(view.right + 40, view.bottom + 40)),
                     kToolEventPress);
    int32_t count = 0;
    const POINT* points = ShapePolygonPoints(&count);
    ASSERT_EQ(count, 2);
    int32_t x = view.right, y = view.bottom;
    ViewWindowToPicture(&x, &y);
    EXPECT_EQ(points[1].x, x);
    EXPECT_EQ(points[1].y, y);
    // Fills the rest of the list with neighbours that differ: i = 199 gives (109, 11) and i = 200
    // gives (10, 12).
    for (int32_t i = count; i < kShapePolygonMaxPoints; ++i)
        ASSERT_EQ(ShapePolygonAddPoint(10 + i % 100, 10 + i / 100, 1), 1);
    // A full list refuses the point and keeps its count.
    EXPECT_EQ(ShapePolygonAddPoint(5, 5, 1), 0) << "the 2,049th point";
    ShapePolygonPoints(&count);
    EXPECT_EQ(count, kShapePolygonMaxPoints);
    // Ending the stroke has to work with the list filled to its limit.
    ShapePolygonProc(picture.window, 1, kToolEventEndStroke);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
}

} // namespace
