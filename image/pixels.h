// Pixel handlers: row and pixel operations on any frame, chosen by the frame's pixel type from
// tables of five routines. Rows of 1-bit frames are handled unpacked, one byte (0 or 255) per
// pixel, as FrameGetPixelPtr hands them out. A null frame does nothing.
//
// A pixel value holds one pixel of the frame's type in 32 bits: types 0-2 the byte in bits 0-7;
// RGB with R, G, B in bits 0-7, 8-15, 16-23; CMYK with C, M, Y, K in bits 0-7 to 24-31. The
// lightness of a colour for 1-bit and gray frames is (max + min) / 2 of R, G, B.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "image/frame.h"

// Nearest-neighbour resampling of a row by the frame's pixel size (see PixResampleRow8).
void PixScaleRow(const ImageFrame* frame, const uint8_t* source, int offset, uint8_t* target,
                 int first, int end, Fixed step);
// The pixel value of an R, G, B colour; a palette frame searches its palette (nearest entry).
void PixFromRgb(const ImageFrame* frame, const uint8_t* rgb, uint32_t* value);
// n pixels of the colour, or of a pixel value.
void PixFillRowRgb(const ImageFrame* frame, const uint8_t* rgb, uint8_t* row, int n);
void PixFillRowValue(const ImageFrame* frame, uint32_t value, uint8_t* row, int n);
// n pixels of a row in the frame's raw layout (1-bit rows packed) to R, G, B.
void PixRowToRgb(const ImageFrame* frame, const uint8_t* source, uint8_t* target, int n);
