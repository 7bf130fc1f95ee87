// Input of the picture windows: injected mouse and keys become exact sequences of tool events,
// with snapping, the axis lock, capture, the marquee stopped while the button is down.
#include "document/picture_input.h"

#include "core/picture_cursor.h"
#include "picture_window_fixture.h"
#include "toolkit/tool_hooks.h"

namespace {

using R = RecordedToolEvent;

// Each test starts with a 480 x 360 gradient page in an open window and an empty event record, so
// the expected sequences hold nothing but the test's own input.
class PictureInput : public PictureWindowTest {
protected:
    HWND window = nullptr;
    void SetUp() override {
        PictureWindowTest::SetUp();
        window = Open(Gradient());
        ASSERT_TRUE(window);
        // Start from a known last point outside any drag.
        PaintingRoomStandIn::Move(300, 300);
        winlayer::HeadlessDispatchAll();
        // Opening the window and moving to the start point may leave events behind, so they are
        // dropped before the test begins.
        RecordingCanvas::Events().clear();
    }
    // The mouse part of the record: 1 is the hit test before a press, 2 the end of a stroke, and
    // 512 to 515 are the Windows messages for move, press, release and double click. Other events,
    // such as cursor requests, are filtered out.
    std::vector<R> Mouse() { return RecordingCanvas::Only({1, 2, 512, 513, 514, 515}); }
    R Ev(int x, int y, int event) { return R{window, PackPoint(x, y), event}; }
};

// A press gives two events at the same point, the hit test 1 and then 513. The release repeats the
// last point of the drag, and by then the capture is gone and the marquee runs again.
TEST_F(PictureInput, ADragReachesTheToolAsHitTestPressMovesAndRelease) {
    std::vector<bool> stoppedDuringMoves;
    // The flag is sampled inside the handler because it is set only while the button is down;
    // reading it after the drag would show just the final state.
    RecordingCanvas::OnEvent() = [&](const R& e) {
        if (e.event == 512)
            stoppedDuringMoves.push_back(PicWndCurrentDoc()->flags & kDocMarqueeStopped);
    };
    PaintingRoomStandIn::Drag({{20, 20}, {25, 22}, {40, 30}, {41, 31}});
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(20, 20, 1), Ev(20, 20, 513), Ev(25, 22, 512),
                                       Ev(40, 30, 512), Ev(41, 31, 512), Ev(41, 31, 514)}));
    EXPECT_EQ(stoppedDuringMoves, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(PicWndCurrentDoc()->flags & kDocMarqueeStopped, 0) << "the release runs it again";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(PicWndCaptured(), 0);
    EXPECT_EQ(GetFocus(), window);
}

// With Accept() false the tool answers the hit test with a refusal, so event 1 is the only trace
// of the whole press, move and release.
TEST_F(PictureInput, ARefusedPressSendsNoPressAndCapturesNothing) {
    RecordingCanvas::Accept() = false;
    PaintingRoomStandIn::Down(50, 50);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(GetCapture(), nullptr);
    PaintingRoomStandIn::Move(60, 60);
    PaintingRoomStandIn::Up(60, 60);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(50, 50, 1)})) << "no stroke: no moves, no release";
}

// A captured mouse reports points left of or above the window as negative. Both halves of the
// packed point have to be read as signed 16-bit values; read as unsigned, -4 would reach the tool
// as 65532.
TEST_F(PictureInput, CapturedMovesOutsideTheWindowKeepTheirSign) {
    PaintingRoomStandIn::Drag({{5, 5}, {-4, 3}, {2, -6}, {3, 3}});
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(5, 5, 1), Ev(5, 5, 513), Ev(-4, 3, 512), Ev(2, -6, 512),
                                       Ev(3, 3, 512), Ev(3, 3, 514)}));
}

// The page is 600 pixels wide and the view shows 480, columns 0 to 479, so a move to x = 485
// during a stroke leaves the view and scrolls it by one line of 10 pixels.
TEST_F(PictureInput, AStrokeLeavingAWiderPictureScrollsItAndTheCursorFollows) {
    window = Open(Gradient(600, 360));
    PictureView* view = PicWndViewOf(window);
    // Scrolling along with a stroke depends on this flag of the live tool, so it is set before the
    // press.
    ToolGetState()->liveFollowScroll = 1;
    RecordingCanvas::Events().clear();
    PaintingRoomStandIn::Move(470, 100);
    winlayer::HeadlessDispatchAll();
    PaintingRoomStandIn::Down(470, 100);
    winlayer::HeadlessDispatchAll();
    PaintingRoomStandIn::Move(485, 100);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(view->pictureRect.left, 10) << "one line toward the point";
    EXPECT_EQ(PicWndCurrentDoc()->flags & kDocMarqueeStopped, kDocMarqueeStopped)
        << "the scroll's end leaves the marquee stopped for the stroke";
    // The pointer is compared in screen coordinates: the client's origin plus the window point
    // (485, 100) of the last move.
    const POINT pointer = winlayer::HeadlessPointer();
    EXPECT_EQ(pointer.x, PaintingRoomStandIn::kClientX + 485);
    EXPECT_EQ(pointer.y, PaintingRoomStandIn::kClientY + 100);
    PaintingRoomStandIn::Up(485, 100);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(470, 100, 1), Ev(470, 100, 513), Ev(485, 100, 512),
                                       Ev(485, 100, 514)}));
}

// On a grid of 10 the points snap to the nearest crossing: (21, 21), (22, 23) and (24, 24) all
// become (20, 20), so the two moves after the press are dropped. (26, 21) gives (30, 20) and (27,
// 28) gives (30, 30), which the release repeats.
TEST_F(PictureInput, SnappedPointsThatDoNotChangeSendNoMove) {
    GridSet(1, 0, 0, 10, 10);
    PaintingRoomStandIn::Drag({{21, 21}, {22, 23}, {24, 24}, {26, 21}, {27, 28}});
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(20, 20, 1), Ev(20, 20, 513), Ev(30, 20, 512),
                                       Ev(30, 30, 512), Ev(30, 30, 514)}));
}

// The first move settles the axis. From (100, 100) to (102, 101) the horizontal distance 2 beats
// the vertical 1, so y stays 100 for the rest of the drag, even at (150, 170) where the vertical
// distance is larger.
TEST_F(PictureInput, CtrlDragLocksAnAxisOnlyForToolsThatAskForIt) {
    winlayer::HeadlessKeyDown(VK_CONTROL);
    winlayer::HeadlessDispatchAll();
    ToolGetState()->liveAxisLock = 1;
    PaintingRoomStandIn::Drag({{100, 100}, {102, 101}, {150, 170}, {160, 180}});
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(100, 100, 1), Ev(100, 100, 513), Ev(102, 100, 512),
                                       Ev(150, 100, 512), Ev(160, 100, 512), Ev(160, 100, 514)}));
    RecordingCanvas::Events().clear();
    // With the flag off and Ctrl still held, the same kind of drag passes through unchanged.
    ToolGetState()->liveAxisLock = 0;
    PaintingRoomStandIn::Drag({{200, 200}, {202, 201}, {250, 270}});
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(200, 200, 1), Ev(200, 200, 513), Ev(202, 201, 512),
                                       Ev(250, 270, 512), Ev(250, 270, 514)}));
    winlayer::HeadlessKeyUp(VK_CONTROL);
    winlayer::HeadlessDispatchAll();
}

// Each case puts the tool state in place directly instead of pressing the mouse, then sends one
// key. Events 256 and 257 are key down and key up with the key as the point. Enter ends a stroke
// with value 0; Escape is passed on as a key first and then ends it with value 1. The text tools
// get Enter as an ordinary key, and which tool counts as text depends on the painting mode too.
TEST_F(PictureInput, KeysDuringAndOutsideAStroke) {
    struct Case {
        const char* name;
        bool stroke;
        int32_t tool;
        int mode;
        UINT key;
        std::vector<R> events; // window filled in below
    } cases[] = {
        {"Enter ends the stroke", true, 10100, 1, VK_RETURN, {{nullptr, 0, 2}}},
        {"Enter is a key of the text tool",
         true,
         10110,
         1,
         VK_RETURN,
         {{nullptr, 13, 256}, {nullptr, 13, 257}}},
        {"text tool of the other side",
         true,
         10130,
         2,
         VK_RETURN,
         {{nullptr, 13, 256}, {nullptr, 13, 257}}},
        {"Escape cancels", true, 10100, 1, VK_ESCAPE, {{nullptr, 27, 256}, {nullptr, 1, 2}}},
        {"every key during a stroke",
         true,
         10100,
         1,
         'A',
         {{nullptr, 'A', 256}, {nullptr, 'A', 257}}},
        {"Escape without a stroke", false, 10100, 1, VK_ESCAPE, {}},
        {"a letter without a stroke", false, 10100, 1, 'A', {}},
        {"Delete without a stroke", false, 10100, 1, VK_DELETE, {{nullptr, VK_DELETE, 256}}},
        {"Backspace without a stroke", false, 10100, 1, VK_BACK, {{nullptr, VK_BACK, 256}}},
    };
    // Outside a stroke only Delete and Backspace get through, and only as key down; the other keys
    // tried there reach the tool not at all.
    for (Case& c : cases) {
        RecordingCanvas::Events().clear();
        ToolGetState()->strokeActive = c.stroke;
        ToolGetState()->currentTool = c.tool;
        App().paintingMode = c.mode;
        SetFocus(window);
        winlayer::HeadlessKeyPress(c.key);
        winlayer::HeadlessDispatchAll();
        for (R& e : c.events) e.window = window;
        EXPECT_EQ(RecordingCanvas::Only({2, 256, 257}), c.events) << c.name;
    }
    // The last cases end without a stroke, but the state is cleared explicitly so that teardown
    // does not depend on the order of the table.
    ToolGetState()->strokeActive = 0;
    App().paintingMode = 0;
}

// Events 275 and 258 are WM_TIMER and WM_CHAR. The same messages are sent before and after
// strokeActive is set; the first pair must leave no record. The timer id or the character travels
// in the place of the point.
TEST_F(PictureInput, TimersFocusAndCharactersReachOnlyAStroke) {
    SendMessage(window, WM_TIMER, 7, 0);
    SendMessage(window, WM_CHAR, 'x', 0);
    EXPECT_TRUE(RecordingCanvas::Only({275, 258}).empty());
    ToolGetState()->strokeActive = 1;
    SendMessage(window, WM_TIMER, 7, 0);
    SendMessage(window, WM_TIMER, 9, 0);
    SendMessage(window, WM_CHAR, 'x', 0);
    EXPECT_EQ(RecordingCanvas::Only({275, 258}),
              (std::vector<R>{{window, 7, 275}, {window, 9, 275}, {window, 'x', 258}}))
        << "the timer's id tells two timers apart";
    ToolGetState()->strokeActive = 0;
}

// WM_MOUSEACTIVATE arrives while the program is inactive and marks the coming click as the one
// that activated it. That press and its release are swallowed, so bringing the program forward
// leaves no paint on the picture.
TEST_F(PictureInput, TheClickThatActivatedTheProgramDoesNotPaint) {
    App().active = 0;
    SendMessage(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(room.main()),
                MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    App().active = 1;
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(30, 30));
    SendMessage(window, WM_LBUTTONUP, 0, PackPoint(30, 30));
    EXPECT_TRUE(Mouse().empty());
    // A move over the window before the click lets it paint.
    App().active = 0;
    SendMessage(window, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    App().active = 1;
    // This move clears the mark, so the press that follows is a normal one with hit test, press
    // and release.
    SendMessage(window, WM_MOUSEMOVE, 0, PackPoint(31, 31));
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(31, 31));
    SendMessage(window, WM_LBUTTONUP, 0, PackPoint(31, 31));
    EXPECT_EQ(Mouse(), (std::vector<R>{Ev(31, 31, 1), Ev(31, 31, 513), Ev(31, 31, 514)}));
}

// No stroke is active here. The double click 515 carries its packed point, while the cursor
// request 32 (WM_SETCURSOR) carries its whole lParam, hit code and message, in the place of the
// point.
TEST_F(PictureInput, DoubleClicksAndCursorEventsAlwaysReachTheTool) {
    SendMessage(window, WM_LBUTTONDBLCLK, MK_LBUTTON, PackPoint(8, 9));
    SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(RecordingCanvas::Only({515, 32}),
              (std::vector<R>{Ev(8, 9, 515), {window, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 32}}));
}

} // namespace

namespace {

// One call of the outline hook; the defaulted comparison lets whole sequences be compared as
// vectors.
struct OutlineCall {
    int32_t x, y, show;
    bool operator==(const OutlineCall&) const = default;
};

// The calls are kept in a static because the hook is a lambda without captures and cannot reach a
// local of the test.
std::vector<OutlineCall>& OutlineCalls() {
    static std::vector<OutlineCall> calls;
    return calls;
}

// While the brush cursor shows and no stroke runs, each move takes the outline off and puts it
// on at the new point inside the view; other cursors leave it alone.
TEST_F(PictureInput, TheBrushOutlineFollowsMovesOutsideAStroke) {
    ToolHooks& hooks = ToolGetHooks();
    // The hooks and the brush cursor are shared by the program, so both are copied here and put
    // back at the end.
    const ToolHooks saved = hooks;
    const HCURSOR savedCursor = App().brushCursor;
    hooks.brushOutlineUpdate = [](HWND, int32_t x, int32_t y, int32_t show, const InclusiveRect*) {
        OutlineCalls().push_back(OutlineCall{x, y, show});
        return 1;
    };
    OutlineCalls().clear();
    // The outline is drawn only while the picture cursor equals the brush cursor, so the cursor
    // just set is also entered as the brush cursor.
    UiSetPictureCursor(500);
    App().brushCursor = UiPictureCursor();
    SendMessage(window, WM_MOUSEMOVE, 0, PackPoint(40, 50));
    SendMessage(window, WM_MOUSEMOVE, 0, PackPoint(41, 50));
    SendMessage(window, WM_MOUSEMOVE, 0, PackPoint(-5, 50));
    // Three moves give five calls: each first takes the outline off with {0, 0, 0}, and the first
    // two put it on at their point. The third, at x = -5, lies outside the view and only takes it
    // off.
    EXPECT_EQ(OutlineCalls(), (std::vector<OutlineCall>{
                                  {0, 0, 0}, {40, 50, 1}, {0, 0, 0}, {41, 50, 1}, {0, 0, 0}}));
    OutlineCalls().clear();
    UiSetPictureCursor(501);
    SendMessage(window, WM_MOUSEMOVE, 0, PackPoint(42, 50));
    EXPECT_TRUE(OutlineCalls().empty());
    hooks = saved;
    App().brushCursor = savedCursor;
    UiSetPictureCursor(500);
}

} // namespace
