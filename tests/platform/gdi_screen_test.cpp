// The screen surface's format, reads and serial.
#include <gtest/gtest.h>

#include <vector>

#include "win/headless.h"
#include "win/win32.h"

using namespace winlayer;

namespace {

struct Format {
    int width, height, bitsPerPixel;
};

// Asks a screen DC fetched for this call, so a call made after ScreenRecreate reports the new
// format, and releases the DC again.
Format ScreenFormat() {
    HDC screen = GetDC(nullptr);
    Format f{GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES),
             GetDeviceCaps(screen, BITSPIXEL)};
    ReleaseDC(nullptr, screen);
    return f;
}

} // namespace

TEST(GdiScreen, DefaultFormatIsTrueColour640x480) {
    Format f = ScreenFormat();
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 480);
    EXPECT_EQ(f.bitsPerPixel, 24);
}

TEST(GdiScreen, ReadOutsideTheScreenGivesZeroAndRecreateChangesFormat) {
    ScreenRecreate(4, 3, 8);
    EXPECT_EQ(ScreenFormat().bitsPerPixel, 8);
    EXPECT_EQ(ScreenFormat().width, 4);
    uint32_t before = HeadlessScreenSerial();
    // The rectangle reaches one pixel beyond each side of the 4x3 screen, which makes 6 x 5 = 30
    // pixels.
    std::vector<uint32_t> pixels = HeadlessReadScreen(RECT{-1, -1, 5, 4});
    ASSERT_EQ(pixels.size(), 30u);
    for (uint32_t p : pixels) EXPECT_EQ(p, 0u); // black screen, outside parts 0
    // Puts the default format back and shows that the serial goes on rising when the screen is
    // made anew.
    ScreenRecreate(640, 480, 24);
    EXPECT_GT(HeadlessScreenSerial(), before);
    EXPECT_EQ(ScreenFormat().bitsPerPixel, 24);
}
