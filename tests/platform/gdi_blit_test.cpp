// Blits between DCs: colour and mono conversions, pattern brushes, overlapping copies,
// stretching, clipping, and the rules of memory DCs and selected bitmaps.
#include "memory_canvas.h"

namespace {

// A pixel becomes 1 (white) where it equals the background colour of the source DC and 0 (black)
// everywhere else, so red, green, red with a red key gives white, black, white.
TEST(GdiBlit, ColourToMonoMarksPixelsEqualToTheSourceBackground) {
    MemoryCanvas colour(3, 1, 24), mono(3, 1, 1);
    SetPixel(colour.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(colour.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(colour.dc, 2, 0, RGB(255, 0, 0));
    SetBkColor(colour.dc, PALETTERGB(255, 0, 0)); // the key, as a palette-relative colour
    SetBkColor(mono.dc, RGB(0, 0, 255));          // the destination's colours play no part
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.Pixels(), (std::vector<COLORREF>{RGB(255, 255, 255), 0, RGB(255, 255, 255)}));
}

TEST(GdiBlit, ColourToMonoOnPaletteBitmapsMatchesTheKeyColourInAnySlot) {
    // Two palette entries of one colour take two system slots; a pixel in either is the key.
    struct {
        // LOGPALETTE ends in an array of one entry, so the other two must follow it directly in
        // memory; the count of 3 in the head covers both parts. PC_NOCOLLAPSE keeps an entry from
        // being merged with an equal colour already in the system palette.
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } lp{{0x300, 3, {{7, 7, 7, PC_NOCOLLAPSE}}},
         {{7, 7, 7, PC_NOCOLLAPSE}, {9, 90, 9, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&lp.head);
    MemoryCanvas colour(Indexed8Bitmap(3, 1, 0)), mono(3, 1, 1);
    HPALETTE old = SelectPalette(colour.dc, palette, FALSE);
    RealizePalette(colour.dc);
    SetPixel(colour.dc, 0, 0, PALETTEINDEX(0));
    SetPixel(colour.dc, 1, 0, PALETTEINDEX(1));
    SetPixel(colour.dc, 2, 0, PALETTEINDEX(2));
    std::vector<BYTE> raw = RawBits(colour.bitmap);
    // Guards the case itself: if both entries shared one slot, the match below would hold even for
    // a plain comparison of indices.
    EXPECT_NE(raw[0], raw[1]);
    // The high byte 0x02 makes the colour palette-relative. The key is read from pixel 1, yet
    // pixel 0, equal in colour but in another slot, has to match as well.
    SetBkColor(colour.dc, GetPixel(colour.dc, 1, 0) | 0x02000000);
    BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.Pixels(), (std::vector<COLORREF>{RGB(255, 255, 255), RGB(255, 255, 255), 0}));
    // The old palette goes back first, so the DC no longer holds the one being deleted.
    SelectPalette(colour.dc, old, FALSE);
    DeleteObject(palette);
}

TEST(GdiBlit, MonoToColourTakesTheDestinationTextAndBackgroundColours) {
    MemoryCanvas mono(2, 1, 1), colour(2, 1, 24);
    mono.Clear(RGB(0, 0, 0));
    SetPixel(mono.dc, 1, 0, RGB(255, 255, 255));
    SetTextColor(colour.dc, RGB(10, 20, 30)); // 0 bits
    SetBkColor(colour.dc, RGB(40, 50, 60));   // 1 bits
    BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.Pixels(), (std::vector<COLORREF>{RGB(10, 20, 30), RGB(40, 50, 60)}));

    // The transparent blit: DSna with the default colours blackens where the mask is white.
    colour.Clear(RGB(200, 100, 50));
    // The colours set above would tint the mask. With black for 0 bits and white for 1 bits, dest
    // AND NOT source keeps pixel 0 (NOT black is all ones) and clears pixel 1 (NOT white is zero).
    SetTextColor(colour.dc, RGB(0, 0, 0));
    SetBkColor(colour.dc, RGB(255, 255, 255));
    BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, 0x00220326);
    EXPECT_EQ(colour.Pixels(), (std::vector<COLORREF>{RGB(200, 100, 50), RGB(0, 0, 0)}));
}

TEST(GdiBlit, OneBitDibSectionsKeepTheirOwnColours) {
    struct {
        BITMAPINFOHEADER header;
        // RGBQUAD stores blue first, so {0, 0, 255} is red for 0 bits and {255, 0, 0} is blue for
        // 1 bits.
        RGBQUAD colors[2];
    } info{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0},
           {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}}};
    void* bits = nullptr;
    MemoryCanvas section(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                          DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_NE(bits, nullptr);
    // The leftmost pixel is the top bit: 0x40 is 01000000, so pixel 0 takes colour 0 and pixel 1
    // takes colour 1.
    static_cast<BYTE*>(bits)[0] = 0x40; // pixel 1 set
    MemoryCanvas colour(2, 1, 24);
    // Green would show up in pixel 0 if the blit used the DC's text colour, as it does for a plain
    // mono bitmap, instead of the section's own table.
    SetTextColor(colour.dc, RGB(0, 255, 0));
    BitBlt(colour.dc, 0, 0, 2, 1, section.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.Pixels(), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));
}

TEST(GdiBlit, MonoPatternBrushesTakeTheTextAndBackgroundColours) {
    // Each row is a WORD because CreateBitmap takes WORD-aligned rows; the low byte comes first in
    // memory and holds the eight pixels.
    const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP tile = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(tile);
    MemoryCanvas canvas(4, 2, 24);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    struct Case {
        DWORD rop;
        COLORREF set, clear; // results where the pattern bit is 1 and where it is 0
    };
    // A grey that is neither black nor white, so an untouched destination can be told from either
    // pattern colour: OR with black and AND with white both leave it as it was.
    const COLORREF d = RGB(100, 100, 100);
    for (const Case& c : {Case{0x00FA0089, RGB(255, 255, 255), d}, // DPo
                          Case{0x00A000C9, d, RGB(0, 0, 0)},       // DPa
                          Case{PATCOPY, RGB(255, 255, 255), RGB(0, 0, 0)}}) {
        canvas.Clear(d);
        PatBlt(canvas.dc, 0, 0, 4, 2, c.rop);
        // Row 0 is 0xAA: bit 7 (x = 0) set.
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.set) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 0), c.clear) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(canvas.dc, 0, 1), c.clear) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), c.set) << std::hex << c.rop;
    }
    // The brush origin shifts the pattern.
    canvas.Clear(d);
    // With the origin at x = 1, pixel 1 takes pattern column 0, whose bit is set. Unshifted it
    // would take column 1, which is clear, and come out black.
    SetBrushOrgEx(canvas.dc, 1, 0, nullptr);
    PatBlt(canvas.dc, 0, 0, 4, 1, PATCOPY);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(255, 255, 255));
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(brush);
    DeleteObject(tile);
}

TEST(GdiBlit, OverlappingCopiesInsideOneDcMoveLikeMemmove) {
    struct Case {
        int dx, dy;
    };
    // Both signs are needed, since a copy in one fixed direction passes for one and fails for the
    // other. With dx = 2, columns 2..5 go to 4..7, and working left to right would overwrite
    // columns 4 and 5 before they are read.
    for (Case c : {Case{2, 0}, Case{-2, 0}, Case{0, 2}, Case{0, -2}, Case{1, 1}, Case{-1, -1}}) {
        MemoryCanvas canvas(8, 8, 24);
        // Each pixel's colour encodes its own position, so a pixel read after being overwritten is
        // recognisable. The canvas is new for every case because the copy spoils it.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixel(canvas.dc, x, y, RGB(x * 16, y * 16, 7));
        BitBlt(canvas.dc, 2 + c.dx, 2 + c.dy, 4, 4, canvas.dc, 2, 2, SRCCOPY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(GetPixel(canvas.dc, 2 + c.dx + x, 2 + c.dy + y),
                          RGB((2 + x) * 16, (2 + y) * 16, 7))
                    << c.dx << "," << c.dy;
    }
}

TEST(GdiBlit, StretchModesAndMirroring) {
    MemoryCanvas source(4, 1, 24), dest(2, 1, 24);
    // Halving pairs these as (white, black) and (white, white). Only the first pair tells the
    // modes apart: AND gives black, OR gives white, and dropping pixels keeps the first of the
    // pair, white.
    const COLORREF row[4] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255),
                             RGB(255, 255, 255)};
    for (int x = 0; x < 4; ++x) SetPixel(source.dc, x, 0, row[x]);
    EXPECT_EQ(GetStretchBltMode(dest.dc), BLACKONWHITE);
    StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dest.Pixels(), (std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)})); // ANDed
    SetStretchBltMode(dest.dc, WHITEONBLACK);
    StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dest.Pixels(), (std::vector<COLORREF>{RGB(255, 255, 255), RGB(255, 255, 255)}));
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dest.Pixels(), (std::vector<COLORREF>{RGB(255, 255, 255), RGB(255, 255, 255)}));

    MemoryCanvas wide(4, 1, 24);
    // A width of -4 from x = 3 runs leftwards over 3..0, so source pixel 0 lands at 3 and source
    // pixel 3 at 0.
    StretchBlt(wide.dc, 3, 0, -4, 1, source.dc, 0, 0, 4, 1, SRCCOPY); // mirrored
    EXPECT_EQ(wide.Pixels(), (std::vector<COLORREF>{row[3], row[2], row[1], row[0]}));
    MemoryCanvas twice(8, 1, 24);
    // At twice the width, destination pixel x shows source pixel x / 2: 2 and 3 both show pixel 1,
    // and 4 starts pixel 2.
    StretchBlt(twice.dc, 0, 0, 8, 1, source.dc, 0, 0, 4, 1, SRCCOPY); // grown
    EXPECT_EQ(GetPixel(twice.dc, 2, 0), row[1]);
    EXPECT_EQ(GetPixel(twice.dc, 3, 0), row[1]);
    EXPECT_EQ(GetPixel(twice.dc, 4, 0), row[2]);
}

TEST(GdiBlit, DrawingIsClippedToTheClipRegion) {
    MemoryCanvas canvas(10, 10, 24);
    canvas.Clear(RGB(0, 0, 0));
    // Right and bottom edges are exclusive, so the region covers pixels 2 to 5 each way.
    HRGN region = CreateRectRgn(2, 2, 6, 6);
    EXPECT_EQ(SelectClipRgn(canvas.dc, region), SIMPLEREGION);
    // This removes the single pixel (3, 3). The hole makes the region complex but lies inside it,
    // so the clip box below keeps its edges.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 3, 3, 4, 4), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 6);
    PatBlt(canvas.dc, 0, 0, 10, 10, WHITENESS);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), CLR_INVALID); // outside the clip: not readable
    SelectClipRgn(canvas.dc, nullptr);
    // Readable again once the clip is gone, and still black: the fill skipped the hole, and (6, 6)
    // shows that it stopped at the exclusive edge.
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 6, 6), RGB(0, 0, 0));
    EXPECT_EQ(IntersectClipRect(canvas.dc, 0, 0, 1, 1), SIMPLEREGION);
    // A result of 1 means the DC has a clip region, which is copied into the existing handle; 0
    // would mean it has none.
    EXPECT_EQ(GetClipRgn(canvas.dc, region), 1);
    RECT regionBox;
    GetRgnBox(region, &regionBox);
    EXPECT_EQ(regionBox.right, 1);
    // SaveDC and RestoreDC bring the clip back with the rest of the state.
    int saved = SaveDC(canvas.dc);
    SelectClipRgn(canvas.dc, nullptr);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(canvas.dc, saved));
    EXPECT_EQ(GetClipRgn(canvas.dc, region), 1);
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
    DeleteObject(region);
}

TEST(GdiBlit, MemoryDcsAndSelectedBitmaps) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP bm{};
    // A new memory DC holds a one-by-one monochrome stock bitmap until another is selected.
    ASSERT_EQ(GetObject(stock, sizeof(bm), &bm), int(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));

    HBITMAP mono = CreateCompatibleBitmap(dc, 5, 4); // from the stock bitmap: monochrome
    GetObject(mono, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP colour = CreateBitmap(5, 4, 1, 24, nullptr);
    EXPECT_EQ(SelectObject(dc, colour), stock);
    // The format follows the bitmap now selected in the DC, so the call that gave a monochrome
    // bitmap above gives 24 bits here.
    HBITMAP fromColour = CreateCompatibleBitmap(dc, 3, 3);
    GetObject(fromColour, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    // Three pixels of 3 bytes make 9, rounded up to an even 10.
    EXPECT_EQ(bm.bmWidthBytes, 10); // WORD-aligned rows

    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, colour), nullptr); // already selected into dc
    // Deleting a selected bitmap is deferred until it is deselected.
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_EQ(GetObjectType(colour), DWORD(OBJ_BITMAP));
    // Putting the stock bitmap back still returns the deleted handle; this deselection completes
    // the deletion, so the handle has no type afterwards.
    EXPECT_EQ(SelectObject(dc, stock), colour);
    EXPECT_EQ(GetObjectType(colour), 0u);
    EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), 0, nullptr), int(sizeof(LOGBRUSH)));

    // A zero size yields the stock bitmap itself, not a new object, so it is not among the
    // deletions below.
    HBITMAP empty = CreateCompatibleBitmap(dc, 0, 0);
    EXPECT_EQ(empty, stock);
    DeleteObject(mono);
    DeleteObject(fromColour);
    DeleteDC(other);
    DeleteDC(dc);
}

TEST(GdiBlit, ObjectsHeldBySavedStatesOutliveTheirDeletion) {
    MemoryCanvas canvas(4, 1, 24);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ stockPen = SelectObject(canvas.dc, red);
    int saved = SaveDC(canvas.dc);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    EXPECT_TRUE(DeleteObject(red)); // only the saved state holds it now
    EXPECT_EQ(GetObjectType(red), DWORD(OBJ_PEN));
    // Restoring makes the pen current again and uses up the saved state, which leaves the DC's
    // selection as its only holder.
    EXPECT_TRUE(RestoreDC(canvas.dc, saved));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    // LineTo leaves out its end point, so pixels 0 and 1 are drawn and pixel 1 is the last one
    // that can be checked.
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(255, 0, 0));
    SelectObject(canvas.dc, stockPen);
    EXPECT_EQ(GetObjectType(red), 0u);     // gone with its last holder
    EXPECT_FALSE(RestoreDC(canvas.dc, 1)); // nothing saved any more
}

TEST(GdiBlit, BitmapBitsRoundTripInWordAlignedRows) {
    const BYTE bits[] = {1, 2, 3, 0, 4, 5, 6, 0}; // 3x2 at 8 bits, rows padded to 4 bytes
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 8, bits);
    // With no buffer the call returns the size needed: two rows of 4 bytes.
    EXPECT_EQ(GetBitmapBits(bitmap, 0, nullptr), 8);
    BYTE out[8] = {};
    EXPECT_EQ(GetBitmapBits(bitmap, 8, out), 8);
    EXPECT_EQ(out[4], 4);
    EXPECT_EQ(out[6], 6);
    // Five bytes have room for one 4-byte row and part of the next, which is not copied.
    EXPECT_EQ(GetBitmapBits(bitmap, 5, out), 4); // whole rows only
    DeleteObject(bitmap);
}

} // namespace
