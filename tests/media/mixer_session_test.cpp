// The end position of a play.
#include "media/mixer_session.h"

#include <gtest/gtest.h>

// The end is start + length x (loops + 1), as in 100 + 50 x 4 = 300. It is one past the last byte,
// so a one-byte wave at 100 ends at 101.
TEST(MixerPlayEnd, TheEndFollowsTheLastByteAndNeverWraps) {
    struct Case {
        uint32_t start, length;
        uint16_t loops;
        uint32_t end;
    } cases[] = {
        {100, 1, 0, 101},
        {100, 50, 0, 150},
        {100, 50, 3, 300},
        {0xFFFFFF00u, 0x1000, 0, kMixerLastEnd}, // saturates instead of wrapping
        {0, 0x10000000, 0xFFFE, kMixerLastEnd},
        {7, 10, kMixLoopForever, kMixerForever},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixerPlayEnd(c.start, c.length, c.loops), c.end) << c.start << "+" << c.length;
}
