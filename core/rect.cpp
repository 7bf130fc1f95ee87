// Inclusive rectangles. Edge arithmetic wraps to 32 bits, as the rest of the geometry does.
#include "core/rect.h"

#include <algorithm>

namespace {

// Adds as unsigned because signed overflow is undefined: INT32_MAX plus 1 gives INT32_MIN.
int32_t WrapAdd(int32_t v, int32_t d) {
    return int32_t(uint32_t(v) + uint32_t(d));
}

} // namespace

void RectSetEmpty(InclusiveRect* rect) {
    *rect = {kRectEmptyLow, kRectEmptyLow, kRectEmptyHigh, kRectEmptyHigh};
}

int RectIsEmpty(const InclusiveRect* rect) {
    // Equal edges are not empty: left 5 and right 5 is one pixel wide.
    return rect->right < rect->left || rect->bottom < rect->top;
}

void RectToExclusive(InclusiveRect* rect) {
    if (RectIsEmpty(rect)) {
        *rect = {0, 0, 0, 0};
        return;
    }
    // Pixels 0 to 9 become the edges 0 and 10, so right minus left is the width.
    rect->right = WrapAdd(rect->right, 1);
    rect->bottom = WrapAdd(rect->bottom, 1);
}

void RectToInclusive(InclusiveRect* rect) {
    // Tested before the subtraction: with right above left, right - 1 cannot overflow.
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        RectSetEmpty(rect);
        return;
    }
    --rect->right;
    --rect->bottom;
}

RECT RectExclusiveOf(const InclusiveRect* rect) {
    InclusiveRect r = *rect;
    RectToExclusive(&r);
    return RECT{r.left, r.top, r.right, r.bottom};
}

InclusiveRect RectInclusiveOf(const RECT* rect) {
    InclusiveRect r{rect->left, rect->top, rect->right, rect->bottom};
    RectToInclusive(&r);
    return r;
}

// All four values are worked out before the assignment, which is what allows out to be an operand.
void RectUnion(InclusiveRect* out, const InclusiveRect* a, const InclusiveRect* b) {
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
}

int RectIntersect(InclusiveRect* out, const InclusiveRect* a, const InclusiveRect* b) {
    // The comparisons are strict because the edges are inclusive: 0 to 4 and 4 to 9 share column
    // 4.
    if (b->right < a->left || a->right < b->left || b->bottom < a->top || a->bottom < b->top)
        return 0;
    *out = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom)};
    return 1;
}

void RectClamp(InclusiveRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // std::clamp needs its low bound not above its high one, hence the max. A rectangle wholly
    // outside does not become empty but collapses onto the nearest edge: 20 to 30 clamped to 0 to
    // 9 gives 9 to 9.
    rect->left = std::clamp(rect->left, left, std::max(left, right));
    rect->right = std::clamp(rect->right, left, std::max(left, right));
    rect->top = std::clamp(rect->top, top, std::max(top, bottom));
    rect->bottom = std::clamp(rect->bottom, top, std::max(top, bottom));
}

void RectScale(InclusiveRect* rect, Fixed scale) {
    rect->left = FixMul(rect->left, scale);
    rect->top = FixMul(rect->top, scale);
    // Scales the exclusive edge, then steps back. Doubling 0 to 9 gives (9 + 1) * 2 - 1 = 19, so
    // 10 pixels become 20; scaling 9 itself would give 18.
    rect->right = WrapAdd(FixMul(WrapAdd(rect->right, 1), scale), -1);
    rect->bottom = WrapAdd(FixMul(WrapAdd(rect->bottom, 1), scale), -1);
}

Fixed RectFitSize(int32_t* boxWidth, int32_t* boxHeight, int32_t width, int32_t height) {
    // The smaller ratio decides, so both sides fit: 200 x 50 in a 100 x 100 box has ratios 0.5 and
    // 2, and becomes 100 x 25.
    Fixed scale = std::min(FixDiv(*boxWidth, width), FixDiv(*boxHeight, height));
    *boxWidth = FixMul(width, scale);
    *boxHeight = FixMul(height, scale);
    return scale;
}
