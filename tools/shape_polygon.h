// The free-form closed shape (drawn with the button held) and the polyline (a corner at each
// click, ended by a double click or a click on the last corner). While a path is under way its
// lines are shown inverted on the screen and redrawn by an overlay of the picture window.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

// The room of the point list: further corners are not added.
constexpr int32_t kShapePolygonMaxPoints = 2048;

// fix 0 moves the rubber band to (x, y); fix 1 makes (x, y) the next corner. 0 when a corner
// was refused because the list is full, else 1.
int ShapePolygonAddPoint(int32_t x, int32_t y, int fix);
// Inverts the segments of the polygons (counts[i] points each; when closed, each back to its
// first point) on dc, or without one on the current view.
void ShapePolygonDrawPath(HDC dc, const POINT* points, const int32_t* counts, int32_t polygons,
                          int closed);
void ShapePolygonOverlay(HDC dc, const InclusiveRect* rect);
// The corners of the path under way and their count.
const POINT* ShapePolygonPoints(int32_t* count);

int ShapePolygonProc(HWND canvas, int32_t argument, int event);
