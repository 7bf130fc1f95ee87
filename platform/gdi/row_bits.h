// Raster operations on rows of packed pixel bytes. A bitwise operation does not depend on the
// pixel format, so rows of 8, 16, 24 and 32-bit pixels are combined a 64-bit word at a time.
// `mask` repeats the bits each pixel keeps: the pixel writer clears the spare top byte of 32-bit
// pixels and the top bit of 16-bit ones, and so does every row function. Rows start on a pixel
// boundary, so the mask's bytes line up with the pixels' bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

// dst = op(pattern, source, dst) over `bytes` bytes; src or pat may be null when the operation
// does not read them. dst never overlaps src or pat. An operation of the pattern alone (a fill)
// reads no more than the first 96 bytes of the pattern, which must then repeat every 24 bytes
// (a solid row of 1 to 4-byte pixels does), so one pattern row fills any run of rows.
using RowBitsFunction = void (*)(uint8_t* dst, const uint8_t* src, const uint8_t* pat, size_t bytes,
                                 uint64_t mask);

// The row function of a ternary raster operation's truth table (bit P*4 + S*2 + D).
RowBitsFunction RowBitsFor(uint8_t table);
// The same with 16-byte loads: for a source row just written 16 bytes at a time, whose wider
// loads would wait for the stores to leave the store buffer.
RowBitsFunction RowBitsNarrowFor(uint8_t table);
// The mask word of a pixel depth: 8, 16, 24 or 32 bits.
uint64_t RowBitsMask(int bitsPerPixel);

} // namespace gdi
