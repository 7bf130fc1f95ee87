/*
 * Pins the exact results of the 16.16 fixed-point functions, in which 0x10000 is 1.0, along with
 * their rounding and their answers for out-of-range input. Most tests are tables of inputs and
 * expected values run through one function. The formatting test also depends on WIN.INI, since the
 * decimal separator comes from there.
 */
#include "core/fixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/decimal.h"
#include "win/profile.h"

namespace {

// A divisor of 0 gives 0. 100000 / 3 is about 33333, more than a Fixed can hold, so both operands
// are halved first and the result reads 25000.0.
TEST(Fixed, Divide) {
    const struct {
        int32_t a, b;
        Fixed expected;
    } cases[] = {
        {1, 3, 21845},
        {5, 0, 0},
        {-1, 2, -32768},
        {1, -2, -32768},
        {-1, -2, 32768},
        {0x20000, 0x10000, 0x20000},
        {0, 7, 0},
        {100000, 3, 1638400000}, // 50000 / 2 after halving
        {INT32_MIN, 1, INT32_MIN},
        {7, 7, 0x10000},
    };
    for (const auto& c : cases) EXPECT_EQ(FixDiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

// 3 x 0.5 is 1.5, rounded to 2 and truncated to 1. Negative products mirror this, giving -2 and
// -1, where a plain arithmetic shift would truncate to -2.
TEST(Fixed, MultiplyRoundsHalfUpInMagnitude) {
    const struct {
        int32_t a, b, rounded, truncated;
    } cases[] = {
        {3, 0x8000, 2, 1},
        {-3, 0x8000, -2, -1},
        {3, -0x8000, -2, -1},
        {0x10000, 0x10000, 0x10000, 0x10000},
        {0x18000, 0x18000, 0x24000, 0x24000},
        {1, 1, 0, 0},
        {0x7FFFFFFF, 0x20000, -2, -2}, // wraps to 32 bits
        {INT32_MIN, 0x10000, INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixMul(c.a, c.b), c.rounded) << c.a << " * " << c.b;
        EXPECT_EQ(FixMulTrunc(c.a, c.b), c.truncated) << c.a << " * " << c.b;
    }
}

// The argument is a plain integer here: 6 gives 2 and 7 gives 3, as 2.5 squared is 6.25. A
// negative argument gives 0.
TEST(Fixed, SquareRootRoundsToNearest) {
    const struct {
        int32_t a, root;
    } cases[] = {{0, 0}, {1, 1},       {2, 1},       {3, 2},        {6, 2},
                 {7, 3}, {65535, 255}, {65536, 256}, {100000, 316}, {INT32_MAX, 46336},
                 {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(FixSqrt(c.a), c.root) << c.a;
}

// Angles are degrees in 16.16. The cosine of 30 degrees is 56755.8 / 65536, and the expected 56755
// shows the fraction cut off.
TEST(Fixed, SineAndCosine) {
    Fixed s, c;
    FixSinCos(0, &s, &c);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 65536);
    FixSinCos(90 * 65536, &s, &c);
    EXPECT_EQ(s, 65536);
    EXPECT_EQ(c, 0);
    FixSinCos(-30 * 65536, &s, &c);
    EXPECT_EQ(s, -32767);
    EXPECT_EQ(c, 56755);
}

TEST(Fixed, Clamp) {
    EXPECT_EQ(FixClamp(-5, 0, 10), 0);
    EXPECT_EQ(FixClamp(15, 0, 10), 10);
    EXPECT_EQ(FixClamp(5, 0, 10), 5);
}

// The separator is read from WIN.INI once per run, so this is the one test that formats.
TEST(Fixed, FormatWithTheUsersSeparator) {
    // Must come before the first DecimalSeparator call, which fixes the separator for the rest of
    // the run.
    ASSERT_TRUE(WriteProfileString("intl", "sDecimal", ","));
    EXPECT_EQ(DecimalSeparator(), ',');
    WriteProfileString("intl", "sDecimal", ".");
    EXPECT_EQ(DecimalSeparator(), ','); // kept for the run
    // Positive counts round and then drop trailing zeros down to one digit, so 0x1FFFF gives
    // "2,0". A count of -1 allows four digits. A count of -2 uses a point whatever the user's
    // separator and may leave no digit after it, as in "1.".
    const struct {
        Fixed v;
        int decimals;
        const char* text;
    } cases[] = {
        {0x18000, 2, "1,5"},     {0x10000, 2, "1,0"},   {0x1FFFF, 2, "2,0"},
        {-0x18000, 2, "-1,5"},   {0x14000, -1, "1,25"}, {0x14000, -2, "1.25"},
        {0x10000, -2, "1."},     {0x1FFFF, -2, "2."},   {0x10000 / 3, -1, "0,3333"},
        {0x10000 / 3, 1, "0,3"}, {0, 0, "0,0"},         {INT32_MIN, -2, "-32768."},
    };
    char text[32];
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FixFormat(c.v, text, c.decimals)), c.text) << c.v;
}

} // namespace
