// Rows of a TIFF being read: the handlers that expand, predict and interleave stored rows in
// place, and the reading of stored rows across strips.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "win/types.h"

struct TiffReadState;

// A handler works on a row of n stored bytes in place (rows that grow are worked from the end).
typedef void (*TiffRowHandler)(uint8_t* row, int n);
// Resamples row in place to n output pixels taken from pixel x0 on, step source pixels per output
// pixel (at least 1.0), so that output pixel k is source pixel x0 + (k x step + step / 2) >> 16
// (for 1-bit rows x0 + (k x step) >> 16).
typedef void (*TiffResampler)(uint8_t* row, int x0, int n, Fixed step);

// Each byte gives two bytes, high nibble first, each nibble x 16.
void TiffExpand4(uint8_t* row, int n);
// Each byte gives two bytes, high nibble first: the plain indices 0..15.
void TiffExpandIndex4(uint8_t* row, int n);
// Each byte gives two RGB triples from the reader's colour map, high nibble first.
void TiffExpandPal4(uint8_t* row, int n);
// Every byte through the 6-bit to 8-bit table (0 stays 0, 63 becomes 255).
void TiffExpand6(uint8_t* row, int n);
// Each byte gives the RGB triple of its colour-map entry.
void TiffExpandPal8(uint8_t* row, int n);
// Horizontal differencing undone: byte i += byte i - k, for k = 1, 3, 4.
void TiffUndoPredictor1(uint8_t* row, int n);
void TiffUndoPredictor3(uint8_t* row, int n);
void TiffUndoPredictor4(uint8_t* row, int n);
// destination[j x step] = source[j] for n bytes.
void TiffInterleavePlane(const uint8_t* source, uint8_t* destination, int n, int step);
// The 6-bit to 8-bit table: entry i is 4v + (v + 19) / 21 with v = i mod 64.
const uint8_t* TiffSixBitTable();

// In-place nearest-neighbour resamplers of 1-bit, 1-, 3- and 4-byte rows.
void TiffResample1(uint8_t* row, int x0, int n, Fixed step);
void TiffResample8(uint8_t* row, int x0, int n, Fixed step);
void TiffResampleRgb(uint8_t* row, int x0, int n, Fixed step);
void TiffResample32(uint8_t* row, int x0, int n, Fixed step);

// With read 0 only moves the strip position on by size x count and returns that product; else
// reads the next size x count stored bytes of an uncompressed image. The bytes read, or -1.
int TiffReadRow(uint8_t* buffer, int size, int count, HFILE handle, int read);
// With several strips, moves a strip position inside a strip to the end of that strip.
void TiffSkipStripRest();
