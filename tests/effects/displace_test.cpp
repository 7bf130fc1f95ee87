#include "effects/displace.h"

#include <gtest/gtest.h>

#include <vector>

#include "effect_fixture.h"
#include "resources/resource.h"

namespace {

using namespace fxtest;

std::vector<int32_t> messages;
int32_t RecordMessage(int32_t id, ...) {
    messages.push_back(id);
    return 1;
}

class DisplaceTest : public ContextFixture {
protected:
    DisplacementTable t{};
    void SetUp() override {
        ContextFixture::SetUp();
        messages.clear();
        c.message = RecordMessage;
    }
    void TearDown() override {
        FxDispFree(&t);
        ContextFixture::TearDown();
    }
    // A gray source whose pixel (x, y) is 10 y + x, the destination cleared.
    void Source(int w, int h, InclusiveRect area) {
        Images(kPixGray, w, h, {0});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                FrameGetPixelPtr(c.source, x, y, 1)[0] = uint8_t(10 * y + x);
        c.area = area;
    }
    void Table(int w, int h, int slots) {
        t.width = w;
        t.height = h;
        t.slotsPerRow = slots;
        t.passCount = t.passNumber = 1;
        ASSERT_EQ(FxDispAlloc(&t), 1);
        for (int i = 0; i < w * h; ++i) t.cells[i] = DisplacementCell{0, 0};
    }
};

TEST_F(DisplaceTest, ZeroCellsCopyTheArea) {
    Source(9, 8, {2, 1, 7, 6});
    Table(4, 3, 3);
    ASSERT_EQ(FxDispCompact(&t), 1);
    ASSERT_EQ(FxDisplace(&t), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool inside = x >= 2 && x <= 7 && y >= 1 && y <= 6;
            EXPECT_EQ(Out(x, y)[0], inside ? 10 * y + x : 0) << x << "," << y;
        }
}

TEST_F(DisplaceTest, OffsetsAreLimitedToTheImageNotTheArea) {
    Source(9, 8, {2, 2, 6, 5});
    Table(1, 3, 3);
    t.cells[0] = {-5, 0};   // row 0 of the table: five to the left
    t.cells[1] = {0, -100}; // row 1: far above
    t.cells[2] = {1, 100};  // row 2: far below, one to the right
    ASSERT_EQ(FxDispCompact(&t), 1);
    ASSERT_EQ(FxDisplace(&t), 1);
    EXPECT_EQ(Out(2, 2)[0], 20); // x 2 - 5 reads pixel 0 of the row
    EXPECT_EQ(Out(6, 2)[0], 21);
    EXPECT_EQ(Out(3, 3)[0], 3);  // row 0
    EXPECT_EQ(Out(3, 4)[0], 74); // the last row, x + 1
    EXPECT_EQ(Out(6, 4)[0], 77);
    EXPECT_EQ(Out(4, 5)[0], 50); // the table starts again at row 5: x - 5 is limited to 0
}

TEST_F(DisplaceTest, PartialTilesAtTheRightAndTheBottom) {
    Source(10, 9, {0, 0, 9, 8});
    Table(4, 3, 3);
    for (int i = 0; i < 12; ++i) t.cells[i] = {i % 4 == 3 ? -1 : 0, i / 4 == 2 ? -1 : 0};
    ASSERT_EQ(FxDispCompact(&t), 1);
    ASSERT_EQ(FxDisplace(&t), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) {
            const int sx = x % 4 == 3 ? x - 1 : x, sy = y % 3 == 2 ? y - 1 : y;
            EXPECT_EQ(Out(x, y)[0], 10 * sy + sx) << x << "," << y;
        }
}

TEST_F(DisplaceTest, TableSizesAndCompaction) {
    Table(12, 12, 3);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(t.slotLists) - reinterpret_cast<uint8_t*>(t.cells), 1152);
    EXPECT_GE(GlobalSize(t.block), 1296u);
    FxDispFree(&t);
    EXPECT_EQ(t.block, nullptr);
    t.width = 100;
    t.height = 82; // 65,600 + 984 bytes
    EXPECT_EQ(FxDispAlloc(&t), 0);
    EXPECT_EQ(messages, (std::vector<int32_t>{IDS_NO_MEMORY_OPERATION}));
    Table(4, 2, 3);
    for (int i = 0; i < 4; ++i) t.cells[i].slot = i; // four distinct offsets in row 0
    EXPECT_EQ(FxDispCompact(&t), 0);
    for (int i = 0; i < 4; ++i) t.cells[i].slot = i % 3;
    EXPECT_EQ(FxDispCompact(&t), 1);
    EXPECT_EQ(t.slotLists[2], 2); // row 0: offsets 0, 1, 2 (the list is full)
    EXPECT_EQ(t.slotLists[3], 0); // row 1 holds one offset: 0, then the end
    EXPECT_EQ(t.slotLists[4], kDispSlotEnd);
}

TEST_F(DisplaceTest, AreaOnTheLastRowReportsProgressOfAtLeastOne) {
    Source(5, 4, {0, 3, 4, 3});
    Table(1, 1, 1);
    ASSERT_EQ(FxDispCompact(&t), 1);
    ASSERT_EQ(FxDisplace(&t), 1);
    ASSERT_EQ(calls.progress.size(), 1u);
    EXPECT_EQ(calls.progress[0], std::make_pair(0, 1));
    c.pixelBytes = 2;
    EXPECT_EQ(FxDisplace(&t), 0);
}

} // namespace
