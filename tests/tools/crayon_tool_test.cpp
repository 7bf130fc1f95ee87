/*
 * Runs the crayon tool as a whole: its option panel, its canvas handler and the real stroke engine
 * over a page in a picture window. A test opens the panel for a painting mode, presses a style,
 * then drags or sends single canvas events. It reads back page pixels, the current colours or the
 * brush. The panel has to be recorded in the tool state, since colour changes and the handler look
 * for it there.
 */
#include "tools/crayon_tool.h"

#include <gtest/gtest.h>

#include "core/settings_options.h"
#include "document/undo_command.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "tools/crayon_styles.h"
#include "tools/object_fixture.h"
#include "ui/control_classes.h"

namespace {

class CrayonTool : public ObjectWindowTest {
protected:
    HWND panel = nullptr;
    void SetUp() override {
        ObjectWindowTest::SetUp();
        // The panel's dialog contains controls of these classes, so they must be registered before
        // a panel is created.
        ASSERT_EQ(CtlRegisterClasses(instance), 1);
        ASSERT_EQ(StrokeEngineInit(1), 1);
        ToolGetState()->liveHandler = ToolCrayonCanvasProc;
        ToolGetState()->currentTool = 10121;
    }
    // The order matters: the panel goes first, then the handler is switched off and gives up its
    // brush while the engine still exists. The classes go after the panel, because Windows does
    // not unregister a class that still has windows.
    void TearDown() override {
        ClosePanel();
        ToolCrayonCanvasProc(nullptr, 0, kToolEventActivate);
        StrokeEngineInit(0);
        CtlUnregisterClasses(instance);
        ObjectWindowTest::TearDown();
    }
    // Mode must be 1 or 2, since mode - 1 picks the dialog. An open panel is closed first, so one
    // panel exists at a time.
    void OpenPanel(int mode) {
        ClosePanel();
        App().paintingMode = mode;
        panel = CreateDialogParam(instance, MAKEINTRESOURCE(kCrayonPanel[mode - 1]), room.main(),
                                  reinterpret_cast<DLGPROC>(ToolCrayonPanelProc), 0);
        ASSERT_NE(panel, nullptr);
        ToolGetState()->panelWindow = panel;
        ToolGetState()->panelDialogId = kCrayonPanel[mode - 1];
    }
    void ClosePanel() {
        if (panel) DestroyWindow(panel);
        panel = nullptr;
        // Cleared along with the window, so later colour calls do not find a destroyed panel.
        ToolGetState()->panelWindow = nullptr;
        ToolGetState()->panelDialogId = 0;
    }
    void Style(int icon) { SendMessage(panel, WM_COMMAND, WPARAM(icon), 0); }
    static uint32_t Page(PictureDoc* d, int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(d), x, y, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    // Also called with the address of a record's red field, so it relies on green and blue
    // following red byte by byte.
    static uint32_t Rgb(const uint8_t* c) {
        return (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
};

TEST_F(CrayonTool, TheFirstPanelStartsInRainbowWithRedSecond) {
    OpenPanel(2);
    ColorRecord primary{}, secondary{};
    ColorsGetPrimary(&primary);
    ColorsGetSecondary(&secondary);
    EXPECT_EQ(Rgb(&secondary.red), 0xFF0000u);
    EXPECT_NE(Rgb(&primary.red), 0u) << "rainbow: a random colour, never black";
    EXPECT_NE(Rgb(&primary.red), 0xFFFFFFu);
    // The sum is 0 only if each channel is a multiple of 51, that is 0, 51, 102, 153, 204 or 255.
    EXPECT_EQ(primary.red % 51 + primary.green % 51 + primary.blue % 51, 0);
}

TEST_F(CrayonTool, AColourChangeReachesTheActiveColourControl) {
    OpenPanel(2);
    HWND active = GetDlgItem(panel, kActiveColorControlMode2);
    ASSERT_NE(active, nullptr);
    const RgbTriple blue{0, 0, 255}, green{0, 255, 0};
    ColorsSetPrimaryRgb(&blue, 0);
    // The control keeps the primary colour at window offset 8 and the secondary at 12.
    EXPECT_EQ(uint32_t(GetWindowLong(active, 8)), 0xFF0000u) << "blue as R | G << 8 | B << 16";
    ColorsSetSecondaryRgb(&green, 0);
    EXPECT_EQ(uint32_t(GetWindowLong(active, 12)), 0x00FF00u);
    // On a 1-bit page the control's number decides: it shows none, so black and white.
    ColorRecord frame{};
    ColorsPrimaryForFrame(0, &frame);
    EXPECT_EQ(frame.gray, 0);
    ColorsSecondaryForFrame(0, &frame);
    EXPECT_EQ(frame.gray, 255);
    ClosePanel();
    ColorsSecondaryForFrame(0, &frame);
    EXPECT_EQ(frame.gray, 0) << "without a panel both are black";
}

TEST_F(CrayonTool, AModeOnePanelClearsTheMirror) {
    OpenPanel(2);
    // Switches the mirror on in the mode 2 panel, so there is something for the mode 1 panel to
    // clear.
    SendMessage(panel, WM_COMMAND, kCrayonMirror, 0);
    EXPECT_EQ(CrayonMirror(), 1);
    OpenPanel(1);
    EXPECT_EQ(CrayonMirror(), 0);
}

TEST_F(CrayonTool, ModeOneSizesAreSetAgainAtEveryPress) {
    struct Case {
        int option, style, shared, tip;
    };
    // Options 0, 1 and 2 stand for sizes 10, 15 and 20, and the unknown option 7 gives 15. Style
    // 17009 draws a pattern: with option 2 its shared size is 15 and its tip 2.
    const Case cases[] = {{0, 17001, 10, 10}, {2, 17001, 20, 20}, {1, 17001, 15, 15},
                          {7, 17001, 15, 15}, {2, 17009, 15, 2},  {0, 17003, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " style icon " << c.style);
        CfgOptions().jaunteBrush = 1;
        OpenPanel(1);
        Style(c.style);
        // The option changes after the style is pressed and the size is put back to 15, so a 10 or
        // 20 found at the end must come from the canvas press.
        CfgOptions().jaunteBrush = c.option;
        PaintingRoomBrushValues.size = 15;
        ToolCrayonCanvasProc(window, PackPoint(50, 50), kToolEventHitTest);
        ASSERT_EQ(ToolGetState()->strokeActive, 1);
        ToolCrayonCanvasProc(window, PackPoint(50, 50), kToolEventPress);
        ToolCrayonCanvasProc(window, PackPoint(50, 50), kToolEventRelease);
        EXPECT_EQ(PaintingRoomBrushValues.size, c.shared);
        EXPECT_EQ(BrushGetSize(PaintingRoomBrush), c.tip);
    }
}

TEST_F(CrayonTool, PatternedCrayonsBelowSizeEightDrawPlainAlongThePath) {
    OpenPanel(2);
    const RgbTriple blue{0, 0, 255};
    ColorsSetPrimaryRgb(&blue, 0);
    struct Case {
        int icon, y;
    };
    for (const Case& c : {Case{17009, 100}, Case{17010, 200}}) {
        SCOPED_TRACE(c.icon);
        // Set before the style is pressed, because applying a style reads the shared size.
        PaintingRoomBrushValues.size = 5;
        Style(c.icon);
        PaintingRoomStandIn::Drag({{100, c.y}, {120, c.y}, {140, c.y}});
        EXPECT_EQ(Page(doc, 120, c.y), 0x0000FFu) << "on the path";
        // Five above the path is the height that a pattern of size 5 would reach.
        EXPECT_EQ(Page(doc, 102, c.y - 5), 0xFFFFFFu) << "no tooth or loop";
    }
}

TEST_F(CrayonTool, ARainbowStrokeLeavesItsColourAsTheSecondary) {
    OpenPanel(2);
    const RgbTriple black{0, 0, 0};
    ColorsSetPrimaryRgb(&black, 0);
    Style(17001);
    PaintingRoomBrushValues.size = 6;
    // Pressed again so that the new size of 6 reaches the brush.
    Style(17001);
    for (int y : {100, 200}) {
        PaintingRoomStandIn::Drag({{50, y}, {80, y}, {110, y}});
        const uint32_t drawn = Page(doc, 80, y);
        EXPECT_NE(drawn, 0xFFFFFFu);
        // The colour found on the page must now be the secondary, and the black primary must have
        // given way to another colour. Two strokes show that this holds beyond the first.
        EXPECT_EQ(Rgb(ColorsSecondaryRgb(nullptr)), drawn);
        EXPECT_NE(Rgb(ColorsPrimaryRgb(nullptr)), 0u);
    }
}

TEST_F(CrayonTool, APressOnAToyPlaysItAndPaintsNothing) {
    OpenPanel(2);
    int plays = 0;
    // The clip service is a plain function, so its lambda cannot capture plays and reaches it
    // through a static pointer.
    static int* counter = nullptr;
    counter = &plays;
    DocGetServices().playToyClip = [](HWND, const char*, int, int, int) { ++*counter; };
    Toy({100, 100, 149, 149}, 101);
    // The hit test alone plays the toy; no press event follows, because the stroke was refused.
    ToolCrayonCanvasProc(window, PackPoint(120, 120), kToolEventHitTest);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    EXPECT_EQ(plays, 1);
}

} // namespace
