#include "core/snap_grid.h"

#include <cstdlib>

#include "core/fixed.h"
#include "win/win32.h"

namespace {

SnapGrid gGrid;
SnapGrid gSaved;

// The axis lock of the drag under way.
struct AxisLock {
    int32_t request;
    int32_t lockX, lockY;
    int32_t startX, startY;
    LPARAM last;
};
AxisLock gLock;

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
    return &gGrid;
}

void GridSet(int32_t on, int32_t originX, int32_t originY, int32_t stepX, int32_t stepY) {
    gGrid.on = on;
    gGrid.originX = originX;
    gGrid.stepX = stepX;
    gGrid.halfStepX = stepX / 2;
    gGrid.restStepX = stepX - stepX / 2;
    gGrid.originY = originY;
    gGrid.stepY = stepY;
    gGrid.halfStepY = stepY / 2;
    gGrid.restStepY = stepY - stepY / 2;
}

void GridSave() {
    gSaved = gGrid;
}

void GridRestore() {
    gGrid = gSaved;
}

void GridSnapPoint(int32_t* x, int32_t* y) {
    if (!gGrid.on) return;
    *x = SnapOne(*x, gGrid.originX, gGrid.stepX, gGrid.halfStepX, gGrid.restStepX);
    *y = SnapOne(*y, gGrid.originY, gGrid.stepY, gGrid.halfStepY, gGrid.restStepY);
}

int GridSnapMouse(LPARAM* point, int captured, UINT message, int axisRequest) {
    // The halves are signed, so a captured drag left of or above the window snaps correctly.
    int32_t x = int16_t(uint32_t(*point) & 0xFFFF);
    int32_t y = int16_t((uint32_t(*point) >> 16) & 0xFFFF);
    GridSnapPoint(&x, &y);
    x = int16_t(x);
    y = int16_t(y);
    if (message == WM_LBUTTONDOWN) {
        gLock.lockX = gLock.lockY = 0;
        gLock.request = axisRequest;
        gLock.startX = x;
        gLock.startY = y;
    } else if (!captured) {
        gLock.request = gLock.lockX = gLock.lockY = 0;
    } else if (gLock.request) {
        int32_t dx = std::abs(x - gLock.startX), dy = std::abs(y - gLock.startY);
        if (dx > 1 || dy > 1) {
            gLock.request = 0;
            if (dy < dx)
                gLock.lockY = 1;
            else
                gLock.lockX = 1;
        } else {
            x = gLock.startX;
            y = gLock.startY;
        }
    }
    if (gLock.lockX) x = gLock.startX;
    if (gLock.lockY) y = gLock.startY;
    *point = Pack(x, y);
    int changed = *point != gLock.last;
    gLock.last = *point;
    return changed;
}

void StrokeWalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, StrokeVisit visit,
                    void* context) {
    int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int32_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    // The longer side moves every step, the other by its share of it (0 / 0 is 0).
    Fixed incX = dx >= dy ? (dx ? kFixedOne : 0) : FixDiv(dx, dy);
    Fixed incY = dy >= dx ? (dy ? kFixedOne : 0) : FixDiv(dy, dx);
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
