// The clock: GetTickCount and timeGetTime read one source, real or manual.
//
// The real clock is monotonic and starts at a non-zero value. The manual clock (for tests) moves
// only when the test advances it, or by a fixed step on every read when auto-advance is set, so
// that loops that spin on the tick count end. Sleep advances the manual clock by its argument.
// Reading the clock also runs the pump hook, through which the back end reads its input while
// the program spins without a message loop.
#pragma once

#include "win/types.h"

DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

namespace winlayer {
void ClockUseManual(DWORD start);
void ClockUseReal();
bool ClockIsManual();
void ClockAdvance(DWORD milliseconds);
// With the manual clock, every read advances it by step milliseconds first (0: off).
void ClockSetAutoAdvance(DWORD step);
// The current time without running the pump hook or auto-advance.
DWORD ClockPeek();
// Seconds since 1970 as the run-time library's time() gives them; with the manual clock a fixed
// day (1 January 2000, 00:00 UTC) plus the manual ticks, so that seeds taken from it repeat.
uint32_t CrtTime();
// Called (not re-entrantly) by every clock read; the back end sets it.
void SetClockPumpHook(void (*pump)());
} // namespace winlayer
