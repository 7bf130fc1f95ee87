// The tool switcher in a small painting room: the order of the handlers' events, the panels'
// lifetime and place, the picture ride and what each row switches on.
#include "tools/tool_switcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "module_fixture.h"
#include "painting_room_stand_in.h"
#include "toolkit/tool_state.h"
#include "tools/tool_fly.h"
#include "tools/tool_services.h"
#include "tools/tool_table.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The room holds buttons of three tools; 4202 and 4203 are their panels (4203 hidden in its
// template, as the program's panels are).
const char* kScript = R"(
4200 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE
BEGIN
    CONTROL "", 10101, "STATIC", WS_CHILD | WS_VISIBLE, 506, 73, 40, 30
    CONTROL "", 10102, "STATIC", WS_CHILD | WS_VISIBLE, 505, 157, 30, 20
    CONTROL "", 10106, "STATIC", WS_CHILD | WS_VISIBLE, 536, 243, 21, 33
END
4202 DIALOG 0, 0, 640, 100
STYLE WS_CHILD | WS_VISIBLE
BEGIN
END
4203 DIALOG 0, 0, 640, 100
STYLE WS_CHILD
BEGIN
END
)";

// One call of the playBitmapScript service as the tests see it. The rectangle and the script are
// copied, so they can be compared after the switcher's own buffers are gone.
struct Ride {
    RECT rect;
    int bitmap;
    std::string script;
};

// The service hook is a plain lambda without captures and can't reach the fixture, so the rides
// are kept in a function static. It outlives each test, which is why SetUp clears it.
std::vector<Ride>& Rides() {
    static std::vector<Ride> rides;
    return rides;
}

// Ids handed to the brushSlotSwitch service, in call order; shared and cleared in the same way as
// the rides.
std::vector<int>& Slots() {
    static std::vector<int> slots;
    return slots;
}

// What the panel opened as event 6 (1) arrived.
HWND& PanelAtActivation() {
    // SetUp doesn't reset this value, so it only means something after the running test has
    // activated a tool through Handler.
    static HWND panel = nullptr;
    return panel;
}

// Answers TRUE to WM_INITDIALOG alone; for other messages FALSE leaves the work to the dialog
// manager.
INT_PTR CALLBACK PanelProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Notes the panel and then passes the event on to the recorder, so watching the panel takes
// nothing out of the recorded list.
int Handler(HWND window, int32_t argument, int event) {
    // Activation comes with argument 0 when a tool is let go and 1 when it is taken up. Only the
    // second is of interest here, as the test wants to know whether the new panel already exists
    // by then. If the state holds no panel window, the panel is looked up by its dialog id.
    if (event == kToolEventActivate && argument == 1)
        PanelAtActivation() = ToolGetState()->panelWindow ? ToolGetState()->panelWindow
                                                          : DlgFind(ToolGetState()->panelDialogId);
    return RecordingCanvas::Handler(window, argument, event);
}

int CurrentPicture(AppCurrentPicture* out) {
    *out = AppCurrentPicture{};
    // An invented handle that belongs to no window. It only has to turn up again in the recorded
    // end-of-stroke event, which shows where the switcher got the window from.
    out->window = reinterpret_cast<HWND>(0x1234);
    return 1;
}

// Builds a room from the script above, swaps recording handlers into two rows of the program's
// global tool table and hooks the services. Since the table, the services and the app state are
// shared by the whole run, TearDown has to put all of them back.
class Switcher : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = modfix::CompileAndLoad("switcher", kScript);
        ASSERT_NE(module_, nullptr);
        main_ = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        App().instance = module_;
        App().mainWindow = main_;
        App().paintingMode = 1;
        *ToolGetState() = ToolState{};
        room_ = reinterpret_cast<HWND>(DlgOpen(3, module_, main_, 4200, PanelProc));
        ASSERT_NE(room_, nullptr);
        // Only these two rows are replaced; 10106 keeps its real handler, which the ride test
        // compares with. The order matters, because TearDown restores saved_[0] to 10101 and
        // saved_[1] to 10102.
        for (int id : {10101, 10102}) {
            ToolRow* row = ToolTableFind(id);
            saved_.push_back(*row);
            row->handler = Handler;
            row->panelProc = PanelProc;
        }
        ToolServices& s = ToolGetServices();
        // The rectangle and script arrive as pointers, so their contents are stored rather than
        // the pointers.
        s.playBitmapScript = [](HWND, const RECT* rect, int bitmap, const char* script) {
            Rides().push_back({*rect, bitmap, script});
        };
        s.brushSlotSwitch = [](int id) { Slots().push_back(id); };
        AppGetHooks().currentPicture = CurrentPicture;
        Rides().clear();
        Slots().clear();
        RecordingCanvas::Reset();
        RecordingCanvas::StrokeActive() = &ToolGetState()->strokeActive;
    }
    void TearDown() override {
        // The tool is cleared first, while the recording handlers, the services and the windows it
        // may still use are in place. The module goes last, after the dialogs made from its
        // templates.
        ToolClear();
        ToolTableFind(10101)[0] = saved_[0];
        ToolTableFind(10102)[0] = saved_[1];
        ToolGetServices() = ToolServices{};
        AppGetHooks().currentPicture = nullptr;
        RecordingCanvas::StrokeActive() = nullptr;
        DlgDestroyAll();
        DestroyWindow(main_);
        App() = AppState{};
        if (module_) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
    HWND main_ = nullptr, room_ = nullptr;
    std::vector<ToolRow> saved_;
};

} // namespace

TEST_F(Switcher, AStrokeEndsBeforeTheOldHandlerLetsGoAndTheNewOneStartsAfterItsPanel) {
    // ToolSelect answers with the tool that was current before the call: 0 here, since SetUp
    // zeroed the state, and 10101 at the next switch.
    EXPECT_EQ(ToolSelect(10101), 0);
    HWND first = DlgFind(4202);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PanelAtActivation(), first);
    ToolGetState()->strokeActive = 1;
    // Drops the events of the first selection, so the list below holds the switch alone.
    RecordingCanvas::Events().clear();
    EXPECT_EQ(ToolSelect(10102), 10101);
    // The stroke ends first, in the picture's window; then the old handler is let go with argument
    // 0 and the new one activated with 1. Both activations carry a null window.
    const std::vector<RecordedToolEvent> expected = {
        {reinterpret_cast<HWND>(0x1234), 0, kToolEventEndStroke},
        {nullptr, 0, kToolEventActivate},
        {nullptr, 1, kToolEventActivate},
    };
    EXPECT_EQ(RecordingCanvas::Events(), expected);
    // The old panel is gone; the new one is open at the bottom of the room's windows.
    EXPECT_FALSE(IsWindow(first));
    HWND second = DlgFind(4203);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PanelAtActivation(), second);
    EXPECT_EQ(ToolGetState()->panelWindow, second);
    // No next sibling means that nothing in the room lies below the panel in the window order.
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_TRUE(IsWindowVisible(second)) << "the panel shows whatever its template says";
    EXPECT_EQ(ToolGetState()->previousTool, 10101);
    EXPECT_EQ(ToolSelect(0), 10101) << "id 0 only answers";
    EXPECT_EQ(ToolGetState()->currentTool, 10102);
}

// Each switch must both hide the new tool's button and show the one hidden before, so the first
// button is looked at before and after the second choice.
TEST_F(Switcher, TheCurrentToolsButtonIsHiddenAndTheOldOneComesBack) {
    ToolSelect(10101);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room_, 10101)));
    ToolSelect(10102);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(room_, 10101)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room_, 10102)));
    ToolSelect(10101);
    EXPECT_EQ(DlgFind(4202) != nullptr, true) << "choosing a tool again opens its panel again";
}

TEST_F(Switcher, ThePictureRidesDownThenLeftIntoTheStripsBox) {
    struct Case {
        int w, h, x, y;
    };
    // The strip's box is 59 x 99 with its top at 380, and the picture is centred in it: x = (59 -
    // w) / 2, y = 380 + (99 - h) / 2. For 40 x 30 that is 19 / 2 = 9 and 380 + 69 / 2 = 414; for
    // 70 x 120 it is -11 / 2 = -5 and 380 - 10 = 370.
    for (const Case& c : {Case{40, 30, 9, 414}, Case{59, 99, 0, 380}, Case{21, 33, 19, 413},
                          Case{70, 120, -5, 370}, Case{20, 20, 19, 419}}) {
        // Integer division truncates toward zero, also for pictures wider than the box.
        POINT p = ToolFlyTarget(c.w, c.h);
        EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.y) << c.w << "x" << c.h;
    }

    ToolSelect(10106); // stickers: panel 4207 is not in this room's module
    ASSERT_EQ(Rides().size(), 2u);
    RECT button;
    GetWindowRect(GetDlgItem(room_, 10106), &button);
    const int w = button.right - button.left, h = button.bottom - button.top;
    // The same centring, worked out in the room's coordinates and then moved to the screen,
    // because GetWindowRect reported the button in screen coordinates.
    POINT target{(59 - w) / 2, 380 + (99 - h) / 2};
    ClientToScreen(room_, &target);
    // The ride down uses a rectangle as wide as the button that reaches from its top to one pixel
    // past the landed picture. Positions in the script count from that rectangle's corner, so the
    // move is the plain difference of the two tops.
    EXPECT_EQ(Rides()[0].bitmap, 10106);
    EXPECT_EQ(Rides()[0].rect.left, button.left);
    EXPECT_EQ(Rides()[0].rect.top, button.top);
    EXPECT_EQ(Rides()[0].rect.right, button.right);
    EXPECT_EQ(Rides()[0].rect.bottom, target.y + h + 1);
    EXPECT_EQ(Rides()[0].script,
              "SETSPEED 38\rJUMP 0,0\rMOVE 0," + std::to_string(target.y - button.top) + "\r");
    // The ride left has its corner at the target. The picture therefore jumps out to where the
    // first ride left it, at button.left - target.x, and moves back to 0,0.
    EXPECT_EQ(Rides()[1].rect.left, target.x);
    EXPECT_EQ(Rides()[1].rect.top, target.y);
    EXPECT_EQ(Rides()[1].rect.right, button.right);
    EXPECT_EQ(Rides()[1].rect.bottom, target.y + h + 1);
    EXPECT_EQ(Rides()[1].script,
              "SETSPEED 38\rJUMP " + std::to_string(button.left - target.x) + ",0\rMOVE 0,0\r");
    // The dialog id is kept even though opening the panel failed, and the tool still gets its
    // handler.
    EXPECT_EQ(ToolGetState()->panelDialogId, 4207);
    EXPECT_EQ(ToolGetState()->panelWindow, nullptr) << "no such panel in this room's module";
    EXPECT_EQ(ToolGetState()->liveHandler, ToolTableFind(10106)->handler);
}

TEST_F(Switcher, EachRowSwitchesBrushSlotsAndTheStrokeFlagsAsTheTableSays) {
    // The slot flag says whether the brush slot service is called with the id; axis and follow are
    // compared with the live stroke flags, cursor and panel with the pending values.
    struct Case {
        int id, mode;
        bool slot;
        int axis, follow, cursor, panel;
    };
    // The painting mode can decide the panel: 10131 has 4233 in mode 2 and none in mode 1. The
    // unknown id 12345 ends with no slot, both flags 0, cursor 541 and no panel.
    const Case cases[] = {
        {10100, 1, true, 1, 1, 500, 4201},  {10101, 1, true, 1, 1, 500, 4202},
        {10103, 1, true, 1, 1, 530, 4204},  {10104, 1, true, 1, 0, 531, 4205},
        {10105, 1, true, 1, 1, 500, 4206},  {10106, 1, false, 0, 0, 541, 4207},
        {10107, 1, false, 0, 0, 538, 4208}, {10109, 1, false, 0, 0, 533, 4210},
        {10110, 1, false, 0, 0, 537, 4211}, {10111, 1, false, 0, 0, 541, 4212},
        {10124, 2, true, 1, 0, 531, 4225},  {10131, 2, false, 0, 0, 541, 4233},
        {10131, 1, false, 0, 0, 541, 0},    {10132, 2, false, 0, 0, 541, 4232},
        {12345, 1, false, 0, 0, 541, 0},
    };
    for (const Case& c : cases) {
        App().paintingMode = c.mode;
        // Emptied for each case, so a slot switched by the previous tool can't pass for this
        // one's.
        Slots().clear();
        ToolSelect(c.id);
        const ToolState& s = *ToolGetState();
        EXPECT_EQ(Slots(), c.slot ? std::vector<int>{c.id} : std::vector<int>{}) << c.id;
        EXPECT_EQ(s.liveAxisLock, c.axis) << c.id;
        EXPECT_EQ(s.liveFollowScroll, c.follow) << c.id;
        EXPECT_EQ(s.pending.cursorId, c.cursor) << c.id;
        EXPECT_EQ(s.pending.panelDialogId, c.panel) << c.id << " in mode " << c.mode;
    }
}
