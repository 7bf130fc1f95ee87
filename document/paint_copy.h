// Copies of a rectangle of an undoable image into a buffer of w x h pixels (rows of w x bytes
// per pixel, 1-bit images unpacked a byte a pixel): plain, tiled from (0, 0) and mirrored. which
// names the image (0) or its undo copy (1); rows are fetched for reading through the undoable
// image, so rows of the undo copy are made valid first. rect out is the part of the buffer filled,
// relative to (x, y).
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/undo_image.h"

// The part of (x, y, w, h) inside the image, at its place in the buffer; the rest of the buffer
// is left alone. 0 when the rectangle lies wholly outside.
int PaintCopyRect(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                  uint8_t* buffer, InclusiveRect* rectOut);
// The whole buffer from the image repeated as a tile anchored at (0, 0); with mirror columns
// (rows) every other tile across (down) is mirrored, its edge column (row) not repeated. Rows the
// image can't give leave their part of the buffer alone. 0 for a missing or empty image.
int PaintCopyTiled(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint8_t* buffer, InclusiveRect* rectOut, int mirrorColumns, int mirrorRows);
// As PaintCopyRect, but the pixels come from the rectangle mirrored inside the image: across with
// flip x (then only for 1, 3 or 4 bytes a pixel), upside down with flip y.
int PaintCopyFlipped(UndoImage* u, int which, int32_t x, int32_t y, int32_t w, int32_t h,
                     uint8_t* buffer, InclusiveRect* rectOut, int flipX, int flipY);
