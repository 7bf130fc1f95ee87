#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "document/merge_modes.h"

namespace {

using Px = std::array<uint8_t, 4>;

struct MergeCase {
    int32_t mode;
    int bytes;
    Px source, dest;
    uint8_t coverage;
    Px expected;
};

// Expected pixels worked out by hand from the blending rule and each mode's result pixel. The
// coverage is what an object's opacity gives where it has no mask (opacity 255, 128, 127, 1, 0).
const MergeCase kCases[] = {
    // Normal: the weights of coverage 255, 128, 127, 1 and 0.
    {0, 1, {255}, {0}, 255, {255}},
    {0, 1, {255}, {0}, 128, {128}},   // (255 x 129 + 128) >> 8
    {0, 1, {200}, {100}, 127, {150}}, // (100 x 129 + 200 x 127 + 128) >> 8
    {0, 1, {255}, {0}, 1, {1}},
    {0, 1, {255}, {0}, 0, {0}},
    {0, 3, {10, 20, 30}, {200, 200, 200}, 255, {10, 20, 30}},
    // Add and subtract: light on RGB, ink on CMYK.
    {1, 3, {200, 100, 50}, {100, 100, 250}, 255, {255, 200, 255}},
    {1, 4, {200, 0, 255, 10}, {100, 0, 255, 10}, 255, {45, 0, 255, 0}},
    {1, 4, {200, 200, 200, 200}, {100, 100, 100, 100}, 64, {86, 86, 86, 86}},
    {1, 1, {200}, {100}, 255, {255}},
    {2, 3, {200, 100, 50}, {100, 100, 250}, 255, {45, 0, 45}},
    {2, 4, {200, 0, 10, 100}, {100, 0, 20, 100}, 255, {255, 0, 30, 200}},
    {2, 1, {200}, {100}, 255, {45}},
    // Lighter and darker: equal lightness counts as lighter; no result leaves the pixel.
    {3, 3, {255, 0, 0}, {0, 254, 0}, 255, {255, 0, 0}},
    {3, 3, {10, 10, 10}, {200, 200, 200}, 255, {200, 200, 200}},
    {3, 3, {10, 10, 10}, {200, 200, 200}, 128, {200, 200, 200}},
    {3, 1, {100}, {50}, 255, {100}},
    {3, 1, {50}, {100}, 255, {100}},
    {4, 3, {10, 10, 10}, {200, 200, 200}, 255, {10, 10, 10}},
    {4, 3, {255, 0, 0}, {0, 254, 0}, 255, {0, 254, 0}},
    {4, 4, {0, 0, 0, 0}, {0, 0, 0, 200}, 255, {0, 0, 0, 200}},
    {4, 4, {0, 0, 0, 200}, {0, 0, 0, 0}, 255, {0, 0, 0, 200}},
    // Colour modes through hue, saturation and lightness.
    {5, 3, {255, 0, 0}, {64, 64, 64}, 255, {128, 0, 0}},
    {6, 3, {0, 255, 0}, {128, 0, 0}, 255, {0, 128, 0}},
    {7, 3, {128, 128, 128}, {200, 0, 0}, 255, {100, 100, 100}},
    {8, 3, {64, 64, 64}, {255, 0, 0}, 255, {128, 0, 0}},
    {5, 4, {0, 255, 255, 0}, {191, 191, 191, 0}, 255, {127, 255, 255, 0}},
    {5, 1, {7}, {99}, 255, {7}}, // gray rows have no colour modes: normal
    // Channel modes.
    {9, 3, {1, 2, 3}, {9, 9, 9}, 255, {1, 9, 9}},
    {9, 3, {1, 2, 3}, {9, 9, 9}, 128, {5, 9, 9}},
    {10, 3, {1, 2, 3}, {9, 9, 9}, 255, {9, 2, 9}},
    {11, 3, {1, 2, 3}, {9, 9, 9}, 255, {9, 9, 3}},
    {12, 3, {1, 2, 3}, {9, 9, 9}, 255, {9, 2, 3}},
    {13, 3, {1, 2, 3}, {9, 9, 9}, 255, {1, 9, 3}},
    {14, 3, {1, 2, 3}, {9, 9, 9}, 255, {1, 2, 9}},
    {15, 3, {1, 2, 3}, {9, 9, 9}, 255, {1, 2, 3}},
    {9, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {9, 2, 3, 4}},
    {10, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {1, 9, 3, 4}},
    {11, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {1, 2, 9, 4}},
    {12, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {1, 9, 9, 9}},
    {13, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {9, 2, 9, 9}},
    {14, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {9, 9, 3, 9}},
    {15, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {9, 9, 9, 4}},
    {12, 1, {1}, {9}, 255, {1}},
    // Glow, multiply, difference, tint.
    {16, 1, {100}, {50}, 255, {89}}, // 50 + 10000 / 255
    {16, 3, {100, 0, 255}, {50, 50, 50}, 255, {89, 50, 255}},
    {16, 4, {100, 0, 0, 0}, {50, 0, 0, 0}, 255, {0, 0, 0, 0}}, // light 205 + 94 clips
    {17, 1, {100}, {200}, 255, {78}},
    {17, 4, {100, 0, 0, 0}, {200, 0, 0, 0}, 255, {222, 0, 0, 0}}, // light 155 x 55 / 255 = 33
    {18, 1, {100}, {200}, 255, {100}},
    {18, 1, {200}, {100}, 255, {0}},
    {18, 4, {100, 0, 0, 0}, {200, 0, 0, 0}, 255, {255, 255, 255, 255}}, // no light is left
    {19, 1, {100}, {200}, 255, {78}},
    {19, 3, {255, 0, 0}, {200, 100, 0}, 255, {99, 49, 0}}, // lightness 127
    {19, 4, {0, 255, 255, 0}, {55, 0, 0, 0}, 255, {156, 128, 128, 128}},
    // Modes outside 0..19 are normal.
    {20, 3, {1, 2, 3}, {9, 9, 9}, 255, {1, 2, 3}},
    {-1, 4, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {1, 2, 3, 4}},
};

TEST(MergeModes, TableOfModesSizesAndCoverage) {
    for (const MergeCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bytes " << c.bytes << " coverage "
                                        << int(c.coverage));
        Px dest = c.dest;
        MergeSelect(c.mode, c.bytes)(dest.data(), c.source.data(), &c.coverage, 1);
        for (int k = 0; k < c.bytes; ++k) EXPECT_EQ(int(dest[k]), int(c.expected[k])) << k;
        for (int k = c.bytes; k < 4; ++k) EXPECT_EQ(dest[k], c.dest[k]) << "beyond the pixel";
    }
}

// Sizes other than 3 and 4 take the one-byte functions: mode 1 adds light byte by byte.
TEST(MergeModes, OtherSizesUseOneBytePixels) {
    for (int bytes : {0, 1, 2, 5}) {
        uint8_t dest[2] = {100, 250}, source[2] = {200, 3}, coverage[2] = {255, 255};
        MergeSelect(kMergeAdd, bytes)(dest, source, coverage, 2);
        EXPECT_EQ(dest[0], 255);
        EXPECT_EQ(dest[1], 253);
    }
}

// Over whole rows of seeded random pixels: coverage 0 leaves a pixel, 255 gives what the mode
// gives for that pixel alone, and every pixel is merged independently of its neighbours.
TEST(MergeModes, RowsMergeEachPixelAlone) {
    std::mt19937 random(7);
    constexpr int n = 64;
    for (int bytes : {1, 3, 4})
        for (int32_t mode = 0; mode < kMergeModeCount; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " bytes " << bytes);
            std::vector<uint8_t> dest(n * bytes), source(n * bytes), coverage(n);
            for (auto& b : dest) b = uint8_t(random());
            for (auto& b : source) b = uint8_t(random());
            for (auto& b : coverage) b = uint8_t(random() % 3 == 0 ? 0 : random());
            std::vector<uint8_t> row = dest;
            const MergeRowFn fn = MergeSelect(mode, bytes);
            fn(row.data(), source.data(), coverage.data(), n);
            for (int k = 0; k < n; ++k) {
                std::vector<uint8_t> one(dest.begin() + k * bytes, dest.begin() + (k + 1) * bytes);
                fn(one.data(), &source[k * bytes], &coverage[k], 1);
                ASSERT_EQ(0, std::memcmp(one.data(), &row[k * bytes], bytes)) << k;
                if (coverage[k] == 0) {
                    ASSERT_EQ(0, std::memcmp(&dest[k * bytes], &row[k * bytes], bytes)) << k;
                }
            }
        }
}

// Normal rows with long runs of full and of no coverage, starting anywhere in the row: full
// coverage gives the source pixel, none leaves the destination, the rest blends pixel by pixel.
TEST(MergeModes, NormalRowsWithRunsOfCoverage) {
    const std::vector<uint8_t> patterns[] = {
        std::vector<uint8_t>(19, 255),
        {255, 255, 255, 0,   0,   0,   0,   0,   0,   0,   0,
         0,   255, 255, 255, 255, 255, 255, 255, 255, 255, 128},
        {7, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 1},
        std::vector<uint8_t>(17, 0),
    };
    for (int bytes : {1, 3, 4})
        for (const std::vector<uint8_t>& coverage : patterns) {
            const int n = int(coverage.size());
            std::vector<uint8_t> dest(size_t(n) * bytes), source(dest.size());
            for (size_t k = 0; k < dest.size(); ++k)
                dest[k] = uint8_t(k * 7), source[k] = uint8_t(200 - k);
            std::vector<uint8_t> row = dest;
            const MergeRowFn fn = MergeSelect(kMergeNormal, bytes);
            fn(row.data(), source.data(), coverage.data(), n);
            for (int k = 0; k < n; ++k)
                for (int c = 0; c < bytes; ++c) {
                    const size_t at = size_t(k) * bytes + c;
                    const unsigned w = coverage[k] <= 127 ? coverage[k] : coverage[k] + 1u;
                    const int expected =
                        coverage[k] == 255 ? source[at]
                        : coverage[k] == 0
                            ? dest[at]
                            : int((dest[at] * (256 - w) + source[at] * w + 128) >> 8);
                    ASSERT_EQ(int(row[at]), expected)
                        << "bytes " << bytes << " pixel " << k << " of " << n;
                }
        }
}

} // namespace
