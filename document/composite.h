// Compositing: rows of a picture made on demand from its objects (nothing keeps a flattened
// copy). A row starts as the row of the bottom object and every visible object above it is laid
// on through its merge mode, opacity and mask, a transformed object through the sticker
// transform. Rows have the layout of the bottom object's image (1, 3 or 4 bytes a pixel; 1-bit
// images a byte a pixel); an object whose image has another pixel size, or whose image is smaller
// than its rect, gives only what its image holds.
//
// The compositing buffers are shared by the whole program, grow with the widest row asked for and
// live to the end of the run; no row allocates anything.
#pragma once

#include <cstdint>

#include "document/mask_image.h"
#include "document/picture_doc.h"
#include "image/row_source.h"
#include "toolkit/colors.h"

// 1 when the pixel scratch row holds n x bytesPerPixel bytes and the coverage row n bytes; on
// failure both are freed and 0 is returned.
int CompEnsureBuffers(int32_t n, int32_t bytesPerPixel);

// Picture row y from column x for n pixels into out, from start (the page when null) upward.
// Without a document the objects are followed through their next links from start. 1, or 0 when
// the row can't be had (warning 32503 when memory runs out).
int DocCompositeRow(PictureDoc* doc, PictureObject* start, int32_t x, int32_t y, int32_t n,
                    uint8_t* out);
// The compositor of objects copied out: start laid opaque, the others through their masks and
// opacities; with selected only the selected sequence in merge mode 0, masks taken as opaque
// wherever they are not 0. background, when given, fills the row first if selected only is set
// or the row reaches outside start's image. 1 or 0 as DocCompositeRow.
int DocCompositeRowPlain(PictureDoc* doc, PictureObject* start, int32_t x, int32_t y, int32_t n,
                         uint8_t* out, int selectedOnly, const ColorRecord* background);
// A row of mask coverage of the objects from start (the page when null), each moved by (dx, dy),
// combined into out (cleared first) by operation (0 copy, 1 OR, 2 AND, 3 XOR, 4 multiply): with
// oneMask only start is read, through that mask; with selected only the selected sequence, the
// page (when it is in it and oneMask is null) counting as fully covered. An object without a mask
// adds nothing; a transformed one that the transform can't read covers fully. 1, or 0 for a null
// document.
int DocCoverageRow(PictureDoc* doc, PictureObject* start, MaskImage* oneMask, int32_t x, int32_t y,
                   int32_t n, uint8_t* out, int selectedOnly, int operation, int32_t dx,
                   int32_t dy);

// The composited rows of the picture as a row source for the writers of whole pictures.
ImageRowSource DocRowSource(PictureDoc* doc);
