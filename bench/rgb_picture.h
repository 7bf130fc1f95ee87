// The 480 x 360 RGB test picture of the row and display benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// A picture whose rows differ in every channel, so no writer meets long runs of one colour.
inline std::vector<uint8_t> RgbPicture() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
        }
    return rgb;
}

} // namespace bench
