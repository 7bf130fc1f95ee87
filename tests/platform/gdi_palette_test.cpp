// Palettes on the 8-bit palette screen: realization, animation, colour forms, device caps.
#include "memory_canvas.h"

#include "win/headless.h"

using namespace winlayer;

namespace {

// The value is 0xRRGGBB, the reverse byte order of a COLORREF: RGB(1, 2, 3) on the screen reads as
// 0x010203. Expected values in these tests are therefore written as hex numbers, not with RGB.
uint32_t screenPixel(int x, int y) {
    return HeadlessPixel(x, y);
}

// LOGPALETTE ends in an array of one entry. The three that follow it here lie directly behind that
// one, so a palNumEntries of 4 covers both members.
struct FourColours {
    LOGPALETTE head;
    PALETTEENTRY more[3];
};

TEST(GdiPalette, RealizationAndAnimationOnAnEightBitScreen) {
    ScreenRecreate(32, 16, 8);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
    // The 20 static colours leave 256 - 20 = 236 slots for palettes, the number that the
    // foreground test below fills exactly.
    EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), 20);

    // Entries 0 and 1 are reserved and can be animated, entry 2 equals a static colour, and entry
    // 3 is an ordinary colour that needs a slot of its own. That makes the three new slots counted
    // below.
    FourColours lp{{0x300, 4, {{255, 0, 0, PC_RESERVED}}},
                   {{0, 255, 0, PC_RESERVED}, {255, 255, 255, 0}, {90, 60, 30, 0}}};
    HPALETTE palette = CreatePalette(&lp.head);
    ASSERT_NE(palette, nullptr);
    // SelectPalette returns the palette it replaces, and a new DC holds the stock default.
    EXPECT_EQ(SelectPalette(screen, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
    // Two reserved entries take slots of their own, white collapses onto the static white.
    EXPECT_EQ(RealizePalette(screen), 3u);
    EXPECT_EQ(RealizePalette(screen), 0u); // nothing new the second time

    // PALETTEINDEX(0) names the palette entry and not the colour red, so what the brush paints is
    // tied to a slot whose colour can change later.
    HBRUSH red = CreateSolidBrush(PALETTEINDEX(0));
    HGDIOBJ oldBrush = SelectObject(screen, red);
    PatBlt(screen, 0, 0, 2, 2, PATCOPY);
    EXPECT_EQ(screenPixel(1, 1), 0xFF0000u);
    SetPixel(screen, 5, 0, PALETTEINDEX(3));
    EXPECT_EQ(screenPixel(5, 0), 0x5A3C1Eu);

    uint32_t serial = HeadlessScreenSerial();
    const PALETTEENTRY animated[4] = {{0, 0, 255, 0}, {9, 9, 9, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}};
    // The range spans four entries, but just the reserved ones, 0 and 1, take the new colours. The
    // call still succeeds.
    EXPECT_TRUE(AnimatePalette(palette, 0, 4, animated));
    EXPECT_GT(HeadlessScreenSerial(), serial);
    EXPECT_EQ(screenPixel(1, 1), 0x0000FFu); // the pixels kept their index, the colour moved
    EXPECT_EQ(screenPixel(5, 0), 0x5A3C1Eu); // not reserved: not animated
    PALETTEENTRY read[256];
    // Asking for 256 entries gives the 4 that the palette has.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, read), 4u);
    EXPECT_EQ(read[0].peBlue, 255);
    // The animation passed flags of 0, yet the entry keeps its reserved flag and can be animated
    // again.
    EXPECT_EQ(read[0].peFlags, PC_RESERVED);
    EXPECT_EQ(read[2].peRed, 255); // unchanged
    // Entry 3 (90, 60, 30) is off by 10 in each channel; the animated entry 1 (9, 9, 9) is off by
    // 91 in red alone.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(100, 50, 40)), 3u);

    // Plain RGB colours take the nearest static colour; PALETTERGB the nearest palette entry.
    SetPixel(screen, 8, 0, RGB(250, 5, 5));
    // Entry 0 has turned blue by now, so this red can come from the static colours alone.
    EXPECT_EQ(screenPixel(8, 0), 0xFF0000u);
    SetPixel(screen, 9, 0, PALETTERGB(80, 70, 40));
    EXPECT_EQ(screenPixel(9, 0), 0x5A3C1Eu);

    // Brush and palette leave the DC before they are deleted; the palette's deletion is expected
    // to succeed.
    SelectObject(screen, oldBrush);
    DeleteObject(red);
    SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_TRUE(DeleteObject(palette));
    DeleteDC(screen);
}

TEST(GdiPalette, ForegroundRealizationTakesTheFreeSlotsBack) {
    ScreenRecreate(8, 8, 8);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // LOGPALETTE already contains one entry, so 235 more make room for 236.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 235 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 236;
    // PC_NOCOLLAPSE keeps an entry from being matched to a colour already present, so 236 entries
    // really claim 236 slots.
    for (int i = 0; i < 236; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), 7, 200, PC_NOCOLLAPSE};
    HPALETTE first = CreatePalette(lp);
    // The second palette differs from the first in green alone, 99 against 7, so one green value
    // read back from a slot tells which palette owns it.
    for (int i = 0; i < 236; ++i) lp->palPalEntry[i].peGreen = 99;
    HPALETTE second = CreatePalette(lp);
    SelectPalette(screen, first, FALSE);
    EXPECT_EQ(RealizePalette(screen), 236u);
    HDC other = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // TRUE selects the palette as a background one, which may use free slots but not take those
    // that the first palette holds.
    SelectPalette(other, second, TRUE);
    EXPECT_EQ(RealizePalette(other), 0u); // background: no free slot left
    SelectPalette(other, second, FALSE);
    EXPECT_EQ(RealizePalette(other), 236u); // foreground: takes them all
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(screen, 0, 256, system);
    // The static colours sit in slots 0 to 9 and 246 to 255, so 10 is the first slot a palette can
    // own.
    EXPECT_EQ(system[10].peGreen, 99);
    EXPECT_EQ(system[0].peRed, 0); // the static colours stay
    EXPECT_EQ(system[255].peRed, 255);
    SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(other, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(first);
    DeleteObject(second);
    DeleteDC(other);
    DeleteDC(screen);
}

TEST(GdiPalette, ChangedEntriesTakeEffectWhenRealizedAgain) {
    ScreenRecreate(8, 8, 8);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    LOGPALETTE lp{0x300, 1, {{10, 20, 30, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&lp);
    SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(RealizePalette(screen), 1u);
    SetPixel(screen, 0, 0, PALETTEINDEX(0));
    const PALETTEENTRY changed{40, 50, 60, PC_NOCOLLAPSE};
    EXPECT_EQ(SetPaletteEntries(palette, 0, 1, &changed), 1u);
    EXPECT_EQ(screenPixel(0, 0), 0x0A141Eu); // not yet realized
    // Growing from 1 to 3 keeps entry 0 with its changed colour and fills the new entries with
    // zeros.
    EXPECT_TRUE(ResizePalette(palette, 3));
    PALETTEENTRY read[3];
    EXPECT_EQ(GetPaletteEntries(palette, 0, 3, read), 3u);
    EXPECT_EQ(read[0].peRed, 40);
    EXPECT_EQ(read[2].peRed, 0);
    // Entry 0 has to be mapped anew. The lower bound leaves open whether the two added black
    // entries count as well.
    EXPECT_GE(RealizePalette(screen), 1u);
    SetPixel(screen, 1, 0, PALETTEINDEX(0));
    EXPECT_EQ(screenPixel(1, 0), 0x28323Cu);
    // The stock palette cannot be changed, so no entry is set.
    EXPECT_EQ(
        SetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 1, &changed),
        0u);
    SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
    DeleteDC(screen);
}

TEST(GdiPalette, TrueColourScreenTakesPaletteRelativeColoursAsRgb) {
    // No ScreenRecreate here: the test expects the default screen, 640 wide with 24 bits to a
    // pixel.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_FALSE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    // PALETTERGB marks its colour in the high byte. The returned value has that mark removed and
    // equals the plain RGB.
    EXPECT_EQ(SetPixel(screen, 3, 3, PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(screenPixel(3, 3), 0x010203u);
    EXPECT_EQ(GetPixel(screen, 3, 3), RGB(1, 2, 3));
    DeleteDC(screen);
}

} // namespace
