/*
 * Exercises the Global memory functions through handles: allocating, locking to get a pointer,
 * resizing and freeing. The tests follow one pattern, in which a block is filled through its
 * locked pointer, changed through its handle, and then checked for contents, size and handle. A
 * failed resize must leave the old block as it was. The allocation limit is shared by the whole
 * process, so the test that sets it also lifts it. The last test runs the same steps on four
 * threads at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "win/win32.h"

TEST(GlobalMemory, LockGivesAlignedZeroedBlockAndGlobalHandleFindsItFromInside) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1000);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0);
    EXPECT_EQ(GlobalSize(h), 1000u);
    EXPECT_EQ(GlobalHandle(p), h);
    // Offset 999 is the last byte of the block, so any address inside it leads back to the handle.
    EXPECT_EQ(GlobalHandle(p + 999), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
    // GlobalUnlock returns FALSE when the lock count reaches zero, which looks like a failure.
    // NO_ERROR as the last error tells the two apart.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // a freed handle is refused
    EXPECT_EQ(GlobalLock(h), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsContentsAndTheHandle) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    std::memcpy(GlobalLock(h), "0123456789abcdef", 16);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
    EXPECT_EQ(p[63], 0);
    EXPECT_EQ(GlobalSize(h), 64u);
    GlobalUnlock(h);
    GlobalFree(h);
}

// Without GMEM_MOVEABLE in the resize flags, a locked or fixed block may change size only where it
// stands. With the flag it may move, even while locked.
TEST(GlobalMemory, ALockedOrFixedBlockMovesOnlyWhenAllowed) {
    struct Case {
        UINT allocFlags;
        bool locked;
        UINT reallocFlags;
        SIZE_T newSize;
        bool succeeds, mayMove;
    } cases[] = {
        {GMEM_MOVEABLE, true, 0, 30, true, false},    // within what the block holds
        {GMEM_MOVEABLE, true, 0, 4000, false, false}, // would have to move
        {GMEM_FIXED, false, 0, 4000, false, false},   // a fixed block stays put
        {GMEM_FIXED, false, GMEM_MOVEABLE, 4000, true, true},
        {GMEM_MOVEABLE, true, GMEM_MOVEABLE, 4000, true, true},
        {GMEM_MOVEABLE, false, 0, 4000, true, true},
    };
    for (const Case& c : cases) {
        HGLOBAL h = GlobalAlloc(c.allocFlags, 20);
        auto* before = static_cast<char*>(GlobalLock(h));
        std::memcpy(before, "twenty bytes of text", 20);
        if (!c.locked) GlobalUnlock(h);
        HGLOBAL r = GlobalReAlloc(h, c.newSize, c.reallocFlags | GMEM_ZEROINIT);
        EXPECT_EQ(r, c.succeeds ? h : nullptr) << c.allocFlags << " " << c.newSize;
        EXPECT_EQ(GlobalSize(h), c.succeeds ? c.newSize : 20u) << c.newSize;
        auto* after = static_cast<char*>(GlobalLock(h));
        // mayMove only permits a new address. A block that happens to stay in place is right as
        // well, so nothing is checked then.
        if (!c.mayMove) {
            EXPECT_EQ(after, before) << c.newSize;
        }
        EXPECT_EQ(std::memcmp(after, "twenty bytes of text", 20), 0) << c.newSize;
        if (c.succeeds) {
            // The last byte lies beyond the 20 copied ones, so it must be zero from GMEM_ZEROINIT.
            EXPECT_EQ(after[c.newSize - 1], 0) << c.newSize;
        }
        GlobalFree(h);
    }
}

TEST(GlobalMemory, LimitHookMakesAllocationsFail) {
    winlayer::SetMemoryLimit(4096);
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 1024);
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8192), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // The failure returns null, but small still owns its block and must be freed below.
    EXPECT_EQ(GlobalReAlloc(small, 8192, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(small), 1024u); // the old block stays
    winlayer::SetMemoryLimit(0);
    GlobalFree(small);
}

TEST(GlobalMemory, ThreadsAllocateLockAndFreeTheirOwnBlocks) {
    std::vector<std::thread> threads;
    // Each thread counts in its own slot, so the threads share no counter, and the sum is checked
    // only after all have been joined.
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&faults, t] {
            for (int i = 0; i < 500; ++i) {
                HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64 + static_cast<SIZE_T>(i));
                auto* p = static_cast<unsigned char*>(GlobalLock(h));
                if (!p) {
                    ++faults[t];
                    continue;
                }
                // Marks the block with the thread's number. Byte 63 is tested after the resize, so
                // a block mixed up with another thread's would show the wrong number.
                std::memset(p, t, 64);
                if (GlobalHandle(p + 10) != h) ++faults[t];
                GlobalUnlock(h);
                // The new size is 136 bytes more than the old one in every round, so the marked
                // bytes must survive.
                h = GlobalReAlloc(h, 200 + static_cast<SIZE_T>(i), GMEM_MOVEABLE);
                p = static_cast<unsigned char*>(GlobalLock(h));
                if (!p || p[63] != t || GlobalSize(h) != 200u + static_cast<SIZE_T>(i)) ++faults[t];
                GlobalUnlock(h);
                if (GlobalFree(h) != nullptr) ++faults[t];
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(faults, std::vector<int>(4, 0));
}
