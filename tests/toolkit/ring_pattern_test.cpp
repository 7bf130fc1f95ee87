/*
 * Checks the ring tables and the dabs scaled from them. The shared brush size selects a table, and
 * the dab size passed to the call sets how far that table is shrunk or enlarged. The tests
 * therefore set the shared size through a scope object before asking for a table or a dab.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "toolkit/painting_room_state.h"
#include "toolkit/ring_pattern.h"
#include "toolkit/ring_tables.h"

namespace {

// Sets the shared brush size for one block. The member initializer reads the old size before the
// constructor body overwrites it, and the destructor puts it back even when an ASSERT leaves the
// test early.
struct BrushSizeScope {
    int32_t saved = PaintingRoomBrushValues.size;
    explicit BrushSizeScope(int32_t size) { PaintingRoomBrushValues.size = size; }
    ~BrushSizeScope() { PaintingRoomBrushValues.size = saved; }
};

int ChosenSide(int brushSize) {
    BrushSizeScope scope(brushSize);
    const uint8_t* table;
    int n;
    RingTableFor(&table, &n);
    return n;
}

} // namespace

TEST(RingPattern, TablesHoldTheirRingsAndPixelCounts) {
    const int nonEmpty[kRingTableCount] = {21, 33, 35, 45, 76, 114, 247, 701, 943};
    for (int i = 0; i < kRingTableCount; ++i) {
        const RingTable& t = kRingTables[i];
        int count = 0;
        std::set<int> rings;
        for (int k = 0; k < t.side * t.side; ++k)
            if (t.cells[k]) ++count, rings.insert(t.cells[k]);
        EXPECT_EQ(count, nonEmpty[i]) << t.side;
        // With the two checks below, this proves that the ring numbers run from 1 to t.rings
        // without a gap. Zero cells lie outside the rings and are not counted.
        EXPECT_EQ(rings.size(), size_t(t.rings)) << t.side;
        EXPECT_EQ(*rings.begin(), 1);
        EXPECT_EQ(*rings.rbegin(), t.rings);
    }
}

// The table is the smallest whose side is not below the brush size: 15 still fits the table of 15,
// while 16 goes up to 19.
TEST(RingPattern, TableFollowsTheSharedBrushSize) {
    const int cases[][2] = {{1, 7},   {7, 7},   {8, 9},   {9, 9},   {11, 11},
                            {13, 13}, {15, 15}, {16, 19}, {19, 19}, {20, 29},
                            {29, 29}, {30, 39}, {39, 39}, {40, 51}, {50, 51}};
    for (const auto& c : cases) EXPECT_EQ(ChosenSide(c[0]), c[1]) << c[0];
}

TEST(RingPattern, ADabOfTheTableSideCopiesTheTable) {
    for (const RingTable& t : kRingTables) {
        BrushSizeScope scope(t.side);
        std::vector<uint8_t> out(t.side * t.side);
        BrushRingPattern(out.data(), int(out.size()), t.side);
        for (int i = 0; i < t.side * t.side; ++i)
            ASSERT_EQ(out[i], t.cells[i]) << t.side << " " << i;
    }
}

// Brush and dab sizes vary independently, so a large table is shrunk (brush 50, dab 6) and a small
// one enlarged (brush 6, dab 50). The value 0xEE marks bytes not yet written; the eight extra ones
// reveal writing past the square.
TEST(RingPattern, EveryDabFillsExactlyItsSquare) {
    for (int brush = 6; brush <= 50; ++brush) {
        BrushSizeScope scope(brush);
        for (int size = 6; size <= 50; ++size) {
            std::vector<uint8_t> out(size * size + 8, 0xEE);
            RingScale(out.data(), size * size, size);
            for (int k = 0; k < size * size; ++k) ASSERT_NE(out[k], 0xEE) << brush << " " << size;
            for (int k = size * size; k < size * size + 8; ++k) ASSERT_EQ(out[k], 0xEE);
        }
    }
}

TEST(RingPattern, ShortBuffersAndOddArgumentsAreRespected) {
    BrushSizeScope scope(50);
    uint8_t out[60];
    std::fill(out, out + 60, 0xEE);
    RingScale(out, 10, 50); // only the first 10 bytes
    for (int k = 10; k < 60; ++k) ASSERT_EQ(out[k], 0xEE);
    // A zero size, a negative capacity and a null buffer must each return without writing.
    RingScale(out, 60, 0);
    RingScale(out, -1, 7);
    RingScale(nullptr, 49, 7);
    for (int k = 10; k < 60; ++k) ASSERT_EQ(out[k], 0xEE);
    // Size 50 on the 51 table: step about 1.02 drops one column and one row.
    uint8_t dab[2500];
    RingScale(dab, 2500, 50);
    EXPECT_EQ(dab[0], kRingTables[8].cells[0]);
    // Index 2499 is row 49, column 49 of the dab; it must match row 50, column 50 of the table,
    // its last cell.
    EXPECT_EQ(dab[2499], kRingTables[8].cells[51 * 51 - 1]);
}
