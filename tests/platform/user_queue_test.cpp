// The queue: filters, priorities, posting from other threads, timers, nested loops, WM_CHAR.
#include <thread>

#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

class UserQueue : public UserTest {};

// Filled by recordTimer. A timer procedure gets no pointer of the caller's, so the ids are kept
// here, and a test must clear them first.
std::vector<UINT_PTR> fired;
// The tick at which nestedLoop stops; a test sets it before it sends WM_USER + 9.
DWORD nestedUntil = 0;

// Timers without a window are told apart by their ids alone, so the id is what is kept.
void CALLBACK recordTimer(HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER) fired.push_back(id);
}

// A handler that runs a modal loop of its own until a tick is reached.
LRESULT nestedLoop(HWND, UINT message, WPARAM, LPARAM, bool& handled) {
    if (message != WM_USER + 9) return 0;
    handled = true;
    MSG msg;
    // Each round empties the queue and then moves the clock by 5 ms. Nothing else in the loop
    // advances a manual clock, so without that step neither the timers nor the end would come.
    while (GetTickCount() < nestedUntil) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        ClockAdvance(5);
    }
    // Becomes the result of the SendMessage that started the loop.
    return 1;
}

// Notes each message before dispatching it. Characters that TranslateMessage posts land in the
// same queue, so this loop fetches them too.
std::vector<UINT> drainMessages() {
    std::vector<UINT> got;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back(msg.message);
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return got;
}

} // namespace

TEST_F(UserQueue, PeekFiltersByWindowOnlyAndByRange) {
    HWND main = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
    drainMessages();
    PostMessage(child, WM_LBUTTONDOWN, 0, 0);
    PostMessage(main, WM_LBUTTONUP, 0, 0);
    PostMessage(main, WM_USER, 0, 0);
    PostMessage(nullptr, WM_USER + 1, 0, 0);
    MSG msg;
    // A window filter matches that window, not its children.
    ASSERT_TRUE(PeekMessage(&msg, main, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE));
    // The child's WM_LBUTTONDOWN was posted earlier and is in the range, but the filter for main
    // passes over it.
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_FALSE(PeekMessage(&msg, main, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE));
    // PM_NOREMOVE leaves the press in the queue, so it turns up again in the last drain.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, child);
    // A window of -1 matches only messages posted to no window, so the WM_USER for main is passed
    // over.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1)); // thread messages only
    EXPECT_EQ(drainMessages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_USER}));
    DestroyWindow(main);
}

TEST_F(UserQueue, QuitComesAfterPostedMessagesAndGetMessageEnds) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    // The request to quit is kept apart from the posted messages: WM_USER comes out first although
    // it was posted later. GetMessage then returns 0 for WM_QUIT, with the exit code in wParam.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(w);
    // The handle is no longer valid, which GetMessage reports as -1. That is not zero, so a loop
    // that tests only for zero would go on.
    EXPECT_EQ(GetMessage(&msg, w, 0, 0), -1);
}

TEST_F(UserQueue, PostMessageFromAnotherThreadWakesGetMessage) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    // The other thread sleeps in real time, so the wait in GetMessage has to run on the real clock
    // as well.
    ClockUseReal();
    std::thread audio([w] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(w, 957, 1, 2);
    });
    MSG msg;
    // This is an EXPECT because an ASSERT would return before the join, and destroying a thread
    // that was not joined ends the program.
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    audio.join();
    EXPECT_EQ(msg.message, 957u);
    EXPECT_EQ(msg.hwnd, w);
    DestroyWindow(w);
}

TEST_F(UserQueue, TimersReplaceClampAndFireOnlyWhenDue) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    EXPECT_EQ(SetTimer(w, 1, 500, nullptr), 1u);
    EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 1u); // replaces the 500 ms timer
    EXPECT_EQ(SetTimer(w, 2, 0, nullptr), 2u);   // 0 ms: the 10 ms minimum
    Log().clear();
    MSG msg;
    // All three SetTimer calls succeeded, but no time has passed, so nothing is due yet.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ClockAdvance(10);
    std::vector<UINT> got = drainMessages();
    EXPECT_EQ(got, (std::vector<UINT>{WM_TIMER}));
    EXPECT_EQ(Entries(WM_TIMER)[0].wParam, 2u);
    // The clock now stands 105 ms after the start: timer 1 was due at 100, and timer 2 at 20, 30
    // and on to 100. The log was not cleared in between, so the ids begin with the message of the
    // first drain.
    ClockAdvance(95);
    drainMessages();
    std::vector<WPARAM> ids;
    for (const Logged& l : Entries(WM_TIMER)) ids.push_back(l.wParam);
    // Timer 2 was due nine times over but gives one message: one pending per timer.
    EXPECT_EQ(ids, (std::vector<WPARAM>{2, 2, 1}));
    EXPECT_TRUE(KillTimer(w, 2));
    EXPECT_FALSE(KillTimer(w, 2));
    // Timer 1 is the only one left. Ten of its periods pass and still give one message.
    ClockAdvance(1000);
    Log().clear();
    drainMessages();
    EXPECT_EQ(Entries(WM_TIMER).size(), 1u);
    DestroyWindow(w);
    ClockAdvance(1000);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)); // gone with it
}

TEST_F(UserQueue, ScriptedActionsMaySetAndKillTimersWhileATimerIsFetched) {
    // Static, so that the scripted lambdas can use the window without capturing it.
    static HWND w;
    w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    SetTimer(w, 1, 10, nullptr);
    ClockAdvance(10);
    // Every clock read moves the clock on, so the fetch's own pumps run these actions: many
    // new timers (the timer list grows) and the due timer killed.
    ClockSetAutoAdvance(1);
    DWORD now = ClockPeek();
    for (DWORD k = 2; k < 5; ++k)
        HeadlessAt(now + k, [k] {
            // The ids run from 2000, 3000 and 4000, 300 each, so no timer replaces another. Their
            // long period keeps them from coming due during the test, which leaves timer 1 as the
            // only match.
            for (UINT_PTR i = 0; i < 300; ++i) SetTimer(w, 1000 * k + i, 100000, nullptr);
        });
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    now = ClockPeek();
    SetTimer(w, 1, 10, nullptr);
    ClockAdvance(10);
    // Timer 1 is due about 10 ms after now, and the kill at 12 ms falls into the clock reads that
    // the fetch makes. The timers added at 13 to 15 ms change the list again after the kill.
    HeadlessAt(now + 12, [] { KillTimer(w, 1); });
    for (DWORD k = 13; k < 16; ++k)
        HeadlessAt(now + k, [k] { SetTimer(w, 5000 + k, 100000, nullptr); });
    while (PeekMessage(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE))
        EXPECT_NE(msg.wParam, 1u) << "a killed timer sends nothing";
    // Back to a clock that moves only when told to, before the clean-up.
    ClockSetAutoAdvance(0);
    DestroyWindow(w);
}

TEST_F(UserQueue, ThreadTimerProcedureRunsInsideANestedLoop) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    fired.clear();
    // Without a window the id passed in is not used: the second call with 100 makes a second timer
    // instead of replacing the first.
    UINT_PTR id = SetTimer(nullptr, 100, 20, recordTimer);
    ASSERT_NE(id, 0u);
    UINT_PTR other = SetTimer(nullptr, 100, 30, recordTimer);
    EXPECT_NE(other, id); // thread timers get new ids
    SetHandler(nestedLoop);
    nestedUntil = GetTickCount() + 65;
    // SendMessage runs the handler directly, so the whole loop is over when it returns. In 65 ms
    // the 20 ms timer fires at 20, 40 and 60, the 30 ms timer at 30 and 60; steps of 5 ms meet
    // each of these ticks.
    EXPECT_EQ(SendMessage(w, WM_USER + 9, 0, 0), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), id), 3);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), other), 2);
    // These timers belong to the thread, so destroying w would not remove them.
    KillTimer(nullptr, id);
    KillTimer(nullptr, other);
    DestroyWindow(w);
}

TEST_F(UserQueue, GetMessageWaitsForTimersOnTheManualClock) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    DWORD start = GetTickCount();
    SetTimer(w, 13, 500, nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(GetTickCount() - start, 500u); // the wait moved the clock to the timer
    DestroyWindow(w);
}

TEST_F(UserQueue, TranslateMessageMakesCharacters) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    // Key messages go to the window with the focus; without it the log would hold no characters
    // for w.
    ASSERT_EQ(GetFocus(), w);
    struct Case {
        std::vector<std::pair<UINT, bool>> keys; // key, down
        std::vector<WPARAM> chars;
    };
    // Shift and Caps Lock change the characters by state, and the Caps Lock row presses the key
    // again so that it ends switched off. Return, Tab, Backspace and Escape give control codes,
    // arrows and function keys give nothing, and Ctrl+C gives 3.
    const Case cases[] = {
        {{{'A', true}, {'A', false}}, {'a'}},
        {{{VK_SHIFT, true},
          {'A', true},
          {'A', false},
          {'2', true},
          {'2', false},
          {VK_SHIFT, false}},
         {'A', '@'}},
        {{{VK_CAPITAL, true},
          {VK_CAPITAL, false},
          {'Q', true},
          {'Q', false},
          {VK_CAPITAL, true},
          {VK_CAPITAL, false}},
         {'Q'}},
        {{{VK_RETURN, true}, {VK_TAB, true}, {VK_BACK, true}, {VK_ESCAPE, true}}, {13, 9, 8, 27}},
        {{{VK_OEM_1, true}, {VK_SPACE, true}, {VK_LEFT, true}, {VK_F5, true}}, {';', ' '}},
        {{{VK_CONTROL, true}, {'C', true}, {VK_CONTROL, false}}, {3}},
    };
    for (const Case& c : cases) {
        Log().clear();
        for (auto [key, down] : c.keys) (down ? HeadlessKeyDown : HeadlessKeyUp)(key);
        drainMessages();
        std::vector<WPARAM> chars;
        for (const Logged& l : Entries(WM_CHAR, w)) chars.push_back(l.wParam);
        EXPECT_EQ(chars, c.chars);
        // Some rows leave keys down. Each key pressed in the row is released here, so that a held
        // Control, for one, cannot change the characters of what follows.
        for (auto [key, down] : c.keys)
            if (down) HeadlessKeyUp(key);
        drainMessages();
    }
    Log().clear();
    HeadlessTypeText("Hi!\xE9");
    drainMessages();
    std::string typed;
    // The cast makes the byte 0xE9 compare equal to the one in the literal, whether char is signed
    // or not.
    for (const Logged& l : Entries(WM_CHAR, w)) typed += static_cast<char>(l.wParam);
    EXPECT_EQ(typed, "Hi!\xE9");
    DestroyWindow(w);
}

TEST_F(UserQueue, KeyMessagesCarryWindowsBits) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    drainMessages();
    Log().clear();
    HeadlessKeyDown(VK_LEFT);
    HeadlessKeyDown(VK_LEFT); // auto-repeat
    HeadlessKeyUp(VK_LEFT);
    HeadlessKeyDown(VK_MENU);
    HeadlessKeyDown('X');
    HeadlessKeyUp('X');
    HeadlessKeyUp(VK_MENU);
    MSG msg;
    std::vector<std::pair<UINT, LPARAM>> got;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back({msg.message, msg.lParam});
        // The key state follows the messages taken from the queue, not the keyboard: after the
        // first WM_KEYDOWN the key reads as down, although its release is already waiting.
        if (msg.message == WM_KEYDOWN && got.size() == 1) {
            EXPECT_EQ(GetKeyState(VK_LEFT) & 0x8000, 0x8000);
        }
    }
    // Three messages for the arrow and four for Alt and X. The loop does not call
    // TranslateMessage, so no character messages are mixed in.
    ASSERT_EQ(got.size(), 7u);
    // The low word is the repeat count, 1, then comes the scan code, 0x4B, and bit 24 marks an
    // extended key. The repeat adds bit 30, previously down, and the release adds bit 31 as well:
    // 0x01, 0x41, 0xC1.
    EXPECT_EQ(got[0], (std::pair<UINT, LPARAM>{WM_KEYDOWN, 0x014B0001}));
    EXPECT_EQ(got[1], (std::pair<UINT, LPARAM>{WM_KEYDOWN, 0x414B0001})); // previously down
    EXPECT_EQ(got[2], (std::pair<UINT, LPARAM>{WM_KEYUP, static_cast<LPARAM>(0xC14B0001u)}));
    EXPECT_EQ(got[3].first, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(got[4].first, static_cast<UINT>(WM_SYSKEYDOWN)); // with Alt held
    // Bit 29 tells that Alt is held. In the release of X it joins bits 30 and 31, which gives the
    // 0xE0 at the top.
    EXPECT_EQ(got[4].second & (1 << 29), 1 << 29);
    EXPECT_EQ(got[5], (std::pair<UINT, LPARAM>{WM_SYSKEYUP, static_cast<LPARAM>(0xE02D0001u)}));
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x8000, 0);
    DestroyWindow(w);
}

TEST_F(UserQueue, WaitMessageAndTheMessagePositionAndTime) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    drainMessages();
    HeadlessAt(GetTickCount() + 40, [] { HeadlessMouseMove(30, 40); });
    DWORD start = GetTickCount();
    EXPECT_TRUE(WaitMessage()); // the wait moves the manual clock to the scripted move
    EXPECT_EQ(GetTickCount() - start, 40u);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    // x is in the low word and y in the high word. Position and time are those of the message just
    // fetched, so both must be read after the peek.
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(30, 40)));
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), start + 40);
    // The mouse move was the only input, and the peek has removed it.
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT) & QS_INPUT, 0u);
    HeadlessKeyDown('K');
    // The high word tells what is in the queue now; the low word tells what has come since the
    // last look.
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_KEY)), QS_KEY);
    EXPECT_TRUE(GetInputState());
    HeadlessKeyUp('K');
    DestroyWindow(w);
}
