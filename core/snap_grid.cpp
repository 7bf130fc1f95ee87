/*
 * Shapes stroke points with one static state: the grid, its saved copy and the axis lock.
 * GridSnapMouse unpacks a mouse point, snaps it, applies the lock and packs it again; a drag must
 * begin with a WM_LBUTTONDOWN call, which stores the start point. StrokeWalkLine uses none of this
 * state.
 */
#include "core/snap_grid.h"

#include <cstdlib>

#include "core/fixed.h"
#include "win/win32.h"

namespace {

// The axis lock of the drag under way.
struct AxisLock {
    int32_t request;
    int32_t lockX, lockY;
    int32_t startX, startY;
    LPARAM last;
};

struct GridState {
    SnapGrid grid = {};
    SnapGrid saved = {};
    AxisLock lock = {};
};

GridState& Grid() {
    static GridState state;
    return state;
}

// Division cuts toward zero, so each side of the origin has its own case. With origin 0 and step
// 8, 5 gives (5 + 4) / 8 = 1 and so 8, and -5 gives -8. The first test also prevents a division by
// zero.
int32_t SnapOne(int32_t v, int32_t origin, int32_t step, int32_t half, int32_t rest) {
    if (step <= 0) return v;
    int32_t d = v - origin;
    if (d > 0) return origin + ((d + half) / step) * step;
    return origin + ((d - rest) / step) * step;
}

LPARAM Pack(int32_t x, int32_t y) {
    return LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

} // namespace

SnapGrid* GridGet() {
    return &Grid().grid;
}

// Steps changed through the GridGet pointer leave the derived halves and rests behind; setting
// them here keeps them matched.
void GridSet(int32_t on, int32_t originX, int32_t originY, int32_t stepX, int32_t stepY) {
    Grid().grid.on = on;
    Grid().grid.originX = originX;
    Grid().grid.stepX = stepX;
    Grid().grid.halfStepX = stepX / 2;
    Grid().grid.restStepX = stepX - stepX / 2;
    Grid().grid.originY = originY;
    Grid().grid.stepY = stepY;
    Grid().grid.halfStepY = stepY / 2;
    Grid().grid.restStepY = stepY - stepY / 2;
}

void GridSave() {
    Grid().saved = Grid().grid;
}

void GridRestore() {
    Grid().grid = Grid().saved;
}

void GridSnapPoint(int32_t* x, int32_t* y) {
    if (!Grid().grid.on) return;
    *x = SnapOne(*x, Grid().grid.originX, Grid().grid.stepX, Grid().grid.halfStepX,
                 Grid().grid.restStepX);
    *y = SnapOne(*y, Grid().grid.originY, Grid().grid.stepY, Grid().grid.halfStepY,
                 Grid().grid.restStepY);
}

int GridSnapMouse(LPARAM* point, int captured, UINT message, int axisRequest) {
    // The halves are signed, so a captured drag left of or above the window snaps correctly.
    int32_t x = int16_t(uint32_t(*point) & 0xFFFF);
    int32_t y = int16_t((uint32_t(*point) >> 16) & 0xFFFF);
    GridSnapPoint(&x, &y);
    x = int16_t(x);
    y = int16_t(y);
    if (message == WM_LBUTTONDOWN) {
        Grid().lock.lockX = Grid().lock.lockY = 0;
        Grid().lock.request = axisRequest;
        Grid().lock.startX = x;
        Grid().lock.startY = y;
    } else if (!captured) {
        Grid().lock.request = Grid().lock.lockX = Grid().lock.lockY = 0;
    } else if (Grid().lock.request) {
        // The point stays at the start until it has moved 2 or more on one axis. A move of 5
        // across and 2 down then holds y; equal moves hold x. The choice lasts for the rest of the
        // drag.
        int32_t dx = std::abs(x - Grid().lock.startX), dy = std::abs(y - Grid().lock.startY);
        if (dx > 1 || dy > 1) {
            Grid().lock.request = 0;
            if (dy < dx)
                Grid().lock.lockY = 1;
            else
                Grid().lock.lockX = 1;
        } else {
            x = Grid().lock.startX;
            y = Grid().lock.startY;
        }
    }
    if (Grid().lock.lockX) x = Grid().lock.startX;
    if (Grid().lock.lockY) y = Grid().lock.startY;
    *point = Pack(x, y);
    // The last point outlives the drag, so a press on the same point also gives 0.
    int changed = *point != Grid().lock.last;
    Grid().lock.last = *point;
    return changed;
}

void StrokeWalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, StrokeVisit visit,
                    void* context) {
    int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int32_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    // The longer side moves every step, the other by its share of it (0 / 0 is 0).
    Fixed incX = dx >= dy ? (dx ? kFixedOne : 0) : FixDiv(dx, dy);
    Fixed incY = dy >= dx ? (dy ? kFixedOne : 0) : FixDiv(dy, dx);
    // Starting at half rounds the shorter side: from (0, 0) to (4, 2) the points are (0, 0), (1,
    // 0), (2, 1), (3, 1), (4, 2). Equal ends give one visit.
    int32_t accX = 0x8000, accY = 0x8000;
    int32_t x = x0, y = y0;
    visit(x, y, context);
    int32_t steps = dx > dy ? dx : dy;
    for (int32_t i = 0; i < steps; ++i) {
        accX += incX;
        accY += incY;
        if (accX > 0x10000) {
            accX -= 0x10000;
            x += sx;
        }
        if (accY > 0x10000) {
            accY -= 0x10000;
            y += sy;
        }
        visit(x, y, context);
    }
}
