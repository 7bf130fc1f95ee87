// The TIFF reader: a new frame from a TIFF file, a TIFF stream inside an open file, or a TIFF in
// memory. It takes both byte orders, compression 1 and 99, 1, 4, 8, 24 and 32 bits per pixel,
// colour maps, planar and chunky data, several strips and the horizontal predictor; it can crop
// to a rectangle or fit into a box while reading, and convert to another pixel type. Failures
// show their warning and give null; nothing is kept between reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"
#include "win/types.h"

// TiffReadStream(-1, path, ...) with no rectangle.
ImageFrame* TiffReadFile(const char* path, int targetType, int* saveCodeOut, int keepPalette);
// The TIFF held in size bytes at block (a resource, a clipboard block).
ImageFrame* TiffReadMemory(const void* block, size_t size, int targetType, int* saveCodeOut,
                           int keepPalette);
// handle >= 0: an open file (or the memory stream of TiffOpenMemory) positioned at the first
// byte of the TIFF; it stays open. handle < 0: the file at name, opened and closed here. name
// also names the input in messages. targetType < 0 keeps the file's own kind; keepPalette keeps
// colour-map indices with the map as the frame's palette. rect with crop reads that part of the
// image; with crop 0 the image is fitted into a box of the rectangle's size. The out pointers,
// when given, receive the file's width, height and dpi.
ImageFrame* TiffReadStream(HFILE handle, const char* name, int targetType, int* saveCodeOut,
                           int keepPalette, const InclusiveRect* rect, int crop, int* widthOut,
                           int* heightOut, int* dpiOut);
