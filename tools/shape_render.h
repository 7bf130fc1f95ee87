// The shape renderer: a finished shape, a polygon path or an ellipse, becomes pixels of the
// current picture in one paint operation over every selected object, inside the selection. Two
// coverage sources feed it: a fill mask of the inside (unless the shapes are hollow) and an
// outline image drawn along the edge by the offline stroke of the tool's brush. The inside takes
// the primary colour, running toward black where the outline covers it; outside the fill the
// outline is black at its coverage. The open polyline is stroked by the painting brush instead.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/mask_polygon.h"
#include "document/picture_doc.h"
#include "image/frame.h"
#include "tools/brush/brush_settings.h"

// A closed path as one undo step recorded with code. 1 when it painted (or had nothing to
// paint), 0 on failure: the standard beep and nothing painted.
int ShapeRenderPath(PolyPath* path, int32_t code);
// One face of a solid: no undo step of its own, then the next rainbow colour.
int ShapeRenderFace(PolyPath* path, int32_t code, int32_t kind);
// The flat ellipse inscribed in rect.
int ShapeRenderEllipse(const InclusiveRect* rect, int32_t code);
// The path stroked by the offline brush (closed repeats each polygon's first point): the
// coverage image and in out its picture rectangle, or null.
ImageFrame* ShapeOutlineImage(const PolyPath* path, BrushSettings* brush, InclusiveRect* out,
                              int closed);
// The open polyline stroked with the tool's brush on every selected object, one undo step.
void ShapeRenderPolyline(const PolyPath* path, int32_t code);
void ShapeStrokePath(PictureDoc* doc, const PolyPath* path, BrushSettings* brush, int makeUndo,
                     int closed, int32_t code);

// The bounds of every polygon of the path widened for a brush of size s: by s / 2 on the left
// and top, by the rest on the right and bottom.
InclusiveRect ShapeWidenedBounds(const InclusiveRect* bounds, int32_t size);

// The shade tables of a page of n bytes a pixel (0 counts as 1): for each channel, entry 0 the
// primary colour for the page, entry 255 black (in CMYK no C, M, Y and full K), and between
// them a straight run. 1, or 0 when out of memory or for another n.
int ShapeBuildShadeTables(int32_t n);
void ShapeFreeShadeTables();
// Entry j of channel k; 0 without tables.
uint8_t ShapeShade(int32_t k, int32_t j);
// The paint operation's row callbacks (picture columns x0..x1 of row y).
void ShapeSourceRow(int32_t y, int32_t x0, int32_t x1, uint8_t* destination, uint8_t* out, int n);
void ShapeCoverageRow(int32_t y, int32_t x0, int32_t x1, uint8_t* coverage);
