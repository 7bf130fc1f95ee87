// The transitions whose new picture arrives from the edges, from a corner or in bands: blinds,
// box, staggered blinds, slide, split, uncover, comb and wipe, and the corner walk they share.
// Coordinates are relative to the target rectangle; W x H is its size and n the step count.
#include <algorithm>

#include "media/transition_families_internal.h"
#include "win/win32.h"

namespace {

using Speeds = std::array<int32_t, 5>;

// ---- blinds: slats of L, each filled from its top (or left) edge by bands of the step ----

void BlindsInit(TransitionState* s) {
    // The five values are milliseconds per tick, slowest speed first. Here speed alters only this
    // interval, as the slat and band sizes come from the rectangle alone.
    s->interval = uint32_t(TransBySpeed(s, {120, 85, 50, 25, 10}));
    int size = TransVariant(s) == 9 ? s->height : s->width;
    // A slat under 2 would finish at once without drawing anything.
    int slat = std::max(2, ((size + 7) / 8) & ~1);
    // Rounded down to even. A width of 640 gives slats of 80 and bands of 8. A width of 100 gives
    // slats of 12, so a ninth, partial slat is needed at the edge and TransBlit clips it.
    s->work[0] = slat;
    s->xStep = s->yStep = std::max(1, slat / 10);
}

bool BlindsStep(TransitionState* s) {
    int slat = s->work[0], step = s->xStep;
    int a = TransStepIndex(s) * step;
    // With slats of 80 and bands of 8, steps 0 to 9 draw and step 10 only reports done. If the
    // band does not divide the slat, the last one runs into the next slat, where it repeats pixels
    // already copied.
    if (a >= slat) return true;
    if (TransVariant(s) == 9)
        for (int y = a; y < s->height; y += slat) TransCopy(s, 0, y, s->width, step);
    else
        for (int x = a; x < s->width; x += slat) TransCopy(s, x, 0, step, s->height);
    return false;
}

// ---- box: frames that close in on the centre (19) or grow out of it (20) ----

void BoxInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {40, 20, 10, 5, 1}));
    // The divisor grows as the speed falls, so a slow run has thinner frames as well as longer
    // ticks. Width and height use the same divisor, which keeps the frames roughly in the
    // rectangle's proportions.
    int d = TransBySpeed(s, {90, 70, 55, 45, 40});
    int sx = s->xStep = std::max(1, s->width / d);
    int sy = s->yStep = std::max(1, s->height / d);
    if (TransVariant(s) != 20) return;
    int l = 0, t = 0, r = s->width, b = s->height;
    // Finds the starting box of variant 20 by closing in until one side is used up. For 300 x 200
    // with steps 5 and 3 this takes 30 rounds and leaves l = r = 150, t = 90, b = 110. BoxStep
    // retraces the same 30 rounds outward, so l and t reach exactly 0 together.
    while (r - l > 0 && b - t > 0) {
        l += sx;
        r -= sx;
        t += sy;
        b -= sy;
    }
    s->work[0] = l;
    s->work[1] = t;
    s->work[2] = r;
    s->work[3] = b;
}

bool BoxStep(TransitionState* s) {
    int sx = s->xStep, sy = s->yStep, n = TransStepIndex(s);
    int W = s->width, H = s->height;
    if (TransVariant(s) == 19) {
        // Here p and r are the horizontal and vertical insets of this frame, and w x h is what is
        // still uncovered. Once either size is gone, the previous frame's opposite bands have
        // already met, so nothing is left to draw.
        int p = n * sx, r = n * sy, w = W - 2 * p, h = H - 2 * r;
        if (w <= 0 || h <= 0) return true;
        TransCopy(s, p, r, w, sy);
        TransCopy(s, p, H - r - sy, w, sy);
        TransCopy(s, p, r, sx, h);
        TransCopy(s, W - p - sx, r, sx, h);
        return false;
    }
    int l = s->work[0], t = s->work[1], r = s->work[2], b = s->work[3];
    if (l <= 0 && t <= 0) return true;
    // The four bands fill the ring between the stored box and one a step larger. The larger box is
    // then stored, so the next ring starts where this one ended.
    int l2 = l - sx, t2 = t - sy, r2 = r + sx, b2 = b + sy;
    TransCopy(s, l2, t2, r2 - l2, sy);
    TransCopy(s, l2, b, r2 - l2, sy);
    TransCopy(s, l2, t2, sx, b2 - t2);
    TransCopy(s, r, t2, sx, b2 - t2);
    s->work[0] = l2;
    s->work[1] = t2;
    s->work[2] = r2;
    s->work[3] = b2;
    return false;
}

// ---- staggered blinds: slats cut into tiles of half a slat, odd tiles half a slat behind ----

bool StaggeredAcross(int variant) {
    return variant == 3 || variant == 4;
}

void StaggeredInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {96, 48, 24, 12, 1}));
    int size = StaggeredAcross(TransVariant(s)) ? s->width : s->height;
    // The slat is kept even so that two tiles of slat / 2 make it up exactly. A size of 400 gives
    // slats of 100 and tiles of 50; at medium speed the band is 100 / 12 = 8.
    int slat = std::max(16, (size / 4) & ~1);
    s->work[0] = slat;
    s->work[1] = slat / 2;
    s->xStep = s->yStep = std::max(1, slat / TransBySpeed(s, {16, 14, 12, 10, 8}));
}

// One band of every tile pair at slat origin o; along runs down the slats, across over them.
void StaggeredBands(const TransitionState* s, bool across, int o) {
    int slat = s->work[0], tile = s->work[1], step = s->xStep;
    int extent = across ? s->height : s->width;
    for (int q = 0; q < extent; q += 2 * tile) {
        if (across) {
            TransCopy(s, o, q, step, tile);
            // The second tile of the pair draws half a slat behind the first. Its position can be
            // negative or past the far edge, which relies on the clipping in TransBlit.
            TransCopy(s, o - slat / 2, q + tile, step, tile);
        } else {
            TransCopy(s, q, o, tile, step);
            TransCopy(s, q + tile, o - slat / 2, tile, step);
        }
    }
}

bool StaggeredStep(TransitionState* s) {
    int variant = TransVariant(s), slat = s->work[0], step = s->xStep;
    bool across = StaggeredAcross(variant);
    int length = across ? s->width : s->height;
    if (variant == 2 || variant == 4) {
        int b = TransStepIndex(s) * step;
        if (b >= slat) return true;
        // The loop tests the trailing tiles, not the origin itself. With length 400 and slat 100,
        // the first step still needs origin 400, because its odd tiles land at 350.
        for (int o = b; o - slat / 2 < length; o += slat) StaggeredBands(s, across, o);
        return false;
    }
    // Variants 1 and 3 run the bands backwards, from a full slat down to 0. With slat 100 and step
    // 8, a goes 100, 92 and so on to 4, and the next value, -4, ends it.
    int a = slat - TransStepIndex(s) * step;
    if (a < 0) return true;
    // Origins above the edge still reach into the rectangle by up to a band.
    for (int o = a + length; o > -step; o -= slat) StaggeredBands(s, across, o);
    return false;
}

// ---- corner walk lines of the slide, uncover and wipe families (variants 5-8) ----

struct WalkCount {
    int wanted;
    int seen;
    POINT point;
};

// LineDDA cannot be stopped early, so the count goes on after the wanted point is stored. The
// final count is therefore the length of the line, which TransCornerPoint compares with the wanted
// number.
void CALLBACK CountPoint(int x, int y, LPARAM data) {
    auto* walk = reinterpret_cast<WalkCount*>(data);
    if (++walk->seen == walk->wanted) walk->point = POINT{x, y};
}

} // namespace

bool TransCornerPoint(const TransitionState* state, int step, int x1, int y1, int x2, int y2,
                      POINT farCorner, POINT* point) {
    // The line is walked from its start on each call, so no position is kept between steps. The
    // start point counts as number 1: with step 16 the first call returns the point 15 pixels
    // along the longer axis.
    WalkCount walk{int((state->steps + 1) * uint32_t(step)), 0, farCorner};
    LineDDA(x1, y1, x2, y2, CountPoint, reinterpret_cast<LPARAM>(&walk));
    // A 200 x 100 rectangle gives a line of 199 points. With step 6, step index 32 wants point 198
    // and finds it; index 33 wants 204, gets the far corner and ends the walk.
    if (walk.seen < walk.wanted) {
        *point = farCorner;
        return true;
    }
    *point = walk.point;
    return false;
}

namespace {

// The line from the corner the new picture comes from (slide, wipe) to the opposite one.
bool WalkFromCorner(const TransitionState* s, int step, POINT* p) {
    int W = s->width, H = s->height;
    switch (TransVariant(s)) {
    case 5: return TransCornerPoint(s, step, W - 1, H - 1, 0, 0, POINT{0, 0}, p);
    case 6: return TransCornerPoint(s, step, W - 1, 0, 0, H - 1, POINT{0, H}, p);
    case 7: return TransCornerPoint(s, step, 0, H - 1, W - 1, 0, POINT{W, 0}, p);
    default: return TransCornerPoint(s, step, 0, 0, W - 1, H - 1, POINT{W, H}, p);
    }
}

// ---- slide: the new picture slides in, its leading edge first ----

void SlideInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {24, 16, 10, 4, 1}));
    // The step comes from the height for sideways and corner slides too, so a wide rectangle takes
    // more ticks to cross. At medium speed 640 x 480 moves 13 pixels a tick.
    s->xStep = s->yStep = std::max(1, s->height / TransBySpeed(s, {60, 48, 36, 24, 16}));
}

bool SlideStep(TransitionState* s) {
    int variant = TransVariant(s), step = s->xStep, W = s->width, H = s->height;
    if (variant <= 4) {
        int length = variant <= 2 ? H : W;
        // The product is formed in 64 bits and only then limited to the length. Step 0 has a reach
        // of 0, so its copy is empty and the movement starts on the next tick.
        int64_t reach = int64_t(TransStepIndex(s)) * step;
        int m = int(std::min<int64_t>(length, reach));
        switch (variant) {
        // The far end of the source enters first. With H = 480 and m = 13, variant 2 shows source
        // rows 467 to 479 in target rows 0 to 12.
        case 2: TransCopyFrom(s, 0, 0, W, m, 0, H - m); break;
        case 1: TransCopyFrom(s, 0, H - m, W, m, 0, 0); break;
        case 3: TransCopyFrom(s, W - m, 0, m, H, 0, 0); break;
        default: TransCopyFrom(s, 0, 0, m, H, W - m, 0); break;
        }
        // A reach equal to the length is not yet the end: the full picture is drawn, then drawn
        // once more on the following tick.
        return reach > length;
    }
    POINT p;
    bool last = WalkFromCorner(s, step, &p);
    switch (variant) {
    // The source offset puts the corner of the new picture that faces the movement at p. At the
    // far corner the offsets become 0 and the copy is the whole picture in place.
    case 6: TransCopyFrom(s, p.x, 0, W - p.x, p.y, 0, H - p.y); break;
    case 5: TransCopyFrom(s, p.x, p.y, W - p.x, H - p.y, 0, 0); break;
    case 8: TransCopyFrom(s, 0, 0, p.x, p.y, W - p.x, H - p.y); break;
    default: TransCopyFrom(s, 0, p.y, p.x, H - p.y, W - p.x, 0); break;
    }
    return last;
}

// ---- split: two bands close on the middle (11, 13) or open from it (12, 14) ----

bool SplitColumns(int variant) {
    return variant == 13 || variant == 14;
}

void SplitInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {20, 14, 10, 5, 2}));
    int size = SplitColumns(TransVariant(s)) ? s->width : s->height;
    s->xStep = s->yStep = std::max(1, (size / 2) / TransBySpeed(s, {80, 70, 60, 50, 40}));
}

bool SplitStep(TransitionState* s) {
    int variant = TransVariant(s), step = s->xStep;
    bool columns = SplitColumns(variant);
    int length = columns ? s->width : s->height;
    int m = length / 2, d = TransStepIndex(s) * step;
    int first, second;
    if (variant == 11 || variant == 13) {
        // The bands run past the middle before the end is reported. With length 400 and step 3, d
        // = 201 still draws and d = 204 ends it. Both tests matter for an odd length, where the
        // second band has one line more to go.
        if (d > m + step && length - d < m - step) return true;
        first = d;
        second = length - d;
    } else {
        // The opening bands must both have left the rectangle by more than a step. The last useful
        // one may start at a negative position, and clipping keeps its visible part.
        if (m - d < -step && length + step < d + m) return true;
        first = m - d;
        second = m + d;
    }
    for (int at : {first, second}) {
        if (columns)
            TransCopy(s, at, 0, step, s->height);
        else
            TransCopy(s, 0, at, s->width, step);
    }
    return false;
}

// ---- uncover: the old picture moves away, or shrinks into a corner, over the new one ----

void UncoverInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {24, 16, 10, 4, 1}));
    int variant = TransVariant(s);
    // Variants 1 and 2 move vertically and take their step from the height. The sideways and
    // corner variants take it from the width.
    int step = variant == 1   ? s->height / TransBySpeed(s, {60, 48, 36, 24, 16})
               : variant == 2 ? s->height / TransBySpeed(s, {64, 52, 40, 28, 20})
                              : s->width / TransBySpeed(s, {64, 52, 40, 28, 20});
    s->xStep = s->yStep = std::max(1, step);
}

// A plain copy of the old picture inside the target, not clipped to the rectangle.
void MoveOld(const TransitionState* s, int x, int y, int w, int h, int fromX, int fromY) {
    // Source and destination are both the target context, so the old picture exists only on the
    // target itself. Anything painted over it during the run is carried along.
    BitBlt(s->target, s->targetX + x, s->targetY + y, w, h, s->target, s->targetX + fromX,
           s->targetY + fromY, SRCCOPY);
}

bool UncoverStep(TransitionState* s) {
    int variant = TransVariant(s), step = s->xStep, W = s->width, H = s->height;
    if (variant <= 4) {
        int length = variant <= 2 ? H : W;
        // One is added so that the first step already moves. It also makes m - step the place
        // where the previous step left the old picture's edge, which the moves below read from.
        int64_t reach = (int64_t(TransStepIndex(s)) + 1) * step;
        int m = int(std::min<int64_t>(length, reach));
        switch (variant) {
        case 2:
            // The move must come before the copy. Rows m - step to m still hold the leading part
            // of the old picture, and the copy of the new one overwrites them. On the last step H
            // - m is 0, so nothing is moved.
            MoveOld(s, 0, m, W, H - m, 0, m - step);
            TransCopy(s, 0, 0, W, m);
            break;
        case 1:
            MoveOld(s, 0, 0, W, H - m, 0, step);
            TransCopy(s, 0, H - m, W, m);
            break;
        case 3:
            MoveOld(s, 0, 0, W - m, H, step, 0);
            TransCopy(s, W - m, 0, m, H);
            break;
        default:
            MoveOld(s, m, 0, W - m, H, m - step, 0);
            TransCopy(s, 0, 0, m, H);
            break;
        }
        return reach > length;
    }
    POINT p;
    bool last;
    switch (variant) {
    case 6:
        // In the corner variants the old picture stays still and two bands of the new one cover it
        // from adjoining sides. The walk starts at 0, so the size of p.x and p.y gives the band
        // widths; negative values count from the right or bottom edge.
        last = TransCornerPoint(s, step, 0, 0, 1 - W, H - 1, POINT{-W, H}, &p);
        TransCopy(s, 0, 0, W, p.y);
        TransCopy(s, W + p.x, 0, -p.x, H);
        break;
    case 5:
        last = TransCornerPoint(s, step, 0, 0, 1 - W, 1 - H, POINT{-W, -H}, &p);
        TransCopy(s, 0, H + p.y, W, -p.y);
        TransCopy(s, W + p.x, 0, -p.x, H);
        break;
    case 8:
        last = TransCornerPoint(s, step, 0, 0, W - 1, H - 1, POINT{W, H}, &p);
        TransCopy(s, 0, 0, W, p.y);
        TransCopy(s, 0, 0, p.x, H);
        break;
    default:
        last = TransCornerPoint(s, step, 0, 0, W - 1, 1 - H, POINT{W, -H}, &p);
        TransCopy(s, 0, H + p.y, W, -p.y);
        TransCopy(s, 0, 0, p.x, H);
        break;
    }
    return last;
}

// ---- comb: seven pairs of teeth slide in from opposite sides ----

void CombInit(TransitionState* s) {
    s->interval = uint32_t(TransBySpeed(s, {20, 20, 15, 2, 1}));
    bool horizontal = TransVariant(s) == 9;
    // Rounding up lets twelve teeth cover the rectangle: 480 rows give teeth of 40. The loop in
    // CombStep draws fourteen, and the last two start at or beyond the edge and are clipped away.
    s->work[0] = std::max(8, ((horizontal ? s->height : s->width) + 11) / 12);
    int travel = horizontal ? s->width : s->height;
    s->xStep = s->yStep = std::max(1, travel / TransBySpeed(s, {44, 36, 28, 16, 10}));
}

bool CombStep(TransitionState* s) {
    int tooth = s->work[0], W = s->width, H = s->height;
    int64_t b = (int64_t(TransStepIndex(s)) + 1) * s->xStep;
    bool horizontal = TransVariant(s) == 9;
    int length = horizontal ? W : H;
    int m = int(std::min<int64_t>(length, b));
    for (int i = 0; i <= 12; i += 2) {
        int even = i * tooth, odd = (i + 1) * tooth;
        if (horizontal) {
            // Even teeth enter with the source's far end first and odd ones with its near end.
            // When m reaches the full length both offsets are 0, so the teeth line up into the
            // unbroken picture.
            TransCopyFrom(s, 0, even, m, tooth, W - m, even);
            TransCopyFrom(s, W - m, odd, m, tooth, 0, odd);
        } else {
            TransCopyFrom(s, even, 0, tooth, m, even, H - m);
            TransCopyFrom(s, odd, H - m, tooth, m, odd, 0);
        }
    }
    return b > length;
}

// ---- wipe: a moving band uncovers the new picture in place ----

void WipeInit(TransitionState* s) {
    int variant = TransVariant(s);
    Speeds intervals = variant == 1   ? Speeds{24, 16, 10, 4, 1}
                       : variant == 2 ? Speeds{30, 20, 10, 5, 1}
                       : variant <= 4 ? Speeds{40, 30, 15, 5, 1}
                                      : Speeds{50, 35, 15, 5, 1};
    s->interval = uint32_t(TransBySpeed(s, intervals));
    // Speed is not used here, so a faster wipe has shorter ticks but the same band. A height of
    // 480 gives 4 rows for variants 1 and 2; a width of 640 gives 8 pixels for the others.
    s->xStep = s->yStep = std::max(1, variant <= 2 ? s->height / 100 : s->width / 80);
}

bool WipeStep(TransitionState* s) {
    int variant = TransVariant(s), W = s->width, H = s->height, n = TransStepIndex(s);
    int step = s->xStep;
    switch (variant) {
    case 2:
        if (n * step >= H) return true;
        TransCopy(s, 0, n * step, W, step);
        return false;
    case 1:
        // Step 0 places the band at H, just outside, so drawing starts on step 1. With H = 480 and
        // step 4 the band reaches row 0 at step 120, and step 122 reports the end.
        if (H - n * step < -step) return true;
        TransCopy(s, 0, H - n * step, W, step);
        return false;
    case 4:
        if (n * step > W + step) return true;
        TransCopy(s, n * step, 0, step, H);
        return false;
    case 3:
        if (W - n * step < -step) return true;
        TransCopy(s, W - n * step, 0, step, H);
        return false;
    default: break;
    }
    POINT p;
    bool last = WalkFromCorner(s, step, &p);
    if (last) step = s->xStep = s->yStep = 2 * step; // the far corner may be further than a step
    switch (variant) {
    // Only the two leading edges of the uncovered area are drawn; its inside depends on the
    // earlier steps. The bands must therefore be at least as thick as the distance p moved since
    // the last tick. Lengths of W or H that overshoot are clipped.
    case 6:
        TransCopy(s, p.x, 0, step, p.y);
        TransCopy(s, p.x, p.y - step, W, step);
        break;
    case 5:
        TransCopy(s, p.x, p.y, W, step);
        TransCopy(s, p.x, p.y, step, H);
        break;
    case 8:
        TransCopy(s, 0, p.y - step, p.x, step);
        TransCopy(s, p.x - step, 0, step, p.y);
        break;
    default:
        TransCopy(s, 0, p.y, p.x, step);
        TransCopy(s, p.x - step, p.y, step, H - p.y);
        break;
    }
    return last;
}

} // namespace

// Variant 9 gives horizontal slats and any other number vertical ones, so no variant has to be
// refused.
constinit const TransFamily kTransBlinds{BlindsInit, BlindsStep, kTransAnyVariant};
constinit const TransFamily kTransBox{BoxInit, BoxStep, TransVariants({19, 20})};
constinit const TransFamily kTransStaggered{StaggeredInit, StaggeredStep,
                                            TransVariants({1, 2, 3, 4})};
// FamilyOf checks this mask before either function is called. The default branches above rely on
// that: in SlideStep they can only mean variant 4 or variant 7. A variant added here needs its own
// case there.
constinit const TransFamily kTransSlide{SlideInit, SlideStep,
                                        TransVariants({1, 2, 3, 4, 5, 6, 7, 8})};
constinit const TransFamily kTransSplit{SplitInit, SplitStep, TransVariants({11, 12, 13, 14})};
constinit const TransFamily kTransUncover{UncoverInit, UncoverStep,
                                          TransVariants({1, 2, 3, 4, 5, 6, 7, 8})};
constinit const TransFamily kTransComb{CombInit, CombStep, TransVariants({9, 10})};
constinit const TransFamily kTransWipe{WipeInit, WipeStep, TransVariants({1, 2, 3, 4, 5, 6, 7, 8})};
