// Clipboard DIBs as BMP files: the layout taken from the header and bounded by the block, the
// file header written, and the free-space and write checks.
#include "document/clipboard_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/warnings.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/files.h"
#include "win/layer.h"

namespace {

std::vector<uint8_t> Dib(int w, int h, int bits, uint32_t clrUsed, size_t extra,
                         uint32_t sizeImage = 0) {
    const size_t colours = clrUsed ? clrUsed : bits <= 8 ? size_t(1) << bits : 0;
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    std::vector<uint8_t> d(40 + colours * 4 + stride * size_t(h < 0 ? -h : h) + extra, 0x5A);
    BITMAPINFOHEADER hdr{40, w, h, 1, WORD(bits), BI_RGB, sizeImage, 0, 0, clrUsed, 0};
    std::memcpy(d.data(), &hdr, sizeof hdr);
    return d;
}

} // namespace

TEST(ClipDib, LayoutFromTheHeader) {
    struct Case {
        int w, h, bits;
        uint32_t clrUsed;
        uint32_t offset, imageBytes;
    } cases[] = {
        {3, 2, 24, 0, 54, 24},  // rows of 9 bytes padded to 12
        {4, 4, 8, 0, 1078, 16}, // a full table: 256 entries
        {4, 4, 8, 2, 62, 16},   // a short table, as its count says
        {5, 3, 4, 0, 118, 12},         {9, 2, 1, 0, 62, 8}, {2, -3, 32, 0, 54, 24}, // top-down rows
        {640, 480, 16, 0, 54, 614400},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> d = Dib(c.w, c.h, c.bits, c.clrUsed, 0);
        ClipDibLayout l{};
        ASSERT_EQ(ClipDibMeasure(d.data(), d.size(), &l), 1) << c.bits;
        EXPECT_EQ(l.pixelOffset, c.offset) << c.bits;
        EXPECT_EQ(l.imageBytes, c.imageBytes) << c.bits;
        EXPECT_EQ(l.fileSize, c.offset + c.imageBytes);
        // One byte short of the rows: refused.
        EXPECT_EQ(ClipDibMeasure(d.data(), d.size() - 1, &l), 0) << c.bits;
    }
    // The image size field is not trusted either way.
    std::vector<uint8_t> big = Dib(3, 2, 24, 0, 0, 0x7FFFFFFF);
    ClipDibLayout l{};
    ASSERT_EQ(ClipDibMeasure(big.data(), big.size(), &l), 1);
    EXPECT_EQ(l.imageBytes, 24u);
    struct Bad {
        const char* what;
        size_t at;
        uint32_t value;
    } bad[] = {{"core header", 0, 12},  {"width 0", 4, 0},        {"height 0", 8, 0},
               {"2 planes", 12, 2},     {"BI_RLE8", 16, BI_RLE8}, {"BI_BITFIELDS", 16, 3},
               {"300 colours", 32, 300}};
    for (const Bad& b : bad) {
        std::vector<uint8_t> d = Dib(4, 4, 8, 0, 0);
        if (b.at == 12)
            d[12] = uint8_t(b.value);
        else
            std::memcpy(&d[b.at], &b.value, 4);
        EXPECT_EQ(ClipDibMeasure(d.data(), d.size(), &l), 0) << b.what;
    }
}

TEST(ClipDib, WritesTheFileHeaderAndTheDibAsGiven) {
    UseProgramModule();
    MsgClearShownBoxes();
    const std::string host = testsupport::MakeTempFolder("dib");
    const std::string path = winlayer::WinPathFromHost(host) + "\\WINCLIP.BMP";
    // 100,000 bytes of rows: written in two chunks.
    std::vector<uint8_t> d = Dib(1000, 25, 32, 0, 7);
    ASSERT_EQ(ClipWriteDibFile(path.c_str(), d.data(), d.size()), 1);
    std::ifstream in(host + "/WINCLIP.BMP", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    const uint32_t size = 54 + 100000;
    ASSERT_EQ(file.size(), size);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    uint32_t fileSize, offset;
    std::memcpy(&fileSize, &file[2], 4);
    std::memcpy(&offset, &file[10], 4);
    EXPECT_EQ(fileSize, size);
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(std::memcmp(&file[14], d.data(), size - 14), 0);
    EXPECT_TRUE(MsgShownBoxes().empty());

    // Not enough room for the header, then for a chunk: the warnings, and no file left. (The
    // file written above goes first: overwriting it would give its room back.)
    ASSERT_TRUE(DeleteFile(path.c_str()));
    struct Case {
        uint64_t free;
        UINT warning;
    } cases[] = {{10, IDS_NO_DISK_SPACE}, {40000, IDS_NO_DISK_SPACE_K}};
    for (const Case& c : cases) {
        MsgClearShownBoxes();
        winlayer::SetFolderFreeSpace("/", c.free); // the program asks about the drive
        EXPECT_EQ(ClipWriteDibFile(path.c_str(), d.data(), d.size()), 0) << c.free;
        winlayer::ClearFolderFreeSpace();
        ASSERT_FALSE(MsgShownBoxes().empty());
        EXPECT_EQ(MsgShownBoxes().back().id, c.warning);
        EXPECT_EQ(GetFileAttributes(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // The chunk warning names the file in lower case and kilobytes rounded.
    EXPECT_NE(MsgShownBoxes().back().text.find("winclip.bmp"), std::string::npos);
    EXPECT_NE(MsgShownBoxes().back().text.find("64K"), std::string::npos); // (65535 + 512) / 1024
    // A file that cannot be made.
    MsgClearShownBoxes();
    const std::string nowhere = winlayer::WinPathFromHost(host) + "\\none\\WINCLIP.BMP";
    EXPECT_EQ(ClipWriteDibFile(nowhere.c_str(), d.data(), d.size()), 0);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, UINT(IDS_CANNOT_CREATE_FILE));
}
