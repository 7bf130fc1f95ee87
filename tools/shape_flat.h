// The flat shapes dragged out as a rectangle: rectangle, ellipse, the two triangles, hexagon,
// octagon, half-round shape and arch. The rectangle is turned into a closed point list (an entry
// (kPolyCurveRun, 4) starts one cubic Bezier arc of the next four points) and painted by the
// shape renderer as one undo step.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

// Drag-outline kinds of the flat shapes.
constexpr int32_t kShapeKindRectangle = 5;
constexpr int32_t kShapeKindEllipse = 6;
constexpr int32_t kShapeKindTriangleAlong = 7;
constexpr int32_t kShapeKindTriangleBase = 8;
constexpr int32_t kShapeKindHexagon = 9;
constexpr int32_t kShapeKindOctagon = 10;
constexpr int32_t kShapeKindHalfRound = 11;
constexpr int32_t kShapeKindArch = 12;

constexpr int32_t kShapeFlatMaxPoints = 10;

// A side shorter than snap becomes snap long, to the right or down from the start point.
void ShapeSnapRect(InclusiveRect* rect, int32_t snap);
// The point list of the shape of kind on rect (its sides ordered as the drag outline leaves them
// for the kind) into out (kShapeFlatMaxPoints entries): the entry count, 0 for the ellipse and
// any kind that is not a flat polygon.
int32_t ShapeFlatPoints(int32_t kind, const InclusiveRect* rect, POINT* out);

// The canvas handler of the flat shapes.
int ShapeRect2DProc(HWND canvas, int32_t argument, int event);
