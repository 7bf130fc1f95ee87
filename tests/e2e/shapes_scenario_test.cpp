// The shapes tool on the built data set: a new blank picture in the Daubel painting room, the
// tool chosen by its button, a rectangle dragged on the snap grid and taken back with Ctrl+Z, and
// a polyline abandoned with Escape, which leaves the screen as it was.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "rooms/room_manager.h"
#include "toolkit/colors.h"
#include "toolkit/tool_state.h"
#include "tools/shapes_panel.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

struct Shapes : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

// The screen point of a picture point of the current picture.
POINT OnScreen(int32_t x, int32_t y) {
    ViewPictureToWindow(&x, &y);
    POINT p{x, y};
    ClientToScreen(AppImageWndAt(0), &p);
    return p;
}

uint32_t PagePixel(int32_t x, int32_t y) {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    const uint8_t* p = page ? FrameGetPixelPtr(page, x, y, 0) : nullptr;
    return p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0xDEADu;
}

void Drag(POINT from, POINT to) {
    winlayer::HeadlessMouseMove(from.x, from.y);
    winlayer::HeadlessMouseDown(from.x, from.y);
    winlayer::HeadlessMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
    winlayer::HeadlessMouseMove(to.x, to.y);
    winlayer::HeadlessMouseUp(to.x, to.y);
}

} // namespace

TEST_F(Shapes, ARectangleOnTheGridIsOneUndoStepAndEscapeLeavesNoLine) {
    e2e::PresetOption("bNoTheme", 1);
    bool daubel = false;
    int32_t tool = 0;
    uint32_t inside = 0, edge = 0, outside = 0, afterUndo = 0;
    uint32_t screenBefore = 0, screenAfter = 0;
    const RECT area{12, 12, 488, 368};

    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 6000); });
    winlayer::HeadlessAt(2700, [] { e2e::ClickRegion(16003, 6211); });
    winlayer::HeadlessAt(3300, [&] {
        HWND room = DlgFind(4220);
        daubel = room && IsWindowVisible(room);
        // The tool column's command, as the tool's button gives it; the picture ride that
        // greets a new tool is left out.
        ToolGetServices().playBitmapScript = nullptr;
        if (room) PostMessage(room, WM_COMMAND, WPARAM(10124), 0);
    });
    winlayer::HeadlessAt(4700, [&] {
        tool = ToolGetState()->currentTool;
        const RgbTriple red{255, 0, 0};
        ColorsSetPrimaryRgb(&red, 1);
        Drag(OnScreen(50, 47), OnScreen(143, 97)); // snapped to (48, 48)-(144, 96)
    });
    winlayer::HeadlessAt(5000, [&] {
        inside = PagePixel(96, 72);
        edge = PagePixel(48, 72);
        outside = PagePixel(24, 72);
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress('Z');
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(5300, [&] {
        afterUndo = PagePixel(96, 72);
        // A polyline of the Daubel side, abandoned.
        ShapeToolGetState().shape = kShapePolyline;
        screenBefore = e2e::RegionChecksum(area);
        const POINT a = OnScreen(200, 200), b = OnScreen(300, 220), c = OnScreen(260, 300);
        winlayer::HeadlessClick(a.x, a.y);
        winlayer::HeadlessMouseMove(b.x, b.y);
        winlayer::HeadlessClick(b.x, b.y);
        winlayer::HeadlessMouseMove(c.x, c.y);
    });
    winlayer::HeadlessAt(5600, [] { winlayer::HeadlessKeyPress(VK_ESCAPE); });
    winlayer::HeadlessAt(5900, [&] {
        screenAfter = e2e::RegionChecksum(area);
        ShapeToolGetState().shape = 0;
        winlayer::HeadlessKeyDown(VK_MENU);
        winlayer::HeadlessKeyPress('A');
        winlayer::HeadlessKeyUp(VK_MENU);
    });
    winlayer::HeadlessAt(6200, [] { winlayer::HeadlessKeyPress('X'); });
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_TRUE(daubel);
    EXPECT_EQ(tool, 10124);
    EXPECT_EQ(inside, 0xFF0000u);
    EXPECT_LT(edge >> 16, 128u) << "the black outline";
    EXPECT_EQ(edge & 0xFFFF, 0u);
    EXPECT_EQ(outside, 0xFFFFFFu);
    EXPECT_EQ(afterUndo, 0xFFFFFFu);
    EXPECT_NE(screenBefore, 0u);
    EXPECT_EQ(screenAfter, screenBefore);
}

#endif
