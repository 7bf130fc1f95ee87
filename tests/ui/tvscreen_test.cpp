/*
 * Plays videos in a "tvscreen" control and checks the MCI messages it sends, its visibility and
 * the end notice its parent gets. Except in the last test, a fake device records the messages and
 * ends or fails a play on demand. Notices travel through the message queue, so a test calls Drain
 * after an end before it looks at the results. The last test removes the fake and plays a small
 * real file, with time moved by the manual clock.
 */
#include "ui/tvscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "fake_mci.h"
#include "program_module.h"
#include "test_support.h"
#include "ui/control_classes.h"
#include "video_fixture.h"
#include "win/headless.h"
#include "win/live_objects.h"
#include "win/win32.h"

namespace {

constexpr int kScreenId = 5070;

std::vector<std::pair<WPARAM, LPARAM>>& Commands() {
    static std::vector<std::pair<WPARAM, LPARAM>> commands;
    return commands;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        Commands().emplace_back(wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// PeekMessage returns at once on an empty queue, where GetMessage would wait for ever. The loop
// also delivers pending paint messages, which the pixel checks need.
void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

struct Tvscreen : ::testing::Test {
    HWND parent = nullptr, screen = nullptr;
    void SetUp() override {
        // Time starts at 1000 and moves when a test advances it, so frame positions do not depend
        // on the machine's speed.
        winlayer::ClockUseManual(1000);
        HINSTANCE program = UseProgramModule();
        App().instance = program;
        CtlRegisterClasses(program); // once a process; ctest runs each case alone
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = program;
        wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
        wc.lpszClassName = "TvParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "TvParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, program, nullptr);
        // Created without WS_VISIBLE, so a visible control proves that a play showed it.
        screen = CreateWindowEx(0, "tvscreen", "", WS_CHILD, 20, 30, 240, 180, parent,
                                reinterpret_cast<HMENU>(kScreenId), program, nullptr);
        ASSERT_TRUE(parent && screen);
        Commands().clear();
        fakemci::Install();
    }
    void TearDown() override {
        // Closed while the fake is still installed, so the close reaches the device that did the
        // opening.
        CtlTvscreenClose(screen);
        fakemci::Remove();
    }
    std::vector<UINT> Sent() { return fakemci::Messages(); }
    // An end is a WM_COMMAND with the control id in the low word, kTvscreenEnded in the high word
    // and the control's handle as lParam. The handle is compared with the current screen, so ask
    // before replacing a destroyed control.
    bool Ended() {
        for (auto& [w, l] : Commands())
            if (w == MAKEWPARAM(kScreenId, kTvscreenEnded) && l == reinterpret_cast<LPARAM>(screen))
                return true;
        return false;
    }
};

TEST_F(Tvscreen, PlayOpensTheFileInTheControlPlacesItAndShowsIt) {
    ASSERT_EQ(CtlTvscreenPlay(screen, "C:\\CD\\..\\Media\\BRIVORA2.AVI", 0), 1);
    EXPECT_EQ(Sent(), (std::vector<UINT>{MCI_OPEN, MCI_PUT, MCI_PLAY}));
    const auto& calls = fakemci::Fake().calls;
    EXPECT_EQ(calls[0].flags,
              DWORD_PTR(MCI_OPEN_ELEMENT | MCI_WAIT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT));
    // The path reaches the device as given, with its ".." unresolved.
    EXPECT_EQ(calls[0].element, "C:\\CD\\..\\Media\\BRIVORA2.AVI");
    EXPECT_EQ(calls[0].style, DWORD(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(calls[0].parent, screen);
    // 41 is the id the fake gave out on open; the placement has to use it.
    EXPECT_EQ(calls[1].device, 41u);
    EXPECT_EQ(calls[1].flags, DWORD_PTR(MCI_DGV_PUT_WINDOW | MCI_DGV_RECT | MCI_WAIT));
    EXPECT_EQ(calls[1].rect.left, 0);
    EXPECT_EQ(calls[1].rect.top, 0);
    // MCI takes these two fields as a width and a height, not as edges.
    EXPECT_EQ(calls[1].rect.right, 240) << "width";
    EXPECT_EQ(calls[1].rect.bottom, 180) << "height";
    // Without MCI_WAIT the play returns at once, and its end is reported to the callback window,
    // the control itself.
    EXPECT_EQ(calls[2].flags, DWORD_PTR(MCI_NOTIFY));
    EXPECT_EQ(calls[2].callback, screen);
    EXPECT_TRUE(IsWindowVisible(screen));
}

// Each case starts with A.AVI playing and an emptied call log, so the expected messages are those
// of its action alone. Only a successful end of the control's own device closes the video and
// tells the parent; an aborted play or a notice from device 7 changes nothing.
TEST_F(Tvscreen, StateTable) {
    struct Case {
        const char* what;
        void (*act)(HWND screen);
        std::vector<UINT> sent; // after the first play
        bool notified;          // the parent heard of an end
        bool visible;
        size_t open;
    } cases[] = {
        {"a second play closes the first silently",
         [](HWND s) { CtlTvscreenPlay(s, "B.AVI", 0); },
         {MCI_CLOSE, MCI_OPEN, MCI_PUT, MCI_PLAY},
         false,
         true,
         1},
        {"a close notifies nothing",
         [](HWND s) { CtlTvscreenClose(s); },
         {MCI_CLOSE},
         false,
         false,
         0},
        {"the end closes and notifies",
         [](HWND) { fakemci::EndPlay(); },
         {MCI_CLOSE},
         true,
         false,
         0},
        {"an end of another device is ignored",
         [](HWND s) { PostMessage(s, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 7); },
         {},
         false,
         true,
         1},
        {"other results are ignored",
         [](HWND) { fakemci::EndPlay(MCI_NOTIFY_ABORTED); },
         {},
         false,
         true,
         1},
        {"destroying the control closes",
         [](HWND s) { DestroyWindow(s); },
         {MCI_CLOSE},
         false,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new install gives every case a fake without calls or open devices from the one before.
        fakemci::Install();
        Commands().clear();
        ASSERT_EQ(CtlTvscreenPlay(screen, "A.AVI", 0), 1);
        fakemci::Fake().calls.clear();
        c.act(screen);
        Drain();
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Ended(), c.notified);
        EXPECT_EQ(IsWindowVisible(screen) != FALSE, c.visible);
        EXPECT_EQ(fakemci::Fake().open.size(), c.open);
        // The destroying case leaves a dead handle, so a new control is made for the cases that
        // follow and for TearDown.
        if (!IsWindow(screen))
            screen = CreateWindowEx(0, "tvscreen", "", WS_CHILD, 20, 30, 240, 180, parent,
                                    reinterpret_cast<HMENU>(kScreenId), App().instance, nullptr);
        // Needed after the cases that leave a video playing.
        CtlTvscreenClose(screen);
    }
}

// The end is reported as usual, but device 41 stays open and the control visible until the close.
TEST_F(Tvscreen, KeepOpenFlagNotifiesAndKeepsTheDeviceUntilTheNextRequest) {
    ASSERT_EQ(CtlTvscreenPlay(screen, "A.AVI", kTvscreenKeepOpen | 1), 1);
    fakemci::EndPlay();
    Drain();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(fakemci::Fake().open, std::vector<MCIDEVICEID>{41});
    EXPECT_TRUE(IsWindowVisible(screen)) << "the last frame stays on the screen";
    CtlTvscreenClose(screen);
    EXPECT_TRUE(fakemci::Fake().open.empty());
    EXPECT_FALSE(IsWindowVisible(screen));
}

TEST_F(Tvscreen, FailuresLeaveTheControlHiddenAndNothingOpen) {
    // The entry is a bare file name, while the play below passes a full path.
    fakemci::Fake().missing = {"GONE.AVI"};
    EXPECT_EQ(CtlTvscreenPlay(screen, "C:\\GONE.AVI", 0), 0);
    // A failed open leaves no device, so no close follows. In the next part the open succeeds and
    // the play fails, and there the device has to be closed again.
    EXPECT_EQ(Sent(), std::vector<UINT>{MCI_OPEN});
    EXPECT_FALSE(IsWindowVisible(screen));

    fakemci::Install();
    fakemci::Fake().playError = MCIERR_UNSUPPORTED_FUNCTION;
    EXPECT_EQ(CtlTvscreenPlay(screen, "A.AVI", 0), 0);
    EXPECT_EQ(Sent(), (std::vector<UINT>{MCI_OPEN, MCI_PUT, MCI_PLAY, MCI_CLOSE}));
    EXPECT_FALSE(IsWindowVisible(screen));
    EXPECT_TRUE(fakemci::Fake().open.empty());

    // A failed placement still plays.
    fakemci::Install();
    fakemci::Fake().putError = MCIERR_UNSUPPORTED_FUNCTION;
    EXPECT_EQ(CtlTvscreenPlay(screen, "A.AVI", 0), 1);
    EXPECT_TRUE(IsWindowVisible(screen));
}

// The real device on a tiny video: the frames fill the control, and its end reaches the parent.
TEST_F(Tvscreen, PlaysARealVideoToItsEnd) {
    fakemci::Remove();
    std::string file = testsupport::MakeTempFolder("tv") + "/clip.avi";
    // Four frames at 10 per second last 400 ms, and 24 x 18 is a tenth of the control's size each
    // way.
    ASSERT_TRUE(videofix::MakeVideo(file, {.width = 24, .height = 18, .fps = 10, .frames = 4}));
    Drain();
    ASSERT_EQ(CtlTvscreenPlay(screen, winlayer::WinPathFromHost(file).c_str(), 0), 1);
    Drain();
    EXPECT_EQ(winlayer::HeadlessPixel(20, 30), videofix::FrameColour(0));
    // The control starts at (20, 30) and measures 240 x 180, so (259, 209) is its last pixel.
    EXPECT_EQ(winlayer::HeadlessPixel(259, 209), videofix::FrameColour(0)) << "scaled to fill";
    // At 250 ms frame 2 is showing, which covers 200 to 299 ms. The next 150 ms reach 400 ms, the
    // end.
    winlayer::ClockAdvance(250);
    Drain();
    EXPECT_EQ(winlayer::HeadlessPixel(100, 100), videofix::FrameColour(2));
    EXPECT_FALSE(Ended());
    winlayer::ClockAdvance(150);
    Drain();
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(IsWindowVisible(screen));
    EXPECT_EQ(winlayer::HeadlessPixel(100, 100), 0x00FF00u) << "the parent shows again";

    // A room that closes while its video plays takes the video with it.
    Commands().clear();
    ASSERT_EQ(CtlTvscreenPlay(screen, winlayer::WinPathFromHost(file).c_str(), 0), 1);
    size_t windows = winlayer::LiveObjectCounts().windows;
    DestroyWindow(parent);
    EXPECT_EQ(winlayer::LiveObjectCounts().windows, windows - 3) << "parent, control, video";
    // Well past the 400 ms of the video: a play that had survived its window would have reported
    // its end by now.
    winlayer::ClockAdvance(1000);
    Drain();
    EXPECT_FALSE(Ended());
}

} // namespace
