/*
 * Checks how a room's background picture is loaded, kept and painted, by comparing pixels with
 * values computed from their position. A test loads a picture by its string id, paints into a
 * borderless 640 by 480 window at the screen's origin, and reads the screen back, so window and
 * screen coordinates are the same. Palette pictures are expected as RoomIndex seen through the
 * display palette, the 24-bit one as RgbAt. The background is one shared object: its header is
 * made before each test and the object is freed after it, and a null window makes a load that does
 * not paint.
 */
#include "rooms/room_background.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/palette.h"
#include "room_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The top byte is masked off so that the rest, 0xRRGGBB, compares directly with PaletteColour and
// RgbAt.
uint32_t Pixel(int x, int y) {
    return winlayer::HeadlessPixel(x, y) & 0xFFFFFF;
}

// The colour that palette index i shows through the display palette.
uint32_t PaletteColour(int i) {
    // Red goes into the high byte, the reverse of a COLORREF: an entry of 0x10, 0x20, 0x30 gives
    // 0x102030.
    PALETTEENTRY e{};
    GetPaletteEntries(PalGetDisplayPalette(), static_cast<UINT>(i), 1, &e);
    return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
}

// The top-down index of a loaded 8-bit picture.
uint8_t IndexAt(const DibImage& dib, int x, int y) {
    // A positive biHeight means the rows are stored bottom-up: in a 480-row picture y = 120 lies
    // in row 359. A negative height means top-down, and y is the row itself.
    int row = dib.header->biHeight > 0 ? dib.header->biHeight - 1 - y : y;
    return dib.bits[size_t(row) * dib.stride + size_t(x)];
}

struct Background : ::testing::Test {
    HWND window = nullptr;
    void SetUp() override {
        roomfix::Use();
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window);
        RoomFreeBackgroundObject();
        // One test changes the screen's depth, so each test hands on a 24-bit screen. The window
        // goes first because it belongs to the old screen.
        winlayer::ScreenRecreate(640, 480, 24);
    }
    // Black marks what has not been painted: a test that expects 0 afterwards expects nothing to
    // have been drawn there.
    void Blacken() {
        HDC dc = GetDC(window);
        RECT all{0, 0, 640, 480};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
    }
    void Paint() {
        HDC dc = GetDC(window);
        RoomPaintBackground(dc);
        ReleaseDC(window, dc);
    }
};

} // namespace

TEST_F(Background, TheHeaderNamesA640By480PictureOfPaletteIndices) {
    const BITMAPINFOHEADER* h = RoomGetBackground().header;
    ASSERT_TRUE(h);
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, 640);
    EXPECT_EQ(h->biHeight, 480);
    EXPECT_EQ(h->biPlanes, 1);
    EXPECT_EQ(h->biBitCount, 8);
    EXPECT_EQ(h->biCompression, uint32_t(BI_RGB));
    // 640 * 480 at one byte a pixel; 640 is a multiple of 4, so the rows need no padding.
    EXPECT_EQ(h->biSizeImage, 307200u);
    EXPECT_EQ(h->biXPelsPerMeter, 0);
    EXPECT_EQ(h->biClrUsed, 0u);
    EXPECT_EQ(h->biClrImportant, 256u);
    // Where a colour table would stand, 256 WORDs follow that point into the palette selected in
    // the device context. Entry i holds i, so a pixel's value is the palette index itself. The
    // whole block takes 40 + 512 = 552 bytes.
    const auto* indices = reinterpret_cast<const WORD*>(h + 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(indices[i], i);
    EXPECT_EQ(kRoomHeaderBytes, 40 + 2 * 256);
}

TEST_F(Background, TheVariantIsShownAndThePlainFileKeptForTheToys) {
    // This id has two files. The mark at (150, 120) exists in the variant alone, so it tells which
    // picture went to shown and which to plain.
    ASSERT_TRUE(RoomLoadBackground(16001, nullptr, kRoomFolderCd));
    const RoomBackground& b = RoomGetBackground();
    EXPECT_EQ(b.noVariant, 0);
    EXPECT_EQ(IndexAt(b.shown, 150, 120), roomfix::kMarkIndex);
    const DibImage* plain = RoomGetBackgroundDib();
    ASSERT_EQ(plain, &b.plain);
    EXPECT_EQ(IndexAt(*plain, 150, 120), roomfix::RoomIndex(150, 120)); // read from RLE8
    EXPECT_EQ(IndexAt(*plain, 639, 479), roomfix::RoomIndex(639, 479));

    // Without a variant the single picture goes to shown, plain stays empty and
    // RoomGetBackgroundDib falls back to shown. The reference b still serves because the load
    // changes the same shared object.
    ASSERT_TRUE(RoomLoadBackground(16002, nullptr, kRoomFolderCd));
    EXPECT_EQ(b.noVariant, 1);
    EXPECT_EQ(b.plain.header, nullptr);
    EXPECT_EQ(RoomGetBackgroundDib(), &b.shown);
    EXPECT_EQ(IndexAt(b.shown, 150, 120), roomfix::RoomIndex(150, 120));
}

TEST_F(Background, APaintWithTheLoadSkipsTheNextPaintOnly) {
    Blacken();
    // Given a window, the load paints it straight away and sets skipNextPaint, so that the paint
    // request which follows does not draw the same picture again.
    ASSERT_TRUE(RoomLoadBackground(16002, window, kRoomFolderCd));
    EXPECT_EQ(Pixel(300, 200), PaletteColour(roomfix::RoomIndex(300, 200))); // painted at once
    EXPECT_EQ(RoomGetBackground().skipNextPaint, 1);
    // Wiped so that the skipped paint can be told from one that drew the same pixels again.
    Blacken();
    Paint();
    EXPECT_EQ(Pixel(300, 200), 0u); // skipped
    Paint();
    EXPECT_EQ(Pixel(300, 200), PaletteColour(roomfix::RoomIndex(300, 200)));
    EXPECT_EQ(Pixel(0, 0), PaletteColour(roomfix::RoomIndex(0, 0)));
    EXPECT_EQ(Pixel(639, 479), PaletteColour(roomfix::RoomIndex(639, 479)));
}

TEST_F(Background, TheSameIdTouchesNoFileAndIdZeroReleases) {
    const std::string copy = roomfix::Use().cdHost + "/plain.bmp";
    ASSERT_TRUE(RoomLoadBackground(16002, nullptr, kRoomFolderCd));
    // With the file moved away, a second load of the same id can succeed only if it does not open
    // it.
    std::filesystem::rename(copy, copy + ".away");
    // A leftover path shows that the page is forgotten even when the picture itself is kept.
    lstrcpyn(RoomPagePath(), "C:\\page.tif", MAX_PATH);
    EXPECT_TRUE(RoomLoadBackground(16002, nullptr, kRoomFolderCd));
    EXPECT_STREQ(RoomPagePath(), "");
    EXPECT_EQ(RoomGetBackground().loadedId, 16002);
    // 16005 names the same file, now gone: nothing is loaded.
    EXPECT_FALSE(RoomLoadBackground(16005, nullptr, kRoomFolderCd));
    // The failed load has already let go of 16002, so the result is no background at all and not
    // the earlier one.
    EXPECT_EQ(RoomGetBackground().loadedId, 0);
    EXPECT_EQ(RoomGetBackground().shown.header, nullptr);
    // Put back so that later loads of 16002 find it.
    std::filesystem::rename(copy + ".away", copy);

    ASSERT_TRUE(RoomLoadBackground(16001, nullptr, kRoomFolderCd));
    lstrcpyn(RoomPagePath(), "C:\\page.tif", MAX_PATH);
    EXPECT_TRUE(RoomLoadBackground(0, nullptr, kRoomFolderCd));
    EXPECT_STREQ(RoomPagePath(), "");
    EXPECT_EQ(RoomGetBackground().loadedId, 0);
    EXPECT_EQ(RoomGetBackground().shown.header, nullptr);
    EXPECT_EQ(RoomGetBackground().plain.header, nullptr);
    EXPECT_FALSE(RoomLoadBackground(16006, nullptr, kRoomFolderCd)); // no such file
    EXPECT_FALSE(RoomLoadBackground(16099, nullptr, kRoomFolderCd)); // no such string
}

TEST_F(Background, PartialRectanglesComeFromTheSameRowsOfThePicture) {
    ASSERT_TRUE(RoomLoadBackground(16002, nullptr, kRoomFolderCd));
    Blacken();
    HDC dc = GetDC(window);
    // Covers x 10 to 59 and y 300 to 319; the pixels just past both edges, x = 60 and y = 320,
    // must stay black.
    RoomDrawBackgroundRect(dc, 10, 300, 50, 20);
    // Here source and target differ: the 16 by 16 block at (32, 64) in the picture lands at (400,
    // 0), so its last pixel (415, 15) shows (47, 79). Rows may be stored bottom-up, and a missed
    // flip would show up here.
    RoomDrawBackgroundPart(dc, 400, 0, 32, 64, 16, 16);
    ReleaseDC(window, dc);
    EXPECT_EQ(Pixel(10, 300), PaletteColour(roomfix::RoomIndex(10, 300)));
    EXPECT_EQ(Pixel(59, 319), PaletteColour(roomfix::RoomIndex(59, 319)));
    EXPECT_EQ(Pixel(60, 300), 0u);
    EXPECT_EQ(Pixel(10, 320), 0u);
    EXPECT_EQ(Pixel(400, 0), PaletteColour(roomfix::RoomIndex(32, 64)));
    EXPECT_EQ(Pixel(415, 15), PaletteColour(roomfix::RoomIndex(47, 79)));
}

TEST_F(Background, ItemBackgroundsAreClippedToTheRoom) {
    ASSERT_TRUE(RoomLoadBackground(16002, nullptr, kRoomFolderCd));
    // The item reaches 40 pixels past the right edge and 20 past the bottom. Its device context
    // starts at its own corner, so the picture has to be shifted by (600, 440) to match the room
    // around it.
    HWND item = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 600, 440, 80, 60, window,
                               nullptr, nullptr, nullptr);
    Blacken();
    DRAWITEMSTRUCT draw{};
    draw.hwndItem = item;
    draw.hDC = GetDC(item);
    draw.rcItem = RECT{0, 0, 79, 59};
    EXPECT_EQ(RoomDrawItemBackground(window, &draw), 1);
    ReleaseDC(item, draw.hDC);
    // The item's 40 x 40 pixels inside the room show what lies under them.
    EXPECT_EQ(Pixel(600, 440), PaletteColour(roomfix::RoomIndex(600, 440)));
    EXPECT_EQ(Pixel(639, 479), PaletteColour(roomfix::RoomIndex(639, 479)));
    // An item partly left of and above the room draws from the room's corner.
    SetWindowPos(item, nullptr, -20, -10, 60, 30, SWP_NOZORDER);
    Blacken();
    draw.hDC = GetDC(item);
    draw.rcItem = RECT{0, 0, 59, 29};
    RoomDrawItemBackground(window, &draw);
    ReleaseDC(item, draw.hDC);
    EXPECT_EQ(Pixel(0, 0), PaletteColour(roomfix::RoomIndex(0, 0)));
    EXPECT_EQ(Pixel(20, 10), PaletteColour(roomfix::RoomIndex(20, 10)));
}

TEST_F(Background, EightBitPicturesIndexTheDisplayPaletteOnBothScreens) {
    for (int depth : {24, 8}) {
        SCOPED_TRACE(depth);
        DestroyWindow(window);
        winlayer::ScreenRecreate(640, 480, depth);
        PalDeleteDisplayPalette(); // made afresh for the new screen
        window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
        // On the second pass 16002 is still loaded and would count as the same id. Releasing it
        // first forces a fresh load for the new screen.
        RoomLoadBackground(0, nullptr, kRoomFolderCd);
        ASSERT_TRUE(RoomLoadBackground(16002, nullptr, kRoomFolderCd));
        Paint();
        for (POINT p : {POINT{0, 0}, POINT{320, 240}, POINT{100, 400}})
            EXPECT_EQ(Pixel(p.x, p.y), PaletteColour(roomfix::RoomIndex(p.x, p.y)))
                << p.x << "," << p.y;
    }
    // The 24-bit picture is checked on a 24-bit screen, where its colours come through unchanged
    // and no palette takes part.
    DestroyWindow(window);
    winlayer::ScreenRecreate(640, 480, 24);
    window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(RoomLoadBackground(16003, nullptr, kRoomFolderCd));
    Paint();
    for (POINT p : {POINT{0, 0}, POINT{200, 100}, POINT{639, 479}})
        EXPECT_EQ(Pixel(p.x, p.y), roomfix::RgbAt(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(Background, APictureOfOtherSizesPaintsWhatLiesInside) {
    ASSERT_TRUE(RoomLoadBackground(16004, nullptr, kRoomFolderCd));
    Blacken();
    Paint();
    // The picture is 100 by 50. It must sit at the top left, with (99, 49) as its last pixel and
    // black from x = 100 and from y = 50 on.
    EXPECT_EQ(Pixel(0, 0), PaletteColour(roomfix::RoomIndex(0, 0)));
    EXPECT_EQ(Pixel(99, 49), PaletteColour(roomfix::RoomIndex(99, 49)));
    EXPECT_EQ(Pixel(100, 10), 0u);
    EXPECT_EQ(Pixel(10, 50), 0u);
}

TEST_F(Background, TheOverlayMeetsTheWindowsBottomRightCorner) {
    DibImage* overlay = RoomOverlayDib();
    // 20 by 10 pixels in the corner of a 640 by 480 window start at 640 - 20 = 620 and 480 - 10 =
    // 470; the pixels one to the left and one above must stay black.
    ASSERT_TRUE(DibCreate(overlay, 20, 10, 24, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Rows are stepped by stride, which may include padding, and pixels by three bytes.
            // The bytes 30, 20, 10 read back as 0x102030. One colour throughout makes the row
            // order irrelevant.
            uint8_t* p = overlay->bits + size_t(y) * overlay->stride + size_t(x) * 3;
            p[0] = 0x30; // blue, green, red
            p[1] = 0x20;
            p[2] = 0x10;
        }
    Blacken();
    RoomDrawOverlay(window);
    EXPECT_EQ(Pixel(620, 470), 0x102030u);
    EXPECT_EQ(Pixel(639, 479), 0x102030u);
    EXPECT_EQ(Pixel(619, 470), 0u);
    EXPECT_EQ(Pixel(620, 469), 0u);
    // The overlay is shared too, so it is emptied before another test can draw it.
    DibFree(overlay);
}
