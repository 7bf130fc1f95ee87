// DIBs: GetDIBits round trips, SetDIBitsToDevice bands, StretchDIBits source rows, DIB sections,
// palette-index tables and refused headers.
#include "memory_canvas.h"

#include <cstring>

namespace {

// Builds DIB headers and pixel buffers by hand, passes them through GDI calls, and checks the
// results as pixels, raw bytes, colour tables or line counts. Info keeps a header followed
// directly by 256 colours, the layout BITMAPINFO has, so header() fills one and asInfo() hands it
// to GDI, which may write back into it. The tests that call GetDIBits take the bitmap out of the
// DC first and select it again at the end, storing the displaced bitmap in canvas.previous. Rows
// are padded to four bytes and run bottom-up unless the height is negative, and the expected
// offsets depend on both rules.
struct Info {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
};

// Fields left at zero count too: compression 0 is BI_RGB, and biClrUsed 0 means a full table for
// the depth. A negative height makes the DIB top-down.
Info header(int width, int height, int bpp) {
    Info info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bpp);
    return info;
}

// The pointer aliases i, so i must outlive the call, and a table or header that GDI fills in is
// read back from i itself.
BITMAPINFO* asInfo(Info& i) {
    return reinterpret_cast<BITMAPINFO*>(&i);
}

// Red depends on x alone and green on y alone, so a swapped row or column shows up. On the 5x3
// canvas the largest value is 160 (x = 4), so no channel overflows its byte.
COLORREF patternColor(int x, int y) {
    return RGB(x * 40, y * 60, (x + y) * 20);
}

TEST(GdiDib, GetDibitsRoundTripsTrueColourBothWaysUp) {
    MemoryCanvas canvas(5, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) SetPixel(canvas.dc, x, y, patternColor(x, y));
    SelectObject(canvas.dc, canvas.previous); // GetDIBits wants it deselected
    for (int height : {3, -3}) {
        Info info = header(5, height, 24);
        // Five pixels of three bytes make 15, padded to a 16-byte row.
        std::vector<BYTE> bits(16 * 3);
        ASSERT_EQ(
            GetDIBits(canvas.dc, canvas.bitmap, 0, 3, bits.data(), asInfo(info), DIB_RGB_COLORS),
            3);
        for (int y = 0; y < 3; ++y) {
            int row = height > 0 ? 2 - y : y; // bottom-up rows start at the bottom
            for (int x = 0; x < 5; ++x) {
                // For the bottom-up pass, pixel (1, 0) is in memory row 2, so it starts at byte 2
                // * 16 + 3 = 35.
                const BYTE* p = bits.data() + row * 16 + x * 3;
                // 24-bit DIB pixels are stored blue, green, red, hence the reversed indices.
                ASSERT_EQ(RGB(p[2], p[1], p[0]), patternColor(x, y)) << height;
            }
        }
        // And back, through SetDIBits into a fresh bitmap.
        HBITMAP copy = CreateBitmap(5, 3, 1, 24, nullptr);
        // SetDIBits also needs its target outside any DC, so copy is filled before MemoryCanvas
        // gets it.
        EXPECT_EQ(SetDIBits(canvas.dc, copy, 0, 3, bits.data(), asInfo(info), DIB_RGB_COLORS), 3);
        MemoryCanvas back(copy);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) ASSERT_EQ(GetPixel(back.dc, x, y), patternColor(x, y));
    }
    canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
}

TEST(GdiDib, GetDibitsTo8BitsWritesAColourTableThatDescribesThePixels) {
    MemoryCanvas canvas(4, 2, 24);
    const COLORREF colors[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
    for (int x = 0; x < 4; ++x) {
        SetPixel(canvas.dc, x, 0, colors[x]);
        // Row 1 mirrors row 0, so reading the rows in the wrong order gives blue where black is
        // expected.
        SetPixel(canvas.dc, x, 1, colors[3 - x]);
    }
    SelectObject(canvas.dc, canvas.previous);
    Info info = header(4, 2, 8);
    // Four one-byte pixels need no padding, so two rows take 8 bytes, the same figure expected in
    // biSizeImage below.
    std::vector<BYTE> bits(8);
    ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, bits.data(), asInfo(info), DIB_RGB_COLORS),
              2);
    EXPECT_EQ(info.header.biClrUsed, 0u);
    EXPECT_EQ(info.header.biSizeImage, 8u);
    for (int x = 0; x < 4; ++x) {
        // Looking the index up in the returned table keeps the check true whichever slot a colour
        // was given.
        const RGBQUAD& top = info.colors[bits[size_t(4 + x)]]; // bottom-up: row 0 is last
        EXPECT_EQ(RGB(top.rgbRed, top.rgbGreen, top.rgbBlue), colors[x]);
    }
    // With null bits: only the header (and the table).
    Info describe = header(0, 0, 0);
    // A bit count of 0 asks GetDIBits to describe the bitmap in its own format instead of
    // converting it, which is why 24 comes back below.
    EXPECT_NE(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, nullptr, asInfo(describe), DIB_RGB_COLORS),
              0);
    EXPECT_EQ(describe.header.biWidth, 4);
    EXPECT_EQ(describe.header.biHeight, 2);
    EXPECT_EQ(describe.header.biBitCount, 24);
    // Four pixels of three bytes are 12, already a multiple of four, and two rows make 24.
    EXPECT_EQ(describe.header.biSizeImage, 24u);
    canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
}

TEST(GdiDib, GetDibitsOfPaletteBitmapsGivesTheirIndices) {
    // Slots that share a colour (the free slots start black) keep their own indices.
    MemoryCanvas canvas(Indexed8Bitmap(4, 1, 0));
    // Indices 15 and 200 both lie among the free slots. If pixels were matched by colour, the two
    // would collapse into one black index.
    const BYTE raw[4] = {0, 15, 200, 255};
    SetBitmapBits(canvas.bitmap, 4, raw);
    SelectObject(canvas.dc, canvas.previous);
    Info info = header(4, 1, 8);
    BYTE bits[4] = {};
    ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 1, bits, asInfo(info), DIB_RGB_COLORS), 1);
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 4), std::vector<BYTE>(raw, raw + 4));
    // Slot 255 is the static white, so this also shows that the table was filled up to its last
    // entry.
    EXPECT_EQ(info.colors[255].rgbRed, 255);

    // With a realized palette selected: the entries' indices, whatever slots they took.
    struct {
        // LOGPALETTE declares room for a single entry. The array after it supplies the second, and
        // the count of 2 in the initializer must match the total.
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } lp{{0x300, 2, {{0, 0, 0, PC_NOCOLLAPSE}}}, {{30, 60, 90, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&lp.head);
    HPALETTE old = SelectPalette(canvas.dc, palette, FALSE);
    // Realizing gives the entries their system slots, which must happen before the PALETTEINDEX
    // pixels are drawn. PC_NOCOLLAPSE keeps the entries from being folded into colours already
    // there.
    RealizePalette(canvas.dc);
    canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
    SetPixel(canvas.dc, 0, 0, PALETTEINDEX(0));
    SetPixel(canvas.dc, 1, 0, PALETTEINDEX(1));
    SelectObject(canvas.dc, canvas.previous);
    // This reuses bits and info from the first call. The indices now count palette entries, so
    // index 1 must lead to the second entry, whose blue is 90.
    ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 1, bits, asInfo(info), DIB_RGB_COLORS), 1);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 1);
    EXPECT_EQ(info.colors[1].rgbBlue, 90);
    // A palette still selected into a DC must not be deleted, so the old one goes back first.
    SelectPalette(canvas.dc, old, FALSE);
    DeleteObject(palette);
    canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
}

TEST(GdiDib, SetDibitsToDeviceDrawsABottomUpBandTopFirst) {
    MemoryCanvas canvas(4, 6, 24);
    canvas.Clear(RGB(0, 0, 0));
    Info info = header(2, 3, 24);
    // Memory rows: the bottom row first.
    std::vector<BYTE> bits(8 * 3, 0);
    // Grey shades have three equal bytes, so the memset below can write whole pixels and channel
    // order plays no part.
    const BYTE shades[3] = {10, 20, 30}; // bottom, middle, top
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 2; ++x) std::memset(&bits[size_t(r * 8 + x * 3)], shades[r], 3);
    // Two pixels of three bytes are padded to 8-byte rows. The band covers y 2 to 4, and the last
    // memory row, shade 30, lands at y = 2.
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 1, 2, 2, 3, 0, 0, 0, 3, bits.data(), asInfo(info),
                                DIB_RGB_COLORS),
              3);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(30, 30, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 3), RGB(20, 20, 20));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 4), RGB(10, 10, 10));
    // The band ends at 2 + 3 = 5, so this row must keep its background.
    EXPECT_EQ(GetPixel(canvas.dc, 1, 5), RGB(0, 0, 0));
    // Two scans starting at scan 1 of the same DIB: only those rows change.
    canvas.Clear(RGB(0, 0, 0));
    // The bits pointer must address the first scan passed, not scan 0, hence the 8-byte skip.
    // Scans 1 and 2 hold shades 20 and 30 and land on y 1 and 0, while y = 2, the place of scan 0,
    // stays black.
    SetDIBitsToDevice(canvas.dc, 0, 0, 2, 3, 0, 0, 1, 2, bits.data() + 8, asInfo(info),
                      DIB_RGB_COLORS);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(30, 30, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(20, 20, 20));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 2), RGB(0, 0, 0));
}

TEST(GdiDib, StretchDibitsCountsSourceRowsFromTheBottom) {
    // A bottom-up 1x4 DIB: memory rows hold 0, 1, 2, 3 from the bottom.
    Info info = header(1, 4, 8);
    for (int i = 0; i < 4; ++i)
        info.colors[i] = RGBQUAD{BYTE(i * 50), BYTE(i * 50), BYTE(i * 50), 0};
    // Each row is one index followed by three padding bytes.
    const BYTE bits[16] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    MemoryCanvas canvas(1, 2, 24);
    // Source rows 1 and 2 from the bottom: the top destination row gets row 2.
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 1, 2, 0, 1, 1, 2, bits, asInfo(info), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    // Row 2 holds index 2, which the table turns into 2 * 50 = 100, and row 1 gives 50.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(100, 100, 100));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(50, 50, 50));
    // A top-down DIB counts from the top.
    info.header.biHeight = -4;
    // The source rectangle is unchanged, but with a negative height its y counts from the first
    // memory row, so index 1 now comes out on top.
    StretchDIBits(canvas.dc, 0, 0, 1, 2, 0, 1, 1, 2, bits, asInfo(info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(50, 50, 50));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(100, 100, 100));
    // The raster operation applies: inverting the destination needs no bits at all.
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 1, 2, 0, 0, 1, 2, nullptr, asInfo(info),
                            DIB_RGB_COLORS, DSTINVERT),
              2);
    // The pixel held 50 from the previous call, and 255 - 50 = 205.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(205, 205, 205));
}

TEST(GdiDib, PaletteIndexTablesMapThroughTheSelectedPalette) {
    // A palette realized into the system palette, and an 8-bit device bitmap drawn with
    // DIB_PAL_COLORS: the pixels are the system slots of the palette's entries.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } lp{{0x300, 3, {{200, 10, 10, PC_NOCOLLAPSE}}},
         {{10, 200, 10, PC_NOCOLLAPSE}, {10, 10, 200, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&lp.head);
    MemoryCanvas canvas(Indexed8Bitmap(3, 1, 0));
    HPALETTE old = SelectPalette(canvas.dc, palette, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    // The count covers all three entries because PC_NOCOLLAPSE makes each claim a slot of its own.
    EXPECT_EQ(RealizePalette(canvas.dc), 3u);
    struct {
        BITMAPINFOHEADER header;
        // With DIB_PAL_COLORS the table after the header holds 16-bit palette indices instead of
        // RGBQUADs. biClrUsed is 3 to match.
        WORD indices[3];
    } info{{sizeof(BITMAPINFOHEADER), 3, 1, 1, 8, BI_RGB, 0, 0, 0, 3, 0}, {2, 1, 0}};
    // Two lookups follow: pixel 0 picks table entry 0, which is 2, which is the palette's blue
    // (10, 10, 200). Pixel 2 picks entry 2, which is 0, the red. The fourth byte is row padding.
    const BYTE bits[4] = {0, 1, 2, 0};
    SetDIBitsToDevice(canvas.dc, 0, 0, 3, 1, 0, 0, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_PAL_COLORS);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(10, 10, 200));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(200, 10, 10));
    std::vector<BYTE> raw = RawBits(canvas.bitmap);
    PALETTEENTRY system[256];
    ASSERT_EQ(GetSystemPaletteEntries(canvas.dc, 0, 256, system), 256u);
    // The stored byte is a system slot, not a DIB index, so it is resolved through the system
    // palette. Pixel 2 was drawn with the entry whose red is 200.
    EXPECT_EQ(system[raw[2]].peRed, 200);
    EXPECT_GE(raw[0], 10); // a free slot, not a static colour
    EXPECT_LT(raw[0], 246);
    SelectPalette(canvas.dc, old, FALSE);
    DeleteObject(palette);
}

TEST(GdiDib, DibSectionsShareTheirBitsWithDrawing) {
    // The negative height puts pixel row 0 first in memory, so pixel (x, y) is byte y * 4 + x in
    // the checks below.
    Info info = header(4, -2, 8);
    info.header.biClrUsed = 2;
    info.colors[0] = RGBQUAD{0, 0, 0, 0};
    // RGBQUAD starts with blue, so zero followed by two 255s is green plus red.
    info.colors[1] = RGBQUAD{0, 255, 255, 0}; // yellow
    void* bits = nullptr;
    // The DC matters only for DIB_PAL_COLORS, so null will do here. The returned pointer belongs
    // to the section and dies with it.
    HBITMAP section = CreateDIBSection(nullptr, asInfo(info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    DIBSECTION ds{};
    // GetObject fills the larger DIBSECTION only for a bitmap made as a DIB section, so the
    // returned size proves the kind of bitmap.
    EXPECT_EQ(GetObject(section, sizeof(ds), &ds), int(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 4);
    EXPECT_EQ(ds.dsBmih.biClrUsed, 2u);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    MemoryCanvas canvas(section);
    SetPixel(canvas.dc, 1, 1, RGB(250, 250, 0)); // nearest in the table: index 1
    EXPECT_EQ(static_cast<BYTE*>(bits)[4 + 1], 1);
    // A direct write to the memory needs no copy step: the next GetPixel must see it.
    static_cast<BYTE*>(bits)[2] = 1;
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(255, 255, 0));
    RGBQUAD table[2];
    EXPECT_EQ(GetDIBColorTable(canvas.dc, 0, 2, table), 2u);
    EXPECT_EQ(table[1].rgbRed, 255);
    RGBQUAD blue{255, 0, 0, 0};
    // Only the table changes. Pixel (2, 0) still stores 1, yet must now read as blue. The colour
    // table calls work on the section selected in the DC.
    EXPECT_EQ(SetDIBColorTable(canvas.dc, 1, 1, &blue), 1u);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(0, 0, 255));
}

TEST(GdiDib, RunLengthEncodedDibsDecodeAndStayInsideTheBitmap) {
    Info info = header(4, 2, 8);
    info.header.biCompression = BI_RLE8;
    // The first RGBQUAD byte is blue, so index 1 reads as RGB(0, 0, 60), index 2 as 120 and index
    // 3 as 180.
    for (int i = 0; i < 4; ++i) info.colors[i] = RGBQUAD{BYTE(i * 60), 0, 0, 0};
    // Bottom row: four of index 1. Top row: literal 2, 3, 2, then a run far past the width.
    const BYTE runs[] = {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 200, 3, 0, 0, 0, 2, 5, 9, 7, 7, 0, 1};
    info.header.biSizeImage = sizeof(runs);
    MemoryCanvas canvas(4, 2, 24);
    // No table entry equals this grey, so pixels drawn as index 0 can be told from pixels left
    // alone.
    canvas.Clear(RGB(9, 9, 9));
    EXPECT_EQ(
        SetDIBitsToDevice(canvas.dc, 0, 0, 4, 2, 0, 0, 0, 2, runs, asInfo(info), DIB_RGB_COLORS),
        2);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(0, 0, 60));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 1), RGB(0, 0, 60));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 120));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 0, 180));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 0), RGB(0, 0, 180));
    // Cut short: what was decoded is drawn, the rest stays at index 0.
    info.header.biSizeImage = 4;
    canvas.Clear(RGB(9, 9, 9));
    // Four bytes hold just the bottom run and its end of line. The top row is still drawn, as
    // index 0, so black replaces the grey.
    SetDIBitsToDevice(canvas.dc, 0, 0, 4, 2, 0, 0, 0, 2, runs, asInfo(info), DIB_RGB_COLORS);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(0, 0, 60));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 0));
    // Compressed DIBs cannot be DIB sections.
    EXPECT_EQ(CreateDIBSection(canvas.dc, asInfo(info), DIB_RGB_COLORS, nullptr, nullptr, 0),
              nullptr);
}

TEST(GdiDib, BitFieldMasksFollowTheFirstFortyBytesOfAnyHeader) {
    // A 16-bit 5-5-5 DIB with its masks after a plain header and inside a 108-byte header; the
    // same masks spelled as 5-6-5 are a layout that is not drawn.
    struct Case {
        // Green 0x03E0 completes the 5-5-5 layout and expects one line, while 0x07E0 is six bits
        // wide and expects none.
        DWORD headerSize;
        DWORD green;
        int lines;
    };
    const Case cases[] = {{40, 0x03E0, 1}, {108, 0x03E0, 1}, {40, 0x07E0, 0}, {108, 0x07E0, 0}};
    for (const Case& c : cases) {
        // The 12 extra bytes hold the three masks behind a 40-byte header. For 108 bytes the masks
        // fall inside the header, and the extra bytes are only a trap.
        std::vector<BYTE> block(c.headerSize + 12, 0);
        BITMAPINFOHEADER h{};
        h.biSize = c.headerSize;
        h.biWidth = 2;
        h.biHeight = 1;
        h.biPlanes = 1;
        h.biBitCount = 16;
        h.biCompression = BI_BITFIELDS;
        std::memcpy(block.data(), &h, sizeof(h));
        const DWORD masks[3] = {0x7C00, c.green, 0x001F};
        // Offset 40 serves both cases: it is just past the plain header and is also where the
        // longer header keeps its red, green and blue masks.
        std::memcpy(block.data() + sizeof(h), masks, sizeof(masks));
        // A longer header holds no masks after it: poison that place.
        if (c.headerSize > sizeof(h)) std::memset(block.data() + c.headerSize, 0xA5, 12);
        const WORD bits[2] = {0x7C00, 0x001F}; // red, blue
        MemoryCanvas canvas(2, 1, 24);
        canvas.Clear(RGB(0, 0, 0));
        EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 1, 0, 0, 2, 1, bits,
                                reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS,
                                SRCCOPY),
                  c.lines)
            << c.headerSize << " " << c.green;
        // 0x7C00 sets all five red bits, which must widen to 255, not 248. A refused DIB leaves
        // the cleared black.
        COLORREF want = c.lines ? RGB(255, 0, 0) : RGB(0, 0, 0);
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), want) << c.headerSize << " " << c.green;
    }
}

TEST(GdiDib, HostileHeadersAreRefused) {
    struct Case {
        const char* what;
        // Each function breaks one aspect of a valid 4x4 header, so a failure points at that
        // aspect, named by what.
        void (*spoil)(BITMAPINFOHEADER&);
    };
    const Case cases[] = {
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"odd depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }},
        {"huge",
         [](BITMAPINFOHEADER& h) {
             // At 8 bits this asks for 65536 * 65536 = 2^32 bytes, a size that wraps to 0 in
             // 32-bit arithmetic.
             h.biWidth = 65536;
             h.biHeight = 65536;
         }},
        {"planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"compression", [](BITMAPINFOHEADER& h) { h.biCompression = 7; }},
    };
    std::vector<BYTE> bits(64, 0);
    MemoryCanvas canvas(4, 4, 24);
    for (const Case& c : cases) {
        // The header is rebuilt for each case so that one broken field does not carry over to the
        // next.
        Info info = header(4, 4, 8);
        c.spoil(info.header);
        EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 4, 4, bits.data(), asInfo(info),
                                DIB_RGB_COLORS, SRCCOPY),
                  0)
            << c.what;
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 4, 4, 0, 0, 0, 4, bits.data(), asInfo(info),
                                    DIB_RGB_COLORS),
                  0)
            << c.what;
        EXPECT_EQ(CreateDIBSection(canvas.dc, asInfo(info), DIB_RGB_COLORS, nullptr, nullptr, 0),
                  nullptr)
            << c.what;
        EXPECT_EQ(CreateDIBitmap(canvas.dc, &info.header, CBM_INIT, bits.data(), asInfo(info),
                                 DIB_RGB_COLORS),
                  nullptr)
            << c.what;
    }
    Info big = header(4, 4, 8);
    big.header.biClrUsed = 100000; // more colours than the depth holds: clamped, not read
    // Info has room for 256 colours, so trusting the count would read far past it. All four rows
    // are still expected to be drawn.
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 4, 4, 0, 0, 0, 4, bits.data(), asInfo(big),
                                DIB_RGB_COLORS),
              4);
}

} // namespace
