/*
 * Checks the helpers that copy, fill, invert, mirror and combine rows of bytes. Some counts are in
 * bytes, others in pixels of three or four bytes. Several steps continue from the row the previous
 * step left, so inserting or reordering calls changes the expected values after them.
 */
#include "core/rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Rows, CopiesAndFills) {
    Bytes a{1, 2, 3, 4, 5, 6, 7};
    // The overlap is deliberate: bytes 1, 2 land at positions 2 and 3 and are then read again as
    // source. A memmove would give 1, 2, 1, 2, 3, 4, 5 instead.
    RowCopy(a.data(), a.data() + 2, 5); // forward, one byte at a time: leading bytes repeat
    EXPECT_EQ(a, (Bytes{1, 2, 1, 2, 1, 2, 1}));
    // Two bytes longer than the copy, so that an overrun would show.
    Bytes b(9, 0);
    RowCopyFast(a.data(), b.data(), 7);
    EXPECT_EQ(b, (Bytes{1, 2, 1, 2, 1, 2, 1, 0, 0}));
    RowCopyTo(b.data(), Bytes{9, 9}.data(), 2);
    EXPECT_EQ(b[1], 9);
    RowZero(b.data(), 3);
    // A negative count writes nothing.
    RowZero(b.data(), -4);
    EXPECT_EQ(b, (Bytes{0, 0, 0, 2, 1, 2, 1, 0, 0}));
    // Just the low byte of the value is stored.
    RowFill(b.data(), 2, 0x1FF);
    EXPECT_EQ(b[1], 0xFF);
    Bytes rgb(6, 0);
    // The lowest byte of the colour is written first.
    RowFillRgb(rgb.data(), 2, 0x030201);
    EXPECT_EQ(rgb, (Bytes{1, 2, 3, 1, 2, 3}));
}

TEST(Rows, InvertReplaceAndSwap) {
    Bytes a{0, 10, 255, 0};
    RowInvert(a.data(), 3);
    EXPECT_EQ(a, (Bytes{255, 245, 0, 0}));
    RowReplaceNonZero(a.data(), 4, 7);
    EXPECT_EQ(a, (Bytes{7, 7, 0, 0}));
    Bytes rgb{1, 2, 3, 4, 5, 6};
    RowSwapRB(rgb.data(), rgb.data(), 2);
    EXPECT_EQ(rgb, (Bytes{3, 2, 1, 6, 5, 4}));
    uint16_t w = 0x1234;
    RowSwapBytes16(&w);
    EXPECT_EQ(w, 0x3412);
    uint32_t d = 0x12345678;
    RowSwapBytes32(&d);
    EXPECT_EQ(d, 0x78563412u);
}

TEST(Rows, Mirror) {
    Bytes one{1, 2, 3, 4, 5};
    RowMirror1(one.data(), 5);
    EXPECT_EQ(one, (Bytes{5, 4, 3, 2, 1}));
    // Even and odd lengths, with some just below, at and above multiples of 16, to exercise a
    // mirror that works in blocks as well as its remainder.
    for (int n : {2, 15, 16, 17, 33, 480}) {
        Bytes row(n), reversed(n);
        for (int i = 0; i < n; ++i) row[i] = reversed[n - 1 - i] = uint8_t(i * 3 + 1);
        RowMirror1(row.data(), n);
        EXPECT_EQ(row, reversed) << n;
    }
    // Pixels change places, but the bytes within each pixel keep their order.
    Bytes three{1, 2, 3, 4, 5, 6, 7, 8, 9};
    RowMirror3(three.data(), 3);
    EXPECT_EQ(three, (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    Bytes four{1, 2, 3, 4, 5, 6, 7, 8};
    RowMirror4(four.data(), 2);
    EXPECT_EQ(four, (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(Rows, Combine) {
    // The inversion applies to the source before the operation: 0xF0 becomes 0x0F, and ANDed with
    // 0x0F stays 0x0F. The unlisted operation 9 acts as a copy. For multiply, 255 keeps the
    // destination and 0 clears it; 128 x 200 / 255 is about 100.4 yet 101 is expected, so an exact
    // division would not reproduce this table.
    const struct {
        uint8_t src, dst;
        int invert, op;
        uint8_t result;
    } cases[] = {
        {0x0F, 0xF0, 0, kRowOr, 0xFF},    {0x0F, 0xFF, 0, kRowAnd, 0x0F},
        {0xFF, 0x0F, 0, kRowXor, 0xF0},   {0x3C, 0x99, 0, kRowCopyOp, 0x3C},
        {0x3C, 0x99, 1, 9, 0xC3},         {255, 200, 0, kRowMultiply, 200},
        {0, 200, 1, kRowMultiply, 200},   {0, 200, 0, kRowMultiply, 0},
        {128, 200, 0, kRowMultiply, 101}, {127, 200, 0, kRowMultiply, 99},
        {0xF0, 0x0F, 1, kRowAnd, 0x0F},
    };
    for (const auto& c : cases) {
        uint8_t dst = c.dst;
        RowCombine(&c.src, &dst, 1, c.invert, c.op);
        EXPECT_EQ(dst, c.result) << int(c.src) << " op " << c.op << " inv " << c.invert;
    }
    Bytes mask{1, 2, 3}, out{7, 7, 7};
    RowAnd(mask.data(), out.data(), 3);
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
}

} // namespace
