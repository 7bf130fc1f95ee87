// The printing bitmap of a picture: made of the page's size and drawn from the picture's objects
// by error diffusion (see image/dither_dib.h).
#pragma once

#include "document/picture_doc.h"
#include "image/dither_dib.h"

// The printing bitmap for the page image's size, white, through palette (the global default
// when null). 1, or 0 when out of memory or without a page.
int DibDitherCreate(DitherDib* dither, const PictureDoc* doc, DitherPalette* palette);
// Draws the visible objects in list order, each through its mask, except those not to be drawn
// (draw word set, marked, no image). The page is drawn whole: its mask is the selection, which
// does not limit what is printed. 1, or 0 when an error row cannot be had.
int DibDitherRenderDoc(DitherDib* dither, const PictureDoc* doc);
