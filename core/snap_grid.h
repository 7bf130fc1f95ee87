// Three services that shape the points of a stroke: the snap grid that pulls points onto a grid
// while it is on, the axis lock that keeps a Ctrl-drag on one horizontal or vertical line, and
// the line walker that visits every pixel of a line.
#pragma once

#include <cstdint>

#include "win/types.h"

struct SnapGrid {
    int32_t on;
    int32_t originX, stepX, halfStepX, restStepX;
    int32_t originY, stepY, halfStepY, restStepY;
};

// The grid in use (and a saved copy, see GridSave).
SnapGrid* GridGet();

// Stores the setting and derives the half steps (rounded down) and the rests.
void GridSet(int32_t on, int32_t originX, int32_t originY, int32_t stepX, int32_t stepY);
void GridSave();
void GridRestore();
// Snaps the point in place to the nearest grid point; nothing while the grid is off.
void GridSnapPoint(int32_t* x, int32_t* y);
// Snaps a packed mouse point (x low, y high 16 bits, both signed) and applies the axis lock,
// writing the result back. message is WM_LBUTTONDOWN (starts a drag; axisRequest asks for the
// lock), WM_MOUSEMOVE or WM_LBUTTONUP; a call that is not captured ends the lock. 1 when the
// resulting point differs from the last one returned.
int GridSnapMouse(LPARAM* point, int captured, UINT message, int axisRequest);

// Calls visit(x, y, context) for every point of the line from (x0, y0) to (x1, y1), both ends
// included.
typedef void (*StrokeVisit)(int32_t x, int32_t y, void* context);
void StrokeWalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, StrokeVisit visit,
                    void* context);
