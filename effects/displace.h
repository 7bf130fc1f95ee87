// The displacement engine: every pixel of the effect area takes the source pixel at its own
// position plus the offsets of its cell in a small table, repeated across the area from its
// top-left corner. The vertical offsets of each table row are compacted into a few row slots,
// so that a row of the image needs one source row pointer per slot. Cells and slot lists live in
// one fixed block under 64 KB.
#pragma once

#include <cstdint>

#include "win/types.h"

struct DisplacementCell {
    int32_t dx;
    int32_t slot; // the vertical offset until compaction, then its index in the row's slot list
};

struct DisplacementTable {
    int32_t width;  // cells per table row
    int32_t height; // table rows
    DisplacementCell* cells;
    int32_t slotsPerRow;
    int32_t* slotLists; // height lists of slotsPerRow offsets, a short list ended by -32767
    HGLOBAL block;      // null while the table has none
    int32_t passCount;  // passes over the area, for progress
    int32_t passNumber; // this pass, from 1
};

constexpr int32_t kDispSlotEnd = -32767;
constexpr int32_t kDispMaxBytes = 65486;

// A locked block of the size the table's width, height and slots need (an existing block is
// resized); 1. A table over 65,486 bytes, or one that can't be had: warning 32503 and 0 (a block
// that can't grow is freed).
int32_t FxDispAlloc(DisplacementTable* table);
// Turns each cell's vertical offset into its slot index: 1, or 0 when a table row holds more
// distinct vertical offsets than slotsPerRow.
int32_t FxDispCompact(DisplacementTable* table);
// Writes the displaced area into the destination; 1, or 0 for a pixel size other than 0, 1, 3
// or 4, a row that can't be had, no memory or a stop. Source positions are limited to the image.
int32_t FxDisplace(DisplacementTable* table);
int32_t FxDispFree(DisplacementTable* table);
