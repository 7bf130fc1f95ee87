// The painting rooms: their background in both sides' colours with the canvas frame, painted
// only where asked; the canvas host; the room's life while hidden; and its own commands.
#include "rooms/painting_room.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "memory_canvas.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "room_fixture.h"
#include "rooms/room_manager.h"
#include "toolkit/tool_state.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// None of the expected colours is magenta, so a pixel that still has it was not painted.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The bands of the canvas frame from the outside in.
constexpr COLORREF kBands[10] = {
    RGB(0, 51, 153),    RGB(51, 102, 204),  RGB(102, 153, 255), RGB(153, 204, 255),
    RGB(204, 255, 255), RGB(255, 204, 255), RGB(204, 153, 255), RGB(153, 102, 255),
    RGB(102, 51, 204),  RGB(51, 0, 151),
};

struct Probe {
    int x, y;
    COLORREF mode1, mode2;
};

// The points mark the layout's limits: the tool column starts at x 500, the panel strip at y 380,
// and the canvas area spans 10 to 489 by 10 to 369. Each frame band is one pixel wide, so band i
// lies at x = i on the left and x = 499 - i on the right, and band 9 at 490 touches the canvas
// area. The frame is probed at x 250 and y 200, away from the corners where bands of two sides
// meet.
std::vector<Probe> Probes() {
    std::vector<Probe> probes = {
        {600, 200, RGB(255, 204, 51), RGB(153, 102, 255)}, // tool column
        {500, 0, RGB(255, 204, 51), RGB(153, 102, 255)},
        {639, 379, RGB(255, 204, 51), RGB(153, 102, 255)},
        {300, 450, RGB(0, 153, 51), RGB(102, 153, 255)}, // panel strip
        {0, 380, RGB(0, 153, 51), RGB(102, 153, 255)},
        {639, 479, RGB(0, 153, 51), RGB(102, 153, 255)},
        {250, 200, RGB(204, 204, 204), RGB(204, 204, 204)}, // canvas area inside the frame
        {10, 10, RGB(204, 204, 204), RGB(204, 204, 204)},
        {489, 369, RGB(204, 204, 204), RGB(204, 204, 204)},
    };
    for (int i = 0; i < 10; ++i) {
        probes.push_back({250, i, kBands[i], kBands[i]});       // top
        probes.push_back({i, 200, kBands[i], kBands[i]});       // left
        probes.push_back({499 - i, 200, kBands[i], kBands[i]}); // right
        probes.push_back({250, 379 - i, kBands[i], kBands[i]}); // bottom
    }
    return probes;
}

// The hook lambdas capture nothing, so what they see goes into function statics. These outlive a
// test, which is why SetUp clears them.
std::vector<LRESULT>& Commands() {
    static std::vector<LRESULT> commands;
    return commands;
}

// Holds the first argument of each call to the closeDocuments hook, in order.
std::vector<int>& Closes() {
    static std::vector<int> closes;
    return closes;
}

// Handles nothing but WM_INITDIALOG, where the nonzero result leaves the initial focus to the
// dialog manager.
INT_PTR CALLBACK PlainRoom(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Gives each test the program module, a main window and hooks that record instead of acting. The
// state and the hooks are global, so TearDown puts both back to their defaults and a test may
// change them freely.
class PaintingRoom : public ::testing::Test {
protected:
    void SetUp() override {
        instance_ = UseProgramModule();
        // The other room tests keep the classes registered for their own module.
        CtlUnregisterClasses(roomfix::Use().module);
        ASSERT_EQ(CtlRegisterClasses(instance_), 1);
        main_ = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        AppState& app = App();
        app.instance = instance_;
        app.mainWindow = main_;
        app.paintingMode = 1;
        AppHooks& hooks = AppGetHooks();
        hooks.command = [](HWND, WPARAM wParam, LPARAM) -> LRESULT {
            Commands().push_back(static_cast<LRESULT>(wParam));
            // The exit command 20008 alone answers 7, so a test can tell that its result was
            // handed back and not just some success value.
            return wParam == 20008 ? 7 : 1;
        };
        hooks.closeDocuments = [](int all, const void*) {
            Closes().push_back(all);
            return 1;
        };
        hooks.roomProcedure = [](int) -> DLGPROC { return PlainRoom; };
        Commands().clear();
        Closes().clear();
        RecordingCanvas::Reset();
    }
    // The order matters: the dialogs go before their parent window and while hooks and state are
    // still set, because their destroy handling may use them. The classes go last, since Windows
    // refuses to unregister a class that still has windows. The handler of tool 10110 is reset
    // because the tool table outlives the fixture.
    void TearDown() override {
        ToolTableFind(10110)->handler = nullptr;
        DlgDestroyAll();
        DestroyWindow(main_);
        AppGetHooks() = AppHooks{};
        App() = AppState{};
        CtlUnregisterClasses(instance_);
    }
    HWND Open() {
        HWND room =
            reinterpret_cast<HWND>(DlgOpen(-1, instance_, main_, 4200, RoomPaintingDlgProc1));
        return room;
    }
    // Opening the room posts the command that picks the crayons. Tests that need the room settled
    // run this first, so the command cannot arrive in the middle of their checks.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    HINSTANCE instance_ = nullptr;
    HWND main_ = nullptr;
};

} // namespace

TEST(PaintingRoomPaint, BothSidesColoursAndTheTenFrameBands) {
    for (int mode : {1, 2}) {
        // A new canvas for each mode keeps the first mode's pixels out of the second check, and 24
        // bits let GetPixel return the exact colours.
        MemoryCanvas canvas(640, 480, 24);
        canvas.Clear(kMagenta);
        const RECT all{0, 0, 640, 480};
        RoomPaintingDraw(canvas.dc, &all, mode);
        for (const Probe& p : Probes())
            EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), mode == 1 ? p.mode1 : p.mode2)
                << "mode " << mode << " at " << p.x << "," << p.y;
    }
}

TEST(PaintingRoomPaint, OnlyWhatMeetsTheUpdateRectangleIsPainted) {
    MemoryCanvas canvas(640, 480, 24);
    canvas.Clear(kMagenta);
    // Meets the tool column and the left frame band only.
    const RECT update{5, 100, 20, 120};
    RoomPaintingDraw(canvas.dc, &update, 1);
    // The update covers x 5 to 19 and the frame ends at x 9, so x 12 is canvas area that must be
    // filled, while x 30 is canvas area outside the update.
    EXPECT_EQ(GetPixel(canvas.dc, 12, 110), RGB(204, 204, 204)) << "the canvas area's part";
    EXPECT_EQ(GetPixel(canvas.dc, 30, 110), kMagenta) << "outside the update";
    // y 300 lies far below the update's bottom edge at 120. A frame band that meets the update is
    // drawn over its full length and is not clipped to the rectangle.
    EXPECT_EQ(GetPixel(canvas.dc, 9, 300), kBands[9]) << "the left band is drawn whole";
    EXPECT_EQ(GetPixel(canvas.dc, 250, 0), kMagenta) << "the top band does not meet it";
    EXPECT_EQ(GetPixel(canvas.dc, 499, 200), kMagenta);
    EXPECT_EQ(GetPixel(canvas.dc, 600, 200), kMagenta) << "the tool column does not meet it";
    // Inside the tool column only: no frame at all.
    canvas.Clear(kMagenta);
    const RECT column{600, 100, 620, 120};
    RoomPaintingDraw(canvas.dc, &column, 2);
    EXPECT_EQ(GetPixel(canvas.dc, 610, 110), RGB(153, 102, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kMagenta);
    EXPECT_EQ(GetPixel(canvas.dc, 250, 200), kMagenta);
}

TEST_F(PaintingRoom, OpensHiddenWithItsCanvasHostAndPostsTheCrayonsOnce) {
    HWND room = Open();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(IsWindowVisible(room));
    HWND host = App().canvasHost;
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(GetParent(host), room);
    EXPECT_EQ(GetDlgCtrlID(host), kCanvasHostId);
    RECT r;
    GetWindowRect(host, &r);
    POINT origin{0, 0};
    ClientToScreen(room, &origin);
    // The host fills exactly the area inside the frame: 10 pixels in from the left and top, and
    // 500 - 20 by 380 - 20 in size.
    EXPECT_EQ(r.left - origin.x, 10);
    EXPECT_EQ(r.top - origin.y, 10);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 360);
    EXPECT_EQ(RoomCanvasHostCreate(room), host) << "made once, only moved again";
    int crayons = 0;
    MSG m;
    // The filter takes only commands for the room, and each is counted before it is dispatched.
    // The dispatch is still needed, because it makes 10101 the current tool for the checks below.
    while (PeekMessage(&m, room, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        crayons += m.wParam == 10101;
        DispatchMessage(&m);
    }
    EXPECT_EQ(crayons, 1);
    EXPECT_EQ(ToolGetState()->currentTool, 10101);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, 10101))) << "the current tool's button";

    // Closing only hides: the canvas host and the tool state stay.
    ShowWindow(room, SW_SHOW);
    // WM_CLOSE and DlgClose with 1 differ: the first hides the window and keeps all its state, the
    // second destroys it and clears the host and the current tool.
    SendMessage(room, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(room));
    EXPECT_TRUE(IsWindow(room));
    EXPECT_EQ(App().canvasHost, host);
    EXPECT_EQ(ToolGetState()->currentTool, 10101);

    // Destroyed, it forgets the host and the tools.
    DlgClose(room, 1);
    EXPECT_EQ(App().canvasHost, nullptr);
    EXPECT_EQ(ToolGetState()->currentTool, 0);
}

TEST_F(PaintingRoom, GoingBackWithoutARoomExitsAndWithOneEntersItAgain) {
    HWND room = Open();
    Pump();
    // The procedure is called directly because SendMessage to a dialog returns the dialog's
    // message result, not the value its procedure returned.
    EXPECT_EQ(RoomPaintingDlgProc1(room, WM_COMMAND, 10154, 0), 7) << "the exit command's result";
    EXPECT_EQ(Commands(), std::vector<LRESULT>{20008});
    EXPECT_TRUE(Closes().empty());

    Commands().clear();
    // The current room is only set by hand; no dialog 16032 is open yet. Finding one afterwards
    // shows that the command entered the room anew.
    App().currentRoom = 16032;
    App().paintingUp = 1;
    SendMessage(room, WM_COMMAND, 10154, 0);
    EXPECT_EQ(Closes(), std::vector<int>{0}) << "the current picture's windows";
    EXPECT_EQ(App().currentRoom, 16032);
    EXPECT_NE(DlgFind(16032), nullptr);
    EXPECT_EQ(App().paintingUp, 0);
    EXPECT_TRUE(IsWindow(room)) << "the painting room stays underneath";

    // A picture that could not be kept stays: no room is entered.
    DlgClose(DlgFind(16032), 1);
    // A result of 0 stands for a picture that stays open. The room closed just above must then not
    // come back, and paintingUp keeps its 1.
    AppGetHooks().closeDocuments = [](int, const void*) { return 0; };
    App().paintingUp = 1;
    SendMessage(room, WM_COMMAND, 10154, 0);
    EXPECT_EQ(DlgFind(16032), nullptr);
    EXPECT_EQ(App().paintingUp, 1);
}

TEST_F(PaintingRoom, UndoLetsTheTextToolGoOfItsTextAfterwards) {
    HWND room = Open();
    Pump();
    ToolTableFind(10110)->handler = RecordingCanvas::Handler;
    SendMessage(room, WM_COMMAND, 10110, 0);
    EXPECT_EQ(ToolGetState()->currentTool, 10110);
    // Choosing the tool may already have reached the handler, so those events are dropped and only
    // the undo's remain.
    RecordingCanvas::Events().clear();
    // The check runs inside the handler, when the tool is told. The undo must already be in the
    // list by then, which proves the order and not just that both happened.
    RecordingCanvas::OnEvent() = [](const RecordedToolEvent&) {
        EXPECT_EQ(Commands(), std::vector<LRESULT>{10152}) << "after the undo";
    };
    SendMessage(room, WM_COMMAND, 10152, 0);
    EXPECT_EQ(Commands(), std::vector<LRESULT>{10152});
    // Letting go is an activate event with a null window.
    const std::vector<RecordedToolEvent> released = {{nullptr, 0, kToolEventActivate}};
    EXPECT_EQ(RecordingCanvas::Events(), released);

    // With another tool the undo tells no handler.
    SendMessage(room, WM_COMMAND, 10101, 0);
    RecordingCanvas::Events().clear();
    SendMessage(room, WM_COMMAND, 10152, 0);
    EXPECT_TRUE(RecordingCanvas::Events().empty());
    // Any other command goes on to the commands.
    SendMessage(room, WM_COMMAND, 20006, 0);
    EXPECT_EQ(Commands().back(), 20006);
}
