/*
 * Drives the row converter through its cycle: ConvInit, ConvSetup for a pair of pixel types with
 * optional palettes, ConvRow for each row, ConvDone. When diffusing to a palette, the converter
 * keeps an error row that carries what one row lost into the next, so the rows of an image go
 * through one converter in order. The tests cover single pixels of each type pair, bit packing,
 * missing and empty palettes, the diffusion arithmetic and failed setups. The last one converts
 * whole frames and checks the palettes they get.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "image/frame.h"
#include "image/palette.h"
#include "image/row_converter.h"
#include "win/memory.h"

namespace {

// A converter released at the end of the scope.
struct Converter {
    RowConverter conv;
    Converter() { ConvInit(&conv); }
    // This runs after a failed Setup too, so ConvDone has to accept a converter that holds
    // nothing.
    ~Converter() { ConvDone(&conv); }
    int Setup(int st, FramePalette* sp, int tt, FramePalette* tp, int width, int mode) {
        return ConvSetup(&conv, st, sp, tt, tp, width, mode);
    }
    // Converts n pixels as row 0. outBytes may exceed what the row needs: the spare bytes stay
    // 0xEE unless the converter writes too far.
    std::vector<uint8_t> Row(const std::vector<uint8_t>& source, int outBytes, int n) {
        std::vector<uint8_t> out(outBytes, 0xEE);
        ConvRow(&conv, source.data(), out.data(), 0, n);
        return out;
    }
};

// Owns a palette. The tests declare it before the converters that use it, so it is destroyed after
// them.
struct PaletteHolder {
    FramePalette* p = PalCreateEmpty();
    ~PaletteHolder() { PalFree(p); }
    void Set(std::initializer_list<std::array<uint8_t, 3>> colours) {
        p->count = 0;
        for (const auto& c : colours) std::memcpy(p->entries[p->count++], c.data(), 3);
    }
};

} // namespace

TEST(RowConverter, EveryPairConvertsOnePixelAsTheMatrixSays) {
    PaletteHolder source, target;
    source.Set({{0, 0, 0}, {200, 100, 50}});
    // The source colour sits at index 1 there and 2 here, so palette to palette has to remap. Gray
    // 200 goes to white, 55 off in each channel, rather than to entry 2, off by 0, 100 and 150.
    target.Set({{0, 0, 0}, {255, 255, 255}, {200, 100, 50}, {0, 0, 255}});
    // One pixel of each source type: a white bit, gray 200, entry 1, RGB (200, 100, 50) and
    // the CMYK inks of (200, 100, 50).
    const std::vector<uint8_t> pixels[5] = {{0x80}, {200}, {1}, {200, 100, 50}, {55, 155, 205, 0}};
    // Palette and RGB pixels turn gray by luminance, CMYK by lightness, and this colour tells the
    // two apart. Both results lie below 128, so these sources give a 0 bit.
    const int luminance = (200 * 38 + 100 * 76 + 50 * 14) >> 7; // 124
    const int lightness = (200 + 50) / 2;                       // 125
    struct Case {
        int source, target;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {0, 0, {0x80}},
        {0, 1, {255}},
        {0, 2, {1}},
        {0, 3, {255, 255, 255}},
        {0, 4, {0, 0, 0, 0}},
        {1, 0, {0x80}},
        {1, 1, {200}},
        {1, 2, {1}},
        {1, 3, {200, 200, 200}},
        {1, 4, {55, 55, 55, 0}},
        {2, 0, {0x00}},
        {2, 1, {uint8_t(luminance)}},
        {2, 2, {2}},
        {2, 3, {200, 100, 50}},
        {2, 4, {55, 155, 205, 0}},
        {3, 0, {0x00}},
        {3, 1, {uint8_t(luminance)}},
        {3, 2, {2}},
        {3, 3, {200, 100, 50}},
        {3, 4, {55, 155, 205, 0}},
        {4, 0, {0x00}},
        {4, 1, {uint8_t(lightness)}},
        {4, 2, {2}},
        {4, 3, {200, 100, 50}},
        {4, 4, {55, 155, 205, 0}},
    };
    for (const Case& c : cases) {
        // A new converter for each pair keeps tables and errors from carrying over.
        Converter conv;
        ASSERT_EQ(conv.Setup(c.source, source.p, c.target, target.p, 1, kConvNearest), 1);
        std::vector<uint8_t> out = conv.Row(pixels[c.source], int(c.expected.size()), 1);
        EXPECT_EQ(out, c.expected) << c.source << " to " << c.target;
    }
}

TEST(RowConverter, GrayThresholdsLuminanceAndPartialBytes) {
    Converter toBits;
    ASSERT_EQ(toBits.Setup(kPixGray, nullptr, kPix1Bit, nullptr, 10, 0), 1);
    // The first eight pixels pack to 0110 1111 = 0x6F. The last two fill the top of the second
    // byte, the rest of which is 0, and the third byte stays untouched.
    std::vector<uint8_t> gray = {127, 128, 255, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(toBits.Row(gray, 3, 10), (std::vector<uint8_t>{0x6F, 0xC0, 0xEE}));

    Converter toGray;
    ASSERT_EQ(toGray.Setup(kPixRgb, nullptr, kPixGray, nullptr, 2, 0), 1);
    EXPECT_EQ(toGray.Row({255, 255, 255, 0, 0, 255}, 2, 2), (std::vector<uint8_t>{255, 27}));

    Converter bitsToRgb;
    ASSERT_EQ(bitsToRgb.Setup(kPix1Bit, nullptr, kPixRgb, nullptr, 10, 0), 1);
    // Ten pixels take 30 bytes; byte 31 catches a write past the end.
    std::vector<uint8_t> rgb = bitsToRgb.Row({0x01, 0x40}, 31, 10);
    EXPECT_EQ(rgb[21], 255); // pixel 7
    EXPECT_EQ(rgb[27], 255); // pixel 9
    EXPECT_EQ(rgb[24], 0);
    EXPECT_EQ(rgb[30], 0xEE); // nothing beyond 10 pixels
}

TEST(RowConverter, PaletteFormatsWithoutPaletteCountAsGray) {
    Converter conv;
    ASSERT_EQ(conv.Setup(kPixPalette, nullptr, kPixRgb, nullptr, 2, 0), 1);
    // Without a palette the index itself is the gray level.
    EXPECT_EQ(conv.Row({7, 250}, 6, 2), (std::vector<uint8_t>{7, 7, 7, 250, 250, 250}));

    // A palette row without palette into a palette format with one diffuses it as gray.
    PaletteHolder target;
    target.Set({{0, 0, 0}, {255, 255, 255}});
    Converter toPalette;
    ASSERT_EQ(toPalette.Setup(kPixPalette, nullptr, kPixPalette, target.p, 2, 0), 1);
    EXPECT_EQ(toPalette.Row({0, 255}, 2, 2), (std::vector<uint8_t>{0, 1}));
}

TEST(RowConverter, EqualPalettesCopyAndOthersDiffuse) {
    PaletteHolder a, b, bw;
    a.Set({{10, 10, 10}, {20, 20, 20}, {30, 30, 30}});
    b.Set({{10, 10, 10}, {20, 20, 20}, {30, 30, 30}});
    Converter copy;
    // The palettes are separate objects with the same colours, so equality goes by content.
    // Indices are then copied, and no inverse table is made even though diffusion is asked for.
    ASSERT_EQ(copy.Setup(kPixPalette, a.p, kPixPalette, b.p, 3, kConvDiffuse), 1);
    EXPECT_EQ(copy.conv.inverseTable, nullptr);
    EXPECT_EQ(copy.Row({2, 0, 1}, 3, 3), (std::vector<uint8_t>{2, 0, 1}));

    // Mid gray diffused to black and white keeps its mean over rows and columns.
    bw.Set({{0, 0, 0}, {255, 255, 255}});
    const int width = 64, rows = 64;
    Converter diffuse;
    ASSERT_EQ(diffuse.Setup(kPixGray, nullptr, kPixPalette, bw.p, width, kConvDiffuse), 1);
    std::vector<uint8_t> source(width, 128), out(width);
    int white = 0;
    for (int y = 0; y < rows; ++y) {
        // One converter takes all the rows, so errors flow from each to the next. The outputs are
        // 0 or 1, and their sum counts the white pixels: about half of 64 x 64, or 2048.
        ConvRow(&diffuse.conv, source.data(), out.data(), y, width);
        for (uint8_t v : out) white += v;
    }
    EXPECT_NEAR(white, width * rows / 2, width * rows / 20);

    Converter nearest;
    ASSERT_EQ(nearest.Setup(kPixGray, nullptr, kPixPalette, bw.p, width, kConvNearest), 1);
    ConvRow(&nearest.conv, source.data(), out.data(), 0, width);
    // 128 is 127 away from white and 128 from black, so without diffusion each pixel turns white.
    for (uint8_t v : out) EXPECT_EQ(v, 1);
}

TEST(RowConverter, DiffusionSplitsTheErrorDownAndToBothSides) {
    // One pixel a row: the error row is the left margin, the pixel's column and the right margin,
    // R, G, B each. 26/64 of the error stays in the column for the next row, 19/64 goes to each
    // margin; divisions truncate toward zero.
    PaletteHolder bw;
    bw.Set({{0, 0, 0}, {255, 255, 255}});
    struct Case {
        int type;
        std::vector<uint8_t> pixel;
        uint8_t index;
        std::array<int16_t, 9> errors;
    };
    // Gray 100 turns black with error 100: 100 x 26 / 64 = 40 stays and 100 x 19 / 64 = 29 goes to
    // each side. Gray 200 turns white with error -55, giving -22 and -16. The RGB pixel is nearer
    // to black, and its channels carry their errors separately.
    const Case cases[] = {
        {kPixGray, {100}, 0, {29, 29, 29, 40, 40, 40, 29, 29, 29}},
        {kPixGray, {200}, 1, {-16, -16, -16, -22, -22, -22, -16, -16, -16}},
        {kPixRgb, {100, 200, 0}, 0, {29, 59, 0, 40, 81, 0, 29, 59, 0}},
    };
    for (const Case& c : cases) {
        Converter conv;
        ASSERT_EQ(conv.Setup(c.type, nullptr, kPixPalette, bw.p, 1, kConvDiffuse), 1);
        EXPECT_EQ(conv.Row(c.pixel, 1, 1)[0], c.index) << c.type << " " << int(c.pixel[0]);
        std::array<int16_t, 9> errors;
        std::memcpy(errors.data(), conv.conv.errorRow, sizeof errors);
        EXPECT_EQ(errors, c.errors) << c.type << " " << int(c.pixel[0]);
    }
    // The column's share reaches the next row: gray 100 plus 40 turns white.
    Converter conv;
    ASSERT_EQ(conv.Setup(kPixGray, nullptr, kPixPalette, bw.p, 1, kConvDiffuse), 1);
    EXPECT_EQ(conv.Row({100}, 1, 1)[0], 0);
    // The column's 40 is added but not the 29 of either margin: 140 turns white, leaving 140 - 255
    // = -115, of which -46 stays in the column.
    EXPECT_EQ(conv.Row({100}, 1, 1)[0], 1);
    EXPECT_EQ(conv.conv.errorRow[3], (140 - 255) * 26 / 64);
}

TEST(RowConverter, EmptyTargetPaletteGivesIndexZero) {
    // A palette frame made empty (count 0) must not stall the inverse table.
    ImageFrame* empty = FrameCreate(kPixPalette, 4, 1, 75);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->palette->count, 0);
    for (int mode : {kConvDiffuse, kConvNearest}) {
        Converter conv;
        ASSERT_EQ(conv.Setup(kPixRgb, nullptr, kPixPalette, empty->palette, 4, mode), 1);
        // With no entry to choose from, both modes give index 0.
        EXPECT_EQ(conv.Row(std::vector<uint8_t>(12, 200), 4, 4), (std::vector<uint8_t>(4, 0)));
    }
    FrameFree(empty);
}

TEST(RowConverter, FailedSetupReleasesTheConverter) {
    PaletteHolder target;
    target.Set({{0, 0, 0}, {255, 255, 255}});
    // The palette is made before the limit is set, so it's the setup that fails.
    winlayer::SetMemoryLimit(1);
    Converter conv;
    // EXPECT lets the test run on, so the limit is reset below even if this check fails.
    EXPECT_EQ(conv.Setup(kPixRgb, nullptr, kPixPalette, target.p, 100, kConvDiffuse), 0);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(conv.conv.routine, nullptr);
    EXPECT_EQ(conv.conv.inverseTable, nullptr);
    EXPECT_EQ(conv.conv.errorRow, nullptr);
    uint8_t out = 0xEE;
    const uint8_t pixel[3] = {1, 2, 3};
    // With no routine set, ConvRow leaves the target alone.
    ConvRow(&conv.conv, pixel, &out, 0, 1);
    EXPECT_EQ(out, 0xEE);
}

TEST(RowConverter, RowsLongerThanTheWidthAreCut) {
    PaletteHolder target;
    target.Set({{0, 0, 0}, {255, 255, 255}});
    Converter conv;
    ASSERT_EQ(conv.Setup(kPixGray, nullptr, kPixPalette, target.p, 2, kConvDiffuse), 1);
    // The setup was for 2 pixels, so a request for 8 stops before out[2].
    std::vector<uint8_t> out = conv.Row(std::vector<uint8_t>(8, 255), 8, 8);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 0xEE);
}

TEST(FrameConvertType, PalettesOfTheNewFrame) {
    ImageFrame* rgb = FrameCreate(kPixRgb, 3, 2, 96);
    ASSERT_NE(rgb, nullptr);
    const uint8_t colours[6][3] = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                   {255, 255, 255}, {0, 0, 0},   {36, 73, 85}};
    for (int y = 0; y < 2; ++y) std::memcpy(FrameGetRowRaw(rgb, 0, y), colours[3 * y], 9);
    int calls = 0;
    // The progress callback is a plain function pointer and can't capture, so it reaches calls
    // through this static pointer.
    static int* counter;
    counter = &calls;
    ImageFrame* pal = FrameConvertType(rgb, kPixPalette, [](int done, int total, int) {
        EXPECT_EQ(total, 2);
        EXPECT_EQ(done, (*counter)++);
        return 0;
    });
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(pal->dpi, 96);
    ASSERT_EQ(pal->palette->count, 256);
    EXPECT_EQ(pal->palette->entries[0xE0][0], 255); // 3-3-2 red
    // 0xE0 is 111 000 00, full red without green or blue. The pure colours are exact entries,
    // which is why row 0 survives the way back to RGB unchanged.
    EXPECT_EQ(FrameGetRowRaw(pal, 0, 0)[0], 0xE0);
    EXPECT_EQ(FrameGetRowRaw(pal, 0, 1)[0], 0xFF);

    ImageFrame* back = FrameConvertType(pal, kPixRgb, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(FrameGetRowRaw(back, 0, 0), colours[0], 9), 0);

    ImageFrame* gray = FrameCreate(kPixGray, 2, 1, 75);
    FrameGetRowRaw(gray, 0, 0)[0] = 77;
    FrameGetRowRaw(gray, 0, 0)[1] = 200;
    ImageFrame* ramp = FrameConvertType(gray, kPixPalette, nullptr);
    ASSERT_NE(ramp, nullptr);
    // A gray source gets a ramp of grays instead of the 3-3-2 colours.
    EXPECT_EQ(ramp->palette->entries[77][1], 77);
    // The 15-bit cell of 77 belongs to the first gray in it, 72; its error moves on.
    EXPECT_EQ(FrameGetRowRaw(ramp, 0, 0)[0], 72);
    // Even with the whole error of 5 added, 200 would stay in its cell, 200 to 207.
    EXPECT_EQ(FrameGetRowRaw(ramp, 0, 0)[1], 200);

    EXPECT_EQ(FrameConvertType(nullptr, kPixRgb, nullptr), nullptr);
    for (ImageFrame* f : {rgb, pal, back, gray, ramp}) FrameFree(f);
}
