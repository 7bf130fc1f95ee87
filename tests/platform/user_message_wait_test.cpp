// MsgWaitForMultipleObjects on the manual clock: it sleeps to the nearest of its timeout, a due
// timer and a scripted event, and no further.
#include "message_log.h"

using namespace usertest;

namespace {

class MessageWait : public UserTest {};

} // namespace

TEST_F(MessageWait, WakesAtTheNearestDeadlineOrTimesOut) {
    struct Row {
        const char* name;
        int timerMs;  // a window timer (0: none)
        int scriptMs; // a scripted post (0: none)
        bool posted;  // a message already waiting
        DWORD timeout;
        DWORD result;
        DWORD slept;
    };
    // The earliest event decides: a timer at 30 beats a timeout of 100, and a timer at 300 loses
    // to it. The row with INFINITE can end only through its scripted post.
    const Row rows[] = {
        {"nothing: the timeout", 0, 0, false, 100, WAIT_TIMEOUT, 100},
        {"a timer before the timeout", 30, 0, false, 100, WAIT_OBJECT_0, 30},
        {"a timer after the timeout", 300, 0, false, 100, WAIT_TIMEOUT, 100},
        {"a scripted post", 0, 40, false, INFINITE, WAIT_OBJECT_0, 40},
        {"a message already there", 30, 0, true, 100, WAIT_OBJECT_0, 0},
        {"no time at all", 0, 0, false, 0, WAIT_TIMEOUT, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        // Taken once the queue is empty, so nothing left over from making the window can end the
        // wait early.
        DWORD start = winlayer::ClockPeek();
        if (row.timerMs) SetTimer(w, 1, static_cast<UINT>(row.timerMs), nullptr);
        if (row.scriptMs)
            winlayer::HeadlessAt(start + static_cast<DWORD>(row.scriptMs),
                                 [w] { PostMessage(w, WM_USER, 0, 0); });
        // Waiting before the call begins, so the wait returns without sleeping although a timer is
        // set too.
        if (row.posted) PostMessage(w, WM_USER, 0, 0);
        // With no handles to wait for, WAIT_OBJECT_0 means that a message is there.
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, row.timeout, QS_ALLINPUT),
                  row.result);
        EXPECT_EQ(winlayer::ClockPeek() - start, row.slept);
        // The window's timer dies with it, so the one set for 300 ms cannot wake a later row.
        DestroyWindow(w);
    }
    // One handle is announced but the array is null, so the call fails instead of waiting.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
}

TEST_F(MessageWait, TheWakeMaskChoosesWhatEndsTheWait) {
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    PostMessage(w, WM_USER, 0, 0);
    DWORD start = winlayer::ClockPeek();
    // The posted message does not match the mask, so the full 50 ms pass. Waiting removes nothing
    // from the queue, and the same message ends the next wait.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER), WAIT_TIMEOUT);
    EXPECT_EQ(winlayer::ClockPeek() - start, 50u);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE), WAIT_OBJECT_0);
    DestroyWindow(w);
}
