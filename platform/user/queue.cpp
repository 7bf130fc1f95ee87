// The UI thread's message queue: posted messages, retrieval in Windows' order (posted, input,
// quit, paint, timers), sending and dispatching, and waiting.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "instance_link.h"
#include "internal/backend.h"
#include "internal/mci.h"
#include "queue.h"
#include "win/errors.h"
#include "win/time.h"

namespace winlayer::wm {
namespace {

// Merges several sources of messages into one queue for the UI thread, while other threads may
// post to it. PeekMessage and GetMessage pump the back end and call fetch, which tries the sources
// in order; when nothing matches, GetMessage sleeps in waitForWork and looks again.
// DispatchMessage then passes the message to a timer callback or to the window's procedure. The
// lock guards the posted messages and the quit state, whereas lastTime and lastPos belong to the
// retrieving thread, and posting threads read the atomic postPos instead.
struct Posted {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<MSG> messages;
    bool quit = false;
    int quitCode = 0;
};

Posted& posted() {
    // Never deleted, so a post made while static objects are destroyed at exit still finds a
    // working lock and queue.
    static Posted* p = new Posted;
    return *p;
}

// Work that announces itself by no event (a back end that polls) is looked at this often.
constexpr DWORD kLongestWait = 50;

DWORD lastTime = 0;
POINT lastPos{0, 0};
// The cursor position posts from other threads stamp on their messages.
std::atomic<uint32_t> postPos{0};

// Runs for peeked messages as well as removed ones. The position is packed into two 16-bit halves
// so that it fits one atomic; PostMessage widens them through SHORT, which brings -5 back as -5.
void retrieved(const MSG& msg) {
    lastTime = msg.time;
    lastPos = msg.pt;
    postPos.store(
        static_cast<uint32_t>(MAKELONG(static_cast<WORD>(msg.pt.x), static_cast<WORD>(msg.pt.y))));
}

bool postedFetch(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    Posted& p = posted();
    std::lock_guard<std::mutex> g(p.lock);
    for (auto it = p.messages.begin(); it != p.messages.end(); ++it) {
        // Messages that do not match stay where they are, so a filtered read leaves the order of
        // the rest unchanged.
        if (!FilterMatches(filter, it->hwnd, first, last, it->message)) continue;
        msg = *it;
        if (remove) p.messages.erase(it);
        return true;
    }
    return false;
}

// Takes no filter: WM_QUIT is delivered whatever window or range was asked for. It is made from a
// flag, so several PostQuitMessage calls before retrieval give one message with the last exit
// code.
bool quitFetch(MSG& msg, bool remove) {
    Posted& p = posted();
    std::lock_guard<std::mutex> g(p.lock);
    if (!p.quit) return false;
    msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(p.quitCode), 0, ClockPeek(), lastPos};
    if (remove) p.quit = false;
    return true;
}

bool inRange(UINT first, UINT last, UINT message) {
    // 0 and 0 together mean no limit.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// What reaches the queue from outside the back end's events: screen changes, other copies.
void pollLayerEvents() {
    CheckDisplayChange();
    InstanceLinkServe();
}

bool fetch(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    // Comes first because it can send messages and so run window procedures, which may change what
    // the sources below hold.
    pollLayerEvents();
    if (postedFetch(msg, filter, first, last, remove)) return true;
    if (InputFetch(msg, filter, first, last, remove)) return true;
    if (quitFetch(msg, remove)) return true;
    // Filter -1 accepts only messages without a window, which a paint message never is. The remove
    // flag plays no part here: WM_PAINT is made anew as long as NextToPaint names a window.
    if (inRange(first, last, WM_PAINT) && filter != reinterpret_cast<HWND>(-1)) {
        if (Window* w = NextToPaint(filter)) {
            msg = MSG{w->handle, WM_PAINT, 0, 0, ClockPeek(), lastPos};
            return true;
        }
    }
    return TimerFetch(msg, filter, first, last, remove);
}

// Blocks until something may have arrived: input, a post from another thread, a timer or a
// scripted event, or until limit milliseconds have passed. With the manual clock the wait moves
// the clock to the next timer, script event or the limit, as an idle system would sleep until
// then.
void waitForWork(DWORD limit = INFINITE) {
    DWORD due = 0;
    bool haveDue = NextTimerDue(due);
    const Backend* backend = BackendActive();
    DWORD now = ClockPeek();
    // Ticks are compared by the sign of their 32-bit difference, which stays right when the
    // counter wraps. With now 1000, limit 200 and a timer due at 1500, 1200 - 1500 is negative, so
    // the limit becomes the deadline; video due at 1150 would then replace it.
    if (limit != INFINITE && (!haveDue || static_cast<int32_t>(now + limit - due) < 0)) {
        due = now + limit;
        haveDue = true;
    }
    DWORD video = 0;
    if (MciNextDue(video) && (!haveDue || static_cast<int32_t>(video - due) < 0)) {
        due = video;
        haveDue = true;
    }
    DWORD script = 0;
    if (backend && backend->nextScriptTick && backend->nextScriptTick(script)) {
        if (!haveDue || static_cast<int32_t>(script - due) < 0) due = script;
        haveDue = true;
    }
    if (ClockIsManual() && haveDue) {
        // A deadline already passed leaves the clock alone, so manual time never runs backwards.
        if (static_cast<int32_t>(due - now) > 0) ClockAdvance(due - now);
        BackendPump();
        return;
    }
    // Input and posts from other threads end the wait early; without a deadline the thread
    // still looks around now and then.
    DWORD ms = kLongestWait;
    if (haveDue && !ClockIsManual()) {
        int32_t left = static_cast<int32_t>(due - now);
        // A deadline 150 ms away still waits only 50 ms; the callers loop and work out the rest
        // afresh.
        ms = left <= 0 ? 0 : std::min<DWORD>(static_cast<DWORD>(left), kLongestWait);
    }
    if (ms) {
        if (backend && backend->wait) {
            backend->wait(ms);
        } else {
            Posted& p = posted();
            std::unique_lock<std::mutex> g(p.lock);
            // Tested under the lock that PostMessage holds while adding, so a post made just
            // before the wait is not slept through. An early wake-up does no harm, since the
            // callers look again.
            if (p.messages.empty() && !p.quit) p.wake.wait_for(g, std::chrono::milliseconds(ms));
        }
    }
    BackendPump();
}

} // namespace

bool FilterMatches(HWND filter, HWND window, UINT first, UINT last, UINT message) {
    // The value -1 selects messages posted to no window, null selects every window, and another
    // handle must be equal to the message's own.
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (window) return false;
    } else if (filter && filter != window) {
        return false;
    }
    return inRange(first, last, message);
}

// Calls the procedure directly on the current thread, past the queue. The window must not be null;
// SendTo and SendMessage check that first.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(w->proc, w->handle, message, wParam, lParam);
}

LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindQuiet(window);
    return w ? Send(w, message, wParam, lParam) : 0;
}

// Leaves the quit flag and the messages of other windows in place.
void RemoveWindowMessages(HWND window) {
    Posted& p = posted();
    std::lock_guard<std::mutex> g(p.lock);
    std::erase_if(p.messages, [window](const MSG& m) { return m.hwnd == window; });
}

void Wake() {
    posted().wake.notify_all();
}

} // namespace winlayer::wm

namespace winlayer {

void QueueRemovePosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    wm::Posted& p = wm::posted();
    std::lock_guard<std::mutex> g(p.lock);
    // Removes every message equal in all four values, duplicates included.
    std::erase_if(p.messages, [&](const MSG& m) {
        return m.hwnd == window && m.message == message && m.wParam == wParam && m.lParam == lParam;
    });
}

} // namespace winlayer

using namespace winlayer;
using namespace winlayer::wm;

BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
    EnsureStarted();
    if (!msg) return FALSE;
    if (window && window != reinterpret_cast<HWND>(-1) && !Find(window)) return FALSE;
    BackendPump();
    // Never waits, and returns TRUE for WM_QUIT too, unlike GetMessage.
    if (!fetch(*msg, window, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
    retrieved(*msg);
    return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
    EnsureStarted();
    if (!msg) return -1;
    for (;;) {
        // Checked on each round because procedures run while fetching or waiting may destroy the
        // window, and the loop could then wait for it without end.
        if (window && window != reinterpret_cast<HWND>(-1) && !Find(window)) return -1;
        BackendPump();
        if (fetch(*msg, window, first, last, true)) break;
        waitForWork();
    }
    retrieved(*msg);
    // 0 for WM_QUIT ends the usual message loop, but the -1 of an error is not zero, so callers
    // must test for it separately.
    return msg->message != WM_QUIT;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeout, DWORD wakeMask) {
    EnsureStarted();
    // The layer has no waitable kernel objects: only the queue can end the wait.
    if (count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    DWORD start = ClockPeek();
    for (;;) {
        if (LOWORD(GetQueueStatus(wakeMask))) return WAIT_OBJECT_0;
        // Unsigned subtraction stays right across a wrap of the tick counter. With timeout 100 and
        // 30 elapsed the next wait gets 70; timeout 0 looks once and returns.
        DWORD elapsed = ClockPeek() - start;
        if (timeout != INFINITE && elapsed >= timeout) return WAIT_TIMEOUT;
        waitForWork(timeout == INFINITE ? INFINITE : timeout - elapsed);
    }
}

BOOL WaitMessage() {
    EnsureStarted();
    MSG m;
    for (;;) {
        BackendPump();
        // Only looks, so the message is still there for the next retrieval.
        if (fetch(m, nullptr, 0, 0, false)) return TRUE;
        waitForWork();
    }
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    return w ? Send(w, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and makes a message without a target, which DispatchMessage drops.
    if (window && !HandleGet(HandleValue(window), HandleKind::Window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Posted& p = posted();
    {
        std::lock_guard<std::mutex> g(p.lock);
        uint32_t pos = postPos.load();
        POINT pt{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))};
        p.messages.push_back(MSG{window, message, wParam, lParam, ClockPeek(), pt});
    }
    // Notified after the lock is released, so the woken thread does not at once block on it.
    // BackendWake is needed too, as the UI thread may be waiting in the back end instead of on
    // this condition.
    p.wake.notify_all();
    BackendWake();
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
    // The thread id is ignored, as there is one queue.
    return PostMessage(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Posted& p = posted();
    {
        std::lock_guard<std::mutex> g(p.lock);
        // Kept as a flag and not queued, so matching posts and input still waiting are delivered
        // before WM_QUIT.
        p.quit = true;
        p.quitCode = exitCode;
    }
    p.wake.notify_all();
    BackendWake();
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if ((msg->message == WM_TIMER || msg->message == 0x0118 /* WM_SYSTIMER */) && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // The timer may have been killed after its message was retrieved, so the pointer in lParam
        // is called only if it still belongs to a live timer.
        if (!TimerProcIsLive(msg->hwnd, msg->wParam, proc)) return 0;
        proc(msg->hwnd, msg->message, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    Window* w = Find(msg->hwnd);
    return w ? Send(w, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(window, message, wParam, lParam);
}

BOOL InSendMessage() {
    return FALSE;
} // every send comes from this thread

LONG GetMessageTime() {
    return static_cast<LONG>(lastTime);
}

DWORD GetMessagePos() {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(lastPos.x), static_cast<WORD>(lastPos.y)));
}

DWORD GetQueueStatus(UINT flags) {
    EnsureStarted();
    BackendPump();
    pollLayerEvents();
    UINT have = 0;
    {
        Posted& p = posted();
        std::lock_guard<std::mutex> g(p.lock);
        // A pending quit counts as a posted message, so it also ends MsgWaitForMultipleObjects
        // when the mask asks for posts.
        if (!p.messages.empty() || p.quit) have |= QS_POSTMESSAGE;
    }
    if (InputPending()) have |= QS_INPUT;
    if (NextToPaint(nullptr)) have |= QS_PAINT;
    MSG m;
    if (TimerFetch(m, nullptr, 0, 0, false)) have |= QS_TIMER;
    have &= flags;
    // Both halves carry the same bits, since new and older messages are not told apart: a due
    // timer alone gives 0x00100010.
    return (have << 16) | have;
}

BOOL GetInputState() {
    EnsureStarted();
    BackendPump();
    return InputPending();
}
