// The screen surface's format, reads and serial.
#include <gtest/gtest.h>

#include <vector>

#include "win/internal/screen.h"
#include "win/win32.h"

using namespace winlayer;

TEST(GdiScreen, DefaultFormatIsTrueColour640x480) {
    const ScreenFormat& f = ScreenGetFormat();
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 480);
    EXPECT_EQ(f.bitsPerPixel, 24);
}

TEST(GdiScreen, ReadOutsideTheScreenGivesZeroAndRecreateChangesFormat) {
    ScreenRecreate(4, 3, 8);
    EXPECT_EQ(ScreenGetFormat().bitsPerPixel, 8);
    EXPECT_EQ(ScreenGetFormat().width, 4);
    uint32_t before = ScreenSerial();
    std::vector<uint32_t> pixels(6 * 5, 0xDEADBEEF);
    RECT area{-1, -1, 5, 4};
    ScreenReadRgb(area, pixels.data(), 6);
    for (uint32_t p : pixels) EXPECT_EQ(p, 0u); // black screen, outside parts 0
    ScreenRecreate(640, 480, 24);
    EXPECT_GT(ScreenSerial(), before);
    EXPECT_EQ(ScreenGetFormat().bitsPerPixel, 24);
}
