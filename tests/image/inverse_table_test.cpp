/*
 * Checks the table that maps colour cells to palette indices, and the partner table derived from
 * it. A cell goes to the entry that reaches it in the earliest pass, and to the earlier entry if
 * two arrive together. The builder fills and returns the buffer it is given; for null it allocates
 * one, which the caller frees with MemFree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "image/inverse_table.h"

TEST(InverseTable, OneEntryClaimsEveryCellAndAnEmptyPaletteGivesZeros) {
    const uint8_t one[1][3] = {{90, 30, 200}};
    std::vector<uint8_t> table(kInverseTableCells, 7);
    ASSERT_EQ(ConvBuildInverseTable(one, 1, table.data(), nullptr), table.data());
    for (uint8_t v : table) ASSERT_EQ(v, 0);
    std::fill(table.begin(), table.end(), 7);
    ASSERT_EQ(ConvBuildInverseTable(one, 0, table.data(), nullptr), table.data());
    for (uint8_t v : table) ASSERT_EQ(v, 0);
}

TEST(InverseTable, CellsGoToTheNearerEntryAndTheEarlierOnTies) {
    const uint8_t bw[2][3] = {{0, 0, 0}, {255, 255, 255}};
    uint8_t* table = ConvBuildInverseTable(bw, 2, nullptr, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[InverseCell(0, 0, 0)], 0);
    EXPECT_EQ(table[InverseCell(100, 100, 100)], 0);
    EXPECT_EQ(table[InverseCell(160, 160, 160)], 1);
    EXPECT_EQ(table[InverseCell(255, 0, 0)], 0); // reached by both in pass 31: the earlier wins
    // Two entries in one cell: the first keeps it.
    const uint8_t same[2][3] = {{72, 72, 72}, {77, 77, 77}};
    ConvBuildInverseTable(same, 2, table, nullptr);
    EXPECT_EQ(table[InverseCell(77, 77, 77)], 0);

    // Without refine the partner table is the first; with it, the mirrored colour's cell.
    ConvBuildInverseTable(bw, 2, table, nullptr);
    std::vector<uint8_t> partner(kInverseTableCells);
    ConvBuildPartnerTable(bw, table, partner.data(), 0);
    EXPECT_TRUE(std::equal(partner.begin(), partner.end(), table));
    // The mirrored colour is twice the cell's colour less that of its entry. White gives 2 x 255 -
    // 255 = 255, which is white again, so its partner is itself.
    ConvBuildPartnerTable(bw, table, partner.data(), 1);
    EXPECT_EQ(partner[InverseCell(160, 160, 160)], 0); // 2 x 160 - 255 = 65 is dark
    EXPECT_EQ(partner[InverseCell(255, 255, 255)], 1);
    EXPECT_EQ(partner[InverseCell(0, 0, 0)], 0);
    MemFree(table);
}

TEST(InverseTable, ProgressIsReportedEvery4096Cells) {
    static std::vector<int> done;
    done.clear();
    const uint8_t one[1][3] = {{0, 0, 0}};
    std::vector<uint8_t> table(kInverseTableCells);
    // A lambda without captures converts to a plain function pointer. It can still reach done
    // because done is static, which is also why the list is cleared first.
    ConvBuildInverseTable(one, 1, table.data(), [](int d, int total, int) {
        EXPECT_EQ(total, 16384);
        done.push_back(d);
        return 0;
    });
    EXPECT_EQ(done, (std::vector<int>{9216, 10240, 11264, 12288, 13312, 14336, 15360}));
}
