// Input: mouse routing, double clicks, capture, activation, cursor messages, key state, focus.
#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

class UserInput : public UserTest {
protected:
    // The application starts active, so a test about activation by a click must first switch it
    // off itself.
    void SetUp() override {
        UserTest::SetUp();
        HeadlessSetApplicationActive(true);
        HeadlessClearRecords();
    }
};

// Scripted input waits in the queue until this runs, so a test drains before it looks at the log.
// Draining after MakeWindow and then clearing the log keeps the messages of creation out of the
// checks.
void drain() {
    HeadlessDispatchAll();
}

// Left button messages only, in the order they arrived; moves, cursor messages and other buttons
// are left out.
std::vector<UINT> mouseMessages(HWND window) {
    return Messages({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, window);
}

// The same value is returned for every message, but handled is set only for WM_MOUSEACTIVATE, so
// the others keep their normal treatment.
LRESULT activateAndEat(HWND, UINT message, WPARAM, LPARAM, bool& handled) {
    handled = message == WM_MOUSEACTIVATE;
    return MA_ACTIVATEANDEAT;
}

} // namespace

TEST_F(UserInput, DoubleClicksNeedTheClassStyleTimeAndDistance) {
    // Each row clicks twice: pause is the time between the clicks in milliseconds, dx how far the
    // second is moved to the right.
    struct Case {
        const char* className;
        DWORD pause;
        int dx;
        std::vector<UINT> expected;
    };
    const std::vector<UINT> dbl{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    const std::vector<UINT> two{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    // The rows sit on both sides of each limit: 500 ms still pairs and 501 does not, 2 pixels pair
    // and 3 do not. The last row repeats the first with a class that gets no double clicks.
    const Case cases[] = {
        {"LogDblWindow", 100, 0, dbl}, {"LogDblWindow", 500, 2, dbl}, {"LogDblWindow", 501, 0, two},
        {"LogDblWindow", 100, 3, two}, {"LogWindow", 100, 0, two},
    };
    for (const Case& c : cases) {
        HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, c.className);
        drain();
        Log().clear();
        HeadlessClick(50, 50);
        drain();
        ClockAdvance(c.pause);
        HeadlessClick(50 + c.dx, 50);
        drain();
        EXPECT_EQ(mouseMessages(w), c.expected) << c.className << " " << c.pause << " " << c.dx;
        DestroyWindow(w);
        // More than the 500 ms limit, so the first click of the next row, at the same point,
        // cannot pair with the last click of this one.
        ClockAdvance(1000);
    }
    // A third click after a double click starts again.
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, "LogDblWindow");
    drain();
    Log().clear();
    for (int i = 0; i < 3; ++i) HeadlessClick(10, 10);
    drain();
    EXPECT_EQ(mouseMessages(w), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                   WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    DestroyWindow(w);
}

TEST_F(UserInput, CaptureGetsMovesOutsideWithNegativeCoordinates) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, top, 1);
    drain();
    // Pressed and drained before the capture and the clearing of the log: the button is then held
    // during the move, which is why its wParam carries MK_LBUTTON.
    HeadlessMouseDown(110, 120);
    drain();
    SetCapture(child);
    Log().clear();
    HeadlessMouseMove(40, 20);
    HeadlessMouseUp(400, 20); // off the window, clamped to the screen's edge only
    drain();
    auto moves = Entries(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].window, child);
    // Relative to the child at 100,100: 40 - 100 = -60 and 20 - 100 = -80. GET_X_LPARAM keeps the
    // sign, where a plain LOWORD would read -60 as 65476.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -60);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -80);
    EXPECT_EQ(moves[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    auto ups = Entries(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].window, child);
    // 400 - 100 = 300, although the top window itself ends at 300 on the screen.
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 300);
    EXPECT_TRUE(Entries(WM_SETCURSOR).empty()) << "no WM_SETCURSOR while the capture is held";
    // Releasing the button does not end a capture taken with SetCapture; it lasts until
    // ReleaseCapture, which then sends WM_CAPTURECHANGED.
    EXPECT_EQ(GetCapture(), child);
    ReleaseCapture();
    EXPECT_EQ(Entries(WM_CAPTURECHANGED, child).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(top);
}

TEST_F(UserInput, ClickOnAnInactiveApplicationSendsMouseActivateFirst) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1);
    drain();
    Log().clear();
    HeadlessSetApplicationActive(false);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // No drain comes before this check: the deactivation is sent directly, not queued.
    ASSERT_EQ(Entries(WM_ACTIVATEAPP, top).size(), 1u);
    EXPECT_EQ(Entries(WM_ACTIVATEAPP, top)[0].wParam, static_cast<WPARAM>(FALSE));
    Log().clear();
    HeadlessClick(20, 20);
    drain();
    // Only the child's messages are listed, so WM_ACTIVATEAPP, though asked for, is missing here
    // and is checked on the top window below. The first WM_SETCURSOR belongs to the press and the
    // second to the release.
    EXPECT_EQ(
        Messages({WM_MOUSEACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN},
                 child),
        (std::vector<UINT>{WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR}));
    auto activate = Entries(WM_MOUSEACTIVATE, child);
    // wParam names the top-level window to be activated, not the child that was clicked; lParam
    // holds the hit-test code in its low word and the mouse message in its high word.
    EXPECT_EQ(activate[0].wParam, reinterpret_cast<WPARAM>(top));
    EXPECT_EQ(activate[0].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(Entries(WM_MOUSEACTIVATE, top).size(), 1u) << "DefWindowProc asks the parent";
    EXPECT_EQ(Entries(WM_ACTIVATEAPP, top).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), top);
    Log().clear();
    HeadlessClick(20, 20); // the application is active now
    drain();
    EXPECT_TRUE(Entries(WM_MOUSEACTIVATE).empty());

    HeadlessSetApplicationActive(false);
    // Installed once the application is inactive again, since only then does a click ask
    // WM_MOUSEACTIVATE.
    SetHandler(activateAndEat);
    Log().clear();
    HeadlessClick(20, 20);
    drain();
    EXPECT_TRUE(Entries(WM_LBUTTONDOWN).empty()) << "MA_ACTIVATEANDEAT discards the click";
    // Only the press is eaten: the release still arrives, and the window is activated all the
    // same.
    EXPECT_EQ(Entries(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), top);
    DestroyWindow(top);
}

TEST_F(UserInput, SetCursorAsksTheParentThenSetsTheClassCursor) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1, "LogDblWindow");
    drain();
    // A plain number made into a handle; the test only compares it and draws nothing with it.
    auto cursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x400800));
    // Sets the cursor of the class, which the default handling falls back on once the parent has
    // declined to choose one.
    SetClassLong(child, GCL_HCURSOR, 0x400800);
    Log().clear();
    HeadlessMouseMove(20, 20);
    drain();
    auto atChild = Entries(WM_SETCURSOR, child);
    auto atTop = Entries(WM_SETCURSOR, top);
    ASSERT_EQ(atChild.size(), 1u);
    ASSERT_EQ(atTop.size(), 1u);
    EXPECT_EQ(atChild[0].wParam, reinterpret_cast<WPARAM>(child));
    // The parent is asked with the same wParam, which names the window under the pointer and not
    // the receiver.
    EXPECT_EQ(atTop[0].wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(atChild[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), cursor);
    bool visible = false;
    EXPECT_EQ(HeadlessShownCursor(&visible), cursor);
    EXPECT_TRUE(visible);
    // ShowCursor keeps a count, and the cursor shows while it is 0 or more. Three hides bring it
    // from 0 to -3; the shows below give -2, -1 and 0, and only the last makes it visible again.
    for (int i = 0; i < 3; ++i) ShowCursor(FALSE);
    EXPECT_EQ(ShowCursor(TRUE), -2);
    HeadlessShownCursor(&visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    HeadlessShownCursor(&visible);
    EXPECT_TRUE(visible);
    DestroyWindow(top);
}

TEST_F(UserInput, DisabledWindowsGetNoInput) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 50, 50, top, 1);
    // A disabled top-level window lying over the lower right of top. Unlike the disabled child it
    // has no parent to take the click, and the click does not fall through to the window beneath.
    HWND stage = MakeWindow(WS_POPUP | WS_VISIBLE | WS_DISABLED, 200, 200, 50, 50, nullptr, 0,
                            "LogWindow", WS_EX_TOPMOST);
    drain();
    Log().clear();
    HeadlessClick(20, 20);
    HeadlessClick(210, 210);
    drain();
    EXPECT_TRUE(mouseMessages(child).empty());
    // One pair only: the click at 20,20 passed from the disabled child to its parent, while the
    // one at 210,210 did not reach top.
    EXPECT_EQ(mouseMessages(top), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(mouseMessages(stage).empty());
    auto cursor = Entries(WM_SETCURSOR, stage);
    ASSERT_FALSE(cursor.empty());
    // HTERROR is negative, so the word must be cast back to SHORT; unsigned it would never match.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(cursor[0].lParam)), HTERROR);
    // Two clicks but one beep: the press on the disabled child found an enabled parent and made no
    // sound.
    EXPECT_EQ(HeadlessBeeps().size(), 1u) << "a press on a disabled window beeps";
    HeadlessMouseMove(600, 400); // over the desktop: its arrow
    drain();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    DestroyWindow(stage);
    DestroyWindow(top);
}

TEST_F(UserInput, SpinLoopOnAsyncKeyStateEndsOnScriptedInput) {
    // Lets time pass while the loops poll. On a clock that stood still the scripted press at 50 ms
    // would never come due.
    ClockSetAutoAdvance(1);
    DWORD start = GetTickCount();
    HeadlessAt(start + 50, [] { HeadlessMouseDown(5, 5); });
    HeadlessAt(start + 80, [] { HeadlessMouseUp(5, 5); });
    // Counts through both loops. The limits of 10000 and 20000 turn input that never comes into a
    // failed check instead of a hang.
    int spins = 0;
    while (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) && spins < 10000) ++spins;
    EXPECT_GE(GetTickCount() - start, 50u);
    EXPECT_LT(spins, 10000);
    while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && spins < 20000) ++spins;
    EXPECT_GE(GetTickCount() - start, 80u);
    ClockSetAutoAdvance(0);
    // Bit 0: pressed since the last call.
    HeadlessKeyDown(VK_SPACE);
    HeadlessKeyUp(VK_SPACE);
    // The key is already up, so the high bit is clear and only bit 0 is left. Reading clears it,
    // so the next call gives 0.
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    HeadlessKeyDown(VK_SHIFT);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    // The press is still queued: GetAsyncKeyState sees it at once, GetKeyState only after its
    // message has been taken out.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << "GetKeyState waits for the message";
    HeadlessKeyUp(VK_SHIFT);
}

TEST_F(UserInput, PeekRemovesQueuedClicksOfOneWindowAndLeavesTheRest) {
    HWND main = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, "LogDblWindow");
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 50, 50, 20, 20, main, 1);
    drain();
    HeadlessClick(10, 10);
    HeadlessClick(10, 10); // a double click
    // The last argument picks the right button, as the WM_RBUTTONDOWN expected below shows.
    HeadlessClick(20, 20, 1);
    HeadlessClick(55, 55); // on the child
    HeadlessKeyPress('A');
    // The busy cursor's sweep: every button message of the main window, the last kept aside.
    MSG msg;
    std::vector<UINT> removed;
    while (PeekMessage(&msg, main, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE))
        removed.push_back(msg.message);
    // The range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK takes in the presses, releases and double
    // clicks of the left, right and middle buttons. The window filter leaves the child's click
    // queued, and the key lies outside the range.
    EXPECT_EQ(removed, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                          WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
    Log().clear();
    // What PeekMessage removed was never dispatched, so this delivers only what the sweep left
    // behind.
    drain();
    EXPECT_TRUE(
        Messages({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP},
                 main)
            .empty());
    EXPECT_EQ(mouseMessages(child), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(Entries(WM_KEYDOWN).size(), 1u);
    DestroyWindow(main);
}

TEST_F(UserInput, SetCursorPosMovesThePointerAndSendsAMove) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    drain();
    Log().clear();
    SetCursorPos(150, 160);
    // The position changes at once, before the drain; only the WM_MOUSEMOVE waits in the queue.
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 160);
    EXPECT_EQ(HeadlessPointer().x, 150);
    drain();
    auto moves = Entries(WM_MOUSEMOVE, w);
    ASSERT_EQ(moves.size(), 1u);
    // Client coordinates: 150 - 100 = 50 and 160 - 100 = 60.
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(50, 60));
    // Where the pointer already is, nothing moves and no message follows.
    SetCursorPos(150, 160);
    drain();
    EXPECT_EQ(Entries(WM_MOUSEMOVE, w).size(), 1u);
    // The right edge is exclusive, so the pointer at 150 is pulled in to 119 as soon as the clip
    // is set.
    RECT clip{0, 0, 120, 120};
    ClipCursor(&clip);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 119);
    // The clip holds for the whole screen and not just this window, so it is lifted before the
    // test ends.
    ClipCursor(nullptr);
    DestroyWindow(w);
}

TEST_F(UserInput, FocusMessagesAndKeysGoToTheFocus) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND field = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1);
    drain();
    Log().clear();
    // Returns the window that had the focus before, here the top window, which got it on being
    // activated.
    EXPECT_EQ(SetFocus(field), top);
    auto kill = Entries(WM_KILLFOCUS, top);
    auto set = Entries(WM_SETFOCUS, field);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // Each message names the other window: the loser is told who gains the focus, the gainer who
    // lost it.
    EXPECT_EQ(kill[0].wParam, reinterpret_cast<WPARAM>(field));
    EXPECT_EQ(set[0].wParam, reinterpret_cast<WPARAM>(top));
    HeadlessKeyPress(VK_RETURN);
    drain();
    // WM_CHAR comes from translating the key down, and so falls between the press and the release.
    EXPECT_EQ(Messages({WM_KEYDOWN, WM_CHAR, WM_KEYUP}, field),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The point is outside the field, which covers 0 to 9 only, so it is the focus and not the
    // position that picks the receiver.
    HeadlessMouseWheel(50, 60, -120); // the wheel goes to the focus, then up to its parent
    drain();
    auto wheel = Entries(WM_MOUSEWHEEL, field);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -120);
    EXPECT_EQ(wheel[0].lParam, MAKELPARAM(50, 60)); // screen coordinates
    EXPECT_EQ(Entries(WM_MOUSEWHEEL, top).size(), 1u);
    DestroyWindow(field);
    EXPECT_EQ(GetFocus(), top) << "the focus goes back to the parent";
    DestroyWindow(top);
}
