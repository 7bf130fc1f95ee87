// New and resized pictures: a new blank picture in a picture window, an image frame resized to
// a new size (smoothly or by point sampling) with a chosen resolution, and a frame placed on a
// larger white canvas. Every failure shows its warning and leaves nothing allocated; a cancelled
// progress shows nothing.
#pragma once

#include <cstdint>

#include "image/frame.h"

// Opens a white (type 4: no ink) picture of the size and type (0 1-bit, 1 gray, 3 RGB, 4 CMYK)
// in a new untitled ".art" picture window; 1, or 0 after warning 30170.
int PicNew(int32_t width, int32_t height, int32_t dpi, int32_t type);
// A copy at the frame's own size, ScaleFrame with smooth set (both sides above 2), else
// PicResizeSampled; the new frame has resolution dpi. Null on failure.
ImageFrame* PicResizeImage(ImageFrame* frame, int32_t width, int32_t height, int32_t dpi,
                           int smooth);
// Point sampling from half a step on, each source row read once. Null on failure or cancel.
ImageFrame* PicResizeSampled(ImageFrame* frame, int32_t width, int32_t height, int32_t dpi);
// A new white frame of width x height in the frame's type, resolution (and palette), its fill
// value fill, with the frame copied to (x, y); what falls outside the canvas is left out.
ImageFrame* PicPlaceOnCanvas(ImageFrame* frame, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t fill);
