// Byte-row primitives.
#include "core/rows.h"

#include <algorithm>
#include <cstring>

void RowCopy(const uint8_t* src, uint8_t* dst, int n) {
    // Must stay a forward byte loop: with 5, 6, 7, 8 and dst one above src, n = 3 gives 5, 5, 5,
    // 5. memcpy promises nothing for such an overlap.
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

void RowCopyFast(const uint8_t* src, uint8_t* dst, int n) {
    // Without the test a negative n would turn into a huge size_t.
    if (n > 0) std::memcpy(dst, src, size_t(n));
}

void RowCopyTo(uint8_t* dst, const uint8_t* src, int n) {
    RowCopy(src, dst, n);
}

void RowZero(uint8_t* row, int n) {
    if (n > 0) std::memset(row, 0, size_t(n));
}

void RowFill(uint8_t* row, int n, int value) {
    if (n > 0) std::memset(row, value & 0xFF, size_t(n));
}

void RowFillRgb(uint8_t* row, int n, uint32_t colour) {
    // Bits 24 to 31 of colour are ignored.
    const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    for (int i = 0; i < n; ++i, row += 3) {
        row[0] = r;
        row[1] = g;
        row[2] = b;
    }
}

void RowInvert(uint8_t* row, int n) {
    for (int i = 0; i < n; ++i) row[i] = uint8_t(255 - row[i]);
}

void RowReplaceNonZero(uint8_t* row, int n, int value) {
    // Only the low byte counts, so a value of 256 would clear the row.
    const uint8_t v = uint8_t(value);
    for (int i = 0; i < n; ++i)
        if (row[i]) row[i] = v;
}

void RowSwapRB(const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i, src += 3, dst += 3) {
        // All three bytes are read before any is written, which makes the exchange work in place.
        const uint8_t first = src[0], middle = src[1], last = src[2];
        dst[0] = last;
        dst[1] = middle;
        dst[2] = first;
    }
}

void RowMirror1(uint8_t* row, int n) {
    if (n <= 1) return;
    // Eight bytes from each end at a time, byte-reversed, then the middle.
    uint8_t* left = row;
    // One past the last byte, as std::reverse expects.
    uint8_t* right = row + n;
    // Below 16 bytes the two blocks would overlap. For n = 20 one round exchanges bytes 0-7 with
    // 12-19 and leaves 8-11 to std::reverse.
    for (; right - left >= 16; left += 8, right -= 8) {
        uint64_t a, b;
        std::memcpy(&a, left, 8);
        std::memcpy(&b, right - 8, 8);
        a = __builtin_bswap64(a);
        b = __builtin_bswap64(b);
        std::memcpy(left, &b, 8);
        std::memcpy(right - 8, &a, 8);
    }
    std::reverse(left, right);
}

void RowMirror3(uint8_t* row, int n) {
    if (n <= 1) return;
    uint8_t* left = row;
    uint8_t* right = row + size_t(n - 1) * 3;
    // n / 2 leaves the middle pixel of an odd row alone. Bytes trade with the same position in the
    // other pixel, so the channel order within a pixel is kept.
    for (int i = 0; i < n / 2; ++i, left += 3, right -= 3) {
        std::swap(left[0], right[0]);
        std::swap(left[1], right[1]);
        std::swap(left[2], right[2]);
    }
}

void RowMirror4(uint8_t* row, int n) {
    if (n <= 1) return;
    uint8_t* left = row;
    uint8_t* right = row + size_t(n - 1) * 4;
    for (int i = 0; i < n / 2; ++i, left += 4, right -= 4) {
        uint32_t a, b;
        // memcpy, since a row need not start at an address aligned for uint32_t.
        std::memcpy(&a, left, 4);
        std::memcpy(&b, right, 4);
        std::memcpy(left, &b, 4);
        std::memcpy(right, &a, 4);
    }
}

void RowSwapBytes16(uint16_t* value) {
    *value = uint16_t((*value >> 8) | (*value << 8));
}

void RowSwapBytes32(uint32_t* value) {
    // 0x11223344 becomes 0x44332211.
    const uint32_t v = *value;
    *value = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

void RowAnd(const uint8_t* src, uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] &= src[i];
}

namespace {

// op gets the old destination byte first, then the source byte after the flip.
template <typename Op> void Combine(const uint8_t* src, uint8_t* dst, int n, uint8_t flip, Op op) {
    for (int i = 0; i < n; ++i) dst[i] = op(dst[i], uint8_t(src[i] ^ flip));
}

} // namespace

void RowCombine(const uint8_t* src, uint8_t* dst, int n, int invert, int op) {
    // 255 - s is s with every bit flipped.
    const uint8_t flip = invert ? 0xFF : 0;
    switch (op) {
    case kRowOr:
        Combine(src, dst, n, flip, [](uint8_t d, uint8_t s) { return uint8_t(d | s); });
        break;
    case kRowAnd:
        Combine(src, dst, n, flip, [](uint8_t d, uint8_t s) { return uint8_t(d & s); });
        break;
    case kRowXor:
        Combine(src, dst, n, flip, [](uint8_t d, uint8_t s) { return uint8_t(d ^ s); });
        break;
    case kRowMultiply:
        Combine(src, dst, n, flip, [](uint8_t d, uint8_t s) {
            // Raising the upper half by one makes 255 weigh 256, so a full mask keeps d exactly
            // and the shift replaces a division by 255. For d = 200, s = 128 the result is (200 *
            // 129 + 128) >> 8 = 101. The largest sum, 65408, still gives 255.
            const unsigned weight = s + (s >= 128 ? 1u : 0u);
            return uint8_t((d * weight + 128) >> 8);
        });
        break;
    default: Combine(src, dst, n, flip, [](uint8_t, uint8_t s) { return s; }); break;
    }
}
