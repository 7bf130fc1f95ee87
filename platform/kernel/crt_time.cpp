// The run-time library's time(), following the manual clock in tests.
#include <ctime>

#include "win/time.h"

namespace winlayer {

uint32_t CrtTime() {
    constexpr uint32_t kManualEpoch = 946684800; // 2000-01-01 00:00:00 UTC
    if (ClockIsManual()) return kManualEpoch + ClockPeek() / 1000;
    return static_cast<uint32_t>(std::time(nullptr));
}

} // namespace winlayer
