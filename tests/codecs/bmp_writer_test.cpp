// Files the BMP writer makes, read back by the program's reader and checked by ImageMagick, and
// the writer's failures, which leave no file behind.
#include "codecs/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/bmp_reader.h"
#include "core/warnings.h"
#include "frame_fixture.h"
#include "module_fixture.h"
#include "outside_tools.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/files.h"

namespace {

// Assembles a little-endian 32-bit header field from single bytes. The last byte is widened to
// unsigned before its shift, because a value of 0x80 or more moved up by 24 would overflow a
// signed int. There is no bounds check, so the callers assert the file's size before they use it.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Gives each test its own temporary folder, known by two names: the host path, for the byte checks
// and the outside tools, and the Windows path, which the writer and reader take. Frames come from
// the base fixture, so its SetUp runs first and its TearDown last.
struct BmpWriter : FrameTest {
    std::string host, win;
    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        // Boxes shown by an earlier test would otherwise be taken by LastBox for this test's own.
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("bmpw");
        win = winlayer::WinPathFromHost(host);
    }
    void TearDown() override {
        // Lifts a free-space limit that is still in force when an assertion ends a test early, so
        // that it can't reach the next test.
        winlayer::ClearFolderFreeSpace();
        FrameTest::TearDown();
    }
    std::string Host(const std::string& name) const { return host + "/" + name; }
    std::string Win(const std::string& name) const { return win + "\\" + name; }
    // Gives the id of the newest box, or 0 when none was shown, so a missing message fails a
    // comparison instead of reading from an empty list.
    UINT LastBox() const { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
    // A frame whose pixels all differ in a smooth pattern.
    ImageFrame* Picture(int32_t type, int32_t w, int32_t h) {
        ImageFrame* f = make(type, w, h, 75);
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = FrameGetRowRaw(f, 0, y);
            // Each byte depends on both its column and its row, modulo 256, so shifted, swapped or
            // upside-down rows don't match. Byte 3 of row 2, for example, is 15 + 22 = 37.
            for (int32_t i = 0; i < f->rowBytes; ++i) row[i] = uint8_t(i * 5 + y * 11);
        }
        return f;
    }
    // Copies the row into a vector so that the assertions compare the bytes and not the pointers.
    static std::vector<uint8_t> Row(ImageFrame* f, int32_t y) {
        const uint8_t* p = FrameGetRowRaw(f, 0, y);
        return std::vector<uint8_t>(p, p + f->rowBytes);
    }
};

} // namespace

TEST_F(BmpWriter, RgbPictureReadsBackWithItsSizeInTheHeader) {
    ImageFrame* picture = Picture(kPixRgb, 480, 360);
    ASSERT_EQ(BmpWriteFile(Win("page.bmp").c_str(), nullptr, picture, nullptr, kSaveRgb, 0), 0);
    const std::vector<uint8_t> file = modfix::ReadBytes(Host("page.bmp"));
    // 54 is the 14-byte file header plus the 40-byte info header. A row is 480 x 3 = 1440 bytes,
    // already a multiple of 4, so there is no padding and the pixels take 1440 x 360 = 518400
    // bytes.
    ASSERT_EQ(file.size(), 54u + 518400u);
    EXPECT_EQ(Get32(file, 2), 54u + 518400u);
    EXPECT_EQ(Get32(file, 10), 54u);
    EXPECT_EQ(Get32(file, 34), 518400u);
    // The header holds pixels per metre: 75 / 0.0254 is 2952.76, cut to 2952. Going back, 2952 x
    // 0.0254 is 74.98, so the reader has to round to return the 75 expected below.
    EXPECT_EQ(Get32(file, 38), 2952u); // 75 dpi
    int code = 0;
    // With -1 the reader keeps the kind the file has, while a pixel type such as kPixRgb makes it
    // convert. The save code that fits the file comes back through the last argument.
    ImageFrame* back = keep(BmpReadFile(Win("page.bmp").c_str(), -1, &code));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(code, kSaveRgb);
    EXPECT_EQ(back->dpi, 75);
    for (int32_t y = 0; y < 360; y += 7) ASSERT_EQ(Row(back, y), Row(picture, y)) << y;

    // The checks above have already run by now, so a machine without the tool loses only the
    // second opinion. That opinion matters because a mistake shared by writer and reader, such as
    // swapped red and blue, would cancel out in the round trip.
    if (!outside::Have("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_NE(outside::Output("identify " + Host("page.bmp")).find("480x360"), std::string::npos);
    // Raw rgb output has no header or row padding and starts with the top row, so row y begins at
    // byte y x 1440.
    ASSERT_TRUE(outside::Run("convert " + Host("page.bmp") + " -depth 8 rgb:" + Host("page.rgb")));
    const std::vector<uint8_t> theirs = modfix::ReadBytes(Host("page.rgb"));
    ASSERT_EQ(theirs.size(), 518400u);
    for (int32_t y = 0; y < 360; y += 5)
        ASSERT_EQ(std::vector<uint8_t>(theirs.begin() + y * 1440, theirs.begin() + (y + 1) * 1440),
                  Row(picture, y))
            << y;
}

// Runs one table of cases through write, header check, read back and outside check. The width of 9
// needs padding at every bit depth used: 27 bytes become 28 at 24 bits, 9 become 12 at 8 bits, 5
// become 8 at 4 bits and 2 become 4 at 1 bit.
TEST_F(BmpWriter, EverySaveCodeMakesItsKindOfFile) {
    // Pure colours and grays survive every kind they fit in.
    ImageFrame* colours = make(kPixRgb, 9, 3);
    // Black must stay at index 0 and white at index 7, since the gray frame's expected colours are
    // looked up there. Nine columns taken modulo 8 put all eight colours in every row.
    const uint8_t palette[8][3] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                   {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x)
            std::memcpy(FrameGetRowRaw(colours, x, y), palette[(x + y) % 8], 3);
    ImageFrame* grays = make(kPixGray, 9, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x) FrameGetRowRaw(grays, x, y)[0] = x % 2 ? 255 : 0;
    // The expected offBits is 54 plus four bytes for each table entry: 256 entries give 1024, 16
    // give 64 and 2 give 8. The code read back can differ from the one saved: a 1-bit file doesn't
    // tell whether it was dithered, so it reads as threshold, and a CMYK save makes a plain 24-bit
    // RGB file.
    struct Case {
        const char* name;
        ImageFrame* frame;
        int code;
        int bits;
        uint32_t offBits;
        int readCode;
        const char* identify; // size and number of colours as ImageMagick reads the file
    } cases[] = {
        {"gray", grays, kSaveGray, 8, 54 + 1024, kSaveGray, "9x3 2"},
        {"threshold", grays, kSaveThreshold, 1, 54 + 8, kSaveThreshold, "9x3 2"},
        {"dithered", grays, kSaveDithered, 1, 54 + 8, kSaveThreshold, "9x3 2"},
        {"palette16", colours, kSavePalette, 4, 54 + 64, kSavePalette, "9x3 8"},
        {"palette256", colours, kSavePalette256, 8, 54 + 1024, kSavePalette256, "9x3 8"},
        {"rgb_from_gray", grays, kSaveRgb, 24, 54, kSaveRgb, "9x3 2"},
        {"cmyk_as_rgb", colours, kSaveCmyk, 24, 54, kSaveRgb, "9x3 8"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + ".bmp";
        ASSERT_EQ(BmpWriteFile(Win(name).c_str(), nullptr, c.frame, nullptr, c.code, 0), 0)
            << c.name;
        const std::vector<uint8_t> file = modfix::ReadBytes(Host(name));
        // The header bytes are indexed below, so a file shorter than the headers has to stop the
        // test here.
        ASSERT_GE(file.size(), 54u);
        // Byte 28 is the low byte of the bit count in the info header.
        EXPECT_EQ(file[28], c.bits) << c.name;
        EXPECT_EQ(Get32(file, 10), c.offBits) << c.name;
        EXPECT_EQ(Get32(file, 2), file.size()) << c.name;
        int code = 0;
        // Asking for RGB brings every kind of file to three bytes a pixel, so one comparison
        // serves all the cases.
        ImageFrame* back = keep(BmpReadFile(Win(name).c_str(), kPixRgb, &code));
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(code, c.readCode) << c.name;
        ImageFrame* source = c.frame;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                const uint8_t* got = FrameGetRowRaw(back, x, y);
                const uint8_t* want = palette[(x + y) % 8];
                // A gray frame has one byte a pixel, so its value is turned into an RGB triple
                // first: 255 becomes white, entry 7, and 0 becomes black, entry 0.
                if (source == grays) want = palette[FrameGetRowRaw(grays, x, y)[0] ? 7 : 0];
                ASSERT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(want, want + 3))
                    << c.name << " " << x << "," << y;
            }
        // A missing tool leaves out only this check and doesn't skip the test, because the
        // remaining cases and the table check below don't need it.
        if (outside::Have("identify")) {
            EXPECT_EQ(outside::Output("identify -format '%wx%h %k' " + Host(name)), c.identify)
                << c.name;
        }
    }
    // The 4-bit table: entry j has red for bit 2, green for bit 1, blue for bit 0; 8-15 repeat.
    const std::vector<uint8_t> file = modfix::ReadBytes(Host("palette16.bmp"));
    for (int j = 0; j < 16; ++j) {
        // Table entries are four bytes in the order blue, green, red, reserved. Entry 6 has bits 2
        // and 1 set, so its bytes start 0, 255, 255, which is yellow, and entry 14 is the same.
        const uint8_t* e = file.data() + 54 + 4 * j;
        EXPECT_EQ(e[2], j & 4 ? 255 : 0) << j;
        EXPECT_EQ(e[1], j & 2 ? 255 : 0) << j;
        EXPECT_EQ(e[0], j & 1 ? 255 : 0) << j;
    }
}

TEST_F(BmpWriter, PartsRowSourcesAndRepeatedDithers) {
    ImageFrame* picture = Picture(kPixRgb, 20, 10);
    // Both edges belong to the rectangle, so it is 9 - 3 + 1 = 7 pixels wide and 5 - 2 + 1 = 4
    // high.
    const InclusiveRect part{3, 2, 9, 5};
    ASSERT_EQ(BmpWriteFile(Win("part.bmp").c_str(), nullptr, picture, &part, kSaveRgb, 0), 0);
    ImageFrame* back = keep(BmpReadFile(Win("part.bmp").c_str(), -1, nullptr));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width, 7);
    ASSERT_EQ(back->height, 4);
    for (int32_t y = 0; y < 4; ++y) {
        // Row y of the part is row y + 2 of the picture from column 3 on, and 7 pixels take 21
        // bytes.
        const uint8_t* want = FrameGetRowRaw(picture, 3, y + 2);
        EXPECT_EQ(Row(back, y), std::vector<uint8_t>(want, want + 21)) << y;
    }

    // Rows from a source replace the frame's: here every pixel is its row number.
    ImageRowSource rows{nullptr, [](void*, int32_t, int32_t y, int32_t n, uint8_t* out) {
                            // The source fills n pixels in the frame's own format, three bytes
                            // each here, and returns 1 for success. With all three channels equal,
                            // the gray made from them is that same value, and row 9 gives 180,
                            // still within a byte.
                            std::memset(out, y * 20, size_t(n) * 3);
                            return 1;
                        }};
    ASSERT_EQ(BmpWriteFile(Win("rows.bmp").c_str(), &rows, picture, nullptr, kSaveGray, 0), 0);
    ImageFrame* gray = keep(BmpReadFile(Win("rows.bmp").c_str(), -1, nullptr));
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->type, kPixGray);
    for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(FrameGetRowRaw(gray, 0, y)[0], y * 20) << y;

    // Dithered saves start from a clear error row at the first row written (the bottom one):
    // middle gray then gives a white first pixel, whatever error an earlier save left behind.
    ImageFrame* middle = make(kPixGray, 33, 17);
    // This one-row picture has the same width as the other and is saved before it in each round,
    // so that any error it leaves lies under the same columns.
    ImageFrame* before = make(kPixGray, 33, 1);
    for (int32_t y = 0; y < 17; ++y) std::memset(FrameGetRowRaw(middle, 0, y), 128, 33);
    std::memset(FrameGetRowRaw(before, 0, 0), 128, 33);
    for (int round = 0; round < 12; ++round) {
        ASSERT_EQ(BmpWriteFile(Win("x.bmp").c_str(), nullptr, before, nullptr, kSaveDithered, 0),
                  0);
        ASSERT_EQ(BmpWriteFile(Win("d.bmp").c_str(), nullptr, middle, nullptr, kSaveDithered, 0),
                  0);
        // Byte 62 follows the 54 header bytes and the two-entry table, so it is the start of the
        // bottom row, which a BMP stores first. Its top bit is the leftmost pixel, and a set bit
        // is white.
        EXPECT_EQ(modfix::ReadBytes(Host("d.bmp"))[62] & 0x80, 0x80) << round;
    }
}

TEST_F(BmpWriter, PaletteFramesAreWrittenFromTheirColours) {
    FramePalette* palette = PalCreateEmpty();
    palette->count = 3;
    const uint8_t colours[3][3] = {{200, 10, 10}, {10, 200, 10}, {30, 40, 250}};
    // The entries are packed red, green, blue triples, so the nine bytes can be copied in one go.
    std::memcpy(palette->entries, colours, sizeof colours);
    ImageFrame* indexed = keep(FrameCreateWithPalette(kPixPalette, palette, 5, 2, 75));
    // The caller's palette is given up before the frame is first used, so the saves below must
    // work without it.
    PalFree(palette);
    ASSERT_NE(indexed, nullptr);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x) FrameGetRowRaw(indexed, x, y)[0] = uint8_t((x + y) % 3);
    // These colours aren't pure ones, so they come back exactly only from a kind that can hold any
    // colour: a table of 256 free entries, or 24 bits a pixel.
    for (int code : {kSavePalette256, kSaveRgb}) {
        ASSERT_EQ(BmpWriteFile(Win("indexed.bmp").c_str(), nullptr, indexed, nullptr, code, 0), 0);
        ImageFrame* back = keep(BmpReadFile(Win("indexed.bmp").c_str(), kPixRgb, nullptr));
        ASSERT_NE(back, nullptr);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const uint8_t* got = FrameGetRowRaw(back, x, y);
                EXPECT_EQ(std::vector<uint8_t>(got, got + 3),
                          std::vector<uint8_t>(colours[(x + y) % 3], colours[(x + y) % 3] + 3))
                    << code << " " << x << "," << y;
            }
    }
}

TEST_F(BmpWriter, FailuresLeaveNoFileUnderTheName) {
    ImageFrame* picture = Picture(kPixRgb, 100, 50);
    // Each limit runs out at a different stage of the file. With 20 bytes free the 54 header bytes
    // don't fit; 58 leaves 4 for an 8-byte table; 500 leaves 446 for a 1024-byte table; 1000 takes
    // the headers but not the 15000 bytes of rows. Which of the two disk-space messages is due
    // differs by case, so each names its own.
    struct Case {
        const char* name;
        const char* lower; // as the message names it
        int code;
        uint64_t freeBytes;
        UINT warning;
    } cases[] = {
        {"NoRoomForRows.BMP", "noroomforrows.bmp", kSaveRgb, 1000, IDS_NO_DISK_SPACE_K},
        {"NoRoomForHeader.Bmp", "noroomforheader.bmp", kSaveRgb, 20, IDS_NO_DISK_SPACE},
        {"NoRoomForTable.bmp", "noroomfortable.bmp", kSaveThreshold, 58, IDS_NO_DISK_SPACE_K},
        {"NoRoomForGrays.bmp", "noroomforgrays.bmp", kSaveGray, 500, IDS_NO_DISK_SPACE},
    };
    for (const Case& c : cases) {
        winlayer::SetFolderFreeSpace(host, c.freeBytes);
        MsgClearShownBoxes();
        EXPECT_EQ(BmpWriteFile(Win(c.name).c_str(), nullptr, picture, nullptr, c.code, 0), -1);
        // The limit is lifted as soon as the call returns, so it applies to nothing but the save
        // being tested.
        winlayer::ClearFolderFreeSpace();
        EXPECT_EQ(LastBox(), c.warning) << c.name;
        ASSERT_FALSE(MsgShownBoxes().empty());
        // The message names the path in lower case; the file is deleted by its own name.
        EXPECT_NE(MsgShownBoxes().back().text.find(c.lower), std::string::npos) << c.name;
        // Asking for an empty folder is stricter than asking whether the name is gone, since a
        // file left under another name would fail too.
        EXPECT_TRUE(std::filesystem::is_empty(host)) << c.name;
    }
    // No frame, an unknown save code, or an empty rectangle: nothing is made, nothing shown.
    const InclusiveRect empty{5, 5, 4, 4};
    MsgClearShownBoxes();
    EXPECT_EQ(BmpWriteFile(Win("a.bmp").c_str(), nullptr, nullptr, nullptr, kSaveRgb, 0), -1);
    EXPECT_EQ(BmpWriteFile(Win("a.bmp").c_str(), nullptr, picture, nullptr, 10713, 0), -1);
    EXPECT_EQ(BmpWriteFile(Win("a.bmp").c_str(), nullptr, picture, &empty, kSaveRgb, 0), -1);
    EXPECT_TRUE(MsgShownBoxes().empty());
    EXPECT_TRUE(std::filesystem::is_empty(host));
    // A row that can't be had abandons the file.
    ImageRowSource broken{
        nullptr, [](void*, int32_t, int32_t y, int32_t, uint8_t*) { return y < 30 ? 1 : 0; }};
    // Rows go out from the bottom, so row 49 is wanted first and refused, although rows 0 to 29
    // could be had.
    EXPECT_EQ(BmpWriteFile(Win("a.bmp").c_str(), &broken, picture, nullptr, kSaveRgb, 0), -1);
    EXPECT_EQ(LastBox(), UINT(IDS_READ_ERROR));
    EXPECT_TRUE(std::filesystem::is_empty(host));
    // The folder in this path doesn't exist, so the failure comes when the file is created and has
    // its own message.
    EXPECT_EQ(BmpWriteFile(Win("no\\such\\a.bmp").c_str(), nullptr, picture, nullptr, kSaveRgb, 0),
              -1);
    EXPECT_EQ(LastBox(), UINT(IDS_CANNOT_CREATE_FILE));
}

TEST_F(BmpWriter, FourBitOrderedDither) {
    // Thresholds of row 0: columns 0..3 take 1, 33, 9, 41 x 255 / 65 = 3, 129, 35, 160.
    struct Case {
        int32_t type;
        std::vector<uint8_t> row;
        int y;
        std::vector<uint8_t> out;
    } cases[] = {
        {kPixGray, {3, 128, 35, 160}, 0, {0x70, 0x77}},
        {kPixGray, {2, 129, 34, 159}, 0, {0x07, 0x00}},
        {kPixGray, {255, 255, 255}, 0, {0x77, 0x70}},     // odd last: high nibble
        {kPixGray, {4, 4}, 1, {0x00}},                    // row 1 starts at 49
        {kPixGray, {200, 4}, 9, {0x70}},                  // row 9 is row 1
        {kPixRgb, {3, 2, 255, 129, 129, 128}, 0, {0x56}}, // R+B, then R+G
    };
    for (const Case& c : cases) {
        // The filler shows any nibble the dither leaves unwritten: after an odd width the unused
        // low nibble must be 0, so a last byte of 0x7E would fail where 0x70 is expected.
        std::vector<uint8_t> out(c.out.size(), 0xEE);
        // The width counts pixels, so an RGB row's byte count is divided by 3.
        const int width = int(c.type == kPixRgb ? c.row.size() / 3 : c.row.size());
        BmpDitherRow4(c.type, c.row.data(), out.data(), width, c.y);
        EXPECT_EQ(out, c.out) << c.y;
    }
}
