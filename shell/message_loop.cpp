/*
 * Fetches and dispatches messages, and fits timed work into the gaps. While toys, the marquee or
 * the saver need attention and the program is active, AppGetMessage polls the queue, runs one idle
 * step and sleeps until the next deadline or message; otherwise it blocks in GetMessage.
 * AppDispatchMessage then offers each message to the accelerators, the key hook and the dialogs
 * before normal dispatch.
 */
#include "shell/message_loop.h"

#include <algorithm>

#include "core/app_state.h"
#include "shell/main_window.h"
#include "shell/saver.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

constexpr DWORD kMarqueeStep = 20;

struct IdleState {
    DWORD lastMarquee = 0;
    DWORD nextToyTick = 0;
};

IdleState& Idle() {
    static IdleState state;
    return state;
}

bool MarqueePending() {
    ShellServices& s = AppServices();
    return s.docNeedsMarquee && s.docNeedsMarquee();
}

bool ToysRunning() {
    ShellServices& s = AppServices();
    return s.toyPlayerIsRunning && s.toyPlayerIsRunning();
}

bool HidesHint(UINT message) {
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN: return true;
    default: return false;
    }
}

bool Translate(HACCEL table, MSG* msg) {
    return table && TranslateAccelerator(App().mainWindow, table, msg);
}

// Milliseconds from now to tick; 0 when it has come.
DWORD Until(DWORD tick, DWORD now) {
    // The signed difference stays right when the tick count wraps: tick 5 seen from 0xFFFFFFFB
    // gives 10, not a huge wait.
    int32_t left = static_cast<int32_t>(tick - now);
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

} // namespace

int AppIdleWorkPending() {
    return App().active && (MarqueePending() || ToysRunning() || SaverIsEnabled());
}

void AppIdleStep() {
    IdleState& state = Idle();
    DWORD now = GetTickCount();
    // Running toys take the whole step, so the marquee stands still meanwhile. The toy tick
    // returns the time at which it next wants to be called.
    if (ToysRunning()) {
        ShellServices& s = AppServices();
        if (Until(state.nextToyTick, now) == 0 && s.toyPlayerTick)
            state.nextToyTick = s.toyPlayerTick();
        return;
    }
    // More than 20 ms must have passed, which is why AppIdleTimeout adds 1: after a step at 1000
    // the next is due at 1021.
    if (MarqueePending() && now - state.lastMarquee > kMarqueeStep) {
        state.lastMarquee = now;
        if (AppServices().marqIdleTick) AppServices().marqIdleTick(0);
    }
}

DWORD AppIdleTimeout() {
    IdleState& state = Idle();
    ShellServices& s = AppServices();
    DWORD now = GetTickCount();
    DWORD wait = INFINITE;
    if (ToysRunning())
        wait = Until(state.nextToyTick, now);
    else if (MarqueePending())
        wait = Until(state.lastMarquee + kMarqueeStep + 1, now);
    if (SaverIsEnabled()) {
        const SaverState& saver = SaverGetState();
        DWORD frame = 0;
        if (saver.stage && s.saverFrameDue && s.saverFrameDue(&frame))
            wait = std::min(wait, Until(frame, now));
        // The idle expiry counts only while it is ahead: once passed, the saver's bookkeeping
        // has had its look at it. The saver starts once more than the idle time has gone, so
        // the loop wakes one millisecond after it.
        if (!saver.stage && saver.idleTime && saver.lastActivity != 0xFFFFFFFFu) {
            // With the last activity at 1000 and an idle time of 60000, the wake-up falls at
            // 61001.
            DWORD expiry = Until(saver.lastActivity + saver.idleTime + 1, now);
            if (expiry) wait = std::min(wait, expiry);
        }
    }
    return wait;
}

int AppGetMessage(MSG* msg) {
    ShellServices& s = AppServices();
    while (AppIdleWorkPending()) {
        BOOL got = PeekMessage(msg, nullptr, 0, 0, PM_REMOVE);
        // The saver hears of every poll, with a null message when the queue was empty.
        if (s.saverOnMessage) s.saverOnMessage(got ? msg : nullptr, got);
        // Returns 0 for WM_QUIT, just as GetMessage does below, so the caller can end its loop on
        // either path.
        if (got) return msg->message != WM_QUIT;
        AppIdleStep();
        // Nothing waits: sleep until the next deadline or message instead of spinning.
        if (DWORD wait = AppIdleTimeout())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }
    return GetMessage(msg, nullptr, 0, 0);
}

void AppDispatchMessage(MSG* msg) {
    if (HidesHint(msg->message)) HintHide();
    const AppResources& res = AppGetResources();
    // A translated key has already become a command and must not be dispatched again. The first
    // table applies everywhere, the second only while painting, the third only in painting mode 2.
    if (Translate(res.accelerators[0], msg)) return;
    if (AppPaintingUp()) {
        if (Translate(res.accelerators[1], msg)) return;
        if (App().paintingMode == 2 && Translate(res.accelerators[2], msg)) return;
    }
    ShellServices& s = AppServices();
    if (s.puzzlerKeyHook && s.puzzlerKeyHook(msg)) return;
    // A message used by a dialog is finished; dispatching it as well would handle it twice.
    if (DlgIsDialogMessage(msg)) return;
    TranslateMessage(msg);
    DispatchMessage(msg);
}
