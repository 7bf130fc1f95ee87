#include "ui/hints.h"

#include <cstring>

#include "core/string_res.h"
#include "win/win32.h"

namespace {

constexpr UINT kDelay = 750;

HintState& Hints() {
    static HintState state{};
    return state;
}

void StopTimer() {
    HintState& h = Hints();
    if (h.timer) KillTimer(nullptr, h.timer);
    h.timer = 0;
}

void ClearPending() {
    HintState& h = Hints();
    h.pendingId = 0;
    h.pendingFlags = 0;
    h.pendingText[0] = 0;
}

// The delay is over: the pending hint is due. No balloon is drawn before the balloon bitmaps
// exist, so nothing more happens here yet.
void CALLBACK DelayDone(HWND, UINT, UINT_PTR, DWORD) {
    StopTimer();
    ClearPending();
}

} // namespace

const HintState& HintGetState() {
    return Hints();
}

void HintShow(UINT id, int flags) {
    if (!id) {
        HintHide();
        return;
    }
    const char* text = nullptr;
    if (!ResLoadString(id, &text) || !*text) return;
    HintState& h = Hints();
    if (h.shown || (flags & kHintNow)) return; // shown at once by the balloon
    lstrcpyn(h.pendingText, text, sizeof h.pendingText);
    h.pendingId = id;
    h.pendingFlags = flags;
    if (!h.timer) h.timer = SetTimer(nullptr, 0, kDelay, DelayDone);
}

void HintHide() {
    HintState& h = Hints();
    if (h.blocked) return;
    StopTimer();
    ClearPending();
    h.shown = 0;
}

void HintEnable(int on) {
    Hints().blocked = !on;
}
