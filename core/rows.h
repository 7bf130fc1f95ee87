// Byte-row primitives. n is a byte count unless stated; counts of 0 or less do nothing.
// The source comes first unless stated.
#pragma once

#include <cstdint>

// Front to back one byte at a time: a copy to a higher address in the same buffer repeats the
// leading bytes.
void RowCopy(const uint8_t* src, uint8_t* dst, int n);
// For buffers that do not overlap.
void RowCopyFast(const uint8_t* src, uint8_t* dst, int n);
void RowCopyTo(uint8_t* dst, const uint8_t* src, int n);
void RowZero(uint8_t* row, int n);
void RowFill(uint8_t* row, int n, int value);
// n pixels R, G, B of a colour packed R bits 0-7, G 8-15, B 16-23.
void RowFillRgb(uint8_t* row, int n, uint32_t colour);
void RowInvert(uint8_t* row, int n);
void RowReplaceNonZero(uint8_t* row, int n, int value);
// n 3-byte pixels with first and third bytes exchanged; src may equal dst.
void RowSwapRB(const uint8_t* src, uint8_t* dst, int n);
// Reverse the order of n pixels in place.
void RowMirror1(uint8_t* row, int n);
void RowMirror3(uint8_t* row, int n);
void RowMirror4(uint8_t* row, int n);
void RowSwapBytes16(uint16_t* value);
void RowSwapBytes32(uint32_t* value);
void RowAnd(const uint8_t* src, uint8_t* dst, int n);
// The mask combine ops: 1 OR, 2 AND, 3 XOR, 4 multiply, others copy; invert uses 255 - src.
enum RowCombineOp { kRowCopyOp = 0, kRowOr = 1, kRowAnd = 2, kRowXor = 3, kRowMultiply = 4 };
void RowCombine(const uint8_t* src, uint8_t* dst, int n, int invert, int op);
