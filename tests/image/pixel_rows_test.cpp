/*
 * Feeds short literal rows to the pixel row routines and compares the output bytes with values
 * worked out by hand. Kinds are numbered 0 for packed bits, 1 gray, 2 15-bit words, 3 RGB and 4
 * CMYK. Bit rows put the leftmost pixel in the high bit, and many outputs start as 0xEE so that
 * unwritten bytes show up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/pixel_rows.h"

TEST(PixConvertRow, KindPairs) {
    struct Case {
        int source, target;
        std::vector<uint8_t> in, out;
    };
    // The 15-bit words are stored low byte first with red in the low five bits: (255, 128, 0)
    // gives 31 | 16 << 5 = 0x021F.
    const Case cases[] = {
        {3, 2, {255, 128, 0}, {0x1F, 0x02}},
        {2, 3, {0x1F, 0x02}, {255, 128, 0}},
        {1, 2, {200}, {0x39, 0x67}}, // 25 x 1057 = 0x6739
        {0, 2, {0x80}, {0xFF, 0x7F}},
        {2, 1, {0x1F, 0x02}, {127}}, // (255 + 0) / 2
        {2, 0, {0xFF, 0x7F}, {0x80}},
        {2, 4, {0x1F, 0x02}, {0, 127, 255, 0}},
        {4, 2, {0, 127, 255, 0}, {0x1F, 0x02}},
        {4, 2, {0, 0, 0, 128}, {0x10, 0x42}}, // 255 - 127 = 128 in each channel
        {3, 1, {0, 0, 255}, {27}},
        {4, 1, {55, 155, 205, 0}, {125}},
        {1, 0, {127, 128}, {0x40}},
        {3, 3, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.out.size(), 0xEE);
        // Gray to bits has two source pixels, 127 and 128, which pin the threshold: the second
        // alone sets its bit, giving 0x40.
        int n = c.source == 1 && c.target == 0 ? 2 : 1;
        PixConvertRow(c.in.data(), c.source, n, out.data(), c.target);
        EXPECT_EQ(out, c.out) << c.source << " to " << c.target;
    }
    uint8_t untouched = 0xEE;
    const uint8_t in[3] = {1, 2, 3};
    PixConvertRow(in, 3, 1, &untouched, 7);
    EXPECT_EQ(untouched, 0xEE);
}

TEST(PixBits, ExpandAndPack) {
    const uint8_t packed[2] = {0xA0, 0x80};
    uint8_t bytes[9];
    // The ninth pixel comes from the top bit of the second byte. The last argument picks what a
    // set bit becomes, 255 for 1 and 0 for 0.
    PixExpandBits(packed, 9, bytes, 1);
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 9)),
              (std::vector<uint8_t>{255, 0, 255, 0, 0, 0, 0, 0, 255}));
    PixExpandBits(packed, 3, bytes, 0);
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 3)), (std::vector<uint8_t>{0, 255, 0}));
    const uint8_t source[9] = {128, 127, 255, 0, 0, 0, 0, 0, 200};
    uint8_t out[2] = {0xEE, 0xEE};
    // The ninth pixel gives 0x80, so unused low bits are written as 0, while the dithering below
    // fills them with 1.
    PixPackBits(source, 9, out);
    EXPECT_EQ(out[0], 0xA0);
    EXPECT_EQ(out[1], 0x80);
}

TEST(PixDitherRowToBits, ExtremesStayAndHalfGrayAlternatesOverRows) {
    std::vector<uint8_t> white(10, 255), black(10, 0), half(10, 128);
    uint8_t out[2];
    PixDitherRowToBits(0, white.data(), 10, out);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xFF); // unused low bits are 1
    PixDitherRowToBits(0, black.data(), 10, out);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x3F);
    PixDitherRowToBits(0, half.data(), 10, out);
    EXPECT_TRUE(out[0] & 0x80); // 128 starts light
    // Over many rows half gray gives about half the pixels light.
    int light = 0;
    for (int y = 0; y < 80; ++y) {
        PixDitherRowToBits(y, half.data(), 8, out);
        light += __builtin_popcount(out[0]);
    }
    EXPECT_NEAR(light, 320, 40);
}

TEST(PixResample, StepsAndOffsets) {
    const uint8_t bytes[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint8_t out[6];
    // Byte rows sample at the middle of each step: step 2 starts at 1.0 and takes 1, 3, 5; step
    // 0.5 takes 0.25, 0.75, 1.25, hence 0, 0, 1.
    PixResampleRow8(bytes, 0, out, 0, 5, 0x20000);
    EXPECT_EQ((std::vector<uint8_t>(out, out + 5)), (std::vector<uint8_t>{1, 3, 5, 7, 9}));
    PixResampleRow8(bytes, 0, out, 0, 5, 0x8000);
    EXPECT_EQ((std::vector<uint8_t>(out, out + 5)), (std::vector<uint8_t>{0, 0, 1, 1, 2}));
    // Output pixel 2 samples 2.5, cut to 2, and the source offset adds 2. The result still goes to
    // out[0].
    PixResampleRow8(bytes, 2, out, 2, 4, 0x10000); // first 2: pixels 4, 5
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    PixResampleRowRgb(bytes, 1, out, 0, 1, 0x20000); // pixel 1 + 1 of 3 bytes
    EXPECT_EQ((std::vector<uint8_t>(out, out + 3)), (std::vector<uint8_t>{6, 7, 8}));
    PixResampleRow32(bytes, 0, out, 0, 1, 0x20000); // pixel 1 of 4 bytes
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[3], 7);

    const uint8_t bits[2] = {0xCA, 0x55}; // 1100 1010 0101 0101
    uint8_t packed[2] = {0xEE, 0xEE};
    // Bit rows start at the offset itself, without the half step of the byte rows, which would
    // take bits 2, 4, 6, 8, 10 and give 0b01100000.
    PixResampleRow1(bits, 1, packed, 5, 0x20000); // bits 1, 3, 5, 7, 9
    EXPECT_EQ(packed[0], 0b10001000);
    PixResampleRow1(bits, 0, packed, 9, 0x10000);
    EXPECT_EQ(packed[0], 0xCA);
    EXPECT_EQ(packed[1], 0x00);
}
