/*
 * Checks the table that turns pointers into 32-bit values, and the tokens that do the same for
 * values carried in a LONG. The tests make values, look them up, free them and look them up again,
 * so that a freed value must lead nowhere even after its place has been taken by a new object. A
 * threaded test and a long run of reuse put the same rules under load.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "win/win32.h"

using namespace winlayer;

TEST(Handles, ValuesAre32BitMultiplesOfFourAboveTheReservedRange) {
    int object = 0;
    for (int i = 0; i < 1000; ++i) {
        uint32_t v = HandleNew(HandleKind::Other, &object);
        EXPECT_EQ(v % 4, 0u);
        EXPECT_GE(v, 0x400000u);
        EXPECT_LT(v, 0x80000000u);
        EXPECT_NE(v, 22222u);
        HandleFree(v);
    }
}

TEST(Handles, StaleAndWrongKindHandlesAreRefused) {
    int a = 1, b = 2;
    uint32_t first = HandleNew(HandleKind::Window, &a);
    EXPECT_EQ(HandleGet(first, HandleKind::Window), &a);
    EXPECT_EQ(HandleGet(first, HandleKind::Gdi), nullptr);
    HandleFree(first);
    uint32_t second = HandleNew(HandleKind::Window, &b); // reuses the slot
    EXPECT_NE(first, second);
    EXPECT_EQ(HandleGet(first, HandleKind::Window), nullptr);
    EXPECT_EQ(HandleGet(second, HandleKind::Window), &b);
    EXPECT_EQ(HandleGet(0, HandleKind::Window), nullptr);
    // Live values are multiples of four, so one past a live value must be refused, not rounded
    // down to its slot.
    EXPECT_EQ(HandleGet(second + 1, HandleKind::Window), nullptr);
    HandleFree(second);
}

TEST(Tokens, PointerRoundTripAndReleaseWithOwner) {
    int x = 0, y = 0;
    HANDLE owner = HandleFromValue<HANDLE>(HandleNew(HandleKind::Other, nullptr));
    LONG tx = WinPtrToToken(&x, owner);
    LONG ty = WinPtrToToken(&y, owner);
    EXPECT_GT(static_cast<uint32_t>(tx), 0xFFFFu);
    EXPECT_EQ(WinPtrToToken(&x, owner), tx); // same pointer, same token
    EXPECT_EQ(WinTokenToPtr(tx), &x);
    EXPECT_EQ(WinTokenToPtr(ty), &y);
    EXPECT_EQ(WinPtrToToken(nullptr, owner), 0);
    EXPECT_EQ(WinTokenToPtr(0), nullptr);
    // Nothing releases the two tokens singly: giving up their owner must end both.
    WinTokensReleaseOwner(owner);
    EXPECT_EQ(WinTokenToPtr(tx), nullptr);
    EXPECT_EQ(WinTokenToPtr(ty), nullptr);
    HandleFree(HandleValue(owner));
}

TEST(Handles, ThreadsGetDistinctLiveHandlesAndTokens) {
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<int> objects(kThreads * kEach);
    std::vector<uint32_t> values(objects.size());
    std::vector<LONG> tokens(objects.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread fills only its own slice, 2000 to 3999 for t = 1, so the vectors need no
            // lock and only the calls under test are contended.
            for (int i = t * kEach; i < (t + 1) * kEach; ++i) {
                values[i] = HandleNew(HandleKind::Other, &objects[i]);
                tokens[i] = WinPtrToToken(&objects[i], nullptr);
                if (i % 3 == 0) HandleFree(HandleNew(HandleKind::Other, nullptr)); // churn
            }
        });
    for (auto& t : threads) t.join();
    std::set<uint32_t> distinct(values.begin(), values.end());
    distinct.insert(tokens.begin(), tokens.end());
    // 8000 handles and 8000 tokens must give 16000 different values, so a token may not equal a
    // handle either.
    EXPECT_EQ(distinct.size(), 2 * objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(HandleGet(values[i], HandleKind::Other), &objects[i]) << i;
        ASSERT_EQ(WinTokenToPtr(tokens[i]), &objects[i]) << i;
        HandleFree(values[i]);
        WinTokenRelease(tokens[i]);
    }
}

TEST(Handles, AStaleHandleNeverReachesTheObjectsMadeAfterIt) {
    // A window kept after it was destroyed, while the program goes on making and destroying
    // objects: far more reuses than a small generation or a last-freed-first slot survive.
    int old = 0, fresh = 0;
    uint32_t stale = HandleNew(HandleKind::Window, &old);
    HandleFree(stale);
    int reached = 0;
    for (int i = 0; i < 400000; ++i) {
        uint32_t v = HandleNew(HandleKind::Window, &fresh);
        ASSERT_NE(v, 0u);
        // Counts both ways to fail: the stale value finds an object, or a new handle is given the
        // very same number.
        reached += HandleGet(stale, HandleKind::Window) != nullptr || v == stale;
        HandleFree(v);
    }
    EXPECT_EQ(reached, 0);
}
