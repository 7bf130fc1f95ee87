/*
 * Traces the outline of an ellipse row by row and feeds it, point by point, to an offline brush
 * stroke whose image is returned. Integer circle arithmetic gives the left and right column of a
 * row, and the steps between neighbouring rows are filled in to keep the outline closed. The
 * brush's point mode is switched for the stroke, so later exits put the old one back.
 */
#include "document/mask_stroke.h"

#include <algorithm>
#include <cstdint>

#include "core/busy.h"
#include "core/fixed.h"
#include "toolkit/tool_hooks.h"

namespace {

// The square root of 0 <= v < 2^32, truncated.
int64_t SqrtTruncated(int64_t v) {
    int64_t r = 0;
    // Keeps each bit whose square still fits: v = 10 takes 2, then 1, and gives 3.
    for (int64_t bit = int64_t(1) << 16; bit; bit >>= 1)
        if ((r + bit) * (r + bit) <= v) r += bit;
    return r;
}

} // namespace

ImageFrame* MaskStrokeEllipse(BrushSettings* brush, const InclusiveRect* rect,
                              InclusiveRect* drawn) {
    const ToolHooks& hooks = ToolGetHooks();
    if (!rect || !hooks.brushGetSize || !hooks.brushSetPointMode || !hooks.strokeOfflineBegin ||
        !hooks.strokeOfflineAddPoint || !hooks.strokeOfflineEnd)
        return nullptr;
    const int32_t s = hooks.brushGetSize(brush);
    const InclusiveRect area{rect->left - s / 2, rect->top - s / 2, rect->right + s - s / 2,
                             rect->bottom + s - s / 2};
    const int32_t oldMode = hooks.brushSetPointMode(brush, 1);
    if (!hooks.strokeOfflineBegin(brush, rect, &area)) {
        hooks.brushSetPointMode(brush, oldMode);
        return nullptr;
    }
    const int32_t w = rect->right - rect->left + 1, h = rect->bottom - rect->top + 1;
    // The stroke is already open here, so it must be ended as well as the mode restored.
    if (w < 1 || h < 1) {
        hooks.strokeOfflineEnd(nullptr);
        hooks.brushSetPointMode(brush, oldMode);
        return nullptr;
    }
    auto point = [&](int32_t tracker, int32_t y) {
        hooks.strokeOfflineAddPoint(rect->left + tracker, y);
    };
    int32_t l = (rect->right - rect->left) / 2, r = l;
    const Fixed halfW = FixDiv(w, 2);
    BusyBegin(1, 0);
    for (int32_t k = rect->top; k <= rect->bottom; ++k) {
        BusyProgress(k - rect->top, h, 0);
        // q is the distance from the centre row, scaled so that 32768 stands for the radius. For w
        // = h = 5 the top row gives q = -29128, root 15010 and hw = 67545, so columns 1 to 3; the
        // middle row gives q = 0 and columns 0 to 4.
        int64_t q = ((int64_t(k - rect->top) * 65536) - FixDiv(h - 1, 2)) >> 14;
        q = (q * (268435456 / (2 * h - 1))) >> 13;
        const int64_t rest = 1073741824 - q * q;
        if (rest < 0) continue;
        const int64_t hw = (SqrtTruncated(rest) * (2 * w - 1)) >> 1;
        const int32_t lo = int32_t(std::max<int64_t>((halfW - hw) >> 16, 0));
        const int32_t hi = int32_t(std::min<int64_t>((halfW + hw) >> 16, w - 1));
        while (l > lo) point(l--, k);
        while (l < lo) point(l++, k - 1);
        // Steps outwards are drawn on this row and steps inwards on the row above, the wider of
        // the two each time.
        point(lo, k);
        while (r > hi) point(r--, k - 1);
        while (r < hi) point(r++, k);
        point(hi, k);
    }
    // The last row leaves a gap in the bottom edge; both sides run to the centre column to close
    // it.
    const int32_t centre = halfW >> 16;
    while (l <= centre) point(l++, rect->bottom);
    while (r > centre) point(r--, rect->bottom);
    BusyEnd();
    InclusiveRect covered{};
    ImageFrame* image = hooks.strokeOfflineEnd(&covered);
    hooks.brushSetPointMode(brush, oldMode);
    if (drawn) *drawn = covered;
    return image;
}
