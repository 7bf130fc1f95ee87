// Inclusive rectangles (right and bottom name the last pixel) and their conversions to and from
// the window system's exclusive RECT.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "win/types.h"

struct InclusiveRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The empty sentinel: its union with any rectangle r is r.
constexpr int32_t kRectEmptyLow = INT32_MAX;
constexpr int32_t kRectEmptyHigh = INT32_MIN;

void RectSetEmpty(InclusiveRect* rect);
int RectIsEmpty(const InclusiveRect* rect);
// In place: an empty rectangle becomes the all-zero RECT, otherwise right and bottom grow by 1.
void RectToExclusive(InclusiveRect* rect);
// In place: a RECT with right <= left or bottom <= top becomes the sentinel, otherwise right
// and bottom shrink by 1.
void RectToInclusive(InclusiveRect* rect);
// The same conversions across the two record types.
RECT RectExclusiveOf(const InclusiveRect* rect);
InclusiveRect RectInclusiveOf(const RECT* rect);
// out may be a or b. No test for emptiness: the sentinel makes empty operands vanish.
void RectUnion(InclusiveRect* out, const InclusiveRect* a, const InclusiveRect* b);
// 0 when the rectangles do not overlap (out unchanged); touching edges overlap.
int RectIntersect(InclusiveRect* out, const InclusiveRect* a, const InclusiveRect* b);
void RectClamp(InclusiveRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RectScale(InclusiveRect* rect, Fixed scale);
// Fits width x height into the box keeping the aspect; the box size becomes the fitted size.
Fixed RectFitSize(int32_t* boxWidth, int32_t* boxHeight, int32_t width, int32_t height);
