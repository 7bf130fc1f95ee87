// Timers: window timers and thread timers with procedures, made as WM_TIMER when nothing else
// waits and they are due; one pending per timer.
#include <vector>

#include "queue.h"
#include "win/errors.h"
#include "win/time.h"

namespace winlayer::wm {
namespace {

constexpr UINT kMinimumInterval = 10;
// The longest interval whose due tick still reads as lying ahead in the signed comparison of
// isDue; one more would make a new timer due at once.
constexpr UINT kMaximumInterval = 0x7FFFFFFF;

// A timer is identified by window and id together; a null window marks a thread timer. due is a
// tick that may wrap past zero.
struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    DWORD due;
};

// Allocated once and never freed, so the list stays usable while static objects are torn down at
// exit.
std::vector<Timer>& timers() {
    static auto* t = new std::vector<Timer>;
    return *t;
}

// The signed difference survives the wrap of the tick count: with due 5 and now 0xFFFFFFFB it is
// -10, so the timer still waits.
bool isDue(const Timer& t, DWORD now) {
    return static_cast<int32_t>(now - t.due) >= 0;
}

// Ids run from 0x7FF0 to 0xFFFF and then start over, skipping those that a live thread timer
// holds. Window timers do not matter here, as their ids belong to their window.
UINT_PTR newThreadTimerId() {
    static UINT_PTR next = 0x7FF0;
    for (;;) {
        UINT_PTR id = next++;
        if (next > 0xFFFF) next = 0x7FF0;
        bool used = false;
        for (const Timer& t : timers()) used = used || (!t.window && t.id == id);
        if (!used) return id;
    }
}

} // namespace

bool TimerFetch(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    // Reading the cursor pumps the back end, whose scripted input may set or kill timers: it
    // comes before the list is searched.
    POINT pt{};
    GetCursorPos(&pt);
    DWORD now = ClockPeek();
    Timer* best = nullptr;
    for (Timer& t : timers()) {
        if (!isDue(t, now) || !FilterMatches(filter, t.window, first, last, WM_TIMER)) continue;
        // The longest overdue timer wins; on a tie the one earlier in the list stays.
        if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    msg = MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, pt};
    // Counting from now rather than from the old due tick merges missed periods: with interval 100
    // and due 1000, a fetch at 1350 gives one message and the next is due at 1450. Without remove
    // the timer stays due.
    if (remove) best->due = now + best->interval;
    return true;
}

// Leaves tick untouched and returns false when there are no timers.
bool NextTimerDue(DWORD& tick) {
    bool any = false;
    for (const Timer& t : timers()) {
        if (!any || static_cast<int32_t>(t.due - tick) < 0) tick = t.due;
        any = true;
    }
    return any;
}

bool TimerProcIsLive(HWND window, UINT_PTR id, TIMERPROC proc) {
    for (const Timer& t : timers())
        if (t.window == window && t.id == id && t.proc == proc) return true;
    return false;
}

void KillWindowTimers(HWND window) {
    std::erase_if(timers(), [window](const Timer& t) { return t.window == window; });
}

} // namespace winlayer::wm

using namespace winlayer;
using namespace winlayer::wm;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    EnsureStarted();
    if (window && !Find(window)) return 0;
    UINT interval = milliseconds < kMinimumInterval   ? kMinimumInterval
                    : milliseconds > kMaximumInterval ? kMaximumInterval
                                                      : milliseconds;
    DWORD due = ClockPeek() + interval;
    for (Timer& t : timers()) {
        if (t.window != window || t.id != id) continue;
        t.interval = interval;
        t.proc = proc;
        t.due = due;
        // A window timer with id 0 reports 1, because 0 means failure; the list keeps the id 0.
        return window ? (id ? id : 1) : id;
    }
    // A thread timer that matched no live one gets a fresh id, and the caller's id is dropped.
    if (!window) id = newThreadTimerId();
    timers().push_back(Timer{window, id, interval, proc, due});
    Wake();
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& list = timers();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->window == window && it->id == id) {
            list.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

namespace winlayer::wm {
size_t TimerCount() {
    return timers().size();
}
} // namespace winlayer::wm
