// Signed 16.16 fixed point. Magnitudes are taken as unsigned 32-bit values so that the most
// negative number and every overflow wrap instead of being undefined.
#include "core/fixed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/decimal.h"

namespace {

uint32_t Magnitude(int32_t v) {
    return v < 0 ? 0u - uint32_t(v) : uint32_t(v);
}

int32_t WithSign(uint32_t m, bool negative) {
    return int32_t(negative ? 0u - m : m);
}

// Multiplies in 16-bit halves so that no 64-bit product is needed; only the lowest partial product
// loses bits, and round is added to it before the shift. For 1.5 x 2.5 (0x18000, 0x28000) the
// parts 0x20000, 0x8000, 0x10000 and 0x4000 add up to 0x3C000, or 3.75.
uint32_t MulMagnitudes(uint32_t a, uint32_t b, uint32_t round) {
    uint32_t ah = a >> 16, al = a & 0xFFFF, bh = b >> 16, bl = b & 0xFFFF;
    return ((ah * bh) << 16) + ah * bl + al * bh + ((al * bl + round) >> 16);
}

// For each a up to 0xFFFF: the largest m in 0..255 with m x (m - 1) below a, which is sqrt(a)
// rounded (255 where every such product is below a).
const std::array<uint8_t, 0x10000>& RootTable() {
    static const std::array<uint8_t, 0x10000> table = [] {
        std::array<uint8_t, 0x10000> t{};
        int m = 0;
        for (int a = 1; a <= 0xFFFF; ++a) {
            while (m < 255 && (m + 1) * m < a) ++m;
            t[size_t(a)] = uint8_t(m);
        }
        return t;
    }();
    return table;
}

} // namespace

Fixed FixDiv(int32_t a, int32_t b) {
    uint32_t ua = Magnitude(a), ub = Magnitude(b);
    // The dividend must fit in 16 bits for the shift below. Halving rounds up, so a nonzero
    // divisor never reaches 0.
    while (ua > 0xFFFF) {
        ua = (ua + 1) >> 1;
        ub = (ub + 1) >> 1;
    }
    if (ub == 0) return 0;
    return WithSign((ua << 16) / ub, (a < 0) != (b < 0));
}

int32_t FixMul(int32_t a, int32_t b) {
    return WithSign(MulMagnitudes(Magnitude(a), Magnitude(b), 0x8000), (a < 0) != (b < 0));
}

int32_t FixMulTrunc(int32_t a, int32_t b) {
    return WithSign(MulMagnitudes(Magnitude(a), Magnitude(b), 0), (a < 0) != (b < 0));
}

int32_t FixSqrt(int32_t a) {
    if (a <= 0) return 0;
    int shift = 0;
    // Each division by 4 halves the root, which the final shift undoes: 1000000 becomes 62500
    // after two steps, its root 250, and the result 1000.
    while (a > 0xFFFF) {
        a >>= 2;
        ++shift;
    }
    return int32_t(RootTable()[size_t(a)]) << shift;
}

void FixSinCos(Fixed angle, Fixed* sine, Fixed* cosine) {
    double radians = angle / 65536.0 * 0.0174532925;
    if (sine) *sine = Fixed(std::sin(radians) * 65536.0);
    if (cosine) *cosine = Fixed(std::cos(radians) * 65536.0);
}

int32_t FixClamp(int32_t v, int32_t low, int32_t high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

char* FixFormat(Fixed v, char* text, int decimals) {
    char* out = text;
    uint32_t value = uint32_t(v);
    if (v < 0) {
        value = Magnitude(v);
        *out++ = '-';
    }
    char separator = decimals < -1 ? '.' : DecimalSeparator();
    // Nine digits is the limit at which scale + fraction still fits in 32 bits.
    int digits = decimals < 0 ? 4 : std::min(decimals, 9);
    int32_t scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    int32_t fraction = FixMul(scale, int32_t(value & 0xFFFF));
    uint32_t whole = value >> 16;
    // Rounding can fill the fraction: 0x1FFFF with two decimals gives 100 of 100, which carries to
    // 2.
    if (fraction >= scale) {
        ++whole;
        fraction = 0;
    }
    out += std::sprintf(out, "%u", whole);
    char* point = out;
    // Adding scale keeps leading zeros: for 1.05, 105 is printed and the separator then overwrites
    // its leading 1.
    out += std::sprintf(out, "%d", scale + fraction);
    *point = separator;
    while (out > point + 1 && out[-1] == '0') --out;
    // A whole number keeps its separator: 2 is written "2." with a point but "2,0" with a comma.
    if (separator == ',' && out == point + 1) *out++ = '0';
    *out = '\0';
    return text;
}
