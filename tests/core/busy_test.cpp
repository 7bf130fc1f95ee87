/*
 * Drives the busy-cursor code and judges it mainly by the cursor that GetCursor returns
 * afterwards. The fixture loads a module with cursors 500 to 520 as the program module, so a shown
 * handle can be turned back into an id. Two hooks record the saver frames and count the sound
 * pumps. Levels, hooks and the active flag are state of the whole process, so SetUp puts them back
 * and closes levels that an earlier test left open.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/busy.h"
#include "core/string_res.h"
#include "cursor_module.h"
#include "win/win32.h"

namespace {

// Frames in call order, repeats included, which lets a test tell a stepped saver from a changed
// cursor.
std::vector<int> g_saverFrames;
int g_pumps = 0;

int SaverStep(int frame) {
    g_saverFrames.push_back(frame);
    return frame;
}
void Pump() {
    ++g_pumps;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

struct Busy : ::testing::Test {
    static HMODULE cursors;
    HCURSOR arrow = nullptr;
    static void SetUpTestSuite() {
        std::vector<int> ids;
        for (int id = 500; id <= 520; ++id) ids.push_back(id);
        cursors = CursorModule(ids);
    }
    void SetUp() override {
        ASSERT_NE(cursors, nullptr);
        ResSetProgramModule(cursors);
        AppGetHooks().saverStep = SaverStep;
        AppGetHooks().soundPump = Pump;
        // The inactive-program tests leave this at 0, and progress then changes no cursor, so it
        // is set again for each test.
        App().active = 1;
        g_saverFrames.clear();
        g_pumps = 0;
        arrow = LoadCursor(nullptr, IDC_ARROW);
        SetCursor(arrow);
        while (BusyDepth()) BusyEnd();
    }
    // The program cursor id now shown (0 when it is none of 500..520).
    static int Shown() {
        // LoadCursor gives the same shared handle each time for one resource, so comparing handles
        // identifies the id.
        HCURSOR now = GetCursor();
        for (int id = 500; id <= 520; ++id)
            if (now == LoadCursor(cursors, MAKEINTRESOURCE(id))) return id;
        return 0;
    }
};
HMODULE Busy::cursors = nullptr;

} // namespace

TEST_F(Busy, OneLevelShowsTheClockFrames) {
    BusyBegin(1, 0);
    // A single level spreads done/total over 12 frames: 5 of 10 is frame 6, cursor 506. Frames 0
    // and 12 are the same clock position and both show 512.
    struct Step {
        int done, total, cursor;
    } steps[] = {{0, 10, 512}, {5, 10, 506}, {10, 10, 512}};
    for (const Step& s : steps) {
        EXPECT_EQ(BusyProgress(s.done, s.total, 0), 0);
        EXPECT_EQ(Shown(), s.cursor) << s.done;
    }
    EXPECT_EQ(g_saverFrames, (std::vector<int>{0, 6, 12}));
    BusyEnd();
    EXPECT_EQ(GetCursor(), arrow);
}

// An outer level of 2 steps gives each inner level half of the 12 frames. The first runs from 0 to
// 6 and the second from 6 to 12, so 6 is reported twice.
TEST_F(Busy, NestedStepsShareTheClock) {
    BusyBegin(2, 0);
    for (int step = 0; step < 2; ++step) {
        BusyBegin(1, 0);
        BusyProgress(0, 10, 0);
        BusyProgress(10, 10, 0);
        BusyEnd();
    }
    EXPECT_EQ(g_saverFrames, (std::vector<int>{0, 6, 6, 12}));
    BusyEnd();
}

TEST_F(Busy, TotalZeroAndRepeatedFrames) {
    BusyBegin(1, 0);
    // A total of 0 must not be divided by; it shows 512, the cursor of a clock at its start or
    // end.
    BusyProgress(3, 0, 0);
    EXPECT_EQ(Shown(), 512);
    int pumps = g_pumps;
    BusyProgress(5, 10, 0);
    BusyProgress(5, 10, 0); // the same frame: no reload, no pump
    EXPECT_EQ(g_pumps, pumps + 1);
    EXPECT_EQ(g_saverFrames.size(), 3u) << "the saver is stepped every time";
    BusyEnd();
    BusyProgress(3, 12, 0); // no level open: 12 x 3 / 12
    EXPECT_EQ(Shown(), 503);
}

// The level is still counted while the program is inactive, so BusyBegin and BusyEnd must stay
// paired; the cursor and the saver are left alone.
TEST_F(Busy, InactiveProgramKeepsItsCursor) {
    App().active = 0;
    BusyBegin(1, 0);
    EXPECT_EQ(BusyProgress(5, 10, 0), 0);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_TRUE(g_saverFrames.empty());
    BusyEnd();
    EXPECT_EQ(BusyDepth(), 0);
}

TEST_F(Busy, UnbalancedEndsAndDeepNesting) {
    BusyEnd(); // nothing open: ignored
    BusyEnd();
    EXPECT_EQ(BusyDepth(), 0);
    BusyBegin(1, 0);
    EXPECT_EQ(BusyDepth(), 1);
    BusyEnd();
    EXPECT_EQ(BusyDepth(), 0);

    for (int i = 0; i < 11; ++i) BusyBegin(1, 0);
    EXPECT_EQ(BusyDepth(), 11);
    BusyProgress(0, 10, 0);
    BusyProgress(5, 10, 0);
    // Ten ends for eleven begins leave one level, and the arrow comes back with the last end.
    for (int i = 0; i < 10; ++i) BusyEnd();
    EXPECT_EQ(BusyDepth(), 1);
    EXPECT_NE(GetCursor(), arrow) << "one level is still open";
    BusyEnd();
    EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(Busy, DisabledDoesNothing) {
    // BusyEnable returns the former setting. The closing call switches the code on again, which
    // SetUp does not do for later tests.
    EXPECT_EQ(BusyEnable(0), 1);
    BusyBegin(1, 0);
    EXPECT_EQ(BusyDepth(), 0);
    BusyProgress(5, 10, 0);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(BusyEnable(1), 0);
}

TEST_F(Busy, QueuedClicksAreDroppedAndAReleaseIsKept) {
    // A window class name can be registered once per process, so the static keeps a repeated run
    // of this test from failing here.
    static bool registered = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "BusyTestWindow";
        return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND main = CreateWindowEx(0, "BusyTestWindow", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    HWND child = CreateWindowEx(0, "BusyTestWindow", "", WS_CHILD, 0, 0, 10, 10, main,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
    BusyBegin(1, 0);
    PostMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    PostMessage(child, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    PostMessage(main, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    PostMessage(child, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    PostMessage(main, WM_USER, 0, 0);
    BusyEnd();
    std::vector<MSG> left;
    MSG msg;
    // Creating windows may queue other messages, so just WM_USER and the mouse button range are
    // collected.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_USER ||
            (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK))
            left.push_back(msg);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].message, static_cast<UINT>(WM_USER));
    // Of the two releases the later one, at (4, 4) on the child, survives. It now stands behind
    // WM_USER although it was posted ahead of it.
    EXPECT_EQ(left[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(left[1].hwnd, child);
    EXPECT_EQ(left[1].lParam, MAKELPARAM(4, 4));
    // Destroying the parent destroys the child too.
    DestroyWindow(main);
}

TEST_F(Busy, SetCursorRemembersAndRestores) {
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    BusySetCursor(IDC_CROSS); // another system cursor: shown, the arrow remembered
    EXPECT_EQ(GetCursor(), cross);
    BusySetCursor(nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    BusySetCursor(IDC_WAIT); // the wait name: remembered without a change
    EXPECT_EQ(GetCursor(), arrow);
    SetCursor(cross);
    BusySetCursor(nullptr);
    EXPECT_EQ(GetCursor(), arrow);

    App().active = 0; // an inactive program's cursor is left alone
    BusySetCursor(IDC_CROSS);
    EXPECT_EQ(GetCursor(), arrow);
    BusyAnimateCursor(513);
    EXPECT_EQ(GetCursor(), arrow);
}

// Calls come 50 ms apart. The fourth is at exactly 150 ms and still shows 513; the fifth, at 200
// ms, moves to 514. The count then restarts, so 515 appears at 400 ms.
TEST_F(Busy, AnimatedCursorChangesAfter150Ms) {
    winlayer::ClockUseManual(100000);
    std::vector<int> shown;
    for (int call = 0; call < 9; ++call) {
        BusyAnimateCursor(513);
        shown.push_back(Shown());
        winlayer::ClockAdvance(50);
    }
    EXPECT_EQ(shown, (std::vector<int>{513, 513, 513, 513, 514, 514, 514, 514, 515}));
    winlayer::ClockUseReal();
}

TEST_F(Busy, WaitCursorNests) {
    BusyPushWaitCursor();
    EXPECT_EQ(Shown(), 520);
    // The second push changes nothing visible, and its pop must not bring the arrow back while the
    // first is open.
    BusyPushWaitCursor();
    BusyPopWaitCursor();
    EXPECT_EQ(Shown(), 520);
    BusyPopWaitCursor();
    EXPECT_EQ(GetCursor(), arrow);
    BusyPopWaitCursor(); // unbalanced: ignored
    EXPECT_EQ(GetCursor(), arrow);
}
