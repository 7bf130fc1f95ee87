// Masks: 8-bit coverage images (255 selected or opaque, 0 not, values between for soft edges).
// The page's mask is the selection of the picture; any other object may carry one that cuts its
// shape out of its rectangle. The coverage is an undoable image, so mask changes can be undone.
//
// A null mask, or one without coverage, reads as everything selected.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/undo_image.h"
#include "image/frame.h"

struct MaskImage {
    UndoImage coverage;   // its image is an 8-bit gray frame of the mask's size
    InclusiveRect bounds; // outside it the mask is 0 (unless inverted)
    uint8_t* rowBuffer;   // one crossing counter (16 bits) a column, allocated with the record
    int32_t inverted;     // every read gives 255 - the stored value
    InclusiveRect savedBounds;
};

// Combine types of the fills: set to 255, clear to 0; any other value inverts.
constexpr int32_t kMaskSet = 2;
constexpr int32_t kMaskClear = 3;
constexpr int32_t kMaskInvert = 1;

// The resolution of a mask made here.
constexpr int32_t kMaskDpi = 75;

// A mask of frame (owned from now on; bounds the whole frame), or without one a new gray frame of
// width x height whose untouched rows read 255 (full = 1) or 0 (bounds empty). spare is unused.
// Null when memory runs out (a frame made here is freed).
MaskImage* MaskCreate(ImageFrame* frame, int32_t width, int32_t height, int full, int32_t spare);
// Frees the coverage with its undo copy and the record; 1, or 0 for null.
int MaskFree(MaskImage* mask);
// The bounds clamped to the mask (the whole mask when inverted): 1; 0 with an all-zero rect for
// a null mask or one without coverage.
int MaskBounds(const MaskImage* mask, InclusiveRect* rect);
// Makes the bounds tight over the whole mask: 1 when some byte is non-zero (rect out the bounds,
// or the whole mask when inverted); otherwise bounds and rect out are the whole mask and 0.
int MaskRecomputeBounds(MaskImage* mask, InclusiveRect* rectOut);
// Narrows rect to the non-zero bytes of frame (the mask's coverage when null) inside it: 1, or 0
// when there are none or rect misses the frame (rect unchanged).
int MaskTightBounds(MaskImage* mask, InclusiveRect* rect, ImageFrame* frame);
// The mask value at (x, y) as MaskReadRow reads it.
int MaskHitTest(MaskImage* mask, int32_t x, int32_t y);
int MaskReadRow(MaskImage* mask, int32_t x, int32_t y, int32_t n, uint8_t* out);
// Reads n bytes of row y from column x, inverted when invert differs from the mask's inverted
// flag, combined into out by the operation (RowCombine: 0 copy, 1 OR, 2 AND, 3 XOR, 4
// multiply). Outside the mask: 0 (255 inverted) with operation 0, out left alone otherwise. 1,
// or 0 when the operation is not 0 and the row lies wholly outside (out unchanged).
int MaskReadRowEx(MaskImage* mask, int32_t x, int32_t y, int32_t n, uint8_t* out, int invert,
                  int operation);
// A new gray frame of the frame's size and resolution: 255 where a pixel differs from pixel
// (0, 0), 0 where equal. Null unless the frame has 3 bytes a pixel, or when memory runs out.
ImageFrame* MaskFromColorKey(ImageFrame* frame);
// Sets, clears or inverts the ellipse inscribed in rect (mask coordinates); an inverted mask
// swaps set and clear. Rows are saved for undo before they change; the bounds take rect.
void MaskFillEllipse(MaskImage* mask, const InclusiveRect* rect, int32_t type);
// Joins rect into the bounds, clamped to the mask.
void MaskJoinBounds(MaskImage* mask, const InclusiveRect* rect);
// The stored byte of a fill: the combine type for the mask (set and clear swapped when inverted).
int32_t MaskEffectiveType(const MaskImage* mask, int32_t type);
// Applies the combine type to count bytes.
void MaskApplySpan(uint8_t* row, int32_t count, int32_t type);
