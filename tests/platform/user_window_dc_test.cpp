// Window DCs on the shared screen as the display code uses them: a DC held across messages and
// moves, XOR feedback, the 8-bit display palette path and the transparent blit, on both depths.
#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

class UserWindowDc : public UserTest {
protected:
    // The tests that switch the shared screen to 8 bits rely on this to put 640x480 at 24 bits
    // back. It runs before the base class cleans up, so the next test starts at the usual depth.
    void TearDown() override {
        ScreenRecreate(640, 480, 24);
        UserTest::TearDown();
    }
};

// Pixels come back row by row, so the pixel at (x, y) of an area w wide has index y * w + x. The
// right and bottom edges are exclusive.
std::vector<uint32_t> screenArea(int x, int y, int w, int h) {
    return HeadlessReadScreen(RECT{x, y, x + w, y + h});
}

// Packs red into the high byte, as the screen readers return it and unlike a COLORREF, which keeps
// red in the low byte. An entry of 51, 102, 153 becomes 0x336699.
uint32_t rgbOf(const PALETTEENTRY& e) {
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

// Dots of many colours over the window, so that inverting shows everywhere.
void paintDots(HWND window, int size) {
    HDC dc = GetDC(window);
    // Every third row gets dots and the rows between keep their background, so both varied and
    // plain pixels are tested. With a size of 100 the largest component is 198, which still fits a
    // byte.
    for (int y = 0; y < size; y += 3)
        for (int x = 0; x < size; ++x) SetPixel(dc, x, y, RGB(x * 2, y * 2, 90));
    ReleaseDC(window, dc);
}

// The display palette: 236 reserved entries, grays and a 6x6x6 colour cube, four blacks.
struct DisplayPalette {
    // LOGPALETTE already ends in one entry. The 235 that follow directly in memory make the 236
    // announced in palNumEntries.
    LOGPALETTE head;
    PALETTEENTRY more[235];
};

HPALETTE makeDisplayPalette() {
    DisplayPalette lp{};
    lp.head.palVersion = 0x300;
    lp.head.palNumEntries = 236;
    PALETTEENTRY* e = lp.head.palPalEntry;
    // Each entry starts black and reserved. The later loops leave 0, 1, 234 and 235 alone, and
    // those are the four blacks.
    for (int i = 0; i < 236; ++i) e[i] = PALETTEENTRY{0, 0, 0, PC_RESERVED};
    // Writes the three colour bytes only, so the PC_RESERVED flag set above survives.
    auto gray = [e](int i, int v) { e[i].peRed = e[i].peGreen = e[i].peBlue = BYTE(v); };
    // Entries 2 to 9 run from 0 to 112 in steps of 16, and 226 to 233 carry on from 128 to 240.
    for (int i = 2; i < 10; ++i) gray(i, (i - 2) * 16);
    for (int i = 226; i < 234; ++i) gray(i, 128 + (i - 226) * 16);
    // The cube fills 10 to 225. Red 1, green 2, blue 3 lands at 10 + 36 + 12 + 3 = 61 with the
    // colour 51, 102, 153, which the transparent blit test uses as its key.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                e[10 + 36 * r + 6 * g + b] =
                    PALETTEENTRY{BYTE(51 * r), BYTE(51 * g), BYTE(51 * b), PC_RESERVED};
    return CreatePalette(&lp.head);
}

} // namespace

TEST_F(UserWindowDc, AHeldDcKeepsItsStateAcrossMessagesAndMoves) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    HeadlessDispatchAll();
    HDC dc = GetDC(w);
    // R2_NOT inverts what is on the screen and ignores the pen colour, so a line over white must
    // come out black.
    SetROP2(dc, R2_NOT);
    // The clip is in the DC's own coordinates and therefore has to travel with the window when it
    // moves.
    IntersectClipRect(dc, 0, 0, 20, 20);
    MoveWindow(w, 50, 60, 100, 100, TRUE);
    HeadlessDispatchAll(); // the window repaints white at its new place
    EXPECT_EQ(GetROP2(dc), R2_NOT);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 50, 5);
    // The line's point (3, 5) is at 50 + 3, 60 + 5 on the screen. Column 19 is the last inside the
    // clip, so 69 is inverted and 70 stays white.
    EXPECT_EQ(HeadlessPixel(53, 65), 0u) << "drawn at the new place, inverted";
    EXPECT_EQ(HeadlessPixel(69, 65), 0u);
    EXPECT_EQ(HeadlessPixel(70, 65), 0xFFFFFFu) << "still clipped";
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    DestroyWindow(w);
}

TEST_F(UserWindowDc, XorFeedbackDrawnTwiceRestoresEveryPixel) {
    struct Drawing {
        const char* name;
        void (*draw)(HDC);
    };
    // Inverting twice gives the old pixel back, and this holds even where a shape crosses itself:
    // the second drawing flips each pixel as many times as the first did.
    const Drawing drawings[] = {
        {"rectangle", [](HDC dc) { Rectangle(dc, 3, 4, 60, 50); }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 5, 5, 70, 77); }},
        {"closed polyline",
         [](HDC dc) {
             POINT p[] = {{2, 2}, {80, 5}, {12, 77}, {2, 2}};
             Polyline(dc, p, 4);
         }},
        {"line",
         [](HDC dc) {
             MoveToEx(dc, 1, 1, nullptr);
             LineTo(dc, 90, 33);
         }},
        {"PatBlt DSTINVERT", [](HDC dc) { PatBlt(dc, 10, 10, 30, 30, DSTINVERT); }},
        {"BitBlt DSTINVERT", [](HDC dc) { BitBlt(dc, 20, 20, 30, 30, nullptr, 0, 0, DSTINVERT); }},
        {"InvertRect",
         [](HDC dc) {
             RECT r{15, 15, 45, 66};
             InvertRect(dc, &r);
         }},
    };
    for (int depth : {24, 8}) {
        ScreenRecreate(640, 480, depth);
        // Partly covered by a popup above, which the drawing must leave alone.
        HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        // This popup covers 60 to 119 both ways and overlaps the window from 60 to 99. The 120x120
        // area read below takes in both windows.
        HWND above = MakeWindow(WS_POPUP | WS_VISIBLE, 60, 60, 60, 60);
        HeadlessDispatchAll();
        paintDots(w, 100);
        std::vector<uint32_t> before = screenArea(0, 0, 120, 120);
        std::vector<uint32_t> covered = screenArea(60, 60, 60, 60);
        HDC dc = GetDC(w);
        SetROP2(dc, R2_NOT);
        // Without a brush, Rectangle and Ellipse draw their outline only.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        for (const Drawing& d : drawings) {
            d.draw(dc);
            std::vector<uint32_t> once = screenArea(0, 0, 120, 120);
            // A drawing that did nothing would also pass the restore check, so the first pass has
            // to change something.
            EXPECT_NE(once, before) << d.name << " at depth " << depth;
            // The ellipse is what puts this to the test: its outline enters the covered square
            // near (61, 66), while the other shapes stay outside it.
            EXPECT_EQ(screenArea(60, 60, 60, 60), covered) << d.name << " under the popup";
            d.draw(dc);
            EXPECT_EQ(screenArea(0, 0, 120, 120), before) << d.name << " at depth " << depth;
        }
        ReleaseDC(w, dc);
        DestroyWindow(above);
        DestroyWindow(w);
    }
}

TEST_F(UserWindowDc, BandsOfDisplayPaletteIndicesReachAnEightBitScreen) {
    ScreenRecreate(640, 480, 8);
    HPALETTE palette = makeDisplayPalette();
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 300, 100);
    HeadlessDispatchAll();
    HDC dc = GetDC(w);
    // SelectPalette returns the palette it replaces, which for a fresh DC is the stock one.
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 236u);
    // The palette is selected before the move and the bands are drawn after it, so the pixels
    // below are read from the new origin (20, 30).
    MoveWindow(w, 20, 30, 300, 100, TRUE);
    HeadlessDispatchAll();
    // Only the first 236 elements are filled. Later lookups take their index modulo 236 and so
    // never touch the rest.
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 236u);

    // An identity table over 256 entries, as the display engine's band header has.
    struct {
        // With DIB_PAL_COLORS the table after the header holds 16-bit indices into the DC's
        // palette instead of colours.
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), 236, 16, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i) info.indices[i] = WORD(i);
    // Sixteen rows written downwards from the end of a buffer, the first at the highest address.
    constexpr int kStride = 236;
    // A width of 236 is a multiple of 4, so 8-bit rows need no padding and the stride equals the
    // width.
    std::vector<BYTE> buffer(65536, 0);
    BYTE* row = buffer.data() + 65500 - kStride;
    for (int r = 0; r < 16; ++r, row -= kStride)
        for (int x = 0; x < 236; ++x) row[x] = BYTE((x + r) % 236);
    // The loop steps once more after the sixteenth row, so one stride is added back to reach the
    // lowest row that was filled.
    const BYTE* lastWritten = row + kStride;
    for (int rows : {16, 5}) {
        // A piece of n rows uses the first n rows written: they begin (16 - n) strides above.
        info.header.biHeight = rows;
        // A positive biHeight means the lowest address is the bottom row. For 5 rows the start
        // moves up 11 strides, to the row written with r = 4, and r = 0 is again the top row on
        // the screen.
        const BYTE* bits = lastWritten + (16 - rows) * kStride;
        EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 236, DWORD(rows), 0, 0, 0, UINT(rows), bits,
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS),
                  rows);
        // Mismatches are counted so that a bad band gives one failure instead of up to 3776.
        int wrong = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 236; ++x)
                wrong += HeadlessPixel(20 + x, 30 + y) != rgbOf(entries[(x + y) % 236]);
        EXPECT_EQ(wrong, 0) << rows << " rows";
    }
    // Putting the stock palette back also frees ours from the DC before it is deleted.
    EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE),
              palette)
        << "the held DC kept its palette";
    ReleaseDC(w, dc);
    DestroyWindow(w);
    DeleteObject(palette);
}

TEST_F(UserWindowDc, TransparentBlitKeepsTheScreenUnderTheKeyColour) {
    for (int depth : {24, 8}) {
        ScreenRecreate(640, 480, depth);
        HPALETTE palette = makeDisplayPalette();
        HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        HeadlessDispatchAll();
        HDC dc = GetDC(w);
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        paintDots(w, 100);
        std::vector<uint32_t> before = screenArea(10, 10, 8, 4);

        // A screen-compatible bitmap in the key colour with a red and a black pixel.
        HBITMAP image = CreateCompatibleBitmap(dc, 8, 4);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ oldImage = SelectObject(source, image);
        HPALETTE oldPalette = SelectPalette(source, palette, FALSE);
        RealizePalette(source);
        // PALETTERGB picks the matching entry of the selected palette, so the key is exact on the
        // 8-bit screen too.
        HBRUSH keyBrush = CreateSolidBrush(PALETTERGB(51, 102, 153));
        RECT all{0, 0, 8, 4};
        FillRect(source, &all, keyBrush);
        DeleteObject(keyBrush);
        SetPixel(source, 3, 1, PALETTERGB(255, 0, 0));
        // Black is an ordinary opaque colour here. It differs from the key, so it must reach the
        // screen.
        SetPixel(source, 4, 2, PALETTERGB(0, 0, 0));

        // The mask: 1 where the source has its top-left colour; those pixels blackened.
        COLORREF oldBk = SetBkColor(source, GetPixel(source, 0, 0) | 0x02000000);
        // A blit from colour to monochrome gives 1 where the source equals its background colour
        // and 0 elsewhere, which is why the key was made the background first.
        HBITMAP mask = CreateBitmap(8, 4, 1, 1, nullptr);
        HDC maskDc = CreateCompatibleDC(dc);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        BitBlt(maskDc, 0, 0, 8, 4, source, 0, 0, SRCCOPY);
        BitBlt(source, 0, 0, 8, 4, maskDc, 0, 0, 0x00220326);
        SetBkColor(source, oldBk);
        SelectPalette(source, oldPalette, FALSE);

        // The screen beneath ANDed with the mask, ORed with the source, copied back.
        HBITMAP work = CreateCompatibleBitmap(dc, 8, 4);
        HDC workDc = CreateCompatibleDC(dc);
        HGDIOBJ oldWork = SelectObject(workDc, work);
        BitBlt(workDc, 0, 0, 8, 4, dc, 10, 10, SRCCOPY);
        // A fresh DC has black text on a white background. Mask bits of 1 therefore expand to
        // white and keep the screen, and bits of 0 expand to black and clear the place for the
        // image.
        BitBlt(workDc, 0, 0, 8, 4, maskDc, 0, 0, SRCAND);
        // The key pixels of the source are black by now, so ORing leaves the screen unchanged
        // there.
        BitBlt(workDc, 0, 0, 8, 4, source, 0, 0, SRCPAINT);
        BitBlt(dc, 10, 10, 8, 4, workDc, 0, 0, SRCCOPY);

        std::vector<uint32_t> want = before;
        // Only the two pixels that differ from the key may change: (3, 1) is index 11 and (4, 2)
        // is index 20.
        want[1 * 8 + 3] = 0xFF0000;
        want[2 * 8 + 4] = 0x000000;
        EXPECT_EQ(screenArea(10, 10, 8, 4), want) << "depth " << depth;

        // A bitmap cannot be deleted while a DC holds it, so the old objects go back first.
        SelectObject(workDc, oldWork);
        SelectObject(maskDc, oldMask);
        SelectObject(source, oldImage);
        DeleteDC(workDc);
        DeleteDC(maskDc);
        DeleteDC(source);
        DeleteObject(work);
        DeleteObject(mask);
        DeleteObject(image);
        ReleaseDC(w, dc);
        DestroyWindow(w);
        DeleteObject(palette);
    }
}

TEST_F(UserWindowDc, ARealizationThatChangesTheSystemPaletteTellsTheTopLevelWindows) {
    for (int depth : {8, 24}) {
        ScreenRecreate(640, 480, depth);
        HPALETTE palette = makeDisplayPalette();
        HWND main = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
        HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
        HeadlessDispatchAll();
        // Creating the windows logs messages as well, and only those caused by the realization are
        // to be counted.
        Log().clear();
        HDC dc = GetDC(main);
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        std::vector<Logged> told = Entries(WM_PALETTECHANGED);
        if (depth == 8) {
            ASSERT_EQ(told.size(), 2u);
            // wParam names the window whose DC was realized, so a receiver can tell its own change
            // from another's.
            for (const Logged& l : told) EXPECT_EQ(reinterpret_cast<HWND>(l.wParam), main);
            EXPECT_EQ(Entries(WM_PALETTECHANGED, main).size(), 1u) << "the cause hears it too";
            EXPECT_EQ(Entries(WM_PALETTECHANGED, other).size(), 1u);
        } else {
            EXPECT_TRUE(told.empty()) << "a true-colour screen has no system palette to change";
        }
        // The message goes to top-level windows only; a child has to hear of it from its parent.
        EXPECT_TRUE(Entries(WM_PALETTECHANGED, child).empty());
        Log().clear();
        // The entries are already in the system palette, so the second call changes nothing and
        // must stay silent.
        RealizePalette(dc); // nothing new
        EXPECT_TRUE(Entries(WM_PALETTECHANGED).empty());
        ReleaseDC(main, dc);
        DestroyWindow(other);
        DestroyWindow(main);
        DeleteObject(palette);
    }
}
