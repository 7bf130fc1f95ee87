// Frames and screen bitmaps from "TIFF" and bitmap resources of modules built with rcc.
#include "codecs/resource_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/bmp_writer.h"
#include "codecs/tiff_writer.h"
#include "core/app_state.h"
#include "core/warnings.h"
#include "frame_fixture.h"
#include "memory_canvas.h"
#include "module_fixture.h"
#include "program_module.h"
#include "test_support.h"
#include "win/files.h"

namespace {

// Two small resource modules are built for each test from image files written moments before, then
// installed as App().instance and App().dataModule. Both hold a bitmap 5066 with different
// contents, so a test can tell which module answered.
struct ResourceImages : FrameTest {
    std::string folder;
    HMODULE program = nullptr, data = nullptr;
    HINSTANCE oldInstance = nullptr;
    HMODULE oldData = nullptr;
    ImageFrame* picture = nullptr;

    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        folder = testsupport::MakeTempFolder("resimg");
        const std::string win = winlayer::WinPathFromHost(folder);
        picture = make(kPixRgb, 6, 4);
        // The largest byte is 17 * 13 + 3 = 224, so nothing wraps. The bytes of a row all differ
        // and neighbouring rows differ by one, which exposes swapped channels or rows in a
        // comparison.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t i = 0; i < 18; ++i) FrameGetRowRaw(picture, 0, y)[i] = uint8_t(i * 13 + y);
        ASSERT_EQ(
            TiffWriteFile((win + "\\plain.tif").c_str(), nullptr, picture, nullptr, kSaveRgb, 0),
            0);
        // The last argument asks for compression here; plain.tif above was written with 0.
        ASSERT_EQ(
            TiffWriteFile((win + "\\packed.tif").c_str(), nullptr, picture, nullptr, kSaveRgb, 1),
            0);
        // The pixels take 4 * 18 = 72 bytes at the end of the file. Dropping 20 removes the last
        // row and two bytes of the one before, while the header and directory stay readable, so
        // the loader fails only once it reaches the rows.
        std::vector<uint8_t> cut = modfix::ReadBytes(folder + "/plain.tif");
        cut.resize(cut.size() - 20);
        modfix::WriteBytes(folder + "/cut.tif", cut);
        ASSERT_EQ(
            BmpWriteFile((win + "\\picture.bmp").c_str(), nullptr, picture, nullptr, kSaveRgb, 0),
            0);
        // Its 2 x 3 size and gray kind differ from the 6 x 4 RGB picture, so the two bitmaps
        // numbered 5066 can't be mistaken for each other.
        ImageFrame* small = make(kPixRgb, 2, 3);
        ASSERT_EQ(
            BmpWriteFile((win + "\\small.bmp").c_str(), nullptr, small, nullptr, kSaveGray, 0), 0);
        modfix::Compiled p = modfix::Compile(folder, "program",
                                             "5066 BITMAP \"small.bmp\"\n"
                                             "PICTURE TIFF \"plain.tif\"\n"
                                             "7 TIFF \"packed.tif\"\n"
                                             "CUT TIFF \"cut.tif\"\n");
        modfix::Compiled d = modfix::Compile(folder, "data",
                                             "10800 BITMAP \"picture.bmp\"\n"
                                             "5066 BITMAP \"picture.bmp\"\n");
        ASSERT_EQ(p.status, 0) << p.errors;
        ASSERT_EQ(d.status, 0) << d.errors;
        // Loading as a data file maps the module for resource lookups without running code from
        // it.
        program = LoadLibraryEx(winlayer::WinPathFromHost(p.module).c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE);
        data = LoadLibraryEx(winlayer::WinPathFromHost(d.module).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(program, nullptr);
        ASSERT_NE(data, nullptr);
        // The old handles are kept so that TearDown can put them back; App() is shared with the
        // other tests.
        oldInstance = App().instance, oldData = App().dataModule;
        App().instance = program, App().dataModule = data;
    }
    void TearDown() override {
        // App() gets its old handles back before the modules are freed, so it never holds a handle
        // to an unloaded module.
        App().instance = oldInstance, App().dataModule = oldData;
        if (program) FreeLibrary(program);
        if (data) FreeLibrary(data);
        FrameTest::TearDown();
    }
    bool SameAsPicture(ImageFrame* f) {
        // Null, kind and size are tested first, so the loop below can rely on four rows of 18
        // bytes in both frames.
        if (!f || f->type != kPixRgb || f->width != 6 || f->height != 4) return false;
        for (int32_t y = 0; y < 4; ++y)
            if (std::memcmp(FrameGetRowRaw(f, 0, y), FrameGetRowRaw(picture, 0, y), 18))
                return false;
        return true;
    }
};

SIZE BitmapSize(HBITMAP bitmap) {
    // Zeroed first, so a failed GetObject yields a size of 0 x 0 instead of stray values.
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

} // namespace

TEST_F(ResourceImages, TiffResources) {
    EXPECT_TRUE(SameAsPicture(keep(ResImgLoadTiff(program, "PICTURE"))));
    EXPECT_TRUE(SameAsPicture(keep(ResImgLoadTiff(program, MAKEINTRESOURCE(7))))); // zlib
    // Missing, or cut short inside the resource: null, and nothing said.
    EXPECT_EQ(ResImgLoadTiff(program, "MISSING"), nullptr);
    // The program module holds PICTURE and is the current App().instance, yet it isn't searched
    // when the data module was asked for: TIFF lookups have no fallback.
    EXPECT_EQ(ResImgLoadTiff(data, "PICTURE"), nullptr);
    EXPECT_EQ(ResImgLoadTiff(program, "CUT"), nullptr);
    // A null module isn't taken to mean the current program either, though PICTURE could be found
    // there.
    EXPECT_EQ(ResImgLoadTiff(nullptr, "PICTURE"), nullptr);
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(ResourceImages, BitmapResources) {
    // 10800 is not kept by the program: it comes from the data module; 5066 is the program's.
    EXPECT_TRUE(SameAsPicture(keep(ResImgLoadBitmapFrame(program, MAKEINTRESOURCE(10800)))));
    // Both modules have a 5066. Width 2 and the gray kind show that the module passed in is tried
    // before the data module.
    ImageFrame* own = keep(ResImgLoadBitmapFrame(program, MAKEINTRESOURCE(5066)));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->width, 2);
    EXPECT_EQ(own->type, kPixGray);
    EXPECT_TRUE(SameAsPicture(keep(ResImgLoadBitmapFrame(data, MAKEINTRESOURCE(5066)))));
    // Neither module has a bitmap 4, so the fallback finds nothing as well.
    EXPECT_EQ(ResImgLoadBitmapFrame(program, MAKEINTRESOURCE(4)), nullptr);

    HBITMAP kept = ResImgLoadBitmapById(program, 5066);
    // 0x10000 + 10800 is 76336. Its low 16 bits give 10800 again, which the program lacks, so the
    // bitmap comes from the data module.
    HBITMAP fromData = ResImgLoadBitmapById(program, 0x10000 + 10800); // low 16 bits
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(BitmapSize(kept).cx, 2);
    EXPECT_EQ(BitmapSize(fromData).cx, 6);
    EXPECT_EQ(BitmapSize(fromData).cy, 4);
    // The bitmap holds the picture's colours (a true-colour screen shows them as they are).
    MemoryCanvas canvas(fromData);
    // Pixel (1, 2) starts at byte 3 of row 2, so its colour is 3 * 13 + 2 = 41, then 54 and 67. An
    // upside-down bitmap would show row 1 here, with 40, 53 and 66.
    const COLORREF corner = GetPixel(canvas.dc, 1, 2);
    const uint8_t* rgb = FrameGetRowRaw(picture, 1, 2);
    EXPECT_EQ(corner, RGB(rgb[0], rgb[1], rgb[2]));
    DeleteObject(kept);
    EXPECT_EQ(ResImgLoadBitmapById(program, 4), nullptr);
    // Even the lookup that failed in both modules shows no message box.
    EXPECT_TRUE(MsgShownBoxes().empty());
}
