// Raster operations against their truth tables, on 24-bit and 8-bit surfaces.
#include "memory_canvas.h"

namespace {

// With pattern 0xF0, source 0xCC and destination 0xAA in every bit plane, a ternary raster
// operation leaves exactly its truth table byte.
constexpr BYTE kP = 0xF0, kS = 0xCC, kD = 0xAA;

// The grey colours put the same byte in the three channels, so one comparison checks them
// together.
TEST(GdiRop, All256TernaryOperationsOnTrueColour) {
    MemoryCanvas dest(3, 2, 24), source(3, 2, 24);
    source.Clear(RGB(kS, kS, kS));
    HBRUSH pattern = CreateSolidBrush(RGB(kP, kP, kP));
    HGDIOBJ oldBrush = SelectObject(dest.dc, pattern);
    for (int table = 0; table < 256; ++table) {
        // The previous operation overwrote the destination, and each table needs the known value
        // 0xAA to start from.
        dest.Clear(RGB(kD, kD, kD));
        // Bits 16 to 23 of the operation code are its truth table. Bit n is the result where
        // pattern, source and destination are bits 2, 1 and 0 of n. For table 0x88, bits 3 and 7
        // are set, the places where source and destination are both 1, so the result is 0xCC &
        // 0xAA = 0x88.
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 3, 2, source.dc, 0, 0, DWORD(table) << 16));
        for (COLORREF c : dest.Pixels()) ASSERT_EQ(c, RGB(table, table, table)) << "rop " << table;
    }
    SelectObject(dest.dc, oldBrush);
    DeleteObject(pattern);
}

// The operands are stored index bytes. The result has to be the table number itself, which would
// fail if the indices were turned into colours on the way.
TEST(GdiRop, All256TernaryOperationsActOnRawIndicesOf8BitBitmaps) {
    MemoryCanvas dest(Indexed8Bitmap(4, 2, kD)), source(Indexed8Bitmap(4, 2, kS));
    HBITMAP tile = Indexed8Bitmap(8, 8, kP);
    HBRUSH pattern = CreatePatternBrush(tile);
    DeleteObject(tile); // the brush keeps its own copy
    HGDIOBJ oldBrush = SelectObject(dest.dc, pattern);
    // Two rows of four bytes; a width of 4 leaves no padding that would have to be filled.
    std::vector<BYTE> fill(8, kD);
    for (int table = 0; table < 256; ++table) {
        // Writes the raw indices back without going through colour matching, which could choose a
        // different index.
        SetBitmapBits(dest.bitmap, DWORD(fill.size()), fill.data());
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, DWORD(table) << 16));
        for (BYTE b : RawBits(dest.bitmap)) ASSERT_EQ(b, table) << "rop " << table;
    }
    SelectObject(dest.dc, oldBrush);
    DeleteObject(pattern);
}

TEST(GdiRop, NamedOperationsHaveTheirMeaning) {
    // The lambdas capture nothing and so convert to plain function pointers, taking pattern,
    // source and destination in that order.
    struct Case {
        DWORD rop;
        BYTE (*expected)(BYTE p, BYTE s, BYTE d);
    };
    // The BYTE casts matter because ~ works on int: without them ~s would keep bits above the low
    // eight. The three entries given as numbers combine destination with inverted source, with
    // pattern by OR, and with pattern by AND.
    const Case cases[] = {
        {SRCCOPY, [](BYTE, BYTE s, BYTE) { return s; }},
        {SRCPAINT, [](BYTE, BYTE s, BYTE d) { return BYTE(s | d); }},
        {SRCAND, [](BYTE, BYTE s, BYTE d) { return BYTE(s & d); }},
        {SRCINVERT, [](BYTE, BYTE s, BYTE d) { return BYTE(s ^ d); }},
        {SRCERASE, [](BYTE, BYTE s, BYTE d) { return BYTE(s & ~d); }},
        {NOTSRCCOPY, [](BYTE, BYTE s, BYTE) { return BYTE(~s); }},
        {NOTSRCERASE, [](BYTE, BYTE s, BYTE d) { return BYTE(~(s | d)); }},
        {MERGECOPY, [](BYTE p, BYTE s, BYTE) { return BYTE(p & s); }},
        {MERGEPAINT, [](BYTE, BYTE s, BYTE d) { return BYTE(~s | d); }},
        {PATCOPY, [](BYTE p, BYTE, BYTE) { return p; }},
        {PATPAINT, [](BYTE p, BYTE s, BYTE d) { return BYTE(p | ~s | d); }},
        {PATINVERT, [](BYTE p, BYTE, BYTE d) { return BYTE(p ^ d); }},
        {DSTINVERT, [](BYTE, BYTE, BYTE d) { return BYTE(~d); }},
        {BLACKNESS, [](BYTE, BYTE, BYTE) { return BYTE(0); }},
        {WHITENESS, [](BYTE, BYTE, BYTE) { return BYTE(0xFF); }},
        {0x00220326, [](BYTE, BYTE s, BYTE d) { return BYTE(d & ~s); }},
        {0x00FA0089, [](BYTE p, BYTE, BYTE d) { return BYTE(d | p); }},
        {0x00A000C9, [](BYTE p, BYTE, BYTE d) { return BYTE(d & p); }},
    };
    // The eight bit positions of these values hold the eight different combinations of P, S and D,
    // so a wrong bit in a truth table shows in the result. SRCERASE, for example, gives 0x5A &
    // ~0x96 = 0x5A & 0x69 = 0x48.
    const BYTE p = 0x3C, s = 0x5A, d = 0x96;
    MemoryCanvas dest(2, 1, 24), source(2, 1, 24);
    source.Clear(RGB(s, s, s));
    HBRUSH pattern = CreateSolidBrush(RGB(p, p, p));
    HGDIOBJ oldBrush = SelectObject(dest.dc, pattern);
    for (const Case& c : cases) {
        dest.Clear(RGB(d, d, d));
        BitBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, c.rop);
        BYTE want = c.expected(p, s, d);
        EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(want, want, want)) << std::hex << c.rop;
    }
    SelectObject(dest.dc, oldBrush);
    DeleteObject(pattern);
}

TEST(GdiRop, BinaryMixesOfPens) {
    struct Case {
        int mix;
        BYTE (*expected)(BYTE p, BYTE d);
    };
    // The order is that of the R2 values, 1 to 16, and has to stay so: the loop expects each
    // SetROP2 to return the mix one below its own.
    const Case cases[] = {
        {R2_BLACK, [](BYTE, BYTE) { return BYTE(0); }},
        {R2_NOTMERGEPEN, [](BYTE p, BYTE d) { return BYTE(~(p | d)); }},
        {R2_MASKNOTPEN, [](BYTE p, BYTE d) { return BYTE(~p & d); }},
        {R2_NOTCOPYPEN, [](BYTE p, BYTE) { return BYTE(~p); }},
        {R2_MASKPENNOT, [](BYTE p, BYTE d) { return BYTE(p & ~d); }},
        {R2_NOT, [](BYTE, BYTE d) { return BYTE(~d); }},
        {R2_XORPEN, [](BYTE p, BYTE d) { return BYTE(p ^ d); }},
        {R2_NOTMASKPEN, [](BYTE p, BYTE d) { return BYTE(~(p & d)); }},
        {R2_MASKPEN, [](BYTE p, BYTE d) { return BYTE(p & d); }},
        {R2_NOTXORPEN, [](BYTE p, BYTE d) { return BYTE(~(p ^ d)); }},
        {R2_NOP, [](BYTE, BYTE d) { return d; }},
        {R2_MERGENOTPEN, [](BYTE p, BYTE d) { return BYTE(~p | d); }},
        {R2_COPYPEN, [](BYTE p, BYTE) { return p; }},
        {R2_MERGEPENNOT, [](BYTE p, BYTE d) { return BYTE(p | ~d); }},
        {R2_MERGEPEN, [](BYTE p, BYTE d) { return BYTE(p | d); }},
        {R2_WHITE, [](BYTE, BYTE) { return BYTE(0xFF); }},
    };
    // The two values contain the four possible pairs of pen and destination bits. R2_MASKNOTPEN,
    // for example, gives 0x33 & 0xAA = 0x22.
    const BYTE p = 0xCC, d = 0xAA;
    MemoryCanvas canvas(4, 1, 24);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(p, p, p));
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    for (const Case& c : cases) {
        canvas.Clear(RGB(d, d, d));
        // SetROP2 returns the mix it replaces: R2_COPYPEN, the default of a new DC, on the first
        // pass, then the mix of the pass before.
        EXPECT_EQ(SetROP2(canvas.dc, c.mix), c.mix == R2_BLACK ? R2_COPYPEN : c.mix - 1);
        EXPECT_EQ(GetROP2(canvas.dc), c.mix);
        MoveToEx(canvas.dc, 1, 0, nullptr);
        LineTo(canvas.dc, 2, 0); // one pixel: the end is left out
        BYTE want = c.expected(p, d);
        EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(want, want, want)) << "mix " << c.mix;
        // The pixel at the line's end keeps the destination colour, so the mix reached one pixel
        // and no more.
        EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(d, d, d));
    }
    SelectObject(canvas.dc, oldPen);
    DeleteObject(pen);
}

TEST(GdiRop, SetPixelIgnoresTheMix) {
    MemoryCanvas canvas(2, 1, 24);
    canvas.Clear(RGB(10, 20, 30));
    // If SetPixel obeyed this mix, the old colour would be inverted to (245, 235, 225) instead of
    // being replaced.
    SetROP2(canvas.dc, R2_NOT);
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(1, 2, 3));
}

} // namespace
