/*
 * Tracks nested long operations and shows their overall progress as a cursor with numbered frames.
 * BusyBegin opens a level inside the current step of the level above, and RecomputeSpan turns the
 * stored levels into one span of the whole run. BusyProgress places its done / total within that
 * span and changes the cursor only when the frame changes. Every BusyBegin needs its BusyEnd, with
 * the enabled flag the same at both, or the depth no longer matches.
 */
#include "core/busy.h"

#include <array>
#include <cstdint>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/fixed.h"
#include "core/string_res.h"
#include "win/win32.h"

namespace {

constexpr int kStoredLevels = 10;
constexpr int32_t kWhole = 0x10000; // 1.0 in 16.16

struct ProgressLevel {
    int32_t start;   // percent of the current step's start
    int32_t end;     // percent of its end
    int32_t started; // the current step has been entered (by a nested level or by progress)
    int32_t done;
    int32_t total;
    int32_t label;
};

struct BusyState {
    int enabled = 1;
    std::array<ProgressLevel, kStoredLevels> levels = {};
    int depth = 0; // open levels; only the first kStoredLevels are stored
    int32_t spanStart = 0, spanEnd = kWhole;
    HCURSOR savedCursor = nullptr;
    // No real frame is -1, so the first progress call always sets a cursor.
    int lastFrame = -1;
    DWORD animationTick = 0;
    int animationFrame = 3; // the first change shows frame 0
    int waitCount = 0;
    HCURSOR waitSaved = nullptr;
};

BusyState& Busy() {
    static BusyState state;
    return state;
}

int StoredLevels() {
    return Busy().depth < kStoredLevels ? Busy().depth : kStoredLevels;
}

bool CursorsAllowed() {
    BusyState& s = Busy();
    return s.enabled && App().active;
}

HCURSOR ProgramCursor(int id) {
    return LoadCursor(ResProgramModule(), MAKEINTRESOURCE(id));
}

// The current step's start and end as fractions of the whole run, from every stored level.
void RecomputeSpan() {
    BusyState& s = Busy();
    int64_t offset = 0, width = kWhole;
    for (int i = 0; i < StoredLevels(); ++i) {
        const ProgressLevel& level = s.levels[i];
        // Works from the outermost level in: step 50 to 100 percent outside and 0 to 50 inside
        // give the span 0.5 to 0.75.
        offset += width * level.start / 100;
        int64_t step = width * (level.end - level.start) / 100;
        if (step == 0) {
            width = 0;
            break;
        }
        width = step;
    }
    s.spanStart = static_cast<int32_t>(offset);
    s.spanEnd = static_cast<int32_t>(offset + width);
}

// Removes the queued mouse-button messages of every window; a removed left-button release is
// posted again so that no button is left pressed.
void DropQueuedClicks() {
    MSG msg, lastRelease = {};
    bool released = false;
    while (PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONUP) {
            lastRelease = msg;
            released = true;
        }
    }
    // Posted only after the loop, which would otherwise fetch its own message again without end.
    if (released)
        PostMessage(lastRelease.hwnd, lastRelease.message, lastRelease.wParam, lastRelease.lParam);
}

} // namespace

int BusyDepth() {
    return Busy().depth;
}

void BusyNextStep(int n, int label) {
    BusyState& s = Busy();
    if (!s.enabled || s.depth == 0) return;
    ProgressLevel& level = s.levels[StoredLevels() - 1];
    // The first step is already laid out by BusyBegin, so entering it only clears the mark.
    if (n == -1 && level.started) {
        level.started = 0;
    } else if (n != 0) {
        level.started = 1;
        if (n == -1) {
            level.started = 0;
            // The rest is shared among the steps still to come, which absorbs rounding: three
            // steps run 0 to 33, 33 to 66 and 66 to 100.
            n = level.total - level.done - 1;
        }
        int32_t width = n > 0 ? (100 - level.end) / n : 0;
        if (!level.started) level.start = level.end;
        level.end = level.start + width > 100 ? 100 : level.start + width;
        ++level.done;
        RecomputeSpan();
    }
    if (label) level.label = label;
}

void BusyBegin(int steps, int label) {
    BusyState& s = Busy();
    if (!s.enabled) return;
    // Must come before the depth rises, while the cursor to restore is still showing.
    if (s.depth == 0) BusySetCursor(IDC_WAIT);
    if (s.depth >= kStoredLevels) {
        ++s.depth; // deeper levels are counted only
        return;
    }
    // Moves the enclosing level to the step this new level fills; at depth 0 it does nothing.
    BusyNextStep(-1, 0);
    if (steps < 1) steps = 1;
    s.levels[s.depth] = ProgressLevel{0, 100 / steps, 1, 0, steps, label};
    ++s.depth;
    RecomputeSpan();
}

void BusyEnd() {
    BusyState& s = Busy();
    if (!s.enabled || s.depth == 0) return;
    --s.depth;
    if (s.depth == 0) {
        BusySetCursor(nullptr);
        s.spanStart = 0;
        s.spanEnd = kWhole;
    } else {
        RecomputeSpan();
    }
}

int BusyProgress(int done, int total, int) {
    BusyState& s = Busy();
    if (!CursorsAllowed()) return 0;
    int frame;
    if (s.depth == 0) {
        frame = total ? FixMul(12, FixDiv(done, total)) : 0;
    } else {
        // If a nested level has used the current step, work starting here takes the next one.
        if (done == 0 && !s.levels[StoredLevels() - 1].started) BusyNextStep(-1, 0);
        int64_t position = s.spanStart;
        if (total) position += static_cast<int64_t>(done) * (s.spanEnd - s.spanStart) / total;
        // Rounded to the nearest twelfth: halfway through the full span gives frame 6, cursor 506.
        // Frames 0 and 12 share cursor 512.
        frame = static_cast<int>((12 * position + 0x8000) >> 16);
    }
    frame = frame < 0 ? 0 : (frame > 12 ? 12 : frame);
    if (AppGetHooks().saverStep) AppGetHooks().saverStep(frame);
    if (frame == s.lastFrame) return 0;
    s.lastFrame = frame;
    if (AppGetHooks().soundPump) AppGetHooks().soundPump();
    SetCursor(ProgramCursor(frame >= 1 && frame <= 11 ? 500 + frame : 512));
    return 0;
}

// Returns the old setting so that the caller can put it back.
int BusyEnable(int on) {
    int previous = Busy().enabled;
    Busy().enabled = on;
    return previous;
}

void BusySetCursor(LPCSTR name) {
    BusyState& s = Busy();
    if (!CursorsAllowed()) return;
    if (!name) {
        if (s.savedCursor) SetCursor(s.savedCursor);
        s.savedCursor = nullptr;
        // Clicks made during the work would otherwise act on whatever is under them afterwards.
        DropQueuedClicks();
    } else if (name == IDC_WAIT) {
        // Only remembers the cursor; BusyProgress shows the frames.
        s.savedCursor = GetCursor();
    } else {
        s.savedCursor = SetCursor(LoadCursor(nullptr, name));
    }
}

void BusyAnimateCursor(int base) {
    BusyState& s = Busy();
    if (!CursorsAllowed()) return;
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps.
    if (now - s.animationTick > 150) {
        s.animationTick = now;
        s.animationFrame = (s.animationFrame + 1) & 3;
    }
    SetCursor(ProgramCursor(base + s.animationFrame));
}

void BusyPushWaitCursor() {
    BusyState& s = Busy();
    // Only the outermost push saves the cursor, so nested pushes cannot overwrite it with the wait
    // cursor.
    if (s.waitCount++ == 0) s.waitSaved = SetCursor(ProgramCursor(520));
}

void BusyPopWaitCursor() {
    BusyState& s = Busy();
    if (s.waitCount == 0) return;
    if (--s.waitCount == 0) SetCursor(s.waitSaved);
}
