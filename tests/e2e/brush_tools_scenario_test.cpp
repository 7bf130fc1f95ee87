// The watercolors, markers and Crazy Lines through the real program: in the Daubel painting room
// of a new white picture each tool is chosen by its button, paints one stroke that changes only
// the pixels under it, and Ctrl+Z gives the white page back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "image/frame.h"
#include "rooms/room_manager.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/brush_settings.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// Drives the running program with input callbacks queued for fixed ticks and checks afterwards
// what they recorded. The test queues the way to the painting room, then Schedule queues one block
// of callbacks per ToolRun, each block starting at the tick the previous one returned. The
// callbacks write into the ToolRun objects of the test, and the expectations read them once
// RunProgram has returned. A block counts every non-white pixel as painted, so it depends on the
// undo before it.
struct BrushToolsScenario : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

void ClickControl(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    winlayer::HeadlessMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Takes client coordinates of the picture window. Schedule compares the same numbers with page
// pixels, so the page must be shown unscrolled and at its own size.
POINT OnScreen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(PicWndCurrentWindow(), &p);
    return p;
}

// Packs the pixels row by row as p[0], p[1], p[2] from high to low, so pixel (x, y) is at y *
// width + x. Without a page the vector is empty and the width 0.
std::vector<uint32_t> PagePixels(int* width) {
    std::vector<uint32_t> pixels;
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    *width = page ? FrameGetWidth(page) : 0;
    for (int y = 0; page && y < FrameGetHeight(page); ++y)
        for (int x = 0; x < *width; ++x) {
            const uint8_t* p = FrameGetPixelPtr(page, x, y, 0);
            pixels.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return pixels;
}

struct ToolRun {
    int button;
    int y; // the stroke runs from (100, y) to (300, y)
    int chosen = 0;
    int changed = 0, outside = 0; // changed pixels, and those farther than the brush reaches
    bool whiteBefore = false, whiteAfterUndo = false;
};

bool AllWhite(const std::vector<uint32_t>& pixels) {
    // An empty vector fails, so a missing page is not taken for a white one.
    return !pixels.empty() &&
           std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0xFFFFFFu; });
}

// Chooses the tool at tick, paints its stroke and undoes it; the tick after.
DWORD Schedule(DWORD tick, ToolRun& run) {
    // The callbacks hold a reference to run, which must therefore outlive RunProgram.
    winlayer::HeadlessAt(tick, [&run] { ClickControl(DlgFind(4220), run.button); });
    winlayer::HeadlessAt(tick + 300, [&run] {
        run.chosen = ToolGetState()->currentTool;
        int width = 0;
        run.whiteBefore = AllWhite(PagePixels(&width));
        const POINT a = OnScreen(100, run.y);
        winlayer::HeadlessMouseMove(a.x, a.y);
        winlayer::HeadlessMouseDown(a.x, a.y);
    });
    // Ten moves of 20 pixels, 40 ticks apart: the last comes at tick + 700 and reaches x = 300,
    // before the release at tick + 800.
    for (int i = 1; i <= 10; ++i)
        winlayer::HeadlessAt(tick + 300 + DWORD(40 * i), [&run, i] {
            const POINT p = OnScreen(100 + 20 * i, run.y);
            winlayer::HeadlessMouseMove(p.x, p.y);
        });
    winlayer::HeadlessAt(tick + 800, [&run] {
        const POINT p = OnScreen(300, run.y);
        winlayer::HeadlessMouseUp(p.x, p.y);
    });
    winlayer::HeadlessAt(tick + 900, [&run] {
        int width = 0;
        const std::vector<uint32_t> pixels = PagePixels(&width);
        // Half the brush and two pixels of margin: size 20 gives 12, which allows columns 88 to
        // 312.
        const int reach = BrushGetSize(PaintingRoomBrush) / 2 + 2;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] == 0xFFFFFFu) continue;
            ++run.changed;
            const int x = int(i) % width, y = int(i) / width;
            if (x < 100 - reach || x > 300 + reach || y < run.y - reach || y > run.y + reach)
                ++run.outside;
        }
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress('Z');
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(tick + 1200, [&run] {
        int width = 0;
        run.whiteAfterUndo = AllWhite(PagePixels(&width));
    });
    return tick + 1300;
}

} // namespace

TEST_F(BrushToolsScenario, EachToolPaintsOneStrokeUnderTheBrushAndCtrlZTakesItBack) {
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 0);
    bool roomShown = false;
    ToolRun runs[] = {{10120, 100}, {10122, 180}, {10123, 260}};
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 5022); });
    winlayer::HeadlessAt(2700, [&] {
        roomShown = DlgFind(4220) && IsWindowVisible(DlgFind(4220));
        // The tool picture's flight waits on the real clock; this run leaves it out.
        ToolGetServices().playBitmapScript = nullptr;
    });
    DWORD tick = 2800;
    // With 1300 ticks per tool the blocks start at 2800, 4100 and 5400.
    for (ToolRun& run : runs) tick = Schedule(tick, run);
    e2e::CloseAt(tick + 200);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_TRUE(roomShown);
    for (const ToolRun& run : runs) {
        SCOPED_TRACE(run.button);
        EXPECT_EQ(run.chosen, run.button);
        EXPECT_TRUE(run.whiteBefore);
        // The stroke is 200 pixels long, so a line one pixel thick would not be enough.
        EXPECT_GT(run.changed, 200) << "the stroke painted";
        EXPECT_EQ(run.outside, 0) << "only pixels under the brush change";
        EXPECT_TRUE(run.whiteAfterUndo);
    }
}

#endif
