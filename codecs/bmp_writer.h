// The BMP writer: a frame, a part of it, or the rows of a composited picture as an uncompressed
// bottom-up Windows bitmap file with the 40-byte info header and 1, 4, 8 or 24 bits a pixel,
// chosen by the save code. Every write is checked; a failed write shows its warning and leaves
// no file under the name (the file is made only once the work buffers are had).
#pragma once

#include <cstdint>

#include "codecs/tiff_header.h"
#include "core/rect.h"
#include "image/frame.h"
#include "image/row_source.h"

// Writes path from frame's rows, or from rows (in the frame's layout) when given, limited to rect
// (inclusive; the whole frame when null), in saveCode (kSaveGray..kSaveCmyk; kSaveCmyk writes 24
// bits). unused keeps the argument list of the TIFF writer. 0, or -1.
int BmpWriteFile(const char* path, const ImageRowSource* rows, ImageFrame* frame,
                 const InclusiveRect* rect, int saveCode, int unused);
// Ordered dither of width pixels of row y to 4-bit pixels, two a byte, the first in the high
// nibble: an RGB row (rowType kPixRgb) gives red 4, green 2, blue 1, each set at or above the
// 8 x 8 Bayer threshold of its place; a row of any other type is taken as one byte a pixel and
// gives 7 (white) or 0.
void BmpDitherRow4(int32_t rowType, const uint8_t* row, uint8_t* out, int width, int y);
