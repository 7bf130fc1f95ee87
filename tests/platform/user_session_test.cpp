// Events from outside the program: the close button, the end of the session (SIGTERM), a change
// of the screen, and the count of live objects that tests use to find leaks.
#include <csignal>

#include "message_log.h"
#include "win/live_objects.h"

using namespace usertest;

namespace {

class Session : public UserTest {};

// Dispatches until the queue is empty. No characters are needed here, so there is no
// TranslateMessage.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// The answer that the WM_QUERYENDSESSION handler gives; the handler captures nothing and reads it
// from here.
bool refuse = false;

} // namespace

TEST_F(Session, TheCloseButtonClosesTheProgramsWindowNotItsDialog) {
    HWND main = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // Owned by main and made active on purpose: a close request that simply went to the active
    // window would land here.
    HWND dialog = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, main);
    SetActiveWindow(dialog);
    Log().clear();
    winlayer::HeadlessRequestClose();
    Pump();
    EXPECT_EQ(Messages({WM_CLOSE}, main), (std::vector<UINT>{WM_CLOSE}));
    EXPECT_TRUE(Messages({WM_CLOSE}, dialog).empty());
}

TEST_F(Session, SigtermAsksEveryWindowThenTellsTheOutcome) {
    HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, 30, 0, 20, 20);
    SetHandler([](HWND, UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (m != WM_QUERYENDSESSION) return 0;
        handled = true;
        return refuse ? 0 : 1;
    });
    // First all windows agree, then all refuse.
    for (bool no : {false, true}) {
        SCOPED_TRACE(no);
        refuse = no;
        Log().clear();
        // std::raise has run the signal handler by the time it returns; Pump then delivers
        // whatever is still waiting for the windows.
        std::raise(SIGTERM);
        Pump();
        // A refusal by one window does not keep the other from being asked, and both hear the
        // outcome either way: wParam is 1 if the session ends and 0 if it was refused.
        for (HWND w : {a, b}) {
            EXPECT_EQ(Messages({WM_QUERYENDSESSION, WM_ENDSESSION}, w),
                      (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
            // Stops the test before the index below could reach into an empty list.
            ASSERT_FALSE(Entries(WM_ENDSESSION, w).empty());
            EXPECT_EQ(Entries(WM_ENDSESSION, w)[0].wParam, no ? 0u : 1u);
        }
    }
}

TEST_F(Session, AScreenChangeReachesTheTopLevelWindows) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, 3);
    Pump();
    Log().clear();
    // Width and height differ, so swapped values in lParam would be noticed.
    winlayer::ScreenRecreate(801, 601, 8);
    Pump();
    auto changes = Entries(WM_DISPLAYCHANGE, top);
    ASSERT_EQ(changes.size(), 1u);
    // wParam carries the bits per pixel, lParam the width in the low word and the height in the
    // high word.
    EXPECT_EQ(changes[0].wParam, 8u);
    EXPECT_EQ(changes[0].lParam, MAKELPARAM(801, 601));
    EXPECT_TRUE(Entries(WM_DISPLAYCHANGE, child).empty());
    Pump();
    EXPECT_EQ(Entries(WM_DISPLAYCHANGE, top).size(), 1u); // once per change
    // Leaves the screen at 640 by 480 with 24 bits instead of the odd size made for this test.
    winlayer::ScreenRecreate(640, 480, 24);
}

TEST_F(Session, LiveObjectsCountWhatIsMadeAndDestroyed) {
    // Asked for before the first count, so that a desktop window made on demand cannot show up as
    // a difference.
    GetDesktopWindow();
    winlayer::LiveObjects before = winlayer::LiveObjectCounts();
    HWND w = MakeWindow(WS_POPUP, 0, 0, 20, 20);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SetTimer(w, 5, 100, nullptr);
    winlayer::LiveObjects during = winlayer::LiveObjectCounts();
    // Only differences are compared, since other objects may be alive already.
    EXPECT_EQ(during.windows, before.windows + 1);
    EXPECT_EQ(during.gdiObjects, before.gdiObjects + 1);
    EXPECT_EQ(during.timers, before.timers + 1);
    DeleteObject(brush);
    DestroyWindow(w); // its timer goes with it
    winlayer::LiveObjects after = winlayer::LiveObjectCounts();
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.timers, before.timers);
}

TEST_F(Session, ClipboardFormatNamesGiveOneIdEach) {
    UINT a = RegisterClipboardFormat("QUILLMOOR_BRIVORA");
    // Registered formats have ids from 0xC000 up. Names are compared without regard to case, and
    // an empty name fails with 0.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("quillmoor_brivora"), a);
    EXPECT_NE(RegisterClipboardFormat("Another"), a);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

TEST_F(Session, TheRunTimeTimeFollowsTheManualClock) {
    // The manual clock counts milliseconds and CrtTime seconds, on top of 946684800. 5000 ms give
    // 5; after 2500 more the clock is at 7500, which gives 7, as the part of a second is dropped.
    winlayer::ClockUseManual(5000);
    EXPECT_EQ(winlayer::CrtTime(), 946684805u);
    winlayer::ClockAdvance(2500);
    EXPECT_EQ(winlayer::CrtTime(), 946684807u);
}
