/*
 * Runs the pixel routines that choose their behaviour by the type of a frame. Each test builds one
 * small frame per type, indexed by the type number, and passes it to describe the format of rows
 * that live in separate buffers. Colours go to pixel values and row fills, rows are scaled, and
 * pixels are turned back into RGB.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/frame.h"
#include "image/palette.h"
#include "image/pixels.h"

namespace {

// Owns one frame of each type and frees them at the end of the scope.
struct Frames {
    ImageFrame* f[5];
    Frames() {
        for (int t = 0; t < 5; ++t) f[t] = FrameCreate(t, 8, 2, 75);
        FramePalette* p = f[kPixPalette]->palette;
        const uint8_t colours[3][3] = {{0, 0, 0}, {210, 90, 10}, {255, 255, 255}};
        std::memcpy(p->entries, colours, sizeof colours);
        // A new palette frame has count 0, so the count has to be set along with the entries.
        p->count = 3;
    }
    ~Frames() {
        for (ImageFrame* frame : f) FrameFree(frame);
    }
};

} // namespace

TEST(PixelHandlers, ColourToPixelValueByType) {
    Frames frames;
    const uint8_t rgb[3] = {200, 100, 0};
    // Lightness (200 + 0) / 2 = 100 for 1-bit and gray, the nearest palette index, RGB with red in
    // the low byte, and inks 55, 155, 255 with black 0 in the top byte.
    const uint32_t expected[5] = {100, 100, 1, 0x0064C8, 0x00FF9B37};
    for (int t = 0; t < 5; ++t) {
        uint32_t value = 0xDEAD;
        PixFromRgb(frames.f[t], rgb, &value);
        EXPECT_EQ(value, expected[t]) << t;
    }
    uint32_t untouched = 7;
    PixFromRgb(nullptr, rgb, &untouched);
    EXPECT_EQ(untouched, 7u);
}

TEST(PixelHandlers, RowFillsByType) {
    Frames frames;
    uint8_t row[40];
    std::memset(row, 0xEE, sizeof row);
    PixFillRowValue(frames.f[kPixCmyk], 0x04030201, row, 2);
    EXPECT_EQ((std::vector<uint8_t>(row, row + 9)),
              (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 0xEE}));
    PixFillRowValue(frames.f[kPixRgb], 0x04030201, row, 2);
    EXPECT_EQ((std::vector<uint8_t>(row, row + 7)),
              (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 3})); // the last byte is the CMYK fill's
    // A 1-bit row is filled with one byte a pixel, and of 0x1FF the low byte alone is stored.
    PixFillRowValue(frames.f[kPix1Bit], 0x1FF, row, 3);
    EXPECT_EQ(row[2], 0xFF);

    const uint8_t orange[3] = {220, 90, 20};
    PixFillRowRgb(frames.f[kPixPalette], orange, row, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row[i], 1);
    PixFillRowRgb(frames.f[kPixGray], orange, row, 2);
    EXPECT_EQ(row[1], 120);
    // Each ink is 255 minus its channel, 255 - 220 = 35, and black stays 0.
    PixFillRowRgb(frames.f[kPixCmyk], orange, row, 1);
    EXPECT_EQ((std::vector<uint8_t>(row, row + 4)), (std::vector<uint8_t>{35, 165, 235, 0}));
    std::memset(row, 0xEE, sizeof row);
    PixFillRowRgb(nullptr, orange, row, 4);
    EXPECT_EQ(row[0], 0xEE);
}

TEST(PixelHandlers, ScaleRowUsesThePixelSize) {
    Frames frames;
    const uint8_t source[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const int firstByte[5] = {1, 1, 1, 3, 4}; // pixel 1 at step 2 from half a step
    for (int t = 0; t < 5; ++t) {
        uint8_t out[4] = {};
        PixScaleRow(frames.f[t], source, 0, out, 0, 1, 0x20000);
        EXPECT_EQ(out[0], firstByte[t]) << t;
    }
}

TEST(PixelHandlers, RowToRgbFromEveryType) {
    Frames frames;
    struct Case {
        int type;
        std::vector<uint8_t> row;
        std::vector<uint8_t> rgb;
    };
    // Full black ink is expected back as 1, not 0, in each channel.
    const Case cases[] = {
        {kPix1Bit, {0x40}, {0, 0, 0, 255, 255, 255}},
        {kPixGray, {9, 200}, {9, 9, 9, 200, 200, 200}},
        {kPixPalette, {1, 2}, {210, 90, 10, 255, 255, 255}},
        {kPixRgb, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {kPixCmyk, {0, 0, 0, 255, 255, 0, 0, 0}, {1, 1, 1, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(6, 0xEE);
        PixRowToRgb(frames.f[c.type], c.row.data(), out.data(), 2);
        EXPECT_EQ(out, c.rgb) << c.type;
    }
}
