/*
 * Draws rows of pixels through a display context and compares what arrives on a headless screen,
 * in true colour and in 8-bit palette depth. An output is begun for an inclusive rectangle, takes
 * its rows from top to bottom, gathers them in a band and is ended by a null row. The context is
 * shared by its outputs: it lends its band buffer, holds the gamma settings and counts the outputs
 * still open. The row writers for 8-bit screens are also called directly, so that their dithering
 * can be checked index by index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "image/display.h"
#include "image/inverse_table.h"
#include "image/palette.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Packs red into the high byte, as the screen is read back. The RGB macro of Windows puts red into
// the low byte, so the two must not be mixed: this one is for ReadScreen, the macro for GetPixel.
uint32_t Rgb(int r, int g, int b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Takes a place and a size, turned into a RECT whose right and bottom lie just outside. The pixels
// come row by row, so (x, y) is found at y * w + x.
std::vector<uint32_t> ReadScreen(int x, int y, int w, int h) {
    return winlayer::HeadlessReadScreen(RECT{x, y, x + w, y + h});
}

// A display context over the screen, on a fresh screen of the given depth.
class DisplayTest : public testing::Test {
protected:
    // Both are made by MakeScreen and given back by TearDown; they stay null in a test that fails
    // before they exist.
    HDC screen = nullptr;
    DisplayContext* context = nullptr;

    // Call this first in a test. The screen is recreated before its device context is taken, so
    // the display context is made for the new depth.
    void MakeScreen(int bitsPerPixel, int width = 640, int height = 480) {
        winlayer::ScreenRecreate(width, height, bitsPerPixel);
        screen = GetDC(nullptr);
        context = DispCreate(screen, nullptr, 1, 1);
        ASSERT_NE(context, nullptr);
        // An 8-bit screen holds palette indices; the display palette has to be selected and
        // realized for them to show the colours the tests expect.
        if (bitsPerPixel == 8) {
            SelectPalette(screen, PalGetDisplayPalette(), FALSE);
            RealizePalette(screen);
        }
    }
    void TearDown() override {
        if (context) {
            // Each output that was begun must have been ended by now, so a test that forgets the
            // null row fails here. The context goes before the device context it was made from.
            EXPECT_EQ(context->activeOutputs, 0);
            DispDestroy(context);
        }
        if (screen) ReleaseDC(nullptr, screen);
        // Later tests find a screen of the same size and depth, whatever this one asked for.
        winlayer::ScreenRecreate(640, 480, 24);
    }
    // Draws rows of the pixel type at (x, y) through one output.
    void Draw(int x, int y, int width, int32_t type, FramePalette* palette,
              const std::vector<std::vector<uint8_t>>& rows, int bandLimit = 0) {
        DisplayOutput output;
        // Both corners belong to the rectangle: width 3 at x 10 covers 10 to 12, and the height is
        // the number of rows given.
        InclusiveRect rect{x, y, x + width - 1, y + int(rows.size()) - 1};
        ASSERT_NE(DispBeginOutput(&output, screen, nullptr, context, &rect, type, palette,
                                  bandLimit, 0, 0, kDispCorrectGamma, nullptr),
                  nullptr);
        // Rows may wait in the band, so the screen is read only after the null row that follows
        // the last one and ends the output.
        for (const auto& row : rows) DispPutRow(&output, row.data());
        DispPutRow(&output, nullptr);
    }
};

using TrueColour = DisplayTest;
using PaletteScreen = DisplayTest;

} // namespace

TEST_F(TrueColour, EveryPixelTypeReachesTheScreenInBands) {
    MakeScreen(24);
    EXPECT_EQ(context->band.header.biBitCount, 24);
    FramePalette* palette = PalCreateEmpty();
    palette->count = 2;
    // Palette row bytes are indices into these two colours: the row 1, 0, 1 shows the second, the
    // first and the second again.
    const uint8_t entries[2][3] = {{12, 34, 56}, {200, 150, 100}};
    std::memcpy(palette->entries, entries, sizeof entries);
    struct Case {
        int32_t type;
        std::vector<uint8_t> row;
        std::vector<uint32_t> rgb;
    };
    // One-bit rows still use a whole byte for each pixel, 0 or 255. In the CMYK row the last pixel
    // has inks 0, 55, 155, which leave 255, 200, 100, and black 128 halves these to 128, 100, 50.
    const Case cases[] = {
        {kPix1Bit, {0, 255, 255}, {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255)}},
        {kPixGray, {7, 128, 250}, {Rgb(7, 7, 7), Rgb(128, 128, 128), Rgb(250, 250, 250)}},
        {kPixPalette, {1, 0, 1}, {Rgb(200, 150, 100), Rgb(12, 34, 56), Rgb(200, 150, 100)}},
        {kPixRgb, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9)}},
        {kPixCmyk,
         {0, 0, 0, 255, 255, 0, 0, 0, 0, 55, 155, 128},
         {Rgb(1, 1, 1), Rgb(0, 255, 255), Rgb(128, 100, 50)}},
    };
    for (const Case& c : cases) {
        // Five rows in bands of two: row k is the case's row, so every screen row repeats it.
        std::vector<std::vector<uint8_t>> rows(5, c.row);
        // The band limit of 2 splits the five rows into 2, 2 and 1, so the last band is only
        // partly filled.
        Draw(10, 20, 3, c.type, palette, rows, 2);
        std::vector<uint32_t> shown = ReadScreen(10, 20, 3, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) ASSERT_EQ(shown[y * 3 + x], c.rgb[x]) << c.type << " " << y;
    }
    PalFree(palette);
}

TEST_F(TrueColour, RowsArriveTopToBottomAndEmptyOutputsDrawNothing) {
    MakeScreen(24);
    std::vector<std::vector<uint8_t>> rows;
    // Each row has its own gray, equal to its number, so a band drawn upside down or a row out of
    // place would show.
    for (int y = 0; y < 50; ++y) rows.push_back({uint8_t(y), uint8_t(y), uint8_t(y)});
    Draw(0, 0, 1, kPixRgb, nullptr, rows); // one band of 50 rows
    // One row more than was drawn is read, to see that the band does not run past its rectangle.
    std::vector<uint32_t> shown = ReadScreen(0, 0, 1, 51);
    for (int y = 0; y < 50; ++y) ASSERT_EQ(shown[y], Rgb(y, y, y));
    EXPECT_EQ(shown[50], 0u);

    // The serial tells whether the screen was drawn on. It must stay the same for an output ended
    // without a row and for a row that comes after the end.
    const uint32_t serial = winlayer::HeadlessScreenSerial();
    DisplayOutput output;
    InclusiveRect rect{0, 0, 0, 0};
    ASSERT_NE(DispBeginOutput(&output, screen, nullptr, context, &rect, kPixRgb, nullptr, 0, 0, 0,
                              0, nullptr),
              nullptr);
    // One pixel takes three bytes, padded to a row of four.
    EXPECT_EQ(output.stride, 4);
    EXPECT_EQ(output.bandCapacity, 16374);
    EXPECT_EQ(output.correctionRow, nullptr); // gamma 1.0
    DispPutRow(&output, nullptr);
    EXPECT_EQ(winlayer::HeadlessScreenSerial(), serial);
    DispPutRow(&output, rows[0].data()); // ended: ignored
    EXPECT_EQ(winlayer::HeadlessScreenSerial(), serial);
}

TEST_F(TrueColour, GammaCorrectsRowsAndTheCorrectionRowIsMadeWhenAsked) {
    MakeScreen(24);
    // Only red gets gamma 2, so a mix-up of channels would show. The result is 0 here and 1 on the
    // palette screen below, where the display palette itself changes.
    EXPECT_EQ(DispSetGamma(context, 2 * kFixedOne, kFixedOne, kFixedOne), 0);
    DisplayOutput output;
    InclusiveRect rect{0, 0, 0, 0};
    DispBeginOutput(&output, screen, nullptr, context, &rect, kPixRgb, nullptr, 0, 0, 0,
                    kDispCorrectGamma, nullptr);
    // Correction needs a row of its own to write to, as the caller's pixels are const.
    ASSERT_NE(output.correctionRow, nullptr);
    const uint8_t pixel[3] = {64, 64, 64};
    DispPutRow(&output, pixel);
    DispPutRow(&output, nullptr);
    EXPECT_EQ(ReadScreen(0, 0, 1, 1)[0], Rgb(128, 64, 64)); // 256 x sqrt(64 / 256)

    // Palette rows go through a corrected copy of their palette; the caller's stays as it was.
    FramePalette* palette = PalCreateEmpty();
    ASSERT_NE(palette, nullptr);
    palette->count = 1;
    palette->entries[0][0] = 64, palette->entries[0][1] = 30, palette->entries[0][2] = 40;
    // The second pixel is used, so this output does not draw over the one checked before.
    InclusiveRect right{1, 0, 1, 0};
    ASSERT_NE(DispBeginOutput(&output, screen, nullptr, context, &right, kPixPalette, palette, 0, 0,
                              0, kDispCorrectGamma, nullptr),
              nullptr);
    EXPECT_EQ(output.palette, context->correctedPalette);
    const uint8_t index = 0;
    DispPutRow(&output, &index);
    DispPutRow(&output, nullptr);
    EXPECT_EQ(ReadScreen(1, 0, 1, 1)[0], Rgb(128, 30, 40));
    EXPECT_EQ(palette->entries[0][0], 64);
    PalFree(palette);

    // With gamma back at 1.0 there is nothing to correct, yet this flag still asks for the row.
    // The result is a correction row without a correction, unlike the plain output in the test
    // above, which had neither.
    DispSetGamma(context, kFixedOne, kFixedOne, kFixedOne);
    DispBeginOutput(&output, screen, nullptr, context, &rect, kPixRgb, nullptr, 0, 0, 0,
                    kDispCorrectWithRow, nullptr);
    EXPECT_NE(output.correctionRow, nullptr);
    EXPECT_EQ(output.correction, nullptr);
    DispPutRow(&output, nullptr);
}

TEST_F(TrueColour, NestedOutputKeepsTheOuterBand) {
    MakeScreen(24);
    DisplayOutput outer;
    InclusiveRect outerRect{0, 0, 1, 1};
    ASSERT_NE(DispBeginOutput(&outer, screen, nullptr, context, &outerRect, kPixRgb, nullptr, 0, 0,
                              0, 0, nullptr),
              nullptr);
    // The first output borrows the band buffer of the context. A second one begun before it ends
    // must not write there, or the red row waiting in it would be lost.
    EXPECT_EQ(outer.buffer, context->bandBuffer);
    const uint8_t red[6] = {255, 0, 0, 255, 0, 0};
    DispPutRow(&outer, red);

    DisplayOutput* inner = nullptr;
    InclusiveRect innerRect{5, 0, 6, 0};
    // Given no DisplayOutput, the call allocates one itself and marks it as allocated. Its fields
    // are checked before the null row that ends it.
    inner = DispBeginOutput(nullptr, screen, nullptr, context, &innerRect, kPixRgb, nullptr, 0, 0,
                            0, 0, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->allocated, 1);
    EXPECT_EQ(inner->ownBuffer, 1);
    EXPECT_NE(inner->buffer, context->bandBuffer);
    const uint8_t blue[6] = {0, 0, 255, 0, 0, 255};
    DispPutRow(inner, blue);
    DispPutRow(inner, nullptr);
    // The inner output has left the count, and the outer one is still open.
    EXPECT_EQ(context->activeOutputs, 1);

    // The outer output goes on with its second row as if nothing had come between.
    DispPutRow(&outer, red);
    DispPutRow(&outer, nullptr);
    // Seven columns are read, so 7 + 1 is the second pixel of the second row and 5 is the first
    // blue one.
    std::vector<uint32_t> shown = ReadScreen(0, 0, 7, 2);
    EXPECT_EQ(shown[0], Rgb(255, 0, 0));
    EXPECT_EQ(shown[7 + 1], Rgb(255, 0, 0));
    EXPECT_EQ(shown[5], Rgb(0, 0, 255));
}

TEST_F(TrueColour, RefusedOutputsLeaveNothingHeld) {
    MakeScreen(24);
    FramePalette* none = nullptr;
    DisplayOutput output;
    InclusiveRect row{0, 0, 9, 0};
    // Right is one less than left, which makes an inclusive rectangle of width 0; left equal to
    // right would still be one pixel.
    InclusiveRect empty{5, 0, 4, 0};
    InclusiveRect tooWide{0, 0, 10999, 0}; // 33,000 bytes a band row: no room for one row
    struct Case {
        DisplayContext* context;
        const InclusiveRect* rect;
        int32_t type;
    };
    // In order: no context, an empty rectangle, palette pixels without a palette, an unknown pixel
    // type, and a row too wide for the band.
    const Case cases[] = {{nullptr, &row, kPixRgb},
                          {context, &empty, kPixRgb},
                          {context, &row, kPixPalette},
                          {context, &row, 9},
                          {context, &tooWide, kPixRgb}};
    for (const Case& c : cases) {
        EXPECT_EQ(DispBeginOutput(&output, screen, nullptr, c.context, c.rect, c.type, none, 0, 0,
                                  0, 0, nullptr),
                  nullptr);
        // The failed mark is what lets a caller go on sending rows without checking the result of
        // the begin.
        EXPECT_EQ(output.failed, 1);
        const uint8_t pixels[30] = {};
        DispPutRow(&output, pixels); // ignored
        // This looks at the context of the fixture even in the case that passes none; a refused
        // output must not stay in its count.
        EXPECT_EQ(context->activeOutputs, 0);
    }
    // No memory for the correction row.
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(DispBeginOutput(&output, screen, nullptr, context, &row, kPixRgb, nullptr, 0, 0, 0,
                              kDispCorrectWithRow, nullptr),
              nullptr);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(output.failed, 1);
    EXPECT_EQ(context->activeOutputs, 0);
    EXPECT_TRUE(TryEnterCriticalSection(&context->lock));
    LeaveCriticalSection(&context->lock);
}

TEST_F(TrueColour, OutputIntoATargetBitmap) {
    MakeScreen(24);
    HBITMAP target = CreateCompatibleBitmap(screen, 8, 8);
    ASSERT_NE(target, nullptr);
    DisplayOutput output;
    // The rectangle counts from the corner of the bitmap here, and its three pixels take the nine
    // bytes of the row.
    InclusiveRect rect{2, 3, 4, 3};
    ASSERT_NE(DispBeginOutput(&output, screen, target, context, &rect, kPixRgb, nullptr, 0, 0, 0, 0,
                              nullptr),
              nullptr);
    const uint8_t row[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    DispPutRow(&output, row);
    DispPutRow(&output, nullptr);
    // A bitmap can be selected into only one device context at a time, so it is read after the
    // output has ended.
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, target);
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 4, 3), RGB(70, 80, 90));
    // The old bitmap goes back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
}

TEST_F(TrueColour, FillsRectanglesWiderThanOneBand) {
    MakeScreen(24, 1400, 40);
    InclusiveRect rect{3, 5, 1389, 38}; // 1,387 wide: two pieces; 34 high: three bands
    DispFillRect(screen, context, &rect, 0, 0, RGB(30, 60, 90), nullptr);
    std::vector<uint32_t> shown = ReadScreen(0, 0, 1400, 40);
    auto at = [&](int x, int y) { return shown[size_t(y) * 1400 + x]; };
    // The samples take the four edges and two pairs of neighbours inside, 1286 with 1287 and 20
    // with 21, where a gap of one column or row would show.
    for (int x : {3, 1000, 1286, 1287, 1389})
        for (int y : {5, 20, 21, 38}) ASSERT_EQ(at(x, y), Rgb(30, 60, 90)) << x << "," << y;
    // One pixel beyond each side must still be black.
    EXPECT_EQ(at(2, 5), 0u);
    EXPECT_EQ(at(1390, 5), 0u);
    EXPECT_EQ(at(10, 4), 0u);
    EXPECT_EQ(at(10, 39), 0u);
}

TEST(DisplayWriters, OrderedDitherOntoTheDisplayCube) {
    // The table is indexed by the kind of source pixel and then by the palette layout. This cube
    // has six levels a channel, 51 apart, and its index is 10 + 36 r + 6 g + b.
    const DisplayRowWriter rgbCube6 = kDispWriters8[kDispGroupRgb][kDispLayoutDisplay];
    const uint8_t gray128[3] = {128, 128, 128};
    uint8_t index = 0;
    // 128 is level 2 with a rest of 26. The rest is above threshold 0, so each channel rises to
    // level 3: 10 + 3 * 43 is 139. Below, threshold 51 keeps level 2: 10 + 2 * 43 is 96.
    rgbCube6(gray128, 1, &index, 0, 0, nullptr); // matrix 2: threshold 0
    EXPECT_EQ(index, 139);
    rgbCube6(gray128, 1, &index, 7, 6, nullptr); // matrix 255: threshold 51
    EXPECT_EQ(index, 96);
    // Channel value 25 goes up a level wherever the matrix value is 124 or less.
    const uint8_t red25[3] = {25, 0, 0};
    // All 256 cells of the matrix are tried. The limit fits a threshold of a fifth of the matrix
    // value: 124 / 5 is 24, below 25, while 125 / 5 is 25 and is not. Level 1 of red is 10 + 36,
    // or 46.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            rgbCube6(red25, 1, &index, x, y, nullptr);
            ASSERT_EQ(index, DitherMatrix16[y][x] <= 124 ? 46 : 10) << x << "," << y;
        }
    // Colours on the cube show undithered everywhere.
    const uint8_t cube[3] = {51, 102, 153};
    // Levels 1, 2 and 3 are met exactly, so no rest is left that could pass a threshold. A row of
    // 16 pixels also checks that the matrix column advances with each pixel.
    for (int y = 0; y < 16; ++y) {
        uint8_t row[16];
        uint8_t source[48];
        for (int k = 0; k < 16; ++k) std::memcpy(source + 3 * k, cube, 3);
        rgbCube6(source, 16, row, 0, y, nullptr);
        for (uint8_t v : row) ASSERT_EQ(v, 10 + 36 + 12 + 3);
    }
}

TEST(DisplayWriters, GrayRampsAndTheFiveLevelCube) {
    const DisplayRowWriter ramp5 = kDispWriters8[kDispGroupGray][kDispLayoutFiveLevel];
    const DisplayRowWriter gray16 = kDispWriters8[kDispGroupGray][kDispLayoutDisplay];
    // The gray ramp lies in two parts around the cube of 125 colours: 5 to 54 below it and 180 to
    // 230 above it. The cases sit at the ends of both parts and at the first step, between 3 and
    // 4.
    const int cases[][2] = {{0, 5},     {3, 5},     {124, 54},  {125, 54}, {126, 180},
                            {128, 180}, {251, 230}, {255, 230}, {4, 6}};
    for (const auto& c : cases) {
        const uint8_t v = uint8_t(c[0]);
        uint8_t index;
        ramp5(&v, 1, &index, 0, 0, nullptr);
        EXPECT_EQ(index, c[1]) << c[0];
    }
    // Sixteen grays, again in two parts: the level is the value divided by 16. 127 gives level 7
    // at index 2 + 7, and 128 gives level 8, the first of the upper part at 226.
    const uint8_t grays[4] = {0, 127, 128, 255};
    uint8_t out[4];
    gray16(grays, 4, out, 0, 0, nullptr);
    EXPECT_EQ((std::vector<uint8_t>(out, out + 4)), (std::vector<uint8_t>{2, 9, 226, 233}));

    const DisplayRowWriter rgbCube5 = kDispWriters8[kDispGroupRgb][kDispLayoutFiveLevel];
    const uint8_t pixels[6] = {128, 128, 128, 255, 0, 64};
    rgbCube5(pixels, 2, out, 0, 0, nullptr);
    EXPECT_EQ(out[0], 180);              // a gray takes the ramp
    EXPECT_EQ(out[1], 55 + 100 + 0 + 1); // threshold 0: levels 4, 0, 1
    const DisplayRowWriter cmykCube5 = kDispWriters8[kDispGroupCmyk][kDispLayoutFiveLevel];
    const uint8_t ink[4] = {127, 127, 127, 0}; // RGB 128: no ramp for CMYK
    // Inks of 127 leave 128 in each channel, which is level 2 of five: 25 * 2, 5 * 2 and 2 are
    // added to the base of 55.
    cmykCube5(ink, 1, out, 0, 0, nullptr);
    EXPECT_EQ(out[0], 55 + 50 + 10 + 2);
}

TEST(DisplayWriters, InverseTableLayout) {
    DisplayContext context{};
    const uint8_t entries[2][3] = {{0, 0, 0}, {255, 255, 255}};
    // This writer finds its colours through the output and its context, so unlike the calls above
    // it cannot do with a null output. Nothing but the table is filled in, and the test frees it
    // itself.
    context.current.inverseTable = ConvBuildInverseTable(entries, 2, nullptr, nullptr);
    DisplayOutput output{};
    output.context = &context;
    const uint8_t pixels[6] = {10, 10, 10, 240, 240, 240};
    uint8_t out[2];
    // With only black and white to choose from, 10 goes to entry 0 and 240 to entry 1; the grays
    // 200 and 20 below do the same.
    kDispWriters8[kDispGroupRgb][kDispLayoutInverse](pixels, 2, out, 0, 0, &output);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    const uint8_t grays[2] = {200, 20};
    kDispWriters8[kDispGroupGray][kDispLayoutInverse](grays, 2, out, 0, 0, &output);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    MemFree(context.current.inverseTable);
}

TEST_F(PaletteScreen, DitheredRowsShowDisplayPaletteColours) {
    MakeScreen(8);
    EXPECT_EQ(context->band.header.biBitCount, 8);
    EXPECT_EQ(context->display.count, 236);
    EXPECT_EQ(context->display.layout, kDispLayoutDisplay);
    // 51, 102, 153 and the two extremes lie on the levels of the cube, so dithering leaves them
    // exact.
    std::vector<std::vector<uint8_t>> rows(3, {51, 102, 153, 255, 255, 255, 0, 0, 0});
    Draw(4, 4, 3, kPixRgb, nullptr, rows);
    std::vector<uint32_t> shown = ReadScreen(4, 4, 3, 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(shown[y * 3], Rgb(51, 102, 153));
        EXPECT_EQ(shown[y * 3 + 1], Rgb(255, 255, 255));
        EXPECT_EQ(shown[y * 3 + 2], Rgb(0, 0, 0));
    }
    // The matrix is read at the destination place plus the dither offsets: mid gray at (0, 0)
    // takes matrix value 2 (up to 153), with offsets (7, 6) value 255 (down to 102).
    const uint8_t gray[3] = {128, 128, 128};
    // The third case takes its 7 from the place and the second from the offset; both reach the
    // same matrix cell and must show the same gray.
    const struct {
        int x, ditherX, ditherY;
        uint32_t shown;
    } offsets[] = {{0, 0, 0, Rgb(153, 153, 153)},
                   {0, 7, 6, Rgb(102, 102, 102)},
                   {7, 0, 6, Rgb(102, 102, 102)}};
    for (const auto& o : offsets) {
        DisplayOutput output;
        InclusiveRect rect{o.x, 0, o.x, 0};
        ASSERT_NE(DispBeginOutput(&output, screen, nullptr, context, &rect, kPixRgb, nullptr, 0,
                                  o.ditherX, o.ditherY, kDispCorrectGamma, nullptr),
                  nullptr);
        DispPutRow(&output, gray);
        DispPutRow(&output, nullptr);
        EXPECT_EQ(ReadScreen(o.x, 0, 1, 1)[0], o.shown) << o.x << " " << o.ditherX;
    }
    // A mid colour dithers between its two neighbouring levels.
    std::vector<std::vector<uint8_t>> mid(16, std::vector<uint8_t>(48, 128));
    Draw(0, 100, 16, kPixRgb, nullptr, mid);
    for (uint32_t c : ReadScreen(0, 100, 16, 16))
        ASSERT_TRUE(c == Rgb(153, 153, 153) || c == Rgb(102, 102, 102));
}

TEST_F(PaletteScreen, GrayRowsUseTheDisplayGrays) {
    MakeScreen(8);
    // The context must have no palette of its own, so that the rows are mapped to the display
    // palette.
    ASSERT_EQ(context->current.palette, nullptr);
    std::vector<std::vector<uint8_t>> rows(2, {0, 100, 200, 255});
    Draw(0, 0, 4, kPixGray, nullptr, rows);
    std::vector<uint32_t> shown = ReadScreen(0, 0, 4, 1);
    // Grays are cut to 16 levels, not dithered: 100 / 16 is level 6, shown as 96, and 255 is level
    // 15, shown as 240 and not as full white.
    EXPECT_EQ(shown[0], Rgb(0, 0, 0));
    EXPECT_EQ(shown[1], Rgb(96, 96, 96));
    EXPECT_EQ(shown[2], Rgb(192, 192, 192));
    EXPECT_EQ(shown[3], Rgb(240, 240, 240));
}

TEST_F(PaletteScreen, FillAndPaletteGamma) {
    MakeScreen(8);
    InclusiveRect rect{10, 10, 29, 49};
    // 204, 0 and 51 are levels 4, 0 and 1 of the cube, so the fill is one solid colour without a
    // dither pattern.
    DispFillRect(screen, context, &rect, 0, 0, RGB(204, 0, 51), nullptr);
    for (uint32_t c : ReadScreen(10, 10, 20, 40)) ASSERT_EQ(c, Rgb(204, 0, 51));

    PALETTEENTRY before[236], after[236];
    GetPaletteEntries(context->display.palette, 0, 236, before);
    // On a palette screen gamma changes the entries of the display palette, and the result of 1
    // tells so.
    EXPECT_EQ(DispSetGamma(context, 2 * kFixedOne, 2 * kFixedOne, 2 * kFixedOne), 1);
    GetPaletteEntries(context->display.palette, 0, 236, after);
    // Entry 10 + 36 is level 1 of red with no green or blue, so its red is 51 before the change.
    // Gamma 2 brightens it by the context's own table, and the entry's flags must survive.
    EXPECT_EQ(before[10 + 36].peRed, 51);
    EXPECT_EQ(after[10 + 36].peRed, context->gammaTables[0][51]);
    EXPECT_GT(after[10 + 36].peRed, 51);
    EXPECT_EQ(after[10 + 36].peFlags, before[10 + 36].peFlags);
    // Palette correction on: rows are not corrected.
    DisplayOutput output;
    InclusiveRect one{0, 0, 0, 0};
    // The colours already come out corrected through the palette; correcting the rows as well
    // would apply the gamma twice.
    DispBeginOutput(&output, screen, nullptr, context, &one, kPixRgb, nullptr, 0, 0, 0,
                    kDispCorrectGamma, nullptr);
    EXPECT_EQ(output.correction, nullptr);
    DispPutRow(&output, nullptr);
}

TEST_F(PaletteScreen, GammaTablesReadBackAndAnimateAPalette) {
    MakeScreen(8);
    uint8_t identity[256], inverse[256];
    for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i), inverse[i] = uint8_t(255 - i);
    HPALETTE palette = context->display.palette;
    // Only red is turned round, so black becomes 255, 0, 0 and white becomes 0, 255, 255. Index
    // 225 is the last colour of the cube, 10 + 215.
    EXPECT_EQ(PalApplyGammaTables(palette, 0, nullptr, inverse, identity, identity, 1), 1);
    PALETTEENTRY entries[236];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 236, entries), 236u);
    EXPECT_EQ(entries[0].peRed, 255); // black
    EXPECT_EQ(entries[225].peRed, 0); // white
    EXPECT_EQ(entries[225].peGreen, 255);
    // Windows animates only palette entries that carry this flag.
    EXPECT_EQ(entries[0].peFlags, PC_RESERVED);
    // Animation reaches the screen: black shown in entry 0 turns red.
    std::vector<std::vector<uint8_t>> black(1, {0, 0, 0});
    Draw(0, 0, 1, kPixRgb, nullptr, black);
    // The row asked for black, and the changed entry shows it as red.
    EXPECT_EQ(ReadScreen(0, 0, 1, 1)[0], Rgb(255, 0, 0));
}

TEST_F(PaletteScreen, OutputIntoATargetBitmap) {
    MakeScreen(8);
    HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
    ASSERT_NE(target, nullptr);
    DisplayOutput output;
    InclusiveRect rect{1, 1, 2, 1};
    ASSERT_NE(DispBeginOutput(&output, screen, target, context, &rect, kPixRgb, nullptr, 0, 0, 0, 0,
                              nullptr),
              nullptr);
    // Both colours lie on the cube, so they come back exactly from an 8-bit bitmap.
    const uint8_t row[6] = {255, 0, 0, 0, 51, 204};
    DispPutRow(&output, row);
    DispPutRow(&output, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap holds indices, not colours, so the context that reads it needs the same palette,
    // selected and realized, for GetPixel to give the right colours.
    HPALETTE oldPalette = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
    RealizePalette(dc);
    HGDIOBJ old = SelectObject(dc, target);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 51, 204));
    // The bitmap and the palette are both put back before the context is deleted, and only then
    // can the bitmap go.
    SelectObject(dc, old);
    SelectPalette(dc, oldPalette, FALSE);
    DeleteDC(dc);
    DeleteObject(target);
}
