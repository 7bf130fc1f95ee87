// Resized copies of frames with smoothing: a reduced picture averages the source pixels that fall
// on each output pixel, an enlarged one interpolates between source neighbours. Both axes must
// change the same way. One source row at a time, in 16.16 fixed point, with the busy cursor's
// progress; one ScaleFrame at a time.
#pragma once

#include <cstdint>

#include "image/frame.h"

// A new frame of the same type with the size and dpi, or null (warnings as the steps fail; none
// when the axes change in different directions or the user cancels).
ImageFrame* ScaleFrame(ImageFrame* frame, int32_t width, int32_t height, int32_t dpi);

// The row resampler under ScaleFrame. 1, or 0 when the axes change in different directions or
// memory runs out.
int ScaleSetup(int32_t sourceWidth, int32_t width, int32_t sourceHeight, int32_t height,
               int bytesPerPixel);
void ScaleFree();
// Feeds one source row; 1 when outputRow has been written. advance receives 1 when the next call
// takes the next source row.
int ScaleRow(const uint8_t* sourceRow, uint8_t* outputRow, int* advance);
