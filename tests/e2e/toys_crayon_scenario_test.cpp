// A child on the Daubel side: a crayon zig-zag in a colour from the grid, undone, two rainbow
// strokes, then a moving toy added, dragged, started and stopped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/extension_lists.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/toy_player.h"
#include "harness.h"
#include "rooms/room_manager.h"
#include "test_support.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/ext_library.h"
#include "tools/tool_services.h"
#include "toy_module_fixture.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// The data set and the setup file have to be in place before the program starts. Clearing the
// headless records afterwards keeps what one test recorded from being counted by the next.
struct ToysAndCrayons : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

// GetWindowRect gives screen coordinates, which is what the headless mouse takes. If the control
// is not there, the zeroed rectangle yields (0, 0).
POINT MiddleOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The control's position is looked up at the moment of the call, so this belongs inside a
// scheduled step, once the dialog is up.
void ClickControl(int dialog, int id) {
    const POINT p = MiddleOf(GetDlgItem(DlgFind(dialog), id));
    winlayer::HeadlessMouseMove(p.x, p.y);
    winlayer::HeadlessClick(p.x, p.y);
}

// The press reaches the panel as the button would send it.
void PressIcon(int dialog, int id) {
    // SendMessage returns only after the panel has handled the command, so the lines after a press
    // already see its effect. The mouse is not moved.
    SendMessage(DlgFind(dialog), WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(DlgFind(dialog), id)));
}

// A cell of colour grid 10280 (12 x 2 cells).
void ClickGridCell(int column, int row) {
    RECT r{};
    GetWindowRect(GetDlgItem(DlgFind(4222), 10280), &r);
    // Whole-pixel cell sizes; half a cell is added to hit the middle. In a grid 240 wide a cell is
    // 20, so column 3 is clicked at left + 60 + 10.
    const int w = (r.right - r.left) / 12, h = (r.bottom - r.top) / 2;
    const int x = r.left + column * w + w / 2, y = r.top + row * h + h / 2;
    winlayer::HeadlessMouseMove(x, y);
    winlayer::HeadlessClick(x, y);
}

// Picture coordinates are used directly as client coordinates of the picture window, which holds
// while the view shows the picture unscaled and unscrolled.
POINT OnScreen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(PicWndCurrentWindow(), &p);
    return p;
}

// Reads the page image and not the screen, packed as 0xRRGGBB. Without a page or a pixel the
// result is 0xFFFFFFFF, which no 24-bit colour can equal, not even white.
uint32_t PagePixel(int x, int y) {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    const uint8_t* p = page ? FrameGetPixelPtr(page, x, y, 0) : nullptr;
    return p ? (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2] : 0xFFFFFFFFu;
}

// Row by row from the top; empty when there is no page. Two empty results would compare equal, so
// the test also checks that the template is not empty.
std::vector<uint32_t> PagePixels() {
    std::vector<uint32_t> pixels;
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    for (int y = 0; page && y < page->height; ++y)
        for (int x = 0; page && x < page->width; ++x) pixels.push_back(PagePixel(x, y));
    return pixels;
}

// What the screen shows at the middle of the topmost object (a clip's frames hold their code
// colour there, red 0x33), 0 when there is no object.
uint32_t TopMiddleOnScreen() {
    PictureObject* top = DocNextObject(PicWndCurrentDoc(), nullptr, 0, 0);
    if (!top) return 0;
    // The rectangle includes its right and bottom edges, hence the + 1: left 10 and right 19 make
    // a width of 10 and a middle at 15.
    const int w = top->rect.right - top->rect.left + 1, h = top->rect.bottom - top->rect.top + 1;
    const POINT p = OnScreen(top->rect.left + w / 2, top->rect.top + h / 2);
    return e2e::Pixel(p.x, p.y);
}

uint32_t Rgb(const uint8_t* rgb) {
    return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

// Schedules a drag in picture coordinates from tick on: press, moves, release, 40 ms apart.
DWORD DragAt(DWORD tick, std::vector<POINT> points) {
    // The points are captured by value because the step runs long after this function has
    // returned. They are turned into screen positions only then, as the picture window does not
    // exist yet while the steps are being scheduled.
    winlayer::HeadlessAt(tick, [points] {
        const POINT a = OnScreen(points[0].x, points[0].y);
        winlayer::HeadlessMouseMove(a.x, a.y);
        winlayer::HeadlessMouseDown(a.x, a.y);
    });
    for (size_t i = 1; i < points.size(); ++i)
        winlayer::HeadlessAt(tick + DWORD(40 * i), [p = points[i]] {
            const POINT s = OnScreen(p.x, p.y);
            winlayer::HeadlessMouseMove(s.x, s.y);
        });
    // The release comes one interval after the last move, at the same point. Three points from
    // tick 3600 give the press at 3600, moves at 3640 and 3680 and the release at 3720, which is
    // returned so that later steps can be timed from it.
    const DWORD end = tick + DWORD(40 * points.size());
    winlayer::HeadlessAt(end, [p = points.back()] {
        const POINT s = OnScreen(p.x, p.y);
        winlayer::HeadlessMouseUp(s.x, s.y);
    });
    return end;
}

} // namespace

// All steps are scheduled first and run inside RunProgram; they store what they see in the locals,
// captured by reference, and the checks follow once the program has ended. Each step relies on the
// state left by the one before, so the ticks must keep their order.
TEST_F(ToysAndCrayons, AZigZagUndoneRainbowStrokesAndAToyThatPlays) {
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 0);
    int roomShown = 0, toolAtStart = 0;
    uint32_t picked = 0, firstStroke = 0, secondStroke = 0, afterFirst = 0, afterSecond = 0;
    std::vector<std::string> corners;
    uint32_t below = 0;
    std::vector<uint32_t> template_, afterUndo;
    bool toyAdded = false;
    int toysTool = 0;
    uint32_t toyNumber = 0;
    InclusiveRect toyAt{}, toyMoved{};
    // runningAfter starts at 1, so the check for a stopped player fails if the last step never
    // runs.
    int objectsBefore = 0, objectsAfter = 0, runningAtA = 0, runningAfter = 1;
    uint32_t codeStill = 0, codeAfter = 0;
    void (*fly)(HWND, const RECT*, int, const char*) = nullptr;

    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { ClickControl(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { ClickControl(16002, 6000); });
    winlayer::HeadlessAt(2700, [] { ClickControl(16003, 6211); });
    winlayer::HeadlessAt(3300, [&] {
        roomShown = DlgFind(4220) && IsWindowVisible(DlgFind(4220));
        toolAtStart = ToolGetState()->currentTool;
        // Taken before any stroke, as the state the undo must bring back.
        template_ = PagePixels(); // the badge's template
        ClickGridCell(3, 0);
    });
    winlayer::HeadlessAt(3400, [&] {
        // Read one step after the grid click, so that the program has handled the click by then.
        picked = Rgb(ColorsPrimaryRgb(nullptr));
        PressIcon(4222, 17009); // the zig-zag
        HWND slider = GetDlgItem(DlgFind(4222), 11519);
        SetFocus(slider);
        // The slider is moved first and the panel told afterwards, so the command arrives when the
        // slider already stands at 20.
        if (ToolGetServices().sliderSetPos) ToolGetServices().sliderSetPos(slider, 20);
        SendMessage(DlgFind(4222), WM_COMMAND, 11519, LPARAM(slider));
    });
    const DWORD drawn = DragAt(3600, {{100, 100}, {120, 100}, {140, 100}});
    winlayer::HeadlessAt(drawn + 100, [&] {
        // The drag of 40 pixels along y = 100 lays eight corners 5 pixels apart, alternating
        // between y = 80 and the drag line itself. The rise of 20 is the value the slider was set
        // to.
        const POINT laid[8] = {{105, 80}, {110, 100}, {115, 80}, {120, 100},
                               {125, 80}, {130, 100}, {135, 80}, {140, 100}};
        for (const POINT& p : laid)
            if (PagePixel(p.x, p.y) != picked)
                corners.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                                  std::to_string(PagePixel(p.x, p.y)) + " " +
                                  std::to_string(PagePixel(p.x, p.y + 1)) + " " +
                                  std::to_string(PagePixel(p.x - 1, p.y)));
        // A point 30 below the drag line, which must stay white as the zig-zag rises only upwards
        // from the line.
        below = PagePixel(100, 130);
        // Control is held around the Z and let go again, so that the later clicks and drags are
        // made without it.
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress('Z');
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(drawn + 400, [&] {
        // The page is copied before the next colour is chosen and drawn with, so only the undo can
        // account for a difference from the template.
        afterUndo = PagePixels();
        ClickGridCell(0, 0); // Rainbow
    });
    const DWORD first = DragAt(drawn + 500, {{50, 250}, {80, 250}, {110, 250}});
    winlayer::HeadlessAt(first + 100, [&] {
        // The pixel is the end point of the drag. Both values are read before the second stroke
        // starts, because that stroke sets the secondary colour anew.
        firstStroke = PagePixel(110, 250);
        afterFirst = Rgb(ColorsSecondaryRgb(nullptr));
    });
    // Drawn 50 pixels lower, so its end point is not covered by the first stroke.
    const DWORD second = DragAt(first + 200, {{50, 300}, {80, 300}, {110, 300}});
    winlayer::HeadlessAt(second + 100, [&] {
        secondStroke = PagePixel(110, 300);
        afterSecond = Rgb(ColorsSecondaryRgb(nullptr));
        // The tool's picture would fly to the panel strip in a loop of its own that never ends
        // on the manual clock: this scenario does without the flight.
        fly = ToolGetServices().playBitmapScript;
        ToolGetServices().playBitmapScript = nullptr;
        ClickControl(4220, 10128);
    });
    const DWORD toyTick = second + 400;
    winlayer::HeadlessAt(toyTick, [&] {
        // The flight is put back once the tool's button has been handled; the services table
        // outlives this step, and a null left there would stay for later users.
        ToolGetServices().playBitmapScript = fly;
        toysTool = ToolGetState()->currentTool;
        objectsBefore = DocCountObjects(PicWndCurrentDoc());
        // The fifth toy of the set's library, a ball without a sound: after START with a sounding
        // toy the manual clock does not reach the scenario's later steps.
        PressIcon(4229, 17905);
    });
    winlayer::HeadlessAt(toyTick + 100, [&] {
        objectsAfter = DocCountObjects(PicWndCurrentDoc());
        // A null start asks for the topmost object, which is where the newly added toy lies.
        PictureObject* top = DocNextObject(PicWndCurrentDoc(), nullptr, 0, 0);
        toyAdded = top && top->kind == kObjectToy;
        if (top) toyAt = top->rect;
        if (top) toyNumber = top->toyNumber;
    });
    // The press must land on the toy for the drag to carry it. From (240, 180) to (290, 210) the
    // toy should move by 50 and 30.
    const DWORD dragged = DragAt(toyTick + 300, {{240, 180}, {260, 190}, {290, 210}});
    winlayer::HeadlessAt(dragged + 200, [&] {
        PictureObject* top = DocNextObject(PicWndCurrentDoc(), nullptr, 0, 0);
        if (top) toyMoved = top->rect;
        // Read after the drag and before START, so it shows the toy at rest in its new place, to
        // be compared with the colour after STOP.
        codeStill = TopMiddleOnScreen();
        PressIcon(4229, 17913); // START
    });
    winlayer::HeadlessAt(dragged + 500, [&] { runningAtA = ToyPlayerIsRunning(); });
    // The same button starts and stops, so the player is looked at in between, 300 ms after START.
    winlayer::HeadlessAt(dragged + 900, [&] { PressIcon(4229, 17913); }); // STOP
    winlayer::HeadlessAt(dragged + 1200, [&] {
        runningAfter = ToyPlayerIsRunning();
        codeAfter = TopMiddleOnScreen();
    });
    // The close request has to come after the last step, or the values read there would keep their
    // starting values.
    e2e::CloseAt(dragged + 1500);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_TRUE(roomShown);
    EXPECT_EQ(toolAtStart, 10121) << "the crayons are current on entry";
    EXPECT_NE(picked, 0u) << picked;
    EXPECT_EQ(corners, std::vector<std::string>{}) << "corners without the picked colour";
    EXPECT_EQ(below, 0xFFFFFFu);
    EXPECT_FALSE(template_.empty());
    EXPECT_TRUE(afterUndo == template_) << "Ctrl+Z brings the template back as it was";
    EXPECT_NE(firstStroke, 0xFFFFFFu);
    // The two strokes are not compared with each other, since a random colour may come up twice.
    EXPECT_EQ(afterFirst, firstStroke) << "the stroke's random colour became the secondary";
    EXPECT_NE(secondStroke, 0xFFFFFFu);
    EXPECT_EQ(afterSecond, secondStroke);
    EXPECT_EQ(toysTool, 10128);
    EXPECT_EQ(objectsAfter, objectsBefore + 1);
    EXPECT_TRUE(toyAdded);
    // The number is the last two digits of the library's file number times 100, plus the toy's
    // place counted from 1: a file number ending in 17 would give 1705 for the fifth toy.
    EXPECT_EQ(toyNumber, uint32_t(ToolLibFileNumber(0, ExtCount(kExtToy), kExtToy) % 100 * 100 + 5))
        << "the library's fifth toy";
    EXPECT_EQ(toyMoved.left - toyAt.left, 50);
    EXPECT_EQ(toyMoved.top - toyAt.top, 30);
    EXPECT_TRUE(runningAtA) << "START runs the toy player";
    EXPECT_FALSE(runningAfter) << "STOP ends it";
    // Shifting 0xRRGGBB right by 16 leaves the red byte. The 0 returned when there is no object
    // fails here too.
    EXPECT_EQ(codeStill >> 16, 0x33u) << "the toy's code colour shows at its middle";
    EXPECT_EQ(codeAfter, codeStill) << "the toy rests where it was dragged";
}

#endif
