// The printing bitmap: an 8-bit DIB with 256 colours into which picture frames are drawn by error
// diffusion through a DitherPalette. The document side (making it for a picture's page and drawing
// the picture's objects into it) is document/dither_document.h.
#pragma once

#include <cstdint>

#include "image/dib_image.h"
#include "image/dither_palette.h"
#include "image/frame.h"

struct DitherDib {
    DibImage dib;
    DitherPalette* palette; // not owned
};

void DibDitherInit(DitherDib* dither);
void DibDitherDestroy(DitherDib* dither);
// A width x height DIB with the palette's colours (the global default palette when null, its map
// built when it has none), every pixel white (the entry the map gives white). 1, or 0 when out of
// memory or for bad sizes.
int DibDitherCreateSized(DitherDib* dither, int32_t width, int32_t height, DitherPalette* palette);
// Draws the frame with its top-left corner at (x, y) of the DIB, through mask (one byte a pixel,
// the frame's size; 0 leaves the DIB's pixel) when given. Rows of any pixel type are taken as
// RGB. 1, or 0 when the error row cannot be allocated.
int DibDitherFrame(DitherDib* dither, ImageFrame* frame, ImageFrame* mask, int32_t x, int32_t y);
