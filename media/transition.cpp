// The transition engine: the family table, the modal loop on a thread timer, the clean-up, the
// clipped copy every family draws with, and the busy mark.
#include "media/transition.h"

#include "media/transition_families_internal.h"
#include "win/win32.h"

namespace {

// The identifier asked for; a timer without a window gets one of the system's choosing.
constexpr UINT_PTR kTimerId = 100;

struct TransEngine {
    UINT_PTR timer = 0;
    bool done = false;
    bool tick = false;
    bool busy = false;
};

TransEngine& Engine() {
    static TransEngine engine;
    return engine;
}

// Families by number; 8 and anything past 16 do not exist. An empty rectangle has nothing to
// draw and is treated like a code of no family (some families would never end on it).
const TransFamily* FamilyOf(const TransitionState* state) {
    static const std::array<const TransFamily*, 17> families = {
        nullptr,           &kTransBlinds,  &kTransBox,         &kTransStaggered, &kTransSlide,
        &kTransBlackFlash, &kTransRagged,  &kTransRandomLines, nullptr,          &kTransSpiral,
        &kTransSplit,      &kTransStretch, &kTransUncover,     &kTransCascade,   &kTransComb,
        &kTransWipe,       &kTransFlash,
    };
    if (state->width < 1 || state->height < 1) return nullptr;
    TransitionCode code = state->code;
    uint32_t number = code & kTransFamilyMask;
    if (number >= families.size() || !families[number]) return nullptr;
    const TransFamily* family = families[number];
    uint32_t variant = (code & kTransVariantMask) >> kTransVariantShift;
    return (family->variants >> variant) & 1 ? family : nullptr;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    Engine().tick = true;
}

void CleanUp(TransitionState* state) {
    TransEngine& engine = Engine();
    if (engine.timer) KillTimer(nullptr, engine.timer);
    engine.tick = false;
    engine.timer = 0;
    if (state->memory) {
        if (state->locked) GlobalUnlock(state->memory);
        GlobalFree(state->memory);
    }
    state->memory = nullptr;
    state->locked = nullptr;
}

} // namespace

BOOL TransRun(TransitionCode code, HDC target, HDC source, HINSTANCE, TransitionState* state) {
    state->code = code;
    state->target = target;
    state->source = source;
    state->sourceX = 0;
    state->sourceY = 0;
    if (const TransFamily* family = FamilyOf(state)) family->init(state);

    TransEngine& engine = Engine();
    engine.timer = SetTimer(nullptr, kTimerId, state->interval, OnTick);
    if (!engine.timer) {
        CleanUp(state);
        return FALSE;
    }
    engine.done = false;
    while (!engine.done) {
        MSG msg;
        bool got = PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        if (got) {
            // A quit request belongs to the caller's loop: end here and hand it on.
            if (msg.message == WM_QUIT) {
                TransStop();
                CleanUp(state);
                PostQuitMessage(int(msg.wParam));
                return TRUE;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (engine.tick) {
            engine.tick = false;
            TransStep(state);
        } else if (!got && !engine.done) {
            WaitMessage(); // sleeps until the next tick or message
        }
    }
    CleanUp(state);
    return TRUE;
}

void TransStop() {
    Engine().done = true;
}

BOOL TransStep(TransitionState* state) {
    const TransFamily* family = FamilyOf(state);
    if (!family || family->step(state)) {
        Engine().done = true;
        return TRUE;
    }
    ++state->steps;
    return FALSE;
}

void TransBlit(int x, int y, int width, int height, int sourceX, int sourceY,
               const TransitionState* state) {
    int left = state->targetX, top = state->targetY;
    int right = left + state->width, bottom = top + state->height;
    if (x < left) {
        width -= left - x;
        sourceX += left - x;
        x = left;
    }
    if (x + width > right) width = right - x;
    if (y < top) {
        height -= top - y;
        sourceY += top - y;
        y = top;
    }
    if (y + height > bottom) height = bottom - y;
    if (width > 0 && height > 0)
        BitBlt(state->target, x, y, width, height, state->source, sourceX, sourceY, SRCCOPY);
}

BOOL TransIsBusy() {
    return Engine().busy;
}

void TransSetBusy() {
    Engine().busy = true;
}

void TransClearBusy() {
    Engine().busy = false;
}
