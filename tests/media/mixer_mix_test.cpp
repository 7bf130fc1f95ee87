// The mixing rule: one source is copied; several are summed around 128 and clipped.
#include "media/mixer_mix.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MixerMix, SourcesAreSummedAroundSilenceAndClipped) {
    // Each column is one case. Columns 0 and 3 leave the byte range with two sources: 0 + 0 - 128
    // = -128 gives 0, and 255 + 255 - 128 = 382 gives 255.
    std::vector<uint8_t> a = {0, 128, 200, 255, 100, 7};
    std::vector<uint8_t> b = {0, 128, 100, 255, 200, 250};
    std::vector<uint8_t> c = {128, 1, 128, 128, 30, 128};
    const uint8_t* one[] = {a.data()};
    const uint8_t* two[] = {a.data(), b.data()};
    const uint8_t* three[] = {a.data(), b.data(), c.data()};
    std::vector<uint8_t> out(6);
    cmix(out.data(), one, 1, 6);
    EXPECT_EQ(out, a) << "a single source is passed through unchanged";
    cmix(out.data(), two, 2, 6);
    // 128 + (a - 128) + (b - 128), within 0..255
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 128, 172, 255, 172, 129}));
    // The third source is silent except in two columns: 128 + (1 - 128) = 1 and 172 + (30 - 128) =
    // 74.
    cmix(out.data(), three, 3, 6);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 172, 255, 74, 129}));
    // With a count of 0 the source list may be null, and the block becomes silence.
    cmix(out.data(), nullptr, 0, 6);
    EXPECT_EQ(out, std::vector<uint8_t>(6, 128));
}
