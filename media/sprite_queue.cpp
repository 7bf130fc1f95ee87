// A sprite's instruction queue and its tick: lines, jumps, pauses, frame cycling and repeats.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "media/anim_stage.h"
#include "media/sprite.h"
#include "win/win32.h"

namespace {

// Runs a sprite's list of instructions against a millisecond clock. An instruction takes effect at
// once, sets up a line, or leaves an action in pending; SpriteTick carries that action out or
// takes the steps and frame changes now due, then calls SpriteAdvance when the instruction is
// done. SpriteAdvance runs on until something must wait, and frees finished instructions unless a
// BEGIN or restartAtEnd may need them again.
constexpr int kMaxStepsPerTick = 48;
constexpr int kNearJump = 50;
constexpr float kNoMinorAxis = 9999.0f;

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Where a jump or line to (x, y) ends: relative to the origin, less frame 1's offset.
POINT TargetOf(const Sprite* s, int x, int y) {
    // With origin 100, x 20 and frame 1 at offset 5 the rectangle goes to 115, which puts frame 1
    // itself at 120.
    int64_t tx = int64_t(s->originX) + x, ty = int64_t(s->originY) + y;
    if (const SpriteFrame* f = SpriteFrameByNumber(s, 1)) {
        tx -= f->xOffset;
        ty -= f->yOffset;
    }
    return POINT{SpriteClampCoordinate(tx), SpriteClampCoordinate(ty)};
}

// The line starts at the last target, not at the rectangle. The longer axis moves at each step,
// the other every slope steps: (0, 0) to (30, 10) gives axis 2 and slope 3.
void SetUpLine(Sprite* s, int x, int y) {
    POINT target = TargetOf(s, x, y);
    int dx = target.x - s->targetX, dy = target.y - s->targetY;
    s->stepX = Sign(dx);
    s->stepY = Sign(dy);
    if (std::abs(dy) >= std::abs(dx)) {
        s->majorAxis = 1;
        s->slope = dx ? float(std::abs(dy)) / float(std::abs(dx)) : kNoMinorAxis;
    } else {
        s->majorAxis = 2;
        s->slope = dy ? float(std::abs(dx)) / float(std::abs(dy)) : kNoMinorAxis;
    }
    s->targetX = target.x;
    s->targetY = target.y;
    s->moving = 1;
}

// At slope 3 the minor axis moves at steps 0, 3, 6 and so on to 27: ten pixels in 30 steps. A line
// without a minor part has a step of 0 there, so nothing shifts.
void StepLine(Sprite* s, int n) {
    RECT& r = s->currentRect;
    for (int i = 0; i < n; ++i) {
        if (s->majorAxis == 2)
            OffsetRect(&r, s->stepX, 0);
        else
            OffsetRect(&r, 0, s->stepY);
        if (float(s->lineSteps) >= s->minorThreshold) {
            if (s->majorAxis == 2)
                OffsetRect(&r, 0, s->stepY);
            else
                OffsetRect(&r, s->stepX, 0);
            s->minorThreshold += s->slope;
        }
        ++s->lineSteps;
    }
    s->stepsDone += n;
}

// Being past the target on either axis counts too, because StepLine takes its steps without
// looking at the target.
bool Arrived(const Sprite* s) {
    int left = s->currentRect.left, top = s->currentRect.top;
    if (left == s->targetX && top == s->targetY) return true;
    if ((s->stepX > 0 && s->targetX < left) || (s->stepX < 0 && left < s->targetX)) return true;
    if ((s->stepY > 0 && s->targetY < top) || (s->stepY < 0 && top < s->targetY)) return true;
    return s->stepX == 0 && s->stepY == 0;
}

// Children follow the parent's movement so that their redraw covers the old and new places...
void CarryChildren(Sprite* s) {
    // This must run before SpriteRedraw, which sets previousRect to currentRect and would leave no
    // difference to pass on.
    int dx = s->currentRect.left - s->previousRect.left;
    int dy = s->currentRect.top - s->previousRect.top;
    for (Sprite* c = s->firstChild; c; c = c->next) {
        OffsetRect(&c->currentRect, dx, dy);
        CarryChildren(c);
    }
}

// ...and are then expressed again relative to the parent's new top-left.
void SettleChildren(Sprite* s) {
    for (Sprite* c = s->firstChild; c; c = c->next) {
        // A parent goes from 100 to 105 with a child at 10: the child is carried to 15 for the
        // redraw, then becomes 15 + 100 - 105 = 10 with parentX 105, still 115 on the stage.
        OffsetRect(&c->currentRect, c->parentX - s->currentRect.left,
                   c->parentY - s->currentRect.top);
        c->previousRect = c->currentRect;
        c->parentX = s->currentRect.left;
        c->parentY = s->currentRect.top;
    }
}

void MoveRectTo(Sprite* s, int x, int y) {
    OffsetRect(&s->currentRect, x - s->currentRect.left, y - s->currentRect.top);
}

void Jump(Sprite* s) {
    s->pending = kPendingNone;
    // A short jump redraws the old and new places as one union; a longer one erases and shows them
    // separately, which avoids redrawing everything between.
    if (std::abs(s->targetX - s->currentRect.left) <= kNearJump &&
        std::abs(s->targetY - s->currentRect.top) <= kNearJump) {
        MoveRectTo(s, s->targetX, s->targetY);
        CarryChildren(s);
        SpriteRedraw(s);
    } else {
        bool wasVisible = s->visible;
        SpriteHide(s);
        MoveRectTo(s, s->targetX, s->targetY);
        CarryChildren(s);
        s->previousRect = s->currentRect;
        if (wasVisible) SpriteShow(s);
    }
    SettleChildren(s);
}

// Frame cycling at t: whether the current frame changed.
bool CycleFrames(Sprite* s, DWORD t) {
    if (!s->frameInterval || !s->firstFrame || !s->firstFrame->next || !s->currentFrame)
        return false;
    if (t - s->lastFrameChange < DWORD(s->frameInterval)) return false;
    s->lastFrameChange = t;
    SpriteFrame* start = s->currentFrame;
    SpriteFrame* f = start;
    for (;;) {
        // The search ends at the starting frame at the latest, even if no other is active. With
        // repeatCycle 0 the last frame stays instead of wrapping.
        f = f->next ? f->next : s->repeatCycle ? s->firstFrame : start;
        if (f == start || f->active) break;
    }
    s->currentFrame = f;
    return f != start;
}

bool ActiveFrameFollows(const Sprite* s) {
    for (const SpriteFrame* f = s->currentFrame ? s->currentFrame->next : nullptr; f; f = f->next)
        if (f->active) return true;
    return false;
}

void SetFrameRate(Sprite* s, int perSecond) {
    // Whole milliseconds: 30 gives 33. Zero, negative rates and those above 1000 give 0, which
    // stops the cycling.
    s->frameInterval = perSecond > 0 ? 1000 / perSecond : 0;
}

void SetCurrentFrame(Sprite* s, int position) {
    if (!s->firstFrame->next) return;
    if (SpriteFrame* f = SpriteFrameAt(s, position)) s->currentFrame = f;
}

void SetFrameActive(Sprite* s, int number, int flag) {
    if (SpriteFrame* f = SpriteFrameByNumber(s, number)) f->active = flag;
}

// Frees the instructions from the head up to (not including) the one that is now current.
void DropDone(Sprite* s) {
    while (s->queueHead && s->queueHead != s->current) {
        SpriteInstruction* done = s->queueHead;
        s->queueHead = done->next;
        delete done;
    }
}

void Repeat(Sprite* s) {
    SpriteInstruction* begin = s->queueHead;
    while (begin && begin->opcode != kSpriteBegin) begin = begin->next;
    // A loop whose body never waits would spin (or recurse through restarts) within one tick:
    // the second repeat of a tick stops at the loop's BEGIN (or at itself), and the next tick
    // goes on from there.
    if (s->repeatsThisTick++ > 0) {
        if (begin) s->current = begin;
        return;
    }
    if (!begin) {
        SpriteAdvance(s);
        return;
    }
    // In BEGIN, MOVE, PAUSE, REPEAT the MOVE becomes current and runs here. An empty loop leads
    // straight back to the REPEAT, which is then passed over.
    s->current = begin->next ? begin->next : begin;
    if (s->current->opcode == kSpriteRepeat) {
        SpriteAdvance(s);
        return;
    }
    SpriteExecute(s);
    SpriteNotify(s);
}

// Hides, shows, jumps, flips and pauses are only noted in pending, for the next tick to do. KILL
// likewise just sets a flag, as the callers still use the sprite.
void Run(Sprite* s, const SpriteInstruction& i) {
    Sprite* child = nullptr;
    switch (i.opcode) {
    case kSpriteMove: SetUpLine(s, i.operand1, i.operand2); break;
    case kSpriteHide: s->pending = kPendingHide; break;
    case kSpriteShow: s->pending = kPendingShow; break;
    case kSpriteJump: {
        POINT target = TargetOf(s, i.operand1, i.operand2);
        s->targetX = target.x;
        s->targetY = target.y;
        s->pending = kPendingJump;
        break;
    }
    case kSpriteSetSpeed: SpriteSetSpeed(s, i.operand3); break;
    case kSpritePause:
        // The operand counts tenths of a second: 5 gives 500 ms, values below 1 give 100, and the
        // cap of 21474836 keeps the product within an int.
        s->pauseLength = (i.operand3 < 1 ? 1 : std::min(i.operand3, 0x7FFFFFFF / 100)) * 100;
        s->pending = kPendingPause;
        break;
    case kSpriteBegin: s->beginSeen = 1; break;
    case kSpriteKill: s->killed = 1; break;
    case kSpriteFlipVertical: s->pending = kPendingFlipVertical; break;
    case kSpriteFlipHorizontal: s->pending = kPendingFlipHorizontal; break;
    case kSpriteFaster: SpriteSetSpeed(s, s->speed + 1); break;
    case kSpriteSlower: SpriteSetSpeed(s, s->speed - 1); break;
    case kSpriteFrameRate: SetFrameRate(s, i.operand3); break;
    case kSpriteChildFrameRate:
        if ((child = SpriteChildAt(s, i.operand1))) SetFrameRate(child, i.operand3);
        break;
    case kSpriteFrameActive: SetFrameActive(s, i.operand1, i.operand2); break;
    case kSpriteChildFrameActive:
        if ((child = SpriteChildAt(s, i.operand1))) SetFrameActive(child, i.operand2, i.operand3);
        break;
    case kSpriteFrameOrder: SpriteMoveFrame(s, i.operand1, i.operand2); break;
    case kSpriteChildFrameOrder:
        if ((child = SpriteChildAt(s, i.operand1))) SpriteMoveFrame(child, i.operand2, i.operand3);
        break;
    case kSpriteFrameOffset: SpriteSetFrameOffset(s, i.operand1, i.operand2, i.operand3); break;
    case kSpriteSetFrame:
        SetCurrentFrame(s, i.operand3);
        s->pending = kPendingNewFrame;
        break;
    case kSpriteSetChildFrame:
        if ((child = SpriteChildAt(s, i.operand1))) SetCurrentFrame(child, i.operand2);
        break;
    case kSpriteRepeatCycle: s->repeatCycle = i.operand1; break;
    case kSpriteWaitLastFrame: s->pending = kPendingWaitLastFrame; break;
    default: break;
    }
}

bool StopsAdvance(const Sprite* s) {
    if (s->pending != kPendingNone) return true;
    int op = s->current->opcode;
    return op == kSpriteMove || op == kSpriteBegin || op == kSpriteRepeat;
}

} // namespace

void SpriteQueue(Sprite* s, int opcode, int operand1, int operand2, int operand3) {
    auto* i = new (std::nothrow)
        SpriteInstruction{nullptr, uint8_t(opcode), operand1, operand2, operand3};
    if (!i) return;
    SpriteInstruction** link = &s->queueHead;
    while (*link) link = &(*link)->next;
    *link = i;
    // An idle queue (empty, or run out while its instructions are kept) starts at once.
    if (!s->current) {
        s->current = i;
        s->repeatsThisTick = 0;
        SpriteExecute(s);
    }
}

// The target moves to the rectangle's corner so that the next line starts where the sprite is.
// Clearing beginSeen lets finished instructions be freed again.
void SpriteClearQueue(Sprite* s) {
    while (SpriteInstruction* i = s->queueHead) {
        s->queueHead = i->next;
        delete i;
    }
    s->current = nullptr;
    s->targetX = s->currentRect.left;
    s->targetY = s->currentRect.top;
    s->moving = 0;
    s->beginSeen = 0;
}

void SpriteExecute(Sprite* s) {
    if (!s->current) return;
    if (s->current->opcode == kSpriteRepeat)
        Repeat(s);
    else
        Run(s, *s->current);
    // Repeat may have moved on to another instruction or past the end, so the opcode is read
    // afresh.
    int op = s->current ? s->current->opcode : 0;
    s->moving = s->current && op != kSpritePause && op != kSpriteWaitLastFrame ? 1 : 0;
    SpriteClearTimers(s);
}

// When a MOVE is followed by a speed change, a frame rate and a PAUSE, both settings apply at once
// and the loop stops at the PAUSE.
void SpriteAdvance(Sprite* s) {
    while (s->current) {
        s->current = s->current->next;
        if (!s->beginSeen && !s->restartAtEnd) DropDone(s);
        if (!s->current) break;
        SpriteExecute(s);
        // Null here means that a nested call made by Repeat has already dealt with the end of the
        // list.
        if (!s->current || StopsAdvance(s)) return;
    }
    if (s->restartAtEnd)
        SpriteRestart(s);
    else
        s->moving = 0;
}

// The defaults are set before the first instruction runs, since it may change them. Position,
// offsets, frame order and repeatCycle are not reset.
void SpriteRestart(Sprite* s) {
    for (SpriteFrame* f = s->firstFrame; f; f = f->next) f->active = 1;
    s->currentFrame = s->firstFrame;
    SpriteSetSpeed(s, 20);
    s->frameInterval = 100;
    s->current = s->queueHead;
    if (s->current)
        SpriteExecute(s);
    else
        s->moving = 0;
    for (Sprite* c = s->firstChild; c; c = c->next) SpriteRestart(c);
    SpriteNotify(s);
}

void SpriteTick(Sprite* s, DWORD t) {
    s->repeatsThisTick = 0;
    for (Sprite* c = s->firstChild; c; c = c->next) SpriteTick(c, t);
    switch (s->pending) {
    case kPendingHide:
        // SpriteHide leaves pending alone, unlike SpriteShow, Jump and SpriteFlip. Left set, it
        // would stop SpriteAdvance at the next instruction and hide the sprite again.
        s->pending = kPendingNone;
        SpriteHide(s);
        SpriteAdvance(s);
        return;
    case kPendingShow:
        SpriteShow(s);
        SpriteAdvance(s);
        return;
    case kPendingJump:
        Jump(s);
        SpriteAdvance(s);
        return;
    case kPendingPause:
        s->moving = 0;
        if (!s->timerStart) {
            s->timerStart = t;
        } else if (t >= s->timerStart && t - s->timerStart >= DWORD(s->pauseLength)) {
            s->pending = kPendingNone;
            SpriteAdvance(s);
        }
        // There is no return here, so frames go on cycling during a pause.
        break;
    case kPendingFlipVertical:
    case kPendingFlipHorizontal:
        SpriteFlip(s, s->pending == kPendingFlipVertical);
        SpriteAdvance(s);
        return;
    case kPendingNewFrame:
        SpriteRedraw(s);
        s->pending = kPendingNone;
        SpriteAdvance(s);
        return;
    case kPendingWaitLastFrame:
        s->moving = 0;
        if (!ActiveFrameFollows(s)) {
            s->pending = kPendingNone;
            SpriteAdvance(s);
        }
        break;
    default: break;
    }
    bool changed = CycleFrames(s, t);
    bool moving = s->moving && s->current;
    if (!moving && !changed) return;
    // On an instruction's first tick, or when the clock has gone back, timing starts at t and no
    // steps are due yet.
    if (!s->timerStart || t < s->timerStart) {
        s->timerStart = t;
        s->lastFrameChange = t;
        s->stepsDone = 0;
        if (!changed) return;
    }
    int n = 0;
    if (t - s->timerStart >= DWORD(s->stepInterval)) {
        // Counting from the start rather than the last tick keeps odd milliseconds: 70 ms at 20
        // per step make 3 steps, and with 2 done 1 is left.
        n = int((t - s->timerStart) / DWORD(s->stepInterval)) - s->stepsDone;
        if (n > 0) changed = true;
    }
    if (!changed) return;
    if (!moving) {
        SpriteRedraw(s);
        return;
    }
    if (s->current->opcode == kSpriteMove) {
        // Steps above the limit are not lost: stepsDone grows only by those taken, so the rest
        // fall due in later ticks.
        StepLine(s, std::clamp(n, 0, kMaxStepsPerTick));
        CarryChildren(s);
        SpriteRedraw(s);
        SettleChildren(s);
    }
    // Instructions without movement, such as BEGIN, also end here, as the rectangle already stands
    // at or past its target.
    if (Arrived(s)) SpriteAdvance(s);
}
