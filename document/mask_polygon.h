// Polygon paths for selections and object masks: lists of polygons whose point lists may hold
// Bezier runs, flattened to points and scan-converted into a mask by the even-odd rule with the
// edge pixels included.
//
// A point list entry whose x is kPolyCurveRun or kPolyCurveRunClosed is a marker, not a point:
// its y is the number c of control points of the Bezier run after it (the next c entries, or
// c + 1 for the closed form, which also ends on the point after the run). Gathering wraps from
// the end of the list to its start and skips markers; at most 5 control points are used.
#pragma once

#include <cstdint>

#include "core/affine.h"
#include "core/rect.h"
#include "document/mask_image.h"
#include "win/types.h"

constexpr int32_t kPolyCurveRun = 32766;
constexpr int32_t kPolyCurveRunClosed = 32765;
constexpr int kPolyMaxControlPoints = 5;
// Points sampled inside one Bezier run (t = k / 25, k = 1..24).
constexpr int kPolyCurveSteps = 25;

// One polygon; the node and its points are one allocation.
struct PolyPath {
    int32_t combine;      // kMaskSet, kMaskClear, or any other value to invert
    int32_t count;        // entries of the point list, markers included
    POINT* points;        // stored right after the node
    InclusiveRect bounds; // of the mapped points that are not markers
    AffineMatrix matrix;  // applied to every point
    PolyPath* next;
    int32_t flags; // kept for the caller
};

// One polygon of a row fill: its flattened points.
struct PolyRowInput {
    int32_t count;
    int32_t combine;
    const POINT* points;
};

// polygonCount polygons whose entries follow one another in points, counts[i] entries each.
// The head of the new list, or null (nodes made before a failure are freed).
PolyPath* MaskBuildPolygon(const POINT* points, const int32_t* counts, int32_t polygonCount,
                           int32_t combine, int32_t flags, const AffineMatrix* matrix);
// Frees every node; null.
PolyPath* MaskFreePolygon(PolyPath* list);
// The number of points of the node with its curve runs flattened; with out they are written too.
int32_t MaskExpandCurves(const PolyPath* node, POINT* out);
// The same for count entries from points mapped through matrix; first and last are the list's
// ends, for the wrap of curve runs.
int32_t MaskExpandSegment(const POINT* points, POINT* out, int32_t count,
                          const AffineMatrix* matrix, const POINT* first, const POINT* last);
// Scan-converts every polygon into the mask with its combine type; the mask's bounds take each
// polygon's. 1, or 0 for a null mask or list. A polygon whose points cannot be had is left out.
int MaskFillPolygons(MaskImage* mask, const PolyPath* list);
// One mask row of the scan conversion of the polygons (saved for undo first). 1, or 0 when the
// row cannot be had.
int MaskFillPolygonRow(MaskImage* mask, int32_t y, const PolyRowInput* polygons,
                       int32_t polygonCount);
