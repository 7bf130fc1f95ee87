// The loop's idle decisions on the manual clock, and the dispatch chain's order.
#include "shell/message_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app_state.h"
#include "shell/main_window.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "startup_fixture.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// What the fake services saw, and what the two idle sources should answer. The service lambdas
// capture nothing, so they read and report through the one namespace-scope instance below.
struct Counts {
    int saverCalls = 0, toyTicks = 0, marqueeSteps = 0;
    bool toys = false, marquee = false;
    std::vector<DWORD> tickTimes;
};
Counts counts;

// Replaces the whole service table, so a hook left by an earlier test can't count here. Call it
// before setting toys or marquee, because the reset turns both off.
void Watch() {
    counts = Counts{};
    ShellServices& s = AppServices();
    s = ShellServices{};
    s.saverOnMessage = [](const MSG*, int) { ++counts.saverCalls; };
    s.toyPlayerIsRunning = [] { return counts.toys ? 1 : 0; };
    s.toyPlayerTick = [] {
        ++counts.toyTicks;
        counts.tickTimes.push_back(GetTickCount());
        // The result is the time of the next tick, not a delay: a tick at 1000 asks for the next
        // at 1050.
        return GetTickCount() + 50;
    };
    s.docNeedsMarquee = [] { return counts.marquee ? 1 : 0; };
    s.marqIdleTick = [](int) {
        ++counts.marqueeSteps;
        counts.tickTimes.push_back(GetTickCount());
    };
}

} // namespace

// Each row runs one AppGetMessage from 1000 to the message at 2000. Twenty toy ticks 50 ms apart
// fit from 1000 to 1950, and 48 marquee steps 21 ms apart from 1000 to 1987. In the active rows
// the saver's count is one higher than the idle looks, since it also sees the arriving message.
TEST(MessageLoop, IdleWorkFollowsTheClockAndTheLoopSleepsBetween) {
    struct Row {
        const char* name;
        int active;
        bool toys, marquee;
        int saverCalls, toyTicks, marqueeSteps;
    };
    // A message arrives 1000 ms after the start; until then the loop decides alone.
    const Row rows[] = {
        {"inactive: blocks", 0, true, true, 0, 0, 0},
        {"only the saver armed: one look, then asleep", 1, false, false, 2, 0, 0},
        {"toys running: a tick every 50 ms", 1, true, false, 21, 20, 0},
        {"a selection: a marquee step when more than 20 ms passed", 1, false, true, 49, 0, 48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Watch();
        counts.toys = row.toys;
        counts.marquee = row.marquee;
        App().active = row.active;
        // Set before the message is scheduled, so that 2000 lies 1000 ms ahead on the same clock.
        winlayer::ClockUseManual(1000);
        winlayer::HeadlessAt(2000, [] { PostMessage(nullptr, WM_USER, 0, 0); });
        MSG msg{};
        EXPECT_EQ(AppGetMessage(&msg), 1);
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
        EXPECT_EQ(winlayer::ClockPeek(), 2000u); // slept until the message, not past it
        EXPECT_EQ(counts.saverCalls, row.saverCalls);
        EXPECT_EQ(counts.toyTicks, row.toyTicks);
        EXPECT_EQ(counts.marqueeSteps, row.marqueeSteps);
        // The gap needs two recorded times; the ASSERT leaves the test rather than index past the
        // end of the vector.
        if (row.toyTicks || row.marqueeSteps) {
            ASSERT_GE(counts.tickTimes.size(), 2u);
            EXPECT_EQ(counts.tickTimes[1] - counts.tickTimes[0], row.toyTicks ? 50u : 21u);
        }
    }
    // App() and the services outlive the test, so both go back to idle for whatever runs next.
    App().active = 0;
    AppServices() = ShellServices{};
}

namespace {

std::vector<WPARAM> commands;
int hookCalls = 0;
bool paintingUp = false;

// Builds the main window, the accelerator tables and services that record what reaches them. SetUp
// leaves commands, hookCalls and paintingUp as the last test left them, so a test that checks one
// sets it first.
struct Dispatch : ::testing::Test {
    HWND main = nullptr;
    void SetUp() override {
        ASSERT_TRUE(startupfix::UseProgramScript());
        HINSTANCE instance = GetModuleHandle(nullptr);
        App().instance = instance;
        ASSERT_TRUE(AppRegisterClasses(instance));
        main = CreateWindowEx(0, "ROOT_MAIN", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(main);
        App().mainWindow = main;
        for (int i = 0; i < 3; ++i)
            AppGetResources().accelerators[i] =
                LoadAccelerators(instance, MAKEINTRESOURCE(101 + i));
        ShellServices& s = AppServices();
        s = ShellServices{};
        s.appCommand = [](HWND, WPARAM wParam, LPARAM) -> LRESULT {
            // WM_COMMAND from an accelerator carries 1 in the high word, so the low word alone is
            // the command's id.
            commands.push_back(LOWORD(wParam));
            return 1;
        };
        s.paintingUp = [] { return paintingUp ? 1 : 0; };
        // Counts each message that gets this far but claims only F5 going down; 0 lets the
        // dispatch go on.
        s.puzzlerKeyHook = [](MSG* msg) {
            ++hookCalls;
            return msg->message == WM_KEYDOWN && msg->wParam == VK_F5 ? 1 : 0;
        };
    }
    void TearDown() override {
        AppServices() = ShellServices{};
        App().paintingMode = 0;
    }
    // Hands the message straight to the dispatch without the queue. Its direct effects are done on
    // return, while messages posted meanwhile still wait in the queue.
    void Key(UINT key) {
        MSG msg{main, WM_KEYDOWN, key, 0, GetTickCount(), {0, 0}};
        AppDispatchMessage(&msg);
    }
};

} // namespace

TEST_F(Dispatch, AcceleratorTablesFollowTheModeAndThePaintingRoom) {
    struct Row {
        const char* name;
        int mode;
        bool up;
        UINT key;
        std::vector<WPARAM> expected;
    };
    // F4 shows both conditions of table 103: mode 2 with the painting room up gives 20505, but
    // mode 1, or mode 2 with the room down, gives nothing.
    const Row rows[] = {
        {"table 101 in a room", 0, false, VK_F2, {20501}},
        {"102 does nothing in rooms", 0, false, VK_F3, {}},
        {"102 in the painting room", 1, true, VK_F3, {20503}},
        {"103 not on the first side", 1, true, VK_F4, {}},
        {"103 on the second side", 2, true, VK_F4, {20505}},
        {"103 needs the painting room up", 2, false, VK_F4, {}},
        {"101 comes before 102", 2, true, VK_F2, {20501}},
        {"102 comes before 103", 2, true, VK_F3, {20503}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        commands.clear();
        App().paintingMode = row.mode;
        paintingUp = row.up;
        Key(row.key);
        EXPECT_EQ(commands, row.expected);
    }
}

TEST_F(Dispatch, HintsHideFirstThenTheHookThenTheDialogs) {
    // A pending hint goes with the first click, whatever consumes the click afterwards.
    HintShow(30003, 0);
    // Without a hint pending beforehand, the 0 after the click would prove nothing.
    ASSERT_EQ(HintGetState().pendingId, 30003u);
    MSG click{main, WM_LBUTTONDOWN, 0, 0, GetTickCount(), {0, 0}};
    AppDispatchMessage(&click);
    EXPECT_EQ(HintGetState().pendingId, 0u);

    // An accelerator's key never reaches the hook; the hook's key never reaches a dialog.
    hookCalls = 0;
    Key(VK_F2);
    EXPECT_EQ(hookCalls, 0);
    Key(VK_F5);
    EXPECT_EQ(hookCalls, 1);

    // A key for a registered dialog's control ends in the registry, not in dispatch.
    HWND dialog = CreateWindowEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, main,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(DlgRegister(16100, dialog));
    MSG tab{dialog, WM_KEYDOWN, VK_TAB, 0, GetTickCount(), {0, 0}};
    AppDispatchMessage(&tab);
    // The hook saw Tab and let it pass: its count goes from 1 to 2, so it runs before the registry
    // takes the key.
    EXPECT_EQ(hookCalls, 2);
    DlgDestroyAll();
}

TEST_F(Dispatch, WhatNothingConsumesIsTranslatedAndDispatched) {
    // A plain key becomes a character, which the main window hands to the visible sign-in room.
    static std::vector<WPARAM> chars;
    // The vector is static so that the captureless lambda can reach it; it therefore keeps its
    // contents if the test is repeated in one process.
    chars.clear();
    AppServices().signInDlgProc = [](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_CHAR) chars.push_back(wParam);
        return TRUE;
    };
    HWND signIn = CreateWindowEx(0, "#32770", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, main,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(DlgRegister(16001, signIn));
    // Messages left from creating the windows are drained first, so that what follows comes from
    // the key.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) AppDispatchMessage(&msg);
    // Translating the key posts WM_CHAR rather than sending it, so the queue has to be pumped
    // again. No Shift is held, so key 'A' arrives as 'a'.
    Key('A');
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) AppDispatchMessage(&msg);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a'}));
    ShowWindow(signIn, SW_HIDE);
    Key('B');
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) AppDispatchMessage(&msg);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a'})); // a hidden room gets nothing
    DlgDestroyAll();
}
