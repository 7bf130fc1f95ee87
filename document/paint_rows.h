// Row helpers of painting, shared by the paint operation, the compositor, the brush engines and
// the flood fill: the coverage row of a mask with black-line protection, the colour row, opacity
// scaling and the dithered coverage. Coverage rows hold one byte a pixel, 0 unpainted to 255.
#pragma once

#include <cstdint>

#include "document/mask_image.h"
#include "image/frame.h"
#include "toolkit/colors.h"

// For each of rows rows from y, n mask bytes at (x, y + i) into coverage (the rows one after the
// other; outside the mask 0, a null mask 255 everywhere); then, while black-line protection is
// on, the coverage of every black pixel of destination (rows of n pixels, one after the other)
// is cleared. bytesPerPixel picks the black test: 1, 3 or 4; any other size does nothing at all.
void PaintMaskRow(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                  const uint8_t* destination, int bytesPerPixel, MaskImage* mask);
// The same for one size each, for callers that pick once per stroke.
typedef void (*PaintMaskRowFn)(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                               const uint8_t* destination, int bytesPerPixel, MaskImage* mask);
void PaintMaskRow1(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                   const uint8_t* destination, int bytesPerPixel, MaskImage* mask);
void PaintMaskRow3(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                   const uint8_t* destination, int bytesPerPixel, MaskImage* mask);
void PaintMaskRow4(int32_t x, int32_t y, int32_t n, int32_t rows, uint8_t* coverage,
                   const uint8_t* destination, int bytesPerPixel, MaskImage* mask);

// n pixels of the colour in the frame's pixel type: 1-bit and gray the gray level, RGB its R, G,
// B, CMYK its C, M, Y, K, palette index 0.
void PaintFillRowColor(const ImageFrame* frame, uint8_t* row, int32_t n, const ColorRecord* colour);
// Every byte b becomes (b x (value + 1)) >> 8, value taken as a byte: 255 keeps the row.
void PaintScaleRow(uint8_t* row, int32_t n, int32_t value);
// Every byte b becomes (b x (f + 1)) >> 8 with the factor byte f at the same place.
void PaintMultiplyRow(uint8_t* row, int32_t n, const uint8_t* factors);
// Every non-zero destination byte takes the source byte at its place.
void PaintCopyWhereSet(const uint8_t* source, uint8_t* destination, int32_t n);
// A coverage row made dithered of density alpha: a pixel keeps its source coverage where the
// running error reaches half, else gets 0. carry is a work row of n + 1 values; source and
// destination advance n bytes a row and may be the same. The dither generator, one for the whole
// program, decides for each pixel whether its error moves right or down.
void PaintDitherOpacity(const uint8_t* source, uint8_t* destination, int16_t* carry, int32_t n,
                        int32_t rows, int32_t alpha);
