// The row converter: converts rows of one pixel format into another through one routine chosen
// at setup (copy, 1-bit expansion, threshold, luminance, CMYK conversion, nearest palette colour
// or error diffusion to a palette), with the inverse colour table and error row it owns.
//
// Rows are in the frames' raw layout (1-bit rows packed, most significant bit first). A palette
// format without a palette counts as gray. Mode 0 diffuses errors when the target is a palette,
// mode 1 takes the nearest colour; other targets ignore the mode.
#pragma once

#include <cstdint>

#include "image/frame.h"

struct RowConverter;
typedef void (*ConvRoutine)(RowConverter* conv, const uint8_t* source, uint8_t* target, int y,
                            int n);

constexpr int kConvDiffuse = 0;
constexpr int kConvNearest = 1;

struct RowConverter {
    int32_t sourceType;
    FramePalette* sourcePalette;
    int32_t targetType;
    FramePalette* targetPalette;
    int32_t width;
    uint8_t* inverseTable; // owned: 15-bit colour to target palette index
    int16_t* errorRow;     // owned: width x 3 + 6 errors, cleared at setup
    uint8_t blackIndex;    // target entries nearest to black and white (1-bit sources)
    uint8_t whiteIndex;
    int32_t copySize; // bytes a pixel of the copy routine; 0 for 1-bit rows
    ConvRoutine routine;
};

// An empty converter: no routine, no tables.
void ConvInit(RowConverter* conv);
// Frees the tables and the error row; fine on an empty converter.
void ConvDone(RowConverter* conv);
// Chooses the routine and makes its tables. 1, or 0 when a table cannot be allocated (the
// converter is then released).
int ConvSetup(RowConverter* conv, int32_t sourceType, FramePalette* sourcePalette,
              int32_t targetType, FramePalette* targetPalette, int32_t width, int mode);
// Converts n pixels (at most the width; y is the row's index).
void ConvRow(RowConverter* conv, const uint8_t* source, uint8_t* target, int y, int n);

// A new frame of another pixel type with the same size and dpi, converted row by row with error
// diffusion. A palette target gets 256 entries: the source's palette, the 3-3-2 palette for RGB
// and CMYK sources, or the gray ramp for 1-bit and gray sources. progress(row, height, 0) is
// called before each row. Null for a null frame or when memory runs out.
ImageFrame* FrameConvertType(ImageFrame* frame, int32_t type, FrameProgressFn progress);
