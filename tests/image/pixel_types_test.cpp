/*
 * Checks the bytes per pixel of each frame type and the two ways of reducing a colour to one gray.
 */
#include <gtest/gtest.h>

#include "image/pixel_types.h"

TEST(PixelTypes, BytesOfEachType) {
    struct Case {
        int32_t type;
        // A packed 1-bit pixel has no whole byte, hence 0; the types outside 0 to 4 give 0 both
        // ways.
        int packed, unpacked;
    } cases[] = {{kPix1Bit, 0, 1}, {kPixGray, 1, 1}, {kPixPalette, 1, 1}, {kPixRgb, 3, 3},
                 {kPixCmyk, 4, 4}, {5, 0, 0},        {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PixBytesPerPixel(c.type), c.packed) << c.type;
        EXPECT_EQ(PixUnpackedBytes(c.type), c.unpacked) << c.type;
    }
}

TEST(PixelTypes, LightnessAndLuminance) {
    EXPECT_EQ(PixLightness(255, 0, 0), 127);
    // The mean of the largest and smallest channel: (200 + 10) / 2.
    EXPECT_EQ(PixLightness(10, 200, 30), 105);
    EXPECT_EQ(PixLightness(255, 255, 255), 255);
    const uint8_t white[3] = {255, 255, 255}, green[3] = {0, 255, 0}, blue[3] = {0, 0, 255};
    EXPECT_EQ(PixLuminance(white), 255);
    EXPECT_EQ(PixLuminance(green), 151); // 255 x 76 / 128
    EXPECT_EQ(PixLuminance(blue), 27);   // 255 x 14 / 128
}
