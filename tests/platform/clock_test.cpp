/*
 * Checks the tick clock in its real and manual modes, and the hook that runs on reads. Mode and
 * hook are shared state, so the tests put back what they change.
 */
#include <gtest/gtest.h>

#include "win/win32.h"

using namespace winlayer;

TEST(Clock, RealClockIsNonZeroAndMonotonic) {
    ClockUseReal();
    DWORD a = GetTickCount();
    EXPECT_NE(a, 0u);
    Sleep(2);
    EXPECT_GE(timeGetTime(), a + 1);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    ClockUseManual(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(timeGetTime(), 5000u);
    ClockAdvance(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    Sleep(100); // sleeping moves the manual clock
    EXPECT_EQ(GetTickCount(), 5350u);
    ClockSetAutoAdvance(10);
    DWORD start = GetTickCount();
    int spins = 0;
    while (GetTickCount() - start < 100) ++spins; // a spin wait ends
    // Each read moves the clock by 10, so the differences run 10, 20 up to 100: nine are below 100
    // and the tenth ends the loop.
    EXPECT_EQ(spins, 9);
    ClockUseReal();
}

namespace {
int pumped = 0;
void countPump() {
    ++pumped;
    GetTickCount(); // a re-entrant read does not pump again
}
} // namespace

TEST(Clock, ReadsRunThePumpHook) {
    pumped = 0;
    SetClockPumpHook(countPump);
    GetTickCount();
    timeGetTime();
    SetClockPumpHook(nullptr);
    EXPECT_EQ(pumped, 2);
}
