/*
 * Checks three Win32 system services: version reporting, critical sections and MulDiv. The version
 * test drives its results through an environment variable that is read again on each pass, so the
 * variable must be set before the calls. The critical section test uses short-lived threads,
 * joined before their results are read, to see the lock from outside its owner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "win/win32.h"

TEST(KernelSystem, VersionFollowsTheChosenPlatform) {
    struct Case {
        const char* platform; // null: unset
        DWORD major, minor;
        bool highBit;
        DWORD platformId;
    } cases[] = {
        {nullptr, 4, 0, true, VER_PLATFORM_WIN32_WINDOWS},
        {"win32s", 3, 10, true, VER_PLATFORM_WIN32s},
        {"nt", 4, 0, false, VER_PLATFORM_WIN32_NT},
        {"other", 4, 0, true, VER_PLATFORM_WIN32_WINDOWS},
    };
    for (const Case& c : cases) {
        if (c.platform)
            setenv("DAUBEL_PLATFORM", c.platform, 1);
        else
            unsetenv("DAUBEL_PLATFORM");
        // The low byte holds the major version and the next byte the minor, so "win32s" gives 3
        // and 10. The top bit is clear only for "nt".
        DWORD v = GetVersion();
        EXPECT_EQ(LOBYTE(LOWORD(v)), c.major) << (c.platform ? c.platform : "unset");
        EXPECT_EQ(HIBYTE(LOWORD(v)), c.minor) << (c.platform ? c.platform : "unset");
        EXPECT_EQ((v & 0x80000000u) != 0, c.highBit) << (c.platform ? c.platform : "unset");
        OSVERSIONINFO info{};
        // The structure must carry its own size before the call; the zeroed one at the end of this
        // test is refused.
        info.dwOSVersionInfoSize = sizeof info;
        ASSERT_TRUE(GetVersionEx(&info));
        EXPECT_EQ(info.dwMajorVersion, c.major);
        EXPECT_EQ(info.dwPlatformId, c.platformId);
    }
    // The environment belongs to the whole process, so the variable is cleared for whatever runs
    // next.
    unsetenv("DAUBEL_PLATFORM");
    EXPECT_EQ(GetVersion(), 0xC0000004u);
    OSVERSIONINFO wrong{};
    EXPECT_FALSE(GetVersionEx(&wrong));
}

TEST(KernelSystem, CriticalSectionIsRecursiveForItsOwnerAndExcludesOthers) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs); // the owner enters again
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    EXPECT_EQ(cs.RecursionCount, 3);
    EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());

    // Starts at -1 so that a refused attempt, 0, can be told from a thread that never stored a
    // result.
    std::atomic<int> otherGot{-1};
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
    EXPECT_EQ(otherGot, 0);
    std::thread([&] { LeaveCriticalSection(&cs); }).join(); // not the owner: ignored
    EXPECT_EQ(cs.RecursionCount, 3);

    // Three leaves balance the two enters and the successful try; ownership is gone only after the
    // last.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(cs.OwningThread, 0u);
    std::thread([&] {
        otherGot = TryEnterCriticalSection(&cs);
        // The thread that got the section must release it, or the workers below would wait
        // forever.
        if (otherGot) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_EQ(otherGot, 1);

    // A plain int, protected only by the section: 4 threads times 1000 increments reach 4000 only
    // if none is lost.
    int counter = 0;
    std::thread workers[4];
    for (auto& w : workers)
        w = std::thread([&] {
            for (int i = 0; i < 1000; ++i) {
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(counter, 4000);
    DeleteCriticalSection(&cs);
    EXPECT_NE(GetCurrentProcessId(), 0u);
}

// Halves round away from zero: 3 * 6 / 4 is 4.5 and gives 5, and -4.5 gives -5. A zero denominator
// or a result beyond 32 bits gives -1.
TEST(KernelSystem, MulDivRoundsHalfAwayFromZeroThroughA64BitProduct) {
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {3, 6, 4, 5},                     // 4.5 rounds up
        {-3, 6, 4, -5},                   // -4.5 rounds away from zero
        {3, -6, -4, 5},                   // signs cancel
        {7, 1, 3, 2},                     // 2.33
        {8, 96, 72, 11},                  // 10.67: 8 points at 96 dpi
        {100000, 100000, 100000, 100000}, // the product needs 64 bits
        {5, 1, 0, -1},                    // no denominator
        {INT32_MAX, 2, 1, -1},            // too large
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " " << c.numerator << " " << c.denominator;
}
