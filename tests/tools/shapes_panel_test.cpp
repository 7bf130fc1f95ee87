/*
 * Drives the shapes panel as a live dialog over an open picture and checks what its commands do to
 * the tool state, the snap grid, the button pictures and the page itself. The lookup from shape
 * number and switches to procedure, kind and picture offset is checked first and needs no window.
 * The other tests open the panel, send it command messages and pass canvas events straight to the
 * tool's handler, where a drag runs hit test, press, move, release. Tool state, grid and painting
 * mode are shared by the whole process, so the fixture sets them before and after each test.
 */
#include "tools/shapes_panel.h"

#include <gtest/gtest.h>

#include "brush_picture_fixture.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "core/snap_grid.h"
#include "resources/resource.h"
#include "toolkit/colors.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_state.h"
#include "tools/brush/stroke_paint.h"
#include "tools/shape_polygon.h"
#include "ui/control_classes.h"

#include <cstring>
#include <vector>

#include "document/doc_objects.h"
#include "document/picture_object.h"
#include "document/undo_command.h"

namespace {

// Each pair is {procedure, kind}. With the solid switch off, shape 3 gives {0, 8}, shape 4 leaves
// for procedure 2, and shape 5 carries on with {0, 9}. With it on, procedure 1 serves all ten
// shapes and the kind alone tells them apart.
TEST(ShapeDispatch, ShapeAndSolidSwitchToProcedureAndKind) {
    // 0 flat shapes, 1 solids, 2 the free-form shape and the polyline.
    const ShapeDispatch flat[kShapeCount] = {{0, 5}, {0, 6},  {0, 7},  {0, 8},  {2, 0},
                                             {0, 9}, {0, 10}, {0, 11}, {0, 12}, {2, 0}};
    const int32_t solid[kShapeCount] = {13, 14, 15, 16, 17, 19, 20, 21, 22, 18};
    for (int32_t i = 0; i < kShapeCount; ++i) {
        EXPECT_EQ(ShapeDispatchOf(i, 0).procedure, flat[i].procedure) << i;
        EXPECT_EQ(ShapeDispatchOf(i, 0).kind, flat[i].kind) << i;
        EXPECT_EQ(ShapeDispatchOf(i, 1).procedure, 1) << i;
        EXPECT_EQ(ShapeDispatchOf(i, 1).kind, solid[i]) << i;
    }
    // Valid shape numbers are 0 to 9. The values just outside, 10 and -1, must give procedure -1
    // with either setting of the switch.
    EXPECT_EQ(ShapeDispatchOf(10, 0).procedure, -1);
    EXPECT_EQ(ShapeDispatchOf(-1, 1).procedure, -1);
    // The first argument is hollow, the second solid. The two offsets do not add up: hollow alone
    // gives 14 and solid alone 24, but both together give 34 and not 38, so each combination is
    // checked by itself.
    EXPECT_EQ(ShapeIconOffset(0, 0), 0);
    EXPECT_EQ(ShapeIconOffset(1, 0), 14);
    EXPECT_EQ(ShapeIconOffset(0, 1), 24);
    EXPECT_EQ(ShapeIconOffset(1, 1), 34);
}

class ShapesPanelTest : public ::testing::Test {
protected:
    BrushPicture picture;
    HWND panel = nullptr;
    void SetUp() override {
        ASSERT_EQ(StrokeEngineInit(1), 1);
        ASSERT_TRUE(picture.Open());
        // The static makes registration run once per process, and later tests of this fixture
        // reuse its result. Nothing in TearDown unregisters the classes.
        static const bool registered = CtlRegisterClasses(GetModuleHandle(nullptr)) != 0;
        ASSERT_TRUE(registered);
        App().paintingMode = 2;
        ShapeToolGetState() = ShapeToolState{0, 0, 0, 12, 12, nullptr};
        // Protection on and grid off are the opposite of what the open panel sets, so a test can
        // tell whether closing the panel brings them back.
        PaintSetProtectBlack(1);
        GridSet(0, 0, 0, 1, 1);
        ToolGetState()->liveHandler = ToolShapesCanvasProc;
    }
    // The panel goes first, because destroying it writes the grid and the black protection again.
    // The resets that follow must have the last word.
    void TearDown() override {
        if (panel) DestroyWindow(panel);
        ToolGetState()->liveHandler = nullptr;
        ToolGetState()->panelWindow = nullptr;
        ToolGetState()->strokeActive = 0;
        // The brush is reached through the tool state, so it is freed before the next line
        // overwrites that pointer with null.
        ShapeFreeBrush();
        ShapeToolGetState() = ShapeToolState{0, 0, 0, 12, 12, nullptr};
        CfgSetSectionInt(nullptr, "snap", 0, 1);
        CfgSetSectionInt(nullptr, "scale", 0, 1);
        App().paintingMode = 0;
        GridSet(0, 0, 0, 1, 1);
        StrokeEngineInit(0);
    }
    // The dialog is modeless, so its initialisation has already run when CreateDialogParam
    // returns. ASSERT_NE leaves only this helper on failure; the calling test goes on.
    void Open() {
        panel = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_SHAPES_PANEL_2),
                                  picture.room.main(), ToolShapesPanelProc, 0);
        ASSERT_NE(panel, nullptr);
        ToolGetState()->panelWindow = panel;
    }
    int32_t Picture(int id) const { return GetWindowWord(GetDlgItem(panel, id), 10); }
    // The bare id leaves the high word of wParam, the notification code, at 0, which is the code
    // the panel acts on. SendMessage returns after the panel has handled it, so results can be
    // checked at once.
    void Command(int id) { SendMessage(panel, WM_COMMAND, WPARAM(id), 0); }
    // Takes picture coordinates and packs the window coordinates as a mouse message does: x in the
    // low 16 bits, y in the high 16.
    int32_t Arg(int32_t x, int32_t y) const {
        ViewPictureToWindow(&x, &y);
        return int32_t(MAKELONG(x, y));
    }
    uint32_t Page(int32_t x, int32_t y) const {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(picture.doc), x, y, 0);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

TEST_F(ShapesPanelTest, OpeningAndClosingSetAndRestoreGridAndProtection) {
    Open();
    EXPECT_EQ(PaintProtectBlack(), 0);
    EXPECT_EQ(GridGet()->on, 1);
    EXPECT_EQ(GridGet()->stepX, 12);
    ASSERT_NE(ShapeToolGetState().brush, nullptr);
    EXPECT_EQ(BrushGetSize(ShapeToolGetState().brush), 2);
    EXPECT_EQ(BrushGetShape(ShapeToolGetState().brush), 11507);
    SendMessage(panel, WM_CLOSE, 0, 0);
    EXPECT_EQ(GridGet()->on, 0) << "closing restores the grid";
    // WM_CLOSE has to leave the window alive. The grid is switched on again here so that the check
    // after DestroyWindow proves destruction restores it as well.
    GridSet(1, 0, 0, 12, 12);
    DestroyWindow(panel);
    panel = nullptr;
    EXPECT_EQ(PaintProtectBlack(), 1);
    EXPECT_EQ(GridGet()->on, 0);
}

TEST_F(ShapesPanelTest, SettingsAreReadAndClamped) {
    struct Case {
        int snap, scale;
        int32_t wantSnap, wantScale;
    };
    // Snap and scale have a lower limit of 1, so 0 and -5 both become 1. Scale also stops at 100,
    // so 500 becomes 100.
    const Case cases[] = {{20, 12, 20, 12}, {0, 500, 1, 100}, {-5, 0, 1, 1}};
    for (const Case& c : cases) {
        CfgSetInt("snap", c.snap);
        CfgSetInt("scale", c.scale);
        // A store that drops writes answers the default, 12. The first case writes 20, so it shows
        // the difference and the test is skipped rather than failed.
        if (CfgGetInt("snap", 12) != c.snap) GTEST_SKIP() << "no settings store here";
        Open();
        EXPECT_EQ(ShapeToolGetState().snap, c.wantSnap);
        EXPECT_EQ(ShapeToolGetState().scale, c.wantScale);
        EXPECT_EQ(GridGet()->stepX, c.wantSnap);
        // The settings are read while the panel opens, so each case needs a new panel. The null
        // handle keeps TearDown from destroying it twice.
        DestroyWindow(panel);
        panel = nullptr;
    }
}

TEST_F(ShapesPanelTest, SwitchesChangeEveryButtonPicture) {
    Open();
    auto expectOffset = [&](int32_t offset) {
        for (int id = IDC_SHAPES_FIRST; id <= IDC_SHAPES_LAST; ++id)
            EXPECT_EQ(Picture(id), id + offset) << id;
    };
    expectOffset(0);
    Command(IDC_SHAPES_HOLLOW);
    expectOffset(14);
    Command(IDC_SHAPES_SOLID);
    expectOffset(34);
    // Hollow is a toggle: this second press clears it while solid stays on, so the offset drops
    // from 34 to 24 and not to 0.
    Command(IDC_SHAPES_HOLLOW);
    expectOffset(24);
    EXPECT_EQ(ShapeToolGetState().solid, 1);
    EXPECT_EQ(ShapeToolGetState().hollow, 0);
    Command(IDC_SHAPES_FIRST + 6);
    EXPECT_EQ(ShapeToolGetState().shape, 6);
    SendMessage(panel, WM_COMMAND, MAKEWPARAM(IDC_SHAPES_FIRST + 2, 1), 0);
    EXPECT_EQ(ShapeToolGetState().shape, 6) << "only notification code 0 acts";
}

TEST_F(ShapesPanelTest, TheGridGoesOffAtTheFirstPolygonEvent) {
    Open();
    ShapeToolGetState().solid = 1;
    ShapeToolGetState().shape = kShapePolyline;
    // With solid on, this shape number stands for a solid that is dragged like the others. With
    // solid off it is the polyline, whose first event, even a mere cursor query, turns the grid
    // off.
    ToolShapesCanvasProc(picture.window, 0, kToolEventSetCursor);
    EXPECT_EQ(GridGet()->on, 1) << "a standing cone keeps the grid";
    ShapeToolGetState().solid = 0;
    ToolShapesCanvasProc(picture.window, 0, kToolEventSetCursor);
    EXPECT_EQ(GridGet()->on, 0);
    Command(IDC_SHAPES_FIRST);
    EXPECT_EQ(GridGet()->on, 0) << "stays off for the rectangle";
}

TEST_F(ShapesPanelTest, AShapeChangeFinishesAPolylineAndCancelsADrag) {
    Open();
    // Opening the panel turned the grid on with a step of 12, which could shift points such as 100
    // or 200. With it off, the pixels probed below are exact.
    GridSet(0, 0, 0, 1, 1);
    Command(IDC_SHAPES_FIRST + kShapePolyline);
    ToolShapesCanvasProc(picture.window, Arg(100, 100), kToolEventHitTest);
    ToolShapesCanvasProc(picture.window, Arg(100, 100), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(200, 100), kToolEventPress);
    ASSERT_EQ(ToolGetState()->strokeActive, 1);
    Command(IDC_SHAPES_FIRST);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    // (150, 100) is the middle of the segment from (100, 100) to (200, 100). Choosing another
    // shape commits an open polyline, whereas it throws away a drag.
    EXPECT_EQ(Page(150, 100), 0u) << "the polyline was drawn";
    EXPECT_EQ(ShapeToolGetState().shape, 0);

    ToolShapesCanvasProc(picture.window, Arg(300, 200), kToolEventHitTest);
    ToolShapesCanvasProc(picture.window, Arg(300, 200), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(360, 260), kToolEventMove);
    ASSERT_EQ(ToolGetState()->strokeActive, 1);
    Command(IDC_SHAPES_FIRST + 1);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    // The button comes up after the cancel, as it would for a user. This late release must not
    // draw the shape, so the middle of the dragged square stays white.
    ToolShapesCanvasProc(picture.window, Arg(360, 260), kToolEventRelease);
    EXPECT_EQ(Page(330, 230), 0xFFFFFFu) << "the drag was cancelled";
}

TEST_F(ShapesPanelTest, FlatAndSolidDragsDrawThroughTheCanvasHandler) {
    Open();
    GridSet(0, 0, 0, 1, 1);
    const RgbTriple red{255, 0, 0};
    ColorsSetPrimaryRgb(&red, 1);
    // A rectangle.
    ToolShapesCanvasProc(picture.window, Arg(20, 20), kToolEventHitTest);
    ToolShapesCanvasProc(picture.window, Arg(20, 20), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(80, 60), kToolEventMove);
    ToolShapesCanvasProc(picture.window, Arg(80, 60), kToolEventRelease);
    EXPECT_EQ(Page(50, 40), 0xFF0000u);
    // The shift leaves the red byte. Both the red fill and the white page have 255 there, so a
    // value below 128 can come only from the dark outline on the left edge.
    EXPECT_LT(Page(20, 40) >> 16, 128u);
    // A box: the face, then the depth with the button up, then a click.
    ShapeToolGetState().solid = 1;
    ToolShapesCanvasProc(picture.window, Arg(200, 200), kToolEventHitTest);
    ToolShapesCanvasProc(picture.window, Arg(200, 200), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(260, 240), kToolEventMove);
    ToolShapesCanvasProc(picture.window, Arg(260, 240), kToolEventRelease);
    EXPECT_EQ(ToolGetState()->strokeActive, 1) << "the depth phase";
    ToolShapesCanvasProc(picture.window, Arg(290, 280), kToolEventMove);
    ToolShapesCanvasProc(picture.window, Arg(290, 280), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(290, 280), kToolEventRelease);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    // The near face (230, 240)-(290, 280) and the left face between the two.
    EXPECT_EQ(Page(260, 260), 0xFF0000u);
    // At x = 215, halfway between the far edge at 200 and the near edge at 230, the left face
    // reaches from y = 220 to 260, so 240 is its middle.
    EXPECT_EQ(Page(215, 240), 0xFF0000u);
    EXPECT_EQ(Page(295, 220), 0xFFFFFFu);
}

// An upside-down pyramid on two selected objects: every painted object is taken back by one
// undo, over the whole solid with its outline band.
constexpr InclusiveRect kStickerPlace{150, 150, 249, 249};

TEST_F(ShapesPanelTest, ASolidIsOneUndoStepOnEveryObjectItPainted) {
    Open();
    GridSet(0, 0, 0, 1, 1);
    PictureObject* page = DocFirstObject(picture.doc);
    PictureObject* sticker =
        ObjCreate(1, FrameCreate(kPixRgb, 100, 100, 75), nullptr, &kStickerPlace, 0);
    ASSERT_TRUE(sticker);
    // One row is 100 pixels of three bytes, hence 300. The gray differs from the white page, so
    // each object's changes can be counted against its own background.
    for (int y = 0; y < 100; ++y)
        std::memset(FrameGetPixelPtr(sticker->image.image, 0, y, 1), 0x80, 300);
    DocAddObjectSelected(picture.doc, sticker);
    ShapeToolGetState().solid = 1;
    ShapeToolGetState().shape = 2;
    // Dragged upward: (120, 200) up to (200, 160), then moved 20 right and 30 down.
    ToolShapesCanvasProc(picture.window, Arg(120, 200), kToolEventHitTest);
    // Set between hit test and press, since the hit test settles the selection and the press
    // starts the stroke on whatever is selected.
    page->selected = sticker->selected = 1; // the press picked the page; both are painted
    ToolShapesCanvasProc(picture.window, Arg(120, 200), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(200, 160), kToolEventMove);
    ToolShapesCanvasProc(picture.window, Arg(200, 160), kToolEventRelease);
    ToolShapesCanvasProc(picture.window, Arg(220, 190), kToolEventMove);
    ToolShapesCanvasProc(picture.window, Arg(220, 190), kToolEventPress);
    ToolShapesCanvasProc(picture.window, Arg(220, 190), kToolEventRelease);
    auto object = [](PictureObject* o, int32_t x, int32_t y) {
        const uint8_t* p = FrameGetPixelPtr(o->image.image, x - o->rect.left, y - o->rect.top, 0);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    // The apex lies below the base, at ((200 + 140 + 120 + 220) / 4, (230 + 200) / 2).
    const int32_t apexX = 170, apexY = 215;
    int changedPage = 0, changedSticker = 0;
    for (int32_t y = 150; y <= 232; ++y)
        for (int32_t x = 118; x <= 222; ++x) {
            changedPage += Page(x, y) != 0xFFFFFFu;
            // The sticker starts at (150, 150) and reaches 249, beyond the end of both loops, so
            // lower bounds are enough here. The page is counted under the sticker too, as both are
            // painted.
            if (x >= 150 && y >= 150) changedSticker += object(sticker, x, y) != 0x808080u;
        }
    EXPECT_GT(changedPage, 100);
    EXPECT_GT(changedSticker, 100);
    EXPECT_NE(object(sticker, apexX, apexY - 2), 0x808080u);
    UndoExecute(picture.doc);
    changedPage = changedSticker = 0;
    // The second count covers the whole page, so paint left outside the expected area also shows
    // up. The loops now pass the sticker's right and bottom edges, which is why upper bounds are
    // needed.
    for (int32_t y = 0; y < 360; ++y)
        for (int32_t x = 0; x < 480; ++x) {
            changedPage += Page(x, y) != 0xFFFFFFu;
            if (x >= 150 && x < 250 && y >= 150 && y < 250)
                changedSticker += object(sticker, x, y) != 0x808080u;
        }
    EXPECT_EQ(changedPage, 0) << "the whole solid, its band included, comes back";
    EXPECT_EQ(changedSticker, 0);
}

} // namespace
