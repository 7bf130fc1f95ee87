// Ring pattern tables: the ring tip of the image brush draws a cluster of small rings taken from
// one of nine square tables of ring numbers (0 empty, k >= 1 a pixel of ring k), chosen by the
// painting room's brush size and scaled to the dab.
#pragma once

#include <cstdint>

// The table for the current shared brush size s: 7 x 7 up to 7, then 9, 11, 13, 15, 19 (up to
// 19), 29 (up to 29), 39 (up to 39), else 51 x 51.
void RingTableFor(const uint8_t** table, int* n);
// Fills min(count, size x size) bytes with the chosen table scaled to size x size by nearest
// neighbour (step n / size from half a step): exactly size bytes a row, row after row.
void RingScale(uint8_t* out, int count, int size);
// The name under which the brush tips ask for the pattern.
inline void BrushRingPattern(uint8_t* buffer, int length, int side) {
    RingScale(buffer, length, side);
}
