// The BMP reader on files ImageMagick wrote (their pixels as ImageMagick itself decodes them) and
// on small files made here, hostile ones among them.
#include "codecs/bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/tiff_header.h"
#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "frame_fixture.h"
#include "module_fixture.h"
#include "outside_tools.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/files.h"
#include "win/memory.h"

namespace {

// Feeds BMP files to BmpReadFile and checks the frame's type, save code, pixels and resolution, or
// the message boxes shown when a file is refused. Put16 and Put32 store little-endian fields into
// bytes that must already exist, and MakeBmp uses them to build a small file that tests then alter
// by offset. The fixture writes such bytes to a temporary folder, reads them back by their Windows
// path and passes the frame to keep(). The boxes shown are a shared list, so tests clear it before
// an action whose boxes they check.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
// The low half goes first, so a negative height such as -11 is stored as F5 FF FF FF.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16);
}

// A BMP with the info header: the colour table given as B, G, R, 0 entries and rows of bytes
// given bottom row first, each padded here.
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, int bits, const std::vector<uint8_t>& table,
                             const std::vector<std::vector<uint8_t>>& rows, uint32_t clrUsed = 0) {
    // The file header takes 14 bytes and the info header 40, so the colour table starts at 54 and
    // the pixels follow it directly.
    const size_t offBits = 54 + table.size();
    std::vector<uint8_t> b(offBits);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 10, uint32_t(offBits));
    // From offset 14 come the header size, width and height, then planes, bits per pixel and, at
    // 46, the number of colours used. Fields not set here stay zero, among them the compression at
    // 30 and the resolution at 38 and 42.
    Put32(b, 14, 40), Put32(b, 18, uint32_t(w)), Put32(b, 22, uint32_t(h));
    Put16(b, 26, 1), Put16(b, 28, uint32_t(bits)), Put32(b, 46, clrUsed);
    std::copy(table.begin(), table.end(), b.begin() + 54);
    // A row is rounded up to a multiple of 4 bytes. Three 24-bit pixels are 72 bits: (72 + 31) /
    // 32 * 4 = 12 bytes for 9 bytes of colour.
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    for (const auto& row : rows) {
        b.insert(b.end(), row.begin(), row.end());
        // The new size is the row's start plus the stride, so the row is filled up with zeros. A
        // row may therefore be given with fewer bytes than its pixels need.
        b.resize(b.size() - row.size() + stride, 0);
    }
    Put32(b, 2, uint32_t(b.size()));
    return b;
}

std::vector<uint8_t> GrayTable(int n) {
    std::vector<uint8_t> t;
    // The ramp rises by one per entry and is not spread over the range: with n = 16 the grays are
    // 0 to 15.
    for (int i = 0; i < n; ++i) t.insert(t.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return t;
}

struct BmpReader : FrameTest {
    std::string host, win;
    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        // Boxes left by an earlier test would otherwise be taken for this one's.
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("bmpr");
        win = winlayer::WinPathFromHost(host);
    }
    std::string Host(const std::string& name) const { return host + "/" + name; }
    std::string Win(const std::string& name) const { return win + "\\" + name; }
    ImageFrame* Read(const std::vector<uint8_t>& bytes, int target, int* code = nullptr) {
        // The same file is overwritten on each call, so a test can read many variants in turn. A
        // target of -1 keeps the type the file itself calls for.
        modfix::WriteBytes(Host("in.bmp"), bytes);
        return keep(BmpReadFile(Win("in.bmp").c_str(), target, code));
    }
    // Zero means that no box has been shown since the last clear.
    UINT LastBox() const { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
    // The frame's rows as R, G, B bytes, top row first.
    static std::vector<uint8_t> Rgb(ImageFrame* f) {
        std::vector<uint8_t> out;
        // Rows are copied one by one at width * 3 bytes, so anything stored after a row's pixels
        // stays out of the result. This needs a frame with three bytes per pixel, which callers
        // get by reading with kPixRgb.
        for (int32_t y = 0; y < f->height; ++y) {
            const uint8_t* row = FrameGetPixelPtr(f, 0, y, 0);
            out.insert(out.end(), row, row + f->width * 3);
        }
        return out;
    }
};

} // namespace

TEST_F(BmpReader, FilesImageMagickWroteReadAsImageMagickDecodesThem) {
    if (!outside::Have("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    // BMP2 writes the old core header, BMP3 the 40-byte info header and plain BMP a newer, longer
    // one. The own type follows the colours in the table as well as the depth: gray8 and colour8
    // both store 8 bits but differ in type and save code. "-compress none" keeps the 8-bit files
    // free of RLE, which the reader refuses.
    struct Case {
        const char* name;
        const char* options; // after the source picture
        int bits;            // as stored, checked in the file
        int ownType;
        int saveCode;
    } cases[] = {
        {"mono", "-monochrome BMP3:", 1, kPix1Bit, kSaveThreshold},
        {"gray4", "-colorspace gray -colors 16 -type palette BMP3:", 4, kPixGray, kSaveGray},
        {"colour4", "-colors 12 -type palette BMP3:", 4, kPixRgb, kSavePalette},
        {"gray8", "-colorspace gray -colors 200 -type palette -compress none BMP3:", 8, kPixGray,
         kSaveGray},
        {"colour8", "-colors 200 -type palette -compress none BMP3:", 8, kPixRgb, kSavePalette256},
        {"core8", "-colors 200 -type palette -compress none BMP2:", 8, kPixRgb, kSavePalette256},
        {"rgb24", "-type truecolor BMP3:", 24, kPixRgb, kSaveRgb},
        {"v5", "-type truecolor BMP:", 24, kPixRgb, kSaveRgb},
    };
    // A source of many colours and many grays.
    const std::string base = Host("base.png");
    // A width of 37 leaves padding at the end of a row at every depth used: 5 bytes become 8 at 1
    // bit, 19 become 20 at 4 bits, 37 become 40 at 8 bits and 111 become 112 at 24 bits.
    ASSERT_TRUE(outside::Run("convert -size 37x11 xc: -channel R -fx 'i/w' -channel G -fx "
                             "'(i+j*37)%41/41' -channel B -fx 'j/h' +channel " +
                             base));
    for (const Case& c : cases) {
        const std::string file = Host(std::string(c.name) + ".bmp");
        ASSERT_TRUE(outside::Run("convert " + base + " " + c.options + file)) << c.name;
        std::vector<uint8_t> bytes = modfix::ReadBytes(file);
        ASSERT_GT(bytes.size(), 30u);
        // This makes sure ImageMagick stored the depth the case is meant to cover. The bit count
        // is at 28 after an info header's 4-byte width and height, but at 24 in the core header,
        // where both take 2 bytes.
        ASSERT_EQ(bytes[c.bits == 8 && std::string(c.name) == "core8" ? 24 : 28], c.bits) << c.name;
        // The raw output is R, G, B bytes with the top row first, the same layout that Rgb()
        // returns.
        ASSERT_TRUE(outside::Run("convert " + file + " -depth 8 rgb:" + file + ".raw"));
        const std::vector<uint8_t> expected = modfix::ReadBytes(file + ".raw");

        int code = 0;
        ImageFrame* own = keep(BmpReadFile(Win(std::string(c.name) + ".bmp").c_str(), -1, &code));
        ASSERT_NE(own, nullptr) << c.name;
        EXPECT_EQ(own->type, c.ownType) << c.name;
        EXPECT_EQ(code, c.saveCode) << c.name;
        EXPECT_EQ(own->width, 37);
        EXPECT_EQ(own->height, 11);
        // The first read leaves the file's own type in place to check the type and code; this one
        // converts to RGB so that every case can be compared with the same kind of raw data.
        ImageFrame* rgb =
            keep(BmpReadFile(Win(std::string(c.name) + ".bmp").c_str(), kPixRgb, nullptr));
        ASSERT_NE(rgb, nullptr) << c.name;
        EXPECT_EQ(Rgb(rgb), expected) << c.name;

        // The same file stored top-down: the rows reversed and the height negative.
        if (c.bits != 24 || std::string(c.name) != "rgb24") continue;
        const uint32_t off = bytes[10] | bytes[11] << 8;
        const size_t stride = (37 * 3 + 3) / 4 * 4;
        std::vector<uint8_t> flipped(bytes.begin(), bytes.begin() + off);
        // The file holds the bottom row first, so its row 10 is the top of the picture. Copying
        // from 10 down to 0 puts the top row first, as a negative height declares.
        for (int y = 10; y >= 0; --y)
            flipped.insert(flipped.end(), bytes.begin() + off + y * stride,
                           bytes.begin() + off + (y + 1) * stride);
        Put32(flipped, 22, uint32_t(-11));
        ImageFrame* topDown = Read(flipped, kPixRgb);
        ASSERT_NE(topDown, nullptr);
        EXPECT_EQ(Rgb(topDown), expected);
    }
}

TEST_F(BmpReader, ColourTablesAndTargets) {
    // 1 bit, colour 0 white: the file's 0 bits are white, so the frame's set bits are.
    const std::vector<uint8_t> whiteFirst = {255, 255, 255, 0, 0, 0, 0, 0};
    ImageFrame* bits = Read(MakeBmp(10, 1, 1, whiteFirst, {{0x0F, 0x40}}), -1);
    ASSERT_NE(bits, nullptr);
    // The pixels are 0000 1111 01 in the file. With colour 0 white and set bits white in the
    // frame, they become 1111 0000 10, that is 0xF0 and then 0x80. The second byte is masked with
    // 0xC0 because just two of its bits are pixels.
    EXPECT_EQ(bits->type, kPix1Bit);
    EXPECT_EQ(FrameGetRowRaw(bits, 0, 0)[0], 0xF0);
    EXPECT_EQ(FrameGetRowRaw(bits, 0, 0)[1] & 0xC0, 0x80);

    // 8 bits with the gray ramp, target gray, width 3: each row holds exactly its 3 pixels.
    ImageFrame* gray = Read(MakeBmp(3, 2, 8, GrayTable(256), {{7, 8, 9}, {200, 201, 202}}), 1);
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(FrameGetRowRaw(gray, 0, 0), FrameGetRowRaw(gray, 0, 0) + 3),
              (std::vector<uint8_t>{200, 201, 202}));
    EXPECT_EQ(std::vector<uint8_t>(FrameGetRowRaw(gray, 0, 1), FrameGetRowRaw(gray, 0, 1) + 3),
              (std::vector<uint8_t>{7, 8, 9}));

    // Two colours used by an 8-bit file: indices beyond them are black, never stale memory.
    const std::vector<uint8_t> two = {10, 20, 30, 0, 40, 50, 60, 0};
    for (int round = 0; round < 2; ++round) {
        // The table has two entries, so index 77 lies past its end. Index 1 is stored as B 40, G
        // 50, R 60 and comes out as 60, 50, 40. The second round would catch a result that depends
        // on what the first left in memory.
        ImageFrame* f = Read(MakeBmp(3, 1, 8, two, {{1, 0, 77}}, 2), kPixRgb);
        ASSERT_NE(f, nullptr);
        const uint8_t* p = FrameGetRowRaw(f, 0, 0);
        EXPECT_EQ(std::vector<uint8_t>(p, p + 9),
                  (std::vector<uint8_t>{60, 50, 40, 30, 20, 10, 0, 0, 0}));
    }

    // Other targets: a colour 4-bit file as gray, 1-bit and CMYK.
    std::vector<uint8_t> table16(64, 0);
    // A table entry is four bytes in the order B, G, R, 0, so 4 * 2 + 2 is the red byte of colour
    // 2. The entries not set here stay black.
    table16[4 * 1 + 0] = 255, table16[4 * 1 + 1] = 255, table16[4 * 1 + 2] = 255; // 1 white
    table16[4 * 2 + 2] = 255;                                                     // 2 red
    int code = 0;
    // The high half of a byte is the left pixel, so 0x12, 0x00 gives colours 1, 2 and 0: white,
    // red and black. The save code describes the file and not the target, so it is kSavePalette
    // even though gray is asked for.
    ImageFrame* asGray = Read(MakeBmp(3, 1, 4, table16, {{0x12, 0x00}}), kPixGray, &code);
    ASSERT_NE(asGray, nullptr);
    EXPECT_EQ(code, kSavePalette);
    EXPECT_EQ(FrameGetRowRaw(asGray, 0, 0)[0], 255);
    EXPECT_EQ(FrameGetRowRaw(asGray, 0, 0)[2], 0);
    ImageFrame* asBits = Read(MakeBmp(3, 1, 4, table16, {{0x12, 0x00}}), kPix1Bit);
    ASSERT_NE(asBits, nullptr);
    // Three pixels fill the top three bits, and white alone is set; red and black both come out as
    // 0.
    EXPECT_EQ(FrameGetRowRaw(asBits, 0, 0)[0] & 0xE0, 0x80);
    ImageFrame* asCmyk = Read(MakeBmp(3, 1, 4, table16, {{0x12, 0x00}}), kPixCmyk);
    ASSERT_NE(asCmyk, nullptr);
    // A CMYK pixel has four bytes, so white is at 0 to 3, red at 4 to 7 and black at 8 to 11.
    const uint8_t* ink = FrameGetRowRaw(asCmyk, 0, 0);
    EXPECT_EQ(ink[0] | ink[1] | ink[2] | ink[3], 0); // white: no ink
    EXPECT_EQ(ink[4], 0);                            // red: no cyan
    EXPECT_GT(ink[5] + ink[7], 0);                   // red: magenta
    EXPECT_GT(ink[8] + ink[11], 0);                  // black: ink

    // A 4-bit gray table reads as gray with save code 10714.
    std::vector<uint8_t> gray16 = GrayTable(16);
    ImageFrame* g4 = Read(MakeBmp(2, 1, 4, gray16, {{0xF1}}), -1, &code);
    ASSERT_NE(g4, nullptr);
    EXPECT_EQ(g4->type, kPixGray);
    EXPECT_EQ(code, kSaveGray);
    // The gray levels are taken from the table as they are: index 15 gives 15 and is not stretched
    // to 255.
    EXPECT_EQ(FrameGetRowRaw(g4, 0, 0)[0], 15);
    EXPECT_EQ(FrameGetRowRaw(g4, 0, 0)[1], 1);
}

TEST_F(BmpReader, Resolution) {
    // Pixels per metre times 0.0254 gives dots per inch: 2952 is 74.98, rounded to 75, and 3780 is
    // 96.01, rounded to 96. Zero, a value too small to be useful (39 is about 1 dpi) and one with
    // all bits set fall back to 75.
    struct Case {
        uint32_t pelsPerMeter;
        int dpi;
    } cases[] = {{2952, 75}, {0, 75}, {3780, 96}, {39, 75}, {0xFFFFFFFF, 75}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = MakeBmp(1, 1, 24, {}, {{1, 2, 3}});
        Put32(b, 38, c.pelsPerMeter), Put32(b, 42, c.pelsPerMeter);
        ImageFrame* f = Read(b, -1);
        ASSERT_NE(f, nullptr) << c.pelsPerMeter;
        EXPECT_EQ(f->dpi, c.dpi) << c.pelsPerMeter;
    }
}

TEST_F(BmpReader, DamagedAndHostileFilesAreRefused) {
    // The intact file has 54 header bytes and two rows of 12, 78 in all, and must be readable or
    // the refusals below would prove nothing. Cutting it to 70 bytes leaves 16 of the 24 pixel
    // bytes.
    const std::vector<uint8_t> good = MakeBmp(4, 2, 24, {}, {{1, 2, 3}, {4, 5, 6}});
    ASSERT_NE(Read(good, -1), nullptr);
    // Each case spoils one thing in the intact file. The last warning depends on the damage:
    // compression has its own message, sizes past 32767 give IDS_CANNOT_OPEN_IMAGE, and a negative
    // pixel offset is refused without a box. The height 0x80000000 matters because it has no
    // positive counterpart in 32 bits, so negating it does not give a usable row count.
    struct Case {
        const char* what;
        size_t at; // field changed (0: the file is cut to size)
        int width; // 4 or 2 bytes
        uint32_t value;
        UINT lastWarning; // 0: none
    } cases[] = {
        {"cut inside the rows", 0, 0, 70, IDS_READ_ERROR},
        {"cut inside the header", 0, 0, 30, IDS_READ_ERROR},
        {"not BM", 0, 2, 0x4949, IDS_READ_ERROR},
        {"RLE8", 30, 4, 1, IDS_BMP_COMPRESSED},
        {"bit fields", 30, 4, 3, IDS_BMP_COMPRESSED},
        {"16 bits", 28, 2, 16, IDS_READ_ERROR},
        {"32 bits", 28, 2, 32, IDS_READ_ERROR},
        {"width 0", 18, 4, 0, IDS_READ_ERROR},
        {"negative width", 18, 4, uint32_t(-4), IDS_READ_ERROR},
        {"height 0", 22, 4, 0, IDS_READ_ERROR},
        {"width past 32767", 18, 4, 0x40000000, IDS_CANNOT_OPEN_IMAGE},
        {"height past 32767", 22, 4, 0x7FFFFFFF, IDS_CANNOT_OPEN_IMAGE},
        {"most negative height", 22, 4, 0x80000000, IDS_CANNOT_OPEN_IMAGE},
        {"header size 20", 14, 4, 20, IDS_READ_ERROR},
        {"header size huge", 14, 4, 0xFFFFFFF0, IDS_READ_ERROR},
        {"header past the pixel data", 10, 4, 50, IDS_READ_ERROR},
        {"pixel data past the end", 10, 4, 0x10000, IDS_READ_ERROR},
        {"pixel data offset negative", 10, 4, 0x80000000, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        // A width of 0 cuts the file to value bytes and ignores at; otherwise width says how many
        // bytes of the field to overwrite.
        if (c.width == 0) b.resize(c.value);
        if (c.width == 2) Put16(b, c.at, c.value);
        if (c.width == 4) Put32(b, c.at, c.value);
        MsgClearShownBoxes();
        EXPECT_EQ(Read(b, -1), nullptr) << c.what;
        EXPECT_EQ(LastBox(), c.lastWarning) << c.what;
    }
    // A type other than "BM" shows 30065 first.
    std::vector<uint8_t> b = good;
    b[0] = 'X';
    MsgClearShownBoxes();
    EXPECT_EQ(Read(b, -1), nullptr);
    // Two boxes are expected, so the first is checked here by position; LastBox() would see only
    // the second.
    ASSERT_EQ(MsgShownBoxes().size(), 2u);
    EXPECT_EQ(MsgShownBoxes()[0].id, UINT(IDS_BMP_INVALID_TYPE));
    MsgClearShownBoxes();
    EXPECT_EQ(BmpReadFile(Win("missing.bmp").c_str(), -1, nullptr), nullptr);
    EXPECT_EQ(LastBox(), UINT(IDS_FILE_NOT_FOUND));
}

TEST_F(BmpReader, NoMemoryForTheFrame) {
    // 3000 x 3000 RGB: the header alone, the frame can't be had.
    std::vector<uint8_t> b = MakeBmp(1, 1, 24, {}, {{1, 2, 3}});
    // The header promises 3000 * 3000 * 3 = 27,000,000 bytes of pixels while the limit below is
    // 1,048,576. The file itself still holds a single row, so the box expected here means the
    // frame is asked for before the missing rows are noticed.
    Put32(b, 18, 3000), Put32(b, 22, 3000);
    winlayer::SetMemoryLimit(1 << 20);
    EXPECT_EQ(Read(b, -1), nullptr);
    // The limit is lifted straight after the read so that later code does not run under it.
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(LastBox(), UINT(IDS_CANNOT_OPEN_IMAGE));
}

TEST_F(BmpReader, EachFormatsReaderRefusesTheOthersFiles) {
    ImageFrame* picture = make(kPixRgb, 6, 4);
    // A row of 6 RGB pixels is 18 bytes, and the rows are filled with 0, 40, 80 and 120.
    for (int32_t y = 0; y < 4; ++y) std::memset(FrameGetRowRaw(picture, 0, y), 40 * y, 18);
    ASSERT_EQ(TiffWriteFile(Win("a.tif").c_str(), nullptr, picture, nullptr, kSaveRgb, 0), 0);
    // One byte per row is enough, as MakeBmp fills the rest of each 20-byte row with zeros.
    modfix::WriteBytes(Host("a.bmp"), MakeBmp(6, 4, 24, {}, {{1}, {2}, {3}, {4}}));
    struct Case {
        const char* file;
        bool bmp; // read with the BMP reader, else the TIFF reader
        bool accepted;
    } cases[] = {
        {"a.bmp", true, true},
        {"a.tif", true, false},
        {"a.tif", false, true},
        {"a.bmp", false, false},
    };
    for (const Case& c : cases) {
        MsgClearShownBoxes();
        ImageFrame* f = keep(c.bmp ? BmpReadFile(Win(c.file).c_str(), -1, nullptr)
                                   : TiffReadFile(Win(c.file).c_str(), -1, nullptr, 0));
        EXPECT_EQ(f != nullptr, c.accepted) << c.file << (c.bmp ? " as BMP" : " as TIFF");
        // An accepted file must show no box, and a refused one must show at least one, so a
        // refusal can't pass silently.
        EXPECT_EQ(MsgShownBoxes().empty(), c.accepted) << c.file;
    }
}
