// What the transition engine and its families share: the family records, the speed index, the
// copies in rectangle-relative coordinates and the corner walk.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "media/transition.h"

// A family: an initializer that sets the interval and sizes, and a step that draws and reports
// done. Each switches on the variant; variants lists the ones that exist (bit v for variant v).
struct TransFamily {
    void (*init)(TransitionState* state);
    bool (*step)(TransitionState* state);
    uint32_t variants;
};

constexpr uint32_t kTransAnyVariant = 0xFFFFFFFF;

constexpr uint32_t TransVariants(std::initializer_list<int> list) {
    uint32_t mask = 0;
    for (int v : list) mask |= 1u << v;
    return mask;
}

// The edge, corner and band families, and the pattern families.
extern const TransFamily kTransBlinds, kTransBox, kTransStaggered, kTransSlide, kTransSplit,
    kTransUncover, kTransComb, kTransWipe;
extern const TransFamily kTransBlackFlash, kTransFlash, kTransRagged, kTransRandomLines,
    kTransSpiral, kTransStretch, kTransCascade;

inline int TransVariant(const TransitionState* state) {
    return int((state->code & kTransVariantMask) >> kTransVariantShift);
}

// n: the number of the step being taken, from 0.
inline int TransStepIndex(const TransitionState* state) {
    return int(state->steps);
}

// 0 for the slowest speed up to 4 for the fastest; unknown speed values count as the middle one.
inline int TransSpeedIndex(const TransitionState* state) {
    switch (state->code & kTransSpeedMask) {
    case kTransSpeedSlowest: return 0;
    case kTransSpeedSlow: return 1;
    case kTransSpeedMedium: return 2;
    case kTransSpeedFastest: return 4;
    default: return 3;
    }
}

// The entry of a five-speed table for the state's speed.
inline int32_t TransBySpeed(const TransitionState* state, const std::array<int32_t, 5>& table) {
    return table[size_t(TransSpeedIndex(state))];
}

// copy [x, y, w, h]: the same rectangle, relative to the target rectangle, from the source.
inline void TransCopy(const TransitionState* s, int x, int y, int w, int h) {
    TransBlit(s->targetX + x, s->targetY + y, w, h, s->sourceX + x, s->sourceY + y, s);
}

// copy [x, y, w, h] from (u, v): the source rectangle starts at relative (u, v) instead.
inline void TransCopyFrom(const TransitionState* s, int x, int y, int w, int h, int u, int v) {
    TransBlit(s->targetX + x, s->targetY + y, w, h, s->sourceX + u, s->sourceY + v, s);
}

// The corner walk: the point (n + 1) x step along the line from (x1, y1) towards, not including,
// (x2, y2), taken from the system's line generator; when the line is shorter than that, the far
// corner, and the result is true (the last step).
bool TransCornerPoint(const TransitionState* state, int step, int x1, int y1, int x2, int y2,
                      POINT farCorner, POINT* point);
