// The tick clock shared by GetTickCount, timeGetTime and the layer's timers.
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "win/time.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr DWORD kRealStart = 10000; // the real clock never reads 0

SteadyClock::time_point realOrigin() {
    static const SteadyClock::time_point origin = SteadyClock::now();
    return origin;
}

std::atomic<bool> manual{false};
std::atomic<DWORD> manualNow{0};
std::atomic<DWORD> autoStep{0};
std::atomic<void (*)()> pumpHook{nullptr};
// Per thread, so a pump that reads the clock gets the time without starting itself again, while
// other threads can still run the hook.
thread_local bool pumping = false;

DWORD realNow() {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - realOrigin());
    // The cast wraps after 2^32 ms, about 49.7 days, so intervals hold only as unsigned
    // differences of two ticks.
    return static_cast<DWORD>(kRealStart + static_cast<uint64_t>(ms.count()));
}

void runPump() {
    void (*pump)() = pumpHook.load();
    if (!pump || pumping) return;
    pumping = true;
    pump();
    pumping = false;
}

// The pump runs first, so a manual tick it moves shows in this reading. fetch_add gives the old
// value, hence the added step: at 100 with step 5, this returns and leaves 105.
DWORD readClock() {
    runPump();
    if (!manual.load()) return realNow();
    DWORD step = autoStep.load();
    if (step) return manualNow.fetch_add(step) + step;
    return manualNow.load();
}

void fillTime(SYSTEMTIME* out, bool local) {
    if (!out) return;
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    if (local)
        localtime_r(&t, &tm);
    else
        gmtime_r(&t, &tm);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(ms);
}

} // namespace

DWORD GetTickCount() {
    return readClock();
}
DWORD timeGetTime() {
    return readClock();
}

// Manual time never blocks: the tick jumps ahead before the pump runs, so the pump sees the time
// after the sleep.
void Sleep(DWORD milliseconds) {
    if (manual.load()) {
        manualNow.fetch_add(milliseconds);
        runPump();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    runPump();
}

void GetLocalTime(SYSTEMTIME* time) {
    fillTime(time, true);
}
void GetSystemTime(SYSTEMTIME* time) {
    fillTime(time, false);
}

namespace winlayer {

// The tick is stored before the flag, so a thread that sees the manual clock never reads a tick
// from before start.
void ClockUseManual(DWORD start) {
    manualNow.store(start);
    manual.store(true);
}

// Clearing the step makes a later manual clock stand still until it is advanced.
void ClockUseReal() {
    manual.store(false);
    autoStep.store(0);
}

bool ClockIsManual() {
    return manual.load();
}
void ClockAdvance(DWORD milliseconds) {
    manualNow.fetch_add(milliseconds);
}
void ClockSetAutoAdvance(DWORD step) {
    autoStep.store(step);
}
// Neither pumps nor applies the automatic step, so looking does not change the time.
DWORD ClockPeek() {
    return manual.load() ? manualNow.load() : realNow();
}
void SetClockPumpHook(void (*pump)()) {
    pumpHook.store(pump);
}

} // namespace winlayer
