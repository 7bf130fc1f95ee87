// The solids, built in two phases: the first rectangle is dragged out like a flat shape, then
// with the button up the mouse slides a copy of it (the second rectangle) for the depth, and a
// click draws the solid. Each face is a polygon painted by the shape renderer over the faces
// before it, in an order that depends on the way the second rectangle moved; the whole solid is
// one undo step.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

// Drag-outline kinds of the solids.
constexpr int32_t kShapeKindBox = 13;
constexpr int32_t kShapeKindCylinder = 14;
constexpr int32_t kShapeKindPyramid = 15;
constexpr int32_t kShapeKindPrism = 16;
constexpr int32_t kShapeKindConeLying = 17;
constexpr int32_t kShapeKindConeStanding = 18;
constexpr int32_t kShapeKindWideBox = 19;
constexpr int32_t kShapeKindWideCylinder = 20;
constexpr int32_t kShapeKindWidePyramid = 21;
constexpr int32_t kShapeKindWidePrism = 22;

// Directions of the second rectangle's move: none, up or right, down-right, down or down-left,
// left or up-left.
enum ShapeDirection { kShapeMoveNone, kShapeMoveA, kShapeMoveB, kShapeMoveC, kShapeMoveD };

constexpr int kShapeFaceMaxEntries = 80;
constexpr int kShapeSolidMaxFaces = 5;

// One face: its entries in the point format of the flat shapes.
struct ShapeFace {
    int32_t count;
    POINT points[kShapeFaceMaxEntries];
};
struct ShapeSolid {
    int32_t faceCount;
    ShapeFace faces[kShapeSolidMaxFaces];
};

// The direction class of the move between the centres of f1 and f2.
ShapeDirection ShapeSolidDirection(const InclusiveRect* f1, const InclusiveRect* f2);
// The faces of the solid of kind from the first rectangle f1 and the second f2 (as moved, before
// the widening of kinds 19-22 by scale), in drawing order. 0 for a kind that is not a solid (or a
// cone whose base cannot be flattened), else 1.
int ShapeSolidFaces(int32_t kind, const InclusiveRect* f1, const InclusiveRect* f2, int hollow,
                    int32_t scale, ShapeSolid* out);

// The canvas handler of the solids.
int ShapeSolid3DProc(HWND canvas, int32_t argument, int event);
