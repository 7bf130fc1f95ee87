// The paint operation: one undoable step that lays paint over an area of the selected objects
// (the page when none is selected). The paint is a colour, a source image tiled from picture
// (0, 0), or rows made by a callback; it is laid through a merge mode with a coverage made of the
// selection mask (or each object's own mask), the opacity, an optional dithered density, an
// optional coverage callback and black-line protection. Fills, textures, gradients, shapes and
// text describe their work as a PaintOperation and hand it to PaintOpApply.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/mask_image.h"
#include "document/picture_doc.h"
#include "toolkit/colors.h"

// Fills the source row of picture row y, columns left..right; it may read the destination row.
typedef void (*PaintSourceRowFn)(int32_t y, int32_t left, int32_t right, uint8_t* destination,
                                 uint8_t* source, int bytesPerPixel);
// Changes the coverage row of picture row y, columns left..right.
typedef void (*PaintCoverageRowFn)(int32_t y, int32_t left, int32_t right, uint8_t* coverage);

// Area modes.
constexpr int32_t kPaintInsideSelection = 2; // the selection gives coverage and bounds
constexpr int32_t kPaintThroughObjectMask = 3;

struct PaintOperation {
    int32_t plane;              // 0 the objects' images, otherwise their masks
    const InclusiveRect* area;  // picture coordinates; null for no limit
    const ColorRecord* colour;  // with a colour, the source row is that colour
    ImageFrame* sourceImage;    // without a colour: a tile anchored at picture (0, 0)
    int32_t mirrorColumns;      // every other tile across mirrored
    int32_t mirrorRows;         // every other tile down mirrored
    PaintSourceRowFn sourceRow; // called for every row after the source row is filled
    PaintCoverageRowFn coverageRow;
    int32_t opacity;  // 0..255
    int32_t blendOp;  // merge mode
    int32_t areaMode; // kPaintInsideSelection, kPaintThroughObjectMask, else no mask
    int32_t alpha;    // density of a dithered coverage; 255 no dithering
    int32_t noUndo;   // set: no snapshot, no undo step
};

// Nothing to lay yet: opacity 255, merge mode 0, inside the selection, no dithering, with undo.
void PaintOpInit(PaintOperation* op);
void PaintOpInitFull(PaintOperation* op, int32_t plane, const InclusiveRect* area,
                     const ColorRecord* colour, ImageFrame* sourceImage, int32_t mirrorColumns,
                     int32_t mirrorRows, PaintSourceRowFn sourceRow, PaintCoverageRowFn coverageRow,
                     int32_t opacity, int32_t blendOp);
void PaintOpInitRowFn(PaintOperation* op, PaintSourceRowFn sourceRow, int32_t opacity,
                      int32_t blendOp);
void PaintOpInitColor(PaintOperation* op, const ColorRecord* colour, int32_t opacity,
                      int32_t blendOp);

// Paints the selected objects meeting the area as one undo step recorded with code, under a
// progress level labelled code + 1700, and redraws what changed. 1 when it ran to the end (also
// when there was nothing to paint); 0 without a document, when the undo snapshot failed (nothing
// is painted) or when memory ran out (warning 32503; the objects painted before keep their paint
// and their undo step).
int PaintOpApply(PictureDoc* doc, PaintOperation* op, int32_t code);
// Paints one object: its image, or with a plane its mask (an object without a mask is left
// alone), over op's area through coverageMask. 1, or 0 when memory ran out.
int PaintOpObject(PictureDoc* doc, PictureObject* object, PaintOperation* op,
                  MaskImage* coverageMask);
// The rows of op's area (picture coordinates) into target, an image placed at (left0, top0). 1,
// or 0 when memory ran out (nothing painted).
int PaintOpRows(UndoImage* target, int32_t left0, int32_t top0, PaintOperation* op,
                MaskImage* coverageMask);
