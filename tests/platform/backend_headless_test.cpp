// The headless back end: screenshots as BMP files, wallpaper and metrics.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "message_log.h"
#include "test_support.h"

using namespace usertest;
using namespace winlayer;

namespace {

class BackendHeadless : public UserTest {};

// Reads four bytes, lowest first, the byte order of BMP headers. The top byte is widened to
// unsigned before its shift, because as an int a value of 0x80 or more would run into the sign
// bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

} // namespace

TEST_F(BackendHeadless, ScreenshotIsA24BitBottomUpBmpOfTheScreen) {
    HDC screen = GetDC(nullptr);
    // The right and bottom edges of a RECT are exclusive, so each rectangle covers one pixel: (0,
    // 0) and (639, 479), the opposite corners of the 640x480 screen.
    RECT red{0, 0, 1, 1}, blue{639, 479, 640, 480};
    HBRUSH r = CreateSolidBrush(RGB(255, 0, 0)), b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(screen, &red, r);
    FillRect(screen, &blue, b);
    DeleteObject(r);
    DeleteObject(b);
    ReleaseDC(nullptr, screen);
    // Pixels read back as 0xRRGGBB, the reverse of a COLORREF, where RGB(255, 0, 0) is 0x0000FF.
    EXPECT_EQ(HeadlessPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(HeadlessReadScreen(RECT{638, 479, 640, 480}), (std::vector<uint32_t>{0, 0x0000FF}));

    std::string path = testsupport::MakeTempFolder("shot") + "/screen.bmp";
    ASSERT_TRUE(HeadlessSaveScreenshot(path));
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // 14 bytes of file header and 40 of info header make 54. A row is 640 * 3 = 1920 bytes,
    // already a multiple of four, so BMP rows need no padding here. The assertion also guards the
    // indexing below.
    ASSERT_EQ(bytes.size(), 54u + 640 * 3 * 480);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(bytes, 2), bytes.size());
    EXPECT_EQ(le32(bytes, 10), 54u);
    EXPECT_EQ(le32(bytes, 18), 640u);
    // A positive height is what marks a BMP as bottom-up; a top-down one stores it negated.
    EXPECT_EQ(le32(bytes, 22), 480u);
    EXPECT_EQ(bytes[28], 24);
    // Bottom-up: the screen's last row comes first, as blue, green, red.
    size_t lastPixelOfFirstRow = 54 + 639 * 3;
    EXPECT_EQ(bytes[lastPixelOfFirstRow], 0xFF);
    EXPECT_EQ(bytes[lastPixelOfFirstRow + 2], 0x00);
    // The screen's top row is stored last, after 479 rows of 1920 bytes, so its first pixel starts
    // at 919734.
    size_t topLeft = 54 + 479 * 640 * 3;
    EXPECT_EQ(bytes[topLeft + 2], 0xFF);
    EXPECT_EQ(bytes[topLeft], 0x00);
    EXPECT_FALSE(HeadlessSaveScreenshot("/nonexistent-folder/x.bmp"));
}

TEST_F(BackendHeadless, WallpaperAndMetricsAreRecorded) {
    EXPECT_TRUE(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, const_cast<char*>("DAUBEL.BMP"),
                                     SPIF_UPDATEINIFILE));
    EXPECT_EQ(HeadlessWallpaper(), "DAUBEL.BMP");
    char kept[64];
    GetProfileString("Desktop", "Wallpaper", "", kept, sizeof kept);
    EXPECT_STREQ(kept, "DAUBEL.BMP");
    RECT work;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 640);
    struct Metric {
        int index;
        int value;
    };
    const Metric metrics[] = {{SM_CXSCREEN, 640}, {SM_CYSCREEN, 480}, {SM_CXVSCROLL, 16},
                              {SM_CYHSCROLL, 16}, {SM_CXBORDER, 1},   {SM_CXDOUBLECLK, 4},
                              {SM_CXICON, 32},    {SM_CYCAPTION, 18}, {SM_CMOUSEBUTTONS, 3}};
    for (const Metric& m : metrics) EXPECT_EQ(GetSystemMetrics(m.index), m.value) << m.index;
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(BackendHeadless, AScreenshotThatCannotBeWrittenKeepsTheOlderOne) {
    std::string path = testsupport::MakeTempFolder("shot-fail") + "/screen.bmp";
    ASSERT_TRUE(HeadlessSaveScreenshot(path));
    std::ifstream first(path, std::ios::binary);
    std::string older((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    // A real write failure: files may not grow past 64 KB for a moment.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 65536 bytes is far below the 921654 of a screenshot, so the write must fail partway. Only
    // the soft limit drops; the hard limit stays, which lets the process raise it again.
    small.rlim_cur = 64 << 10;
    // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into an ordinary write error.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = HeadlessSaveScreenshot(path);
    // The limit and the handler go back before any expectation runs, so a failing check cannot
    // leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    std::ifstream again(path, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, older);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.substr(0, path.rfind('/'))),
                            std::filesystem::directory_iterator()),
              1); // no temporary left behind
}
