/*
 * Tests the allocator and its table of reserved blocks. A request whose size equals that of a free
 * reserved block takes that block; others get an ordinary block with its size rounded up. Freeing
 * a reserved block makes it available again, and releasing by tag drops it from the table. The
 * table outlives a test, so the fixture empties it before and after each one, and some tests set a
 * memory limit to make allocation fail.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "win/memory.h"

namespace {

// Gives the size really allocated, which shows whether a block is ordinary or reserved.
size_t blockSize(void* p) {
    return GlobalSize(GlobalHandle(p));
}

class MemoryPools : public ::testing::Test {
protected:
    void SetUp() override { MemReleaseAll(); }
    void TearDown() override {
        // A limit left in place would make allocations in later tests fail.
        winlayer::SetMemoryLimit(0);
        MemReleaseAll();
    }
};

TEST_F(MemoryPools, OrdinaryBlocksAreRoundedPastTheRequest) {
    // The size goes to the next multiple of 16 above the request, even when it is a multiple
    // already: 15 gives 16, 16 gives 32, 100 gives 112.
    const struct {
        size_t asked, allocated;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {100, 112}};
    for (const auto& c : cases) {
        void* p = MemAlloc(c.asked);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(blockSize(p), c.allocated) << c.asked;
        MemFree(p);
    }
    void* p = MemAlloc(16);
    // MemRealloc to 16 gives exactly 16 bytes, without the rounding that MemAlloc applies.
    void* q = MemRealloc(p, 16);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(blockSize(q), 16u);
    MemFree(q);
    MemFree(nullptr);
}

TEST_F(MemoryPools, ZeroInitClears) {
    void* p = MemAllocFlags(1000, GMEM_ZEROINIT);
    ASSERT_NE(p, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(p);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], 0);
    MemFree(p);
}

TEST_F(MemoryPools, ReservedBlocksAreTakenByExactSize) {
    ASSERT_EQ(MemReserve(518400, 2, 0), 1);
    void* first = MemAlloc(518400);
    void* second = MemAlloc(518400);
    void* third = MemAlloc(518400);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(blockSize(first), 518400u);
    EXPECT_EQ(blockSize(second), 518400u);
    EXPECT_EQ(blockSize(third), 518416u); // ordinary: no free reserved block left
    MemFree(first);
    EXPECT_EQ(MemAlloc(518400), first); // free again for the next request of that size
    MemFree(first);

    void* larger = MemAlloc(518401);
    EXPECT_EQ(blockSize(larger), 518416u);
    // The first block is free and has the right size, but a request with GMEM_ZEROINIT doesn't
    // take it.
    void* cleared = MemAllocFlags(518400, GMEM_ZEROINIT);
    EXPECT_NE(cleared, first);
    EXPECT_EQ(static_cast<uint8_t*>(cleared)[518399], 0);
    for (void* p : {second, third, larger, cleared}) MemFree(p);
}

TEST_F(MemoryPools, TakeAndReturn) {
    ASSERT_EQ(MemReserve(480, 1, 3), 1);
    // One byte more finds nothing, as the size must match exactly.
    EXPECT_EQ(MemTakeReserved(481), nullptr);
    void* p = MemTakeReserved(480);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemTakeReserved(480), nullptr);
    EXPECT_EQ(MemReturnReserved(p), 1);
    EXPECT_EQ(MemTakeReserved(480), p);
    void* ordinary = MemAlloc(10);
    // An ordinary block is refused with 0 and remains the caller's to free.
    EXPECT_EQ(MemReturnReserved(ordinary), 0);
    MemFree(ordinary);
    MemFree(p);
}

TEST_F(MemoryPools, ReserveStopsAtTheEndOfTheTableAndKeepsWhatItGot) {
    ASSERT_EQ(MemReserve(16, kReservedBlockCount - 2, 1), 1);
    // Two entries are left, so the call reports failure but keeps the two blocks it got. The
    // caller has to release them by their tag.
    EXPECT_EQ(MemReserve(32, 3, 2), 0);
    EXPECT_NE(MemTakeReserved(32), nullptr);
    EXPECT_NE(MemTakeReserved(32), nullptr);
    EXPECT_EQ(MemTakeReserved(32), nullptr);
    EXPECT_EQ(MemReleaseTag(2), 2);
    EXPECT_EQ(MemReleaseAll(), kReservedBlockCount - 2);
}

TEST_F(MemoryPools, ReserveFailsWhenMemoryIsRefused) {
    // Room for one block of 1000 bytes but not for two; the first stays reserved, as the release
    // count of 1 shows.
    winlayer::SetMemoryLimit(1500);
    EXPECT_EQ(MemReserve(1000, 2, 4), 0);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(MemReleaseTag(4), 1);
}

TEST_F(MemoryPools, ReleaseByTagLeavesOtherTags) {
    ASSERT_EQ(MemReserve(64, 2, 16020), 1);
    ASSERT_EQ(MemReserve(64, 1, 0), 1);
    EXPECT_EQ(MemReleaseTag(16020), 2);
    void* p = MemTakeReserved(64);
    EXPECT_NE(p, nullptr);
    // The block with tag 0 was the one left, and it is already taken.
    EXPECT_EQ(MemTakeReserved(64), nullptr);
    EXPECT_EQ(MemReleaseTag(16020), 0);
}

TEST_F(MemoryPools, ReleasingATakenBlockLeavesItWithItsHolder) {
    ASSERT_EQ(MemReserve(4096, 1, 9), 1);
    auto* held = static_cast<uint8_t*>(MemAlloc(4096));
    ASSERT_NE(held, nullptr);
    // The taken block counts as released, yet its memory is not freed: the entry goes and the
    // holder keeps the block.
    EXPECT_EQ(MemReleaseTag(9), 1);
    // Still the holder's: usable, and freed exactly once by its MemFree.
    std::memset(held, 7, 4096);
    EXPECT_EQ(blockSize(held), 4096u);
    MemFree(held);
    // With its entry gone, MemFree really frees the block instead of returning it to the table.
    EXPECT_EQ(GlobalHandle(held), nullptr);
}

TEST_F(MemoryPools, ReallocKeepsContentsAndTheOldBlockOnFailure) {
    auto* p = static_cast<uint8_t*>(MemAlloc(100));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) p[i] = uint8_t(i);
    auto* q = static_cast<uint8_t*>(MemRealloc(p, 1000));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i);

    winlayer::SetMemoryLimit(4096);
    // The failed call leaves q valid, so a caller must not overwrite its only pointer with the
    // result.
    EXPECT_EQ(MemRealloc(q, 1 << 20), nullptr);
    winlayer::SetMemoryLimit(0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i);
    MemFree(q);
}

TEST_F(MemoryPools, ReallocOfAReservedBlockReturnsItToThePool) {
    ASSERT_EQ(MemReserve(1440, 1, 0), 1);
    auto* pooled = static_cast<uint8_t*>(MemAlloc(1440));
    ASSERT_NE(pooled, nullptr);
    std::memset(pooled, 0xAB, 1440);
    auto* grown = static_cast<uint8_t*>(MemRealloc(pooled, 2000));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, pooled);
    // Offset 1439 is the last byte of the old block, so this shows the whole block was copied.
    EXPECT_EQ(grown[1439], 0xAB);
    EXPECT_EQ(MemTakeReserved(1440), pooled);
    MemFree(pooled);
    MemFree(grown);
}

TEST_F(MemoryPools, AllocRows) {
    uint8_t* rows[3];
    // A row count of 0 still allocates one row.
    ASSERT_EQ(MemAllocRows(rows, 0, 10, 3), 1);
    EXPECT_EQ(blockSize(rows[0]), 48u); // one 32-byte row, rounded past by the allocator
    MemFree(rows[0]);
    ASSERT_EQ(MemAllocRows(rows, 3, 5, 0), 1);
    // The rows lie one after another in a single block, here 16 bytes apart, so freeing rows[0]
    // frees them all.
    EXPECT_EQ(rows[1] - rows[0], 16);
    EXPECT_EQ(rows[2] - rows[0], 32);
    MemFree(rows[0]);
    winlayer::SetMemoryLimit(64);
    EXPECT_EQ(MemAllocRows(rows, 100, 100, 3), 0);
}

TEST_F(MemoryPools, AvailableMemoryIsReported) {
    EXPECT_GT(MemAvailable(), 0u);
}

} // namespace
