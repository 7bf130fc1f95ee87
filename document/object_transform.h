// Sticker transform geometry. While a sticker is flipped, scaled or turned, its steps compose
// one affine matrix from the sticker's box to picture coordinates and the sticker is shown
// through it; its pixels are resampled once when the transform ends. This holds the transform
// state (box, corners, matrix), the transformed quadrilateral, the mapping of box points into
// it, the crossing of a picture row with it, and the row sampler that gives the pixels and mask
// values of a transformed object by inverse mapping (nearest neighbour).
//
// One transform at a time. Points and rectangles are integers unless named Fixed (16.16).
#pragma once

#include <cstdint>

#include "core/affine.h"
#include "core/rect.h"
#include "image/frame.h"

struct PictureObject;

struct TransformQuad {
    InclusiveRect source; // the box
    InclusiveRect bounds; // of the four mapped corners
    POINT q[4];           // corners (left, top), (right, top), (right, bottom), (left, bottom)
};

// A point of the box in 16.16.
struct FixedPoint {
    Fixed x;
    Fixed y;
};

// Begins a transform of the box: corners from it, identity matrix.
void XformSetBox(const InclusiveRect* box);
void XformGetMatrix(AffineMatrix* out);
void XformSetMatrix(const AffineMatrix* matrix);
// The box mapped through the matrix.
void XformBounds(InclusiveRect* out);
void XformGetQuad(TransformQuad* out);

// Maps a point of the quad's source rectangle into the quadrilateral.
void XformQuadPoint(const TransformQuad* quad, const POINT* point, POINT* out);
// The crossing of the lines (a, b)-(c, d) and (e, f)-(g, h); parallel lines give (a, b).
void XformIntersect(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                    int32_t h, POINT* out);
// The bounding box of the rectangle's corners mapped by XformQuadPoint.
void XformMapRect(const TransformQuad* quad, const InclusiveRect* rect, InclusiveRect* out);
// 1 when row y crosses the edge (x1, y1)-(x2, y2) (not horizontal), with x in 16.16 and the
// fraction along the edge.
int XformEdgeCross(int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Fixed* x,
                   Fixed* fraction);
// 1 when picture row y crosses the quadrilateral of the transform in progress: its left and
// right x (16.16) and the box points at both ends.
int XformScanline(int32_t y, Fixed* leftX, Fixed* rightX, FixedPoint* leftSource,
                  FixedPoint* rightSource);

// 1 when row y (relative to the object's current rectangle) of a transformed object crosses the
// quadrilateral inside the rectangle: the first column (relative to the rectangle) and the count
// of the columns the row sampler may give pixels of. Every other column of the row is outside.
int XformRowSpan(const PictureObject* object, int32_t y, int32_t* first, int32_t* count);
// count pixels of row y from column x (relative to the object's current rectangle) of a
// transformed object, as it looks through the transform: its image into imageRow and its mask
// into maskRow (either may be null). With fill set the image row is first cleared (255 bytes for
// 4-byte pixels, else 0); the mask row is always cleared. Pixels outside the quadrilateral keep
// the clearing; pixels mapped outside the image give 0 (0xFF bytes for 4-byte pixels) with
// coverage 0. An object without a mask has full coverage (255) wherever its image is sampled.
// 1 when row y lies in the rectangle and the run starts inside it, else 0 (also for a null
// object, a count of 0 or no row asked).
int XformGetRows(const PictureObject* object, int32_t x, int32_t y, int32_t count,
                 uint8_t* imageRow, int imageBytesPerPixel, uint8_t* maskRow, int maskBytesPerPixel,
                 int fill);
// The same for one plane: the object's image frame or its mask's frame.
int XformGetPlaneRow(const PictureObject* object, int32_t x, int32_t y, int32_t count,
                     ImageFrame* plane, uint8_t* row, int bytesPerPixel, int fill);
