// Black-line protection: while it is on, painting leaves the black pixels of a picture alone, so
// the outlines of coloring pages and templates survive the paint. Painting code tests the switch
// and then clears the coverage of every black target pixel with the helpers below. A black pixel
// is 0 in one-byte rows (1-bit and gray), R = G = B = 0 in RGB rows and C = M = Y = 0 with K = 255
// in CMYK rows; palette pictures are never protected.
//
// Tools that must paint over black for a while save the switch, turn it off and restore it.
#pragma once

#include <cstdint>

// The switch lives in the shared tool settings, which the option loader turns on at start-up.
int PaintProtectBlack();
void PaintSetProtectBlack(int flag);
void PaintSaveProtectBlack();
void PaintRestoreProtectBlack();

// Clears coverage[i] wherever pixel i of source is black, by the pixel type of source (types 0
// and 1 a byte a pixel, 3 R, G, B, 4 C, M, Y, K); palette and unknown types change nothing.
void PaintMaskOutBlack(uint8_t* coverage, const uint8_t* source, int32_t n, int32_t pixelType);
void PaintMaskOutBlack8(uint8_t* coverage, const uint8_t* source, int32_t n);
void PaintMaskOutBlackRgb(uint8_t* coverage, const uint8_t* source, int32_t n);
void PaintMaskOutBlackCmyk(uint8_t* coverage, const uint8_t* source, int32_t n);
