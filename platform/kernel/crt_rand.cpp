// The run-time library's linear congruential generator.
#include "win/strings.h"

namespace winlayer {
namespace {
thread_local uint32_t randState = 1;
}

int CrtRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void CrtSrand(unsigned seed) {
    randState = seed;
}
} // namespace winlayer
