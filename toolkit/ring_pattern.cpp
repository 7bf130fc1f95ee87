/*
 * Picks a ring table from the shared brush size, then stretches or shrinks it to the dab's side by
 * fixed-point sampling. The side passed in sets the scale and has no say in which table is used.
 */
#include "toolkit/ring_pattern.h"

#include <algorithm>

#include "core/fixed.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/ring_tables.h"

void RingTableFor(const uint8_t** table, int* n) {
    int s = PaintingRoomBrushValues.size;
    const RingTable* chosen = &kRingTables[kRingTableCount - 1];
    for (int i = 0; i < kRingTableCount - 1; ++i)
        if (s <= kRingTables[i].side) {
            chosen = &kRingTables[i];
            break;
        }
    *table = chosen->cells;
    *n = chosen->side;
}

void RingScale(uint8_t* out, int count, int size) {
    if (!out || size <= 0 || count <= 0) return;
    const uint8_t* table;
    int n;
    RingTableFor(&table, &n);
    // Each sample sits in the middle of its output pixel. For n = 7 and size = 14 the step is 0.5
    // and half is 0.25, so pixels 0 and 1 read cell 0 and pixel 2, at 1.25, reads cell 1.
    Fixed step = FixDiv(n, size);
    Fixed half = step >> 1;
    // The samplers are clamped to the table: the rounded step may carry the last sample to n.
    auto index = [&](int k) { return std::min((half + k * step) >> 16, n - 1); };
    int written = 0;
    for (int row = 0; row < size && written < count; ++row) {
        const uint8_t* source = table + index(row) * n;
        for (int column = 0; column < size && written < count; ++column)
            out[written++] = source[index(column)];
    }
}
