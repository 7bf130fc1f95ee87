// Bilinear samplers: the value of a frame at a 16.16 position, using only the source pixels of an
// inclusive rectangle. Neighbours outside it take the fill value (fill mode set), or are left out
// and the others' weights renormalised (fill mode clear).
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "image/frame.h"

void SampBilinearGray(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left,
                      int32_t bottom, int32_t right, int fillMode, uint8_t fill, uint8_t* out);
// fill: red in bits 0-7, green 8-15, blue 16-23.
void SampBilinearRgb(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left, int32_t bottom,
                     int32_t right, int fillMode, uint32_t fill, uint8_t* out);
// fill: C, M, Y, K from the lowest byte up.
void SampBilinearCmyk(ImageFrame* frame, Fixed x, Fixed y, int32_t top, int32_t left,
                      int32_t bottom, int32_t right, int fillMode, uint32_t fill, uint8_t* out);
