// Image frames and GDI objects: a frame drawn scaled into a device context or turned into a
// bitmap compatible with the screen (both through the display engine's context, App().display),
// a bitmap turned into a packed DIB, bitmaps drawn centred on a point, opaque or with their
// top-left colour transparent. Frames of every pixel type are drawn through their RGB rows.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"
#include "win/gdi.h"

// Draws source (frame pixels, clamped into the frame) scaled to dest (DC coordinates), limited
// to clip when given. 1, or 0 without a display context or when the row buffer can't grow.
int GdiDrawFrameScaled(ImageFrame* frame, HDC dc, const InclusiveRect* source,
                       const InclusiveRect* dest, const InclusiveRect* clip);
// The rectangle of the frame (clamped into it; the whole frame when null) as a bitmap compatible
// with the screen; null (warning 32503 when out of memory).
HBITMAP GdiFrameToBitmap(ImageFrame* frame, const InclusiveRect* rect);
// A packed DIB (MemAlloc block, freed by the caller) of the bitmap, read on dc (the screen DC when
// null) through palette when given: the bitmap's depth, 24 bits above 15. Null after warning 32503.
void* GdiBitmapToPackedDib(HDC dc, HBITMAP bitmap, HPALETTE palette);
// Draws the bitmap with its centre at (x, y).
void GdiBlitCentered(HDC dc, HBITMAP bitmap, int x, int y);
// The same, the colour of the bitmap's top-left pixel transparent. The bitmap is left as it is.
void GdiBlitCenteredTransparent(HDC dc, HBITMAP bitmap, int x, int y);
// count palette indices as R, G, B bytes in a shared buffer; an index at or past the palette's
// count takes entry 0. Without row, count or palette, or when the buffer can't grow, row itself.
const uint8_t* GdiPaletteRowToRgb(const uint8_t* row, int count, const FramePalette* palette);
