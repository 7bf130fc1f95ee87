// The transitions that change the picture by a pattern rather than by one moving edge: black
// flash, flash, ragged wipe, random lines, spiral, stretch and cascade. Coordinates are relative
// to the target rectangle; W x H is its size and n the step count.
#include <algorithm>
#include <cstring>

#include "media/transition_families_internal.h"
#include "win/win32.h"

namespace {

// A raster operation on the whole rectangle, without the clipped copy.
void WholeRectangle(const TransitionState* s, DWORD rop) {
    BitBlt(s->target, s->targetX, s->targetY, s->width, s->height, s->source, s->sourceX,
           s->sourceY, rop);
}

// ---- black flash: black for one tick, then the new picture ----

void BlackFlashInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {150, 100, 50, 10, 1}));
}

bool BlackFlashStep(TransitionState* s) {
    if (TransStepIndex(s) == 0) {
        WholeRectangle(s, BLACKNESS);
        return false;
    }
    WholeRectangle(s, SRCCOPY);
    return true;
}

// ---- flash: the old picture flickers seven times, the new one eight ----

void FlashInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {60, 40, 20, 10, 5}));
}

bool FlashStep(TransitionState* s) {
    int n = TransStepIndex(s);
    if (n >= 16) return true;
    WholeRectangle(s, n == 7 ? SRCCOPY : DSTINVERT);
    return false;
}

// ---- random lines: every row (9) or column (10) once, in random order ----

int LineCount(const TransitionState* s) {
    return TransVariant(s) == 9 ? s->height : s->width;
}

void RandomLinesInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {16, 12, 8, 4, 1}));
    winlayer::CrtSrand(GetTickCount() & 0xFFFF);
    SIZE_T bytes = (SIZE_T(LineCount(s)) + 7) / 8;
    s->memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!s->memory) return;
    s->locked = GlobalLock(s->memory);
    if (s->locked) std::memset(s->locked, 0, bytes);
}

bool RandomLinesStep(TransitionState* s) {
    auto* marks = static_cast<uint8_t*>(s->locked);
    int count = LineCount(s);
    if (!marks || TransStepIndex(s) >= count) return true;
    int r = winlayer::CrtRand() % count;
    while (marks[r / 8] & (1 << (r % 8))) r = (r + 1) % count;
    marks[r / 8] = uint8_t(marks[r / 8] | (1 << (r % 8)));
    if (TransVariant(s) == 9)
        TransCopy(s, 0, r, s->width, 1);
    else
        TransCopy(s, r, 0, 1, s->height);
    return false;
}

// ---- ragged wipe: tiles displaced by the offset table fill band by band ----

constexpr std::array<int, 20> kRaggedOffsets = {6, -7, 7, 2,  -1, 5, -6, -3, 0,  -10,
                                                1, -5, 4, -8, 3,  8, -4, -9, -2, 9};

bool RaggedAcross(int variant) {
    return variant == 3 || variant == 4;
}

void RaggedInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {8, 8, 4, 1, 1}));
    int size = RaggedAcross(TransVariant(s)) ? s->height : s->width;
    int tile = (size / TransBySpeed(s, {80, 70, 60, 50, 40})) & ~1;
    if (tile < 4) tile = 2;
    s->xStep = s->yStep = TransBySpeed(s, {2, 4, 6, 8, 16});
    s->work[0] = tile;
    s->work[1] = 20 * tile;
}

// One band of every tile of the strip at origin o, in whole groups of twenty tiles.
void RaggedStrip(const TransitionState* s, bool across, int o) {
    int tile = s->work[0], band = s->xStep;
    int extent = across ? s->height : s->width;
    for (int group = 0; group * 20 * tile < extent; ++group) {
        for (int j = 0; j < 20; ++j) {
            int q = (group * 20 + j) * tile, at = o + kRaggedOffsets[size_t(j)] * tile;
            if (across)
                TransCopy(s, at, q, band, tile);
            else
                TransCopy(s, q, at, tile, band);
        }
    }
}

bool RaggedStep(TransitionState* s) {
    int variant = TransVariant(s), depth = s->work[1];
    bool across = RaggedAcross(variant);
    int length = across ? s->width : s->height;
    int p = TransStepIndex(s) * s->xStep;
    if (variant == 2 || variant == 4) {
        if (p >= depth) return true;
        for (int o = p - depth; o - depth < length; o += depth) RaggedStrip(s, across, o);
        return false;
    }
    if (p > depth) return true;
    for (int o = length + 2 * depth - p;; o -= depth) {
        RaggedStrip(s, across, o);
        if (o < 0) break;
    }
    return false;
}

// ---- spiral: one tile per step along a spiral path ----

struct Spiral {
    int x, y, dx, dy, left, right, top, bottom;
};

Spiral LoadSpiral(const TransitionState* s) {
    const int32_t* w = s->work;
    return Spiral{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
}

void StoreSpiral(TransitionState* s, const Spiral& p) {
    int32_t values[8] = {p.x, p.y, p.dx, p.dy, p.left, p.right, p.top, p.bottom};
    std::copy(values, values + 8, s->work);
}

void SpiralInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {15, 10, 5, 2, 1}));
    int W = s->width, H = s->height;
    int cw = std::max(16, ((W + 11) / 12) & ~1);
    // A flat rectangle would give tiles of no height, which never move down.
    int ch = std::max(1, int(int64_t(cw) * H / W));
    s->xStep = cw;
    s->yStep = ch;
    switch (TransVariant(s)) {
    case 15: StoreSpiral(s, Spiral{-cw, 0, cw, 0, 0, W, ch, H}); break;
    case 17: StoreSpiral(s, Spiral{W, 0, -cw, 0, 0, W, ch, H}); break;
    case 16: {
        int a = W / 2 - cw / 2 - cw, e = H / 2 - ch / 2;
        StoreSpiral(s, Spiral{a, e, cw, 0, a, a + 2 * cw, e - ch, e + ch});
        break;
    }
    default: {
        int a = W / 2 - cw / 2, e = H / 2 - ch / 2;
        StoreSpiral(s, Spiral{a + cw, e, -cw, 0, a - cw, a + cw, e - ch, e + ch});
        break;
    }
    }
}

// The inward spirals turn when the tile passes a bound and pull that bound in.
bool SpiralInward(Spiral& p, int cw, int ch, bool clockwise) {
    int turn = clockwise ? 1 : -1;
    bool movedUp = p.dy < 0;
    if (p.dx > 0) {
        if (p.x >= p.right) {
            p.right -= cw;
            p.x = p.right;
            p.y += ch;
            p.dx = 0;
            p.dy = turn * ch;
        }
    } else if (p.dx < 0) {
        if (p.x + cw <= p.left) {
            p.x = p.left;
            p.y -= ch;
            p.dx = 0;
            p.dy = -turn * ch;
            p.left += cw;
        }
    } else if (p.dy > 0) {
        if (p.y >= p.bottom) {
            p.bottom -= ch;
            p.y = p.bottom;
            p.x -= cw;
            p.dy = 0;
            p.dx = -turn * cw;
        }
    } else if (p.y + ch < p.top) {
        p.y = p.top;
        p.x += cw;
        p.dy = 0;
        p.dx = turn * cw;
        p.top += ch;
    }
    if (!movedUp) return false;
    return clockwise ? p.top >= p.bottom : p.left >= p.right && p.top >= p.bottom;
}

// The outward spirals turn when the tile passes a bound and push that bound out.
bool SpiralOutward(Spiral& p, int cw, int ch, bool clockwise, int W) {
    int turn = clockwise ? 1 : -1;
    bool done = false;
    if (p.dx > 0) {
        if (p.x > p.right) {
            done = clockwise && p.right >= W;
            p.x = p.right;
            p.y += turn * ch;
            p.dx = 0;
            p.dy = turn * ch;
            p.right += cw;
        }
    } else if (p.dx < 0) {
        if (p.x < p.left) {
            done = !clockwise && p.left < 0 && p.top + ch < 0;
            p.x = p.left;
            p.y -= turn * ch;
            p.dx = 0;
            p.dy = -turn * ch;
            p.left -= cw;
        }
    } else if (p.dy > 0) {
        if (p.y > p.bottom) {
            p.y = p.bottom;
            p.x -= turn * cw;
            p.dy = 0;
            p.dx = -turn * cw;
            p.bottom += ch;
        }
    } else if (p.y < p.top) {
        p.y = p.top;
        p.x += turn * cw;
        p.dy = 0;
        p.dx = turn * cw;
        p.top -= ch;
    }
    return done;
}

bool SpiralStep(TransitionState* s) {
    int cw = s->xStep, ch = s->yStep, variant = TransVariant(s);
    Spiral p = LoadSpiral(s);
    p.x += p.dx;
    p.y += p.dy;
    bool done = variant == 15 || variant == 17 ? SpiralInward(p, cw, ch, variant == 15)
                                               : SpiralOutward(p, cw, ch, variant == 16, s->width);
    StoreSpiral(s, p);
    // Where the tiles do not divide the rectangle evenly (flat ones most of all) the rings run
    // out in one direction first and the walk ends with gaps: the last step fills them.
    if (done)
        TransCopy(s, 0, 0, s->width, s->height);
    else
        TransCopy(s, p.x, p.y, cw, ch);
    return done;
}

// ---- stretch: the whole new picture squeezed into a growing part of the rectangle ----

bool StretchAcross(int variant) {
    return variant == 3 || variant == 4 || variant == 14;
}

void StretchInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {15, 10, 5, 2, 1}));
    int variant = TransVariant(s);
    int size = StretchAcross(variant) ? s->width : s->height;
    s->xStep = s->yStep = std::max(1, (size / 2) / TransBySpeed(s, {12, 10, 8, 6, 4}));
    s->work[0] = variant == 1 || variant == 3 ? size : variant >= 12 ? size / 2 : 0;
    s->work[1] = size / 2 + 1;
}

// Source [u, v, uw, vh] (relative) stretched onto target [x, y, w, h]; nothing when empty.
void Stretch(const TransitionState* s, int x, int y, int w, int h, int u, int v, int uw, int vh) {
    if (w <= 0 || h <= 0 || uw <= 0 || vh <= 0) return;
    StretchBlt(s->target, s->targetX + x, s->targetY + y, w, h, s->source, s->sourceX + u,
               s->sourceY + v, uw, vh, SRCCOPY);
}

bool StretchStep(TransitionState* s) {
    int variant = TransVariant(s), step = s->xStep, W = s->width, H = s->height;
    int& e = s->work[0];
    bool done = false;
    switch (variant) {
    case 2:
    case 4: {
        int size = variant == 2 ? H : W;
        e += step;
        if (e >= size) {
            e = size;
            done = true;
        }
        if (variant == 2)
            Stretch(s, 0, 0, W, e, 0, 0, W, H);
        else
            Stretch(s, 0, 0, e, H, 0, 0, W, H);
        return done;
    }
    case 1:
    case 3: {
        e -= step;
        if (e <= 0) {
            e = 0;
            done = true;
        }
        if (variant == 1)
            Stretch(s, 0, e, W, H - e, 0, 0, W, H);
        else
            Stretch(s, e, 0, W - e, H, 0, 0, W, H);
        return done;
    }
    default: break;
    }
    // From the centre: the upper (left) part, lines 0..m, grows up from line m, the rest grows
    // down from line m + 1; both end 1:1 inside the rectangle.
    int size = variant == 12 ? H : W;
    int m = size / 2, &t = s->work[0], &b = s->work[1];
    t -= step;
    b += step;
    if (t <= 0 || b >= size - 1) {
        t = 0;
        b = size - 1;
        done = true;
    }
    if (variant == 12) {
        Stretch(s, 0, t, W, m - t + 1, 0, 0, W, m + 1);
        Stretch(s, 0, m + 1, W, b - m, 0, m + 1, W, size - m - 1);
    } else {
        Stretch(s, t, 0, m - t + 1, H, 0, 0, m + 1, H);
        Stretch(s, m + 1, 0, b - m, H, m + 1, 0, size - m - 1, H);
    }
    return done;
}

// ---- cascade: bands of D rows start one pass after another and fill downward ----

void CascadeInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {6, 4, 3, 2, 0}));
    int period = std::max(16, s->height / 16);
    s->xStep = period;
    s->yStep = 1;
    s->work[0] = 0;      // next position
    s->work[1] = 0;      // rows drawn in this pass
    s->work[2] = 0;      // pass
    s->work[3] = period; // limit
}

bool CascadeStep(TransitionState* s) {
    int period = s->xStep, H = s->height;
    int &y = s->work[0], &drawn = s->work[1], &pass = s->work[2], &limit = s->work[3];
    if (y < limit) {
        int a = y - drawn;
        TransCopy(s, 0, a, s->width, 1);
        bool done = limit - period >= H && limit - period - a == 1;
        y += period;
        drawn += 1;
        return done;
    }
    drawn = 0;
    pass += 1;
    y = pass;
    if (limit - period < H) limit += period;
    return false;
}

} // namespace

constinit const TransFamily kTransBlackFlash{BlackFlashInit, BlackFlashStep, kTransAnyVariant};
constinit const TransFamily kTransFlash{FlashInit, FlashStep, kTransAnyVariant};
constinit const TransFamily kTransRandomLines{RandomLinesInit, RandomLinesStep,
                                              TransVariants({9, 10})};
constinit const TransFamily kTransRagged{RaggedInit, RaggedStep, TransVariants({1, 2, 3, 4})};
constinit const TransFamily kTransSpiral{SpiralInit, SpiralStep, TransVariants({15, 16, 17, 18})};
constinit const TransFamily kTransStretch{StretchInit, StretchStep,
                                          TransVariants({1, 2, 3, 4, 12, 14})};
constinit const TransFamily kTransCascade{CascadeInit, CascadeStep, kTransAnyVariant};
