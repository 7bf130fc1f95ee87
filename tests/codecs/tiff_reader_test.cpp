// The reader on files built here: both byte orders, strips, planar data, colour maps, the
// predictor, crops and fits, and damaged files that must be refused quickly and cleanly.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "codecs/tiff_file.h"
#include "codecs/tiff_header.h"
#include "codecs/tiff_reader.h"
#include "core/warnings.h"
#include "frame_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "tiff_builder.h"
#include "win/headless.h"

using tiffbuild::Build;
using tiffbuild::Plain;

namespace {

// Message boxes are recorded, not just shown, and are cleared before every test so that a test
// sees its own warnings.
struct TiffReader : FrameTest {
    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
    }
    // A targetType of -1 keeps the file's own kind of pixels, and a nonzero keepPalette asks for
    // indices with their palette in place of RGB. A null result is passed on, since several tests
    // expect it.
    ImageFrame* Read(const std::vector<uint8_t>& file, int targetType = -1, int* code = nullptr,
                     int keepPalette = 0) {
        ImageFrame* frame = TiffReadMemory(file.data(), file.size(), targetType, code, keepPalette);
        if (frame) keep(frame);
        return frame;
    }
    // The copy spans rowBytes, so comparing it with an expected row checks the row's length along
    // with its contents.
    static std::vector<uint8_t> Row(ImageFrame* f, int y) {
        const uint8_t* row = FrameGetRowRaw(f, 0, y);
        return {row, row + f->rowBytes};
    }
    // The ids stay in the order in which the boxes were shown, so front() is the first warning
    // given.
    static std::vector<UINT> Warnings() {
        std::vector<UINT> ids;
        for (const MsgRecord& r : MsgShownBoxes()) ids.push_back(r.id);
        return ids;
    }
};

std::vector<uint8_t> Ramp(size_t n, int step = 1) {
    std::vector<uint8_t> v(n);
    // Values wrap at 256 in long ramps.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * step);
    return v;
}

} // namespace

TEST_F(TiffReader, BothByteOrdersReadAlike) {
    // 36 bytes in steps of 5 end at 175, so they are all different and a misplaced byte shows up.
    std::vector<uint8_t> pixels = Ramp(4 * 3 * 3, 5);
    for (bool big : {false, true}) {
        // The arguments of Plain are width, height, samples per pixel, bits per sample,
        // photometric and pixel data.
        tiffbuild::Tiff t = Plain(4, 3, 3, 8, 2, pixels);
        t.bigEndian = big;
        t.entries.push_back({282, 5, {300, 2}}); // 150 dpi
        int code = 0;
        ImageFrame* f = Read(Build(t), -1, &code);
        ASSERT_NE(f, nullptr) << big;
        EXPECT_EQ(code, kSaveRgb);
        EXPECT_EQ(f->type, kPixRgb);
        EXPECT_EQ(f->width, 4);
        EXPECT_EQ(f->dpi, 150);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(Row(f, y),
                      std::vector<uint8_t>(pixels.begin() + 12 * y, pixels.begin() + 12 * (y + 1)));
    }
}

TEST_F(TiffReader, KindsOfImage) {
    // 1-bit, photometric 0 (white is zero) inverts; 4-bit gray widens each nibble x 16;
    // 8-bit with MaxSampleValue 63 goes through the 6-bit table.
    tiffbuild::Tiff bits = Plain(8, 1, 1, 1, 0, {0x0F});
    int code = 0;
    ImageFrame* f = Read(Build(bits), -1, &code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(code, kSaveThreshold);
    // 0x0F has its last four pixels set; with zero meaning white they turn into 0xF0.
    EXPECT_EQ(Row(f, 0), std::vector<uint8_t>{0xF0});

    // 0x1F splits into 1 and 15, giving 16 and 240, so the brightest 4-bit value becomes 240, not
    // 255.
    f = Read(Build(Plain(4, 1, 1, 4, 1, {0x1F, 0x80})), -1, &code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(code, kSaveGray);
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{16, 240, 128, 0}));

    tiffbuild::Tiff six = Plain(3, 1, 1, 8, 1, {0, 32, 63});
    // Without MaxSampleValue the samples would be taken as ordinary 8-bit gray and 63 would stay
    // dark.
    six.entries.push_back({281, 3, {63}});
    f = Read(Build(six));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{0, 130, 255})); // 4 x 32 + 51 / 21

    // CMYK, and a conversion to gray on the way in.
    f = Read(Build(Plain(1, 1, 4, 8, 5, {0, 0, 0, 0})), -1, &code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(code, kSaveCmyk);
    // White and black are used because they map to 255 and 0 whatever weights the gray conversion
    // gives the channels.
    f = Read(Build(Plain(2, 1, 3, 8, 2, {255, 255, 255, 0, 0, 0})), kPixGray);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{255, 0}));
}

TEST_F(TiffReader, ColourMapsGiveRgbOrIndicesWithTheirPalette) {
    auto withMap = [](int bits, std::vector<uint8_t> data) {
        tiffbuild::Tiff t = Plain(2, 1, 1, uint32_t(bits), 3, std::move(data));
        // A TIFF colour map stores all reds, then all greens, then all blues, with n values in
        // each run. For 8 bits n is 256, so the green of entry 2 is at 258 and the blue of entry 1
        // at 513.
        const int n = 1 << bits;
        std::vector<uint32_t> map(size_t(3 * n), 0);
        map[1] = 0xFF00;                 // red of entry 1
        map[size_t(n + 2)] = 0x8000;     // green of entry 2
        map[size_t(2 * n + 1)] = 0x1000; // blue of entry 1
        t.entries.push_back({320, 3, map});
        return Build(t);
    };
    int code = 0;
    ImageFrame* f = Read(withMap(8, {1, 2}), -1, &code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(code, kSavePalette256);
    // The 16-bit map values are reduced to their high bytes: 0xFF00 gives 255, 0x1000 gives 16 and
    // 0x8000 gives 128.
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{255, 0, 16, 0, 128, 0}));
    f = Read(withMap(4, {0x12}), -1, &code, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, kPixPalette);
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{1, 2})) << "the plain indices, not 16 times them";
    ASSERT_NE(f->palette, nullptr);
    // The palette has 256 entries although the file's 4-bit map supplies only 16.
    EXPECT_EQ(f->palette->count, 256);
    EXPECT_EQ(f->palette->entries[1][0], 255);
    EXPECT_EQ(f->palette->entries[1][2], 16);
}

TEST_F(TiffReader, StripsPlanesAndThePredictor) {
    // Two strips without byte counts read like one.
    std::vector<uint8_t> pixels = Ramp(6 * 4, 3);
    tiffbuild::Tiff strips = Plain(6, 4, 1, 8, 1, pixels);
    // The offsets given to the builder count from the start of the pixel data. Two rows of 6 bytes
    // make 12, where the second strip begins.
    strips.entries[5] = {273, 4, {0, 12}};
    strips.entries.erase(strips.entries.begin() + 7); // no StripByteCounts
    ImageFrame* f = Read(Build(strips));
    ASSERT_NE(f, nullptr);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Row(f, y),
                  std::vector<uint8_t>(pixels.begin() + 6 * y, pixels.begin() + 6 * y + 6));

    // Planar RGB: three planes interleaved into chunky rows.
    tiffbuild::Tiff planar = Plain(2, 1, 3, 8, 2, {1, 2, 10, 20, 100, 200});
    planar.entries.push_back({284, 3, {2}});
    f = Read(Build(planar));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{1, 10, 100, 2, 20, 200}));

    // Compression 99 with Predictor 2 undoes the differencing; without 99 it is ignored.
    std::vector<uint8_t> diff = {10, 5, 5, 250};
    // compress takes the buffer's capacity in size and leaves the packed length there. The resize
    // then drops the unused tail so that the file carries the zlib stream alone.
    uLongf size = 64;
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, diff.data(), uLong(diff.size()));
    packed.resize(size);
    tiffbuild::Tiff predicted = Plain(4, 1, 1, 8, 1, packed);
    predicted.entries[3] = {259, 3, {99}};
    predicted.entries.push_back({317, 3, {2}});
    f = Read(Build(predicted));
    ASSERT_NE(f, nullptr);
    // Each sample adds the one before it, modulo 256: 10, 10 + 5 = 15, 15 + 5 = 20, and 20 + 250 =
    // 270, which wraps to 14.
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{10, 15, 20, 14}));
    tiffbuild::Tiff plain = Plain(4, 1, 1, 8, 1, diff);
    plain.entries.push_back({317, 3, {2}});
    f = Read(Build(plain));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Row(f, 0), diff);
}

TEST_F(TiffReader, SubfileChainLeadsToTheImage) {
    std::vector<uint8_t> file = Build(Plain(2, 1, 1, 8, 1, {7, 9}));
    // A first directory of SubfileType 2, at the end, whose next directory is the image's.
    const uint32_t first = uint32_t(file.size());
    // Little-endian: one entry, then tag 255, type SHORT, count 1 and value 2, then the next
    // directory's offset. That offset is 8, where the builder put the image's directory, right
    // after the file header.
    const uint8_t directory[] = {1, 0, 255, 0, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0};
    file.insert(file.end(), directory, directory + sizeof directory);
    // Bytes 4 to 7 of the header hold the offset of the first directory. The file is far below
    // 65536 bytes, so the upper two can be zero.
    file[4] = uint8_t(first), file[5] = uint8_t(first >> 8), file[6] = 0, file[7] = 0;
    ImageFrame* f = Read(file);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Row(f, 0), (std::vector<uint8_t>{7, 9}));
}

TEST_F(TiffReader, CropAndFit) {
    std::vector<uint8_t> pixels = Ramp(16 * 4);
    // Both edges are inclusive: columns -5 to 5 clamp to 0 to 5, six pixels, and rows 1 to 2 make
    // two.
    InclusiveRect crop{-5, 1, 5, 2};
    ImageFrame* f = nullptr;
    {
        std::vector<uint8_t> file = Build(Plain(16, 4, 1, 8, 1, pixels));
        HFILE h = TiffOpenMemory(file.data(), file.size());
        // The 1 after the rectangle selects cropping; a 0 there, as further down, makes the
        // rectangle a box to fit into. The frame is examined after this block ends and the file's
        // bytes are gone, so it must own its pixels.
        f = TiffReadStream(h, "", -1, nullptr, 0, &crop, 1, nullptr, nullptr, nullptr);
        ASSERT_NE(f, nullptr);
        keep(f);
    }
    EXPECT_EQ(f->width, 6) << "clamped to the image";
    EXPECT_EQ(f->height, 2);
    EXPECT_EQ(Row(f, 0), std::vector<uint8_t>(pixels.begin() + 16, pixels.begin() + 22));

    // A 1-bit crop starting inside a byte keeps its left edge.
    std::vector<uint8_t> bits = {0b00001111, 0b00110011};
    std::vector<uint8_t> file = Build(Plain(16, 1, 1, 1, 1, bits));
    // Pixels 3 to 10 are 0, 1111 and 001 across the byte boundary. They have to be shifted left by
    // three to start at the top bit, giving 01111001.
    crop = {3, 0, 10, 0};
    HFILE h = TiffOpenMemory(file.data(), file.size());
    f = TiffReadStream(h, "", -1, nullptr, 0, &crop, 1, nullptr, nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    keep(f);
    EXPECT_EQ(Row(f, 0), std::vector<uint8_t>{0b01111001});

    // Fitting 16 x 4 into 8 x 8 halves it, and the dpi with it.
    file = Build(Plain(16, 4, 1, 8, 1, pixels));
    InclusiveRect box{0, 0, 7, 7};
    int width = 0, height = 0, dpi = 0;
    h = TiffOpenMemory(file.data(), file.size());
    // The scale is the smaller of 8 / 16 and 8 / 4, so 16 x 4 becomes 8 x 2 and keeps its
    // proportions. The three outputs describe the image in the file, before scaling.
    f = TiffReadStream(h, "", -1, nullptr, 0, &box, 0, &width, &height, &dpi);
    ASSERT_NE(f, nullptr);
    keep(f);
    EXPECT_EQ(width, 16);
    // The file has no resolution entry, so 75 is the default.
    EXPECT_EQ(dpi, 75);
    EXPECT_EQ(f->width, 8);
    EXPECT_EQ(f->height, 2);
    EXPECT_EQ(f->dpi, 38); // 75 x 0.5, rounded
    // Column 1 takes source column 3, where simply doubling the index would give column 2. The row
    // is still source row 0.
    EXPECT_EQ(FrameGetRowRaw(f, 0, 0)[1], pixels[3]) << "every second pixel from the middle";
}

TEST_F(TiffReader, DamagedFilesAreRefusedQuickly) {
    struct Case {
        const char* what;
        tiffbuild::Tiff tiff;
    };
    auto plain = [] { return Plain(4, 2, 1, 8, 1, Ramp(8)); };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        // Every case starts from a fresh sound file, so the change made to it is the reason it is
        // refused. The changes address entries by position: 0 is the width, 1 the height, 2
        // BitsPerSample, 3 the compression, 5 StripOffsets, 6 SamplesPerPixel and 7
        // StripByteCounts.
        tiffbuild::Tiff t = plain();
        change(t);
        cases.push_back({what, t});
    };
    // 65537 doesn't fit a SHORT, so the entry is written as a LONG.
    add("huge width", [](tiffbuild::Tiff& t) { t.entries[0] = {256, 4, {65537}}; });
    // The sizes promise 900,000,000 bytes of gray, but the file holds 8. The reader has to notice
    // the mismatch early to meet the time limit below.
    add("huge sizes for a tiny file", [](tiffbuild::Tiff& t) {
        t.entries[0] = {256, 3, {30000}};
        t.entries[1] = {257, 3, {30000}};
    });
    add("strip past the end", [](tiffbuild::Tiff& t) { t.entries[5] = {273, 4, {100000}}; });
    add("no strips", [](tiffbuild::Tiff& t) { t.entries.erase(t.entries.begin() + 5); });
    add("fewer byte counts than strips", [](tiffbuild::Tiff& t) {
        t.entries[5] = {273, 4, {0, 4, 6}};
        t.entries[7] = {279, 4, {4}};
    });
    // An image of two rows has no use for 5,000 strips.
    add("a strip count beyond the file", [](tiffbuild::Tiff& t) {
        t.entries[5] = {273, 4, std::vector<uint32_t>(5000, 0)};
    });
    add("16 bits a sample", [](tiffbuild::Tiff& t) { t.entries[2] = {258, 3, {16}}; });
    add("gray and alpha", [](tiffbuild::Tiff& t) {
        t.entries[2] = {258, 3, {8, 8}};
        t.entries[6] = {277, 3, {2}};
    });
    add("unknown compression", [](tiffbuild::Tiff& t) { t.entries[3] = {259, 3, {5}}; });
    // The zlib stream is intact and its byte count is right, but it unpacks to 4 bytes, one row of
    // the two. The failure therefore comes while rows are being read, not from the directory
    // checks.
    add("truncated compressed rows", [](tiffbuild::Tiff& t) {
        t.entries[3] = {259, 3, {99}};
        std::vector<uint8_t> raw = Ramp(4), packed(64);
        uLongf size = 64;
        compress(packed.data(), &size, raw.data(), 4);
        packed.resize(size);
        t.data = packed;
        t.entries[7] = {279, 4, {uint32_t(size)}};
    });
    // Offset 8 is this directory's own place, and SubfileType 2 makes the reader move on to the
    // next one. Without a bound on the chain it would circle forever.
    add("a directory that names itself next", [](tiffbuild::Tiff& t) {
        t.entries.insert(t.entries.begin(), {255, 3, {2}});
        t.nextIfd = 8;
    });
    for (const Case& c : cases) {
        // Cleared for each case, so a box found below was shown for this file and not for an
        // earlier one.
        MsgClearShownBoxes();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Read(Build(c.tiff)), nullptr) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
            << c.what;
        EXPECT_FALSE(MsgShownBoxes().empty()) << c.what << ": the failure is told";
    }
    // Not a TIFF at all, and a resolution over zero.
    std::vector<uint8_t> junk = {'X', 'Y', 1, 2, 3, 4, 5, 6};
    MsgClearShownBoxes();
    EXPECT_EQ(Read(junk), nullptr);
    EXPECT_EQ(Warnings().front(), UINT(IDS_TIFF_INVALID));
    tiffbuild::Tiff zero = plain();
    zero.entries.push_back({282, 5, {300, 0}});
    ImageFrame* f = Read(Build(zero));
    ASSERT_NE(f, nullptr);
    // A zero denominator can't be divided by; the image still loads, with the same 75 dpi as a
    // file without a resolution.
    EXPECT_EQ(f->dpi, 75);
}
