// The wallpaper maker: the kind of BMP for each screen depth, the file in the Windows folder, the
// settings it leaves, and the picture's modified flag kept.
#include "document/wallpaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "codecs/bmp_reader.h"
#include "codecs/tiff_header.h"
#include "document/open_save.h"
#include "image/pixel_types.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "win/files.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/profile.h"

TEST(WallpaperSaveCode, ByPageTypeAndScreenDepth) {
    const struct {
        int32_t type;
        int depth, trueColour;
        int32_t code;
    } cases[] = {
        {kPix1Bit, 24, 0, kSaveThreshold}, {kPix1Bit, 4, 0, kSaveThreshold},
        {kPixGray, 8, 0, kSaveGray},       {kPixGray, 24, 1, kSaveGray},
        {kPixRgb, 8, 0, kSavePalette256},  {kPixRgb, 8, 1, kSavePalette256},
        {kPixRgb, 24, 0, kSavePalette256}, {kPixRgb, 24, 1, kSaveRgb},
        {kPixCmyk, 16, 1, kSaveRgb},       {kPixGray, 4, 0, kSaveDithered},
        {kPixRgb, 4, 0, kSavePalette},     {kPixGray, 1, 0, kSaveDithered},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WallSaveCode(c.type, c.depth, c.trueColour), c.code)
            << c.type << " " << c.depth << " " << c.trueColour;
}

namespace {
struct Wallpaper : PictureFixture {
    PicWindowCalls saved{}; // the picture windows' own calls, put back at the end
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        static PictureDoc* current;
        current = &doc;
        saved = PicGetWindowCalls();
        PicGetWindowCalls() = PicWindowCalls{};
        PicGetWindowCalls().currentDoc = [] { return current; };
    }
    void TearDown() override {
        PicGetWindowCalls() = saved;
        PictureFixture::TearDown();
    }
};
} // namespace

TEST_F(Wallpaper, RgbPictureBecomesAPaletteBmpInTheWindowsFolder) {
    // A coloured sticker, so that the file's colour table is not all gray.
    PictureObject* sticker = Sticker({2, 2, 5, 5}, 40);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = FrameGetPixelPtr(ObjImage(sticker), x, y, 1);
            p[0] = 200, p[1] = 40, p[2] = 10;
        }
    doc.modified = 1;
    ASSERT_EQ(WallMake("C:\\some\\where\\BRIVORA.ART", 0), 1);
    char folder[MAX_PATH];
    GetWindowsDirectory(folder, sizeof folder);
    const std::string path = std::string(folder) + "\\BRIVORA.BMP";
    int32_t code = 0;
    ImageFrame* back = BmpReadFile(path.c_str(), -1, &code);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(code, kSavePalette256);
    std::string host;
    ASSERT_TRUE(winlayer::HostPathFromWin(path.c_str(), host));
    std::ifstream file(host, std::ios::binary);
    char header[30] = {};
    file.read(header, sizeof header);
    EXPECT_EQ(header[28], 8); // bits a pixel
    EXPECT_EQ(back->width, kPageWidth);
    // The composited picture, in the palette's nearest colours.
    EXPECT_NEAR(FrameGetPixelPtr(back, 3, 3, 0)[0], 200, 8);
    EXPECT_NEAR(FrameGetPixelPtr(back, 3, 3, 0)[2], 10, 8);
    EXPECT_NEAR(FrameGetPixelPtr(back, 0, 0, 0)[0], 100, 8);
    FrameFree(back);
    char tile[8] = {};
    GetProfileString("Desktop", "TileWallPaper", "", tile, sizeof tile);
    EXPECT_STREQ(tile, "0");
    EXPECT_EQ(winlayer::HeadlessWallpaper(), "BRIVORA.BMP");
    // Only a copy was written: the picture is still unsaved.
    EXPECT_EQ(doc.modified, 1);
    ASSERT_EQ(WallMake("BRIVORA", 1), 1);
    GetProfileString("Desktop", "TileWallPaper", "", tile, sizeof tile);
    EXPECT_STREQ(tile, "1");
    // No current picture: nothing.
    PicGetWindowCalls().currentDoc = nullptr;
    EXPECT_EQ(WallMake("BRIVORA", 0), 0);
}
