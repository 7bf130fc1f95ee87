// Streams the writer makes read back with the program's reader and with tools no one here
// wrote, and the files those tools make read back with the program's reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "frame_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/files.h"
#include "win/win32.h"

namespace {

// The same temporary folder is kept under two names: the host path for command-line tools and
// std::filesystem, and the Windows path for the program's reader and writer.
struct TiffWriter : FrameTest {
    std::string host, win;
    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("tiffw");
        win = winlayer::WinPathFromHost(host);
    }
    std::string Host(const char* name) const { return host + "/" + name; }
    std::string Win(const char* name) const { return win + "\\" + name; }
    // A frame with a smooth pattern in every pixel.
    ImageFrame* Picture(int32_t type, int32_t w, int32_t h) {
        // 96 dpi is set explicitly so that the tests can see it come back from the file.
        ImageFrame* f = make(type, w, h, 96);
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = FrameGetRowRaw(f, 0, y);
            for (int32_t i = 0; i < f->rowBytes; ++i) row[i] = uint8_t(i * 3 + y * 7);
            // Clears the unused bits at the end of a 1-bit row, which SamePixels would otherwise
            // compare too. At width 37 five pixels lie in the last byte, and 0xFF << 3 leaves the
            // mask 0xF8.
            if (type == kPix1Bit && w % 8) row[f->rowBytes - 1] &= uint8_t(0xFF << (8 - w % 8));
        }
        return f;
    }
    static bool SamePixels(ImageFrame* a, ImageFrame* b) {
        // Equal rowBytes make the memcmp below valid for both frames. Kind and dpi aren't
        // compared, so tests that care check those separately.
        if (a->width != b->width || a->height != b->height || a->rowBytes != b->rowBytes)
            return false;
        for (int32_t y = 0; y < a->height; ++y)
            if (std::memcmp(FrameGetRowRaw(a, 0, y), FrameGetRowRaw(b, 0, y), size_t(a->rowBytes)))
                return false;
        return true;
    }
};

bool Tool(const std::string& command) {
    // True only when the command exits with 0; its output is discarded.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
    std::string text;
    // Error output is merged in because tools print their warnings there. If the pipe can't be
    // opened the text stays empty, and the exit status isn't reported.
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

} // namespace

TEST_F(TiffWriter, EverySaveCodeReadsBack) {
    // The code read back can differ from the one written: a dithered file is plain 1-bit data and
    // reads as kSaveThreshold, and kSavePalette reads as kSavePalette256.
    struct Case {
        int32_t type;
        int code;
        int readCode;
        bool samePixels; // written in its own kind
    } cases[] = {
        {kPixGray, kSaveGray, kSaveGray, true},
        {kPix1Bit, kSaveThreshold, kSaveThreshold, true},
        {kPixGray, kSaveDithered, kSaveThreshold, false},
        {kPixRgb, kSavePalette, kSavePalette256, false},
        {kPixRgb, kSavePalette256, kSavePalette256, false},
        {kPixRgb, kSaveRgb, kSaveRgb, true},
        {kPixCmyk, kSaveCmyk, kSaveCmyk, true},
        {kPixRgb, kSaveGray, kSaveGray, false},
        {kPixGray, kSaveRgb, kSaveRgb, false},
    };
    for (const Case& c : cases)
        for (int compress = 0; compress < 2; ++compress) {
            // 37 isn't a multiple of 8, so 1-bit rows end in a partly used byte.
            ImageFrame* picture = Picture(c.type, 37, 11);
            const std::string path = Win("p.tif");
            ASSERT_EQ(TiffWriteFile(path.c_str(), nullptr, picture, nullptr, c.code, compress), 0)
                << c.code;
            int code = 0;
            // The reader isn't told about compression; it has to find that in the file.
            ImageFrame* back = keep(TiffReadFile(path.c_str(), -1, &code, 0));
            ASSERT_NE(back, nullptr) << c.code << " " << compress;
            EXPECT_EQ(code, c.readCode);
            EXPECT_EQ(back->dpi, 96);
            EXPECT_EQ(back->width, 37);
            // Conversions to another kind change the pixels, so for those just the code, the width
            // and the dpi are checked.
            if (c.samePixels) {
                EXPECT_TRUE(SamePixels(picture, back)) << c.code << " " << compress;
            }
            // With -D tiffinfo reads the image data as well as the directory. It runs a second
            // time because Tool looks at the exit status alone, and a warning need not change
            // that.
            if (!compress) {
                EXPECT_TRUE(Tool("tiffinfo -D " + Host("p.tif")) &&
                            Output("tiffinfo " + Host("p.tif")).find("Warning") ==
                                std::string::npos)
                    << "libtiff reads code " << c.code << " without complaint";
            }
        }
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(TiffWriter, PaletteStreamsKeepAFewColoursExactly) {
    ImageFrame* picture = make(kPixRgb, 6, 2);
    const uint8_t colours[3][3] = {{255, 0, 0}, {0, 0, 255}, {10, 200, 30}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) std::memcpy(FrameGetRowRaw(picture, x, y), colours[x % 3], 3);
    const std::string path = Win("pal.tif");
    ASSERT_EQ(TiffWriteFile(path.c_str(), nullptr, picture, nullptr, kSavePalette256, 1), 0);
    ImageFrame* rgb = keep(TiffReadFile(path.c_str(), -1, nullptr, 0));
    ASSERT_NE(rgb, nullptr);
    // Three colours fit the palette with room to spare, so none may be rounded to a neighbour.
    EXPECT_TRUE(SamePixels(picture, rgb));
    ImageFrame* indices = keep(TiffReadFile(path.c_str(), -1, nullptr, 1));
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->type, kPixPalette);
    // Three colours, in ascending key order: (255,0,0) < (10,200,30) < (0,0,255).
    const uint8_t* row = FrameGetRowRaw(indices, 0, 0);
    // The order fits a key with blue in its highest byte and red in its lowest: 0x0000FF,
    // 0x1EC80A, 0xFF0000. The picture's red, blue and green pixels therefore get indices 0, 2 and
    // 1.
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 2);
    EXPECT_EQ(row[2], 1);
}

TEST_F(TiffWriter, LayoutSizeAndStreamsInsideAContainer) {
    ImageFrame* picture = Picture(kPixRgb, 480, 360);
    const std::string path = Win("big.tif");
    // The 192 bytes checked below are 8 of header, 2 + 13 * 12 + 4 = 162 of directory, 6 for three
    // BitsPerSample values and 16 for two resolutions. The rows add 480 * 360 * 3 = 518400.
    ASSERT_EQ(TiffWriteFile(path.c_str(), nullptr, picture, nullptr, kSaveRgb, 0), 0);
    // Thirteen entries, the BitsPerSample values and both resolutions, then the rows.
    EXPECT_EQ(std::filesystem::file_size(Host("big.tif")), 192u + 518400u);

    // A compressed stream at offset 5,000 of another file reads back from there.
    const std::string container = Win("box.art");
    HFILE file = _lcreat(container.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    std::vector<char> filler(5000, 'x');
    ASSERT_EQ(_lwrite(file, filler.data(), 5000), 5000u);
    // The stream starts at the file's current position, here 5000, and leaves the file open for
    // the caller. The tail written next shows that the reader doesn't depend on the stream ending
    // with the file.
    ASSERT_EQ(TiffWriteStream(file, container.c_str(), nullptr, picture, nullptr, kSaveRgb, 1), 0);
    _lwrite(file, "tail", 4);
    _lclose(file);
    file = _lopen(container.c_str(), OF_READ);
    // The reader too starts from the current position, so this seek has to come before it.
    ASSERT_EQ(_llseek(file, 5000, 0), 5000);
    ImageFrame* back = keep(TiffReadStream(file, container.c_str(), -1, nullptr, 0, nullptr, 0,
                                           nullptr, nullptr, nullptr));
    _lclose(file);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SamePixels(picture, back));

    // A rectangle writes just that part.
    InclusiveRect part{10, 20, 19, 24};
    ASSERT_EQ(TiffWriteFile(path.c_str(), nullptr, picture, &part, kSaveRgb, 1), 0);
    back = keep(TiffReadFile(path.c_str(), -1, nullptr, 0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 10);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(std::memcmp(FrameGetRowRaw(back, 0, 0), FrameGetRowRaw(picture, 10, 20), 30), 0);
}

TEST_F(TiffWriter, RowsFromASource) {
    // With a row source the frame supplies the size and kind, while the pixels come from the
    // callback.
    ImageFrame* page = make(kPixRgb, 4, 3);
    struct Source {
        // Fills n RGB pixels from column x of row y, with red as the column, green as the row and
        // blue as 9, so a pixel read back names its own position. The context pointer is unused,
        // hence the nullptr in rows.
        static int Read(void*, int32_t x, int32_t y, int32_t n, uint8_t* out) {
            for (int32_t i = 0; i < n; ++i)
                out[3 * i] = uint8_t(x + i), out[3 * i + 1] = uint8_t(y), out[3 * i + 2] = 9;
            return 1;
        }
    };
    ImageRowSource rows{nullptr, Source::Read};
    const std::string path = Win("rows.tif");
    ASSERT_EQ(TiffWriteFile(path.c_str(), &rows, page, nullptr, kSaveRgb, 0), 0);
    ImageFrame* back = keep(TiffReadFile(path.c_str(), -1, nullptr, 0));
    ASSERT_NE(back, nullptr);
    const uint8_t* row = FrameGetRowRaw(back, 0, 2);
    // Bytes 3 to 5 are pixel 1 of row 2, so 1, 2 and 9 are expected.
    EXPECT_EQ(row[3], 1);
    EXPECT_EQ(row[4], 2);
    EXPECT_EQ(row[5], 9);
}

TEST_F(TiffWriter, FilesOfOtherWritersReadBack) {
    if (!Tool("command -v tiffcp")) GTEST_SKIP() << "libtiff's tools are not installed";
    ImageFrame* picture = Picture(kPixRgb, 29, 13);
    ASSERT_EQ(TiffWriteFile(Win("ours.tif").c_str(), nullptr, picture, nullptr, kSaveRgb, 0), 0);
    // The options are tiffcp's: -B and -L choose big or little byte order, -r sets the rows per
    // strip and -p separate stores the planes apart. With 13 rows, -r 3 leaves a last strip of a
    // single row.
    struct Variant {
        const char* options;
    } variants[] = {{"-B"}, {"-L -r 3"}, {"-B -r 1 -p separate"}, {"-p separate"}};
    for (const Variant& v : variants) {
        ASSERT_TRUE(Tool(std::string("tiffcp -c none ") + v.options + " " + Host("ours.tif") + " " +
                         Host("theirs.tif")))
            << v.options;
        ImageFrame* back = keep(TiffReadFile(Win("theirs.tif").c_str(), -1, nullptr, 0));
        ASSERT_NE(back, nullptr) << v.options;
        EXPECT_TRUE(SamePixels(picture, back)) << v.options;
    }
    // ImageMagick is optional; without it the rest of the test is left out.
    if (Tool("command -v convert")) {
        ASSERT_TRUE(Tool("convert -size 7x5 gradient:white-black -depth 8 -compress none " +
                         Host("magick.tif")));
        int code = 0;
        ImageFrame* gray = keep(TiffReadFile(Win("magick.tif").c_str(), -1, &code, 0));
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(code, kSaveGray);
        // The gradient runs from white at the top to black at the bottom, so the first and last of
        // the five rows must hold the extremes.
        EXPECT_EQ(FrameGetRowRaw(gray, 0, 0)[0], 255);
        EXPECT_EQ(FrameGetRowRaw(gray, 0, 4)[0], 0);
        EXPECT_NE(Output("identify " + Host("ours.tif")).find("29x13"), std::string::npos);
    }
}

TEST_F(TiffWriter, FailuresLeaveNoPartialFile) {
    ImageFrame* picture = Picture(kPixRgb, 100, 50);
    // Room for the header but not for the rows: warning 30107, and the file is gone.
    winlayer::SetFolderFreeSpace(host, 1000);
    const std::string path = Win("full.tif");
    // The rows need 100 * 50 * 3 = 15000 bytes, but the folder has room for 1000, so writing fails
    // after the file has been created.
    EXPECT_EQ(TiffWriteFile(path.c_str(), nullptr, picture, nullptr, kSaveRgb, 0), -1);
    // Lifted before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the limit in place.
    winlayer::ClearFolderFreeSpace();
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, UINT(IDS_NO_DISK_SPACE_K));
    EXPECT_FALSE(std::filesystem::exists(Host("full.tif")));

    // No frame or an unknown save code writes nothing; a folder that does not exist can't be
    // made into a file.
    EXPECT_EQ(TiffWriteFile(path.c_str(), nullptr, nullptr, nullptr, kSaveRgb, 0), -1);
    EXPECT_EQ(TiffWriteFile(path.c_str(), nullptr, picture, nullptr, 10713, 0), -1);
    // Drops the earlier boxes, so the last one checked below can only come from the missing
    // folder.
    MsgClearShownBoxes();
    EXPECT_EQ(TiffWriteFile(Win("no\\such\\x.tif").c_str(), nullptr, picture, nullptr, kSaveRgb, 0),
              -1);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, UINT(IDS_CANNOT_CREATE_FILE));
}
