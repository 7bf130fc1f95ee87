// The colour quantizer: reduces a picture to a palette of at most 256 colours and maps its rows to
// palette indices (or to the palette's colours). A picture with no more colours than asked keeps
// them exactly; otherwise a median cut over a 5-5-5 histogram chooses them, ordered by lightness,
// saturation and hue, and a 32,768-cell inverse table maps colours to entries. One quantization
// at a time, from QuantBuildPalette through the QuantMapRow calls of one picture to QuantFree.
#pragma once

#include <cstdint>

#include "image/frame.h"
#include "image/row_source.h"

// Builds the palette of the frame's rows, or of rows (composited from a picture) when given, in
// the frame's pixel layout of 1 (gray), 3 (RGB) or 4 (CMYK) bytes. palette receives the entries
// (a local buffer when null). n colours are asked (clamped to 1..256). colourOutput 1 makes the
// mapper write palette colours in the source layout instead of indices. The three switches:
// histogram (else fixed palettes or an empty-histogram median cut), error diffusion, partner
// table (a checkerboard of two tables). width 0 builds the palette only. The number of entries,
// or 0 on failure with everything released. A quantization still open is released first.
int QuantBuildPalette(const ImageRowSource* rows, ImageFrame* frame, uint8_t (*palette)[3], int n,
                      FrameProgressFn progress, int colourOutput, int histogram, int diffusion,
                      int partner, int width);
// Maps count pixels of bytesPerPixel from source to destination; x and y place the first pixel.
void QuantMapRow(int x, int y, int count, const uint8_t* source, uint8_t* destination,
                 int bytesPerPixel);
void QuantFree();
