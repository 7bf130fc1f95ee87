// The nine ring tables of the ring tip, smallest first: n x n ring numbers, row after row.
#pragma once

#include <cstdint>

struct RingTable {
    int side;
    int rings; // ring numbers run 1..rings
    const uint8_t* cells;
};

constexpr int kRingTableCount = 9;
extern const RingTable kRingTables[kRingTableCount];
