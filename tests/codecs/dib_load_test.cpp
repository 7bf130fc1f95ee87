// DIBs loaded from files ImageMagick wrote, from bitmap resources of modules built with rcc, and
// from hostile headers, which give an empty DIB and never a read or write outside a block.
#include "codecs/dib_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "module_fixture.h"
#include "outside_tools.h"
#include "test_support.h"
#include "win/files.h"

namespace {

// Stores the low 16 bits with the low byte first, the order of every number in a BMP header. Put32
// builds on it by writing the low half first.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16);
}

std::vector<uint8_t> Joined(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<uint8_t> out(a.size() + b.size());
    std::copy(a.begin(), a.end(), out.begin());
    std::copy(b.begin(), b.end(), out.begin() + std::ptrdiff_t(a.size()));
    return out;
}

// A packed DIB: info header, table entries, then the bits as given.
std::vector<uint8_t> Packed(int32_t w, int32_t h, int bits, uint32_t clrUsed, size_t tableEntries,
                            const std::vector<uint8_t>& data, uint32_t compression = 0,
                            uint32_t sizeImage = 0) {
    std::vector<uint8_t> b(40 + tableEntries * 4, 0);
    // The fields are written as given, without being checked against each other or the data, so
    // that a case can make the header lie. A height of -2 becomes 0xFFFFFFFE, which is how a
    // top-down DIB is marked.
    Put32(b, 0, 40), Put32(b, 4, uint32_t(w)), Put32(b, 8, uint32_t(h));
    Put16(b, 12, 1), Put16(b, 14, uint32_t(bits)), Put32(b, 16, compression);
    Put32(b, 20, sizeImage), Put32(b, 32, clrUsed);
    // Only the blue byte is set, to the entry's index, so neighbouring entries differ and a
    // shifted table can be told apart.
    for (size_t i = 0; i < tableEntries; ++i) b[40 + 4 * i] = uint8_t(i);
    return Joined(b, data);
}

// The same DIB as a file.
std::vector<uint8_t> AsFile(const std::vector<uint8_t>& packed) {
    // The offset of the pixels, at byte 10, stays 0. Loads of these files still find their pixels,
    // so the loader works out the place from the info header and the colour table.
    std::vector<uint8_t> f(14, 0);
    f[0] = 'B', f[1] = 'M';
    Put32(f, 2, uint32_t(14 + packed.size()));
    return Joined(f, packed);
}

// Holds one DIB that is initialised before the test and destroyed after it. Within a test it is
// loaded again and again with nothing freed in between, so a load has to cope with a DIB that is
// already filled.
struct DibLoad : ::testing::Test {
    std::string host, win;
    DibImage dib;
    void SetUp() override {
        DibInit(&dib);
        host = testsupport::MakeTempFolder("dibload");
        win = winlayer::WinPathFromHost(host);
    }
    void TearDown() override { DibDestroy(&dib); }
    std::string Host(const std::string& name) const { return host + "/" + name; }
    std::string Win(const std::string& name) const { return win + "\\" + name; }
    int LoadFileBytes(const std::vector<uint8_t>& bytes, int flags) {
        modfix::WriteBytes(Host("in.bmp"), bytes);
        return DibLoadFile(&dib, Win("in.bmp").c_str(), flags);
    }
    // Takes its length from the header's image size, so it may be called only after a successful
    // load, when header and bits are set.
    std::vector<uint8_t> Bits() const {
        return std::vector<uint8_t>(dib.bits, dib.bits + dib.header->biSizeImage);
    }
};

} // namespace

TEST_F(DibLoad, RunLengthFilesFromImageMagickKeptOrExpanded) {
    if (!outside::Have("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    // Draws a gradient of 60 colours. The width of 29 leaves three bytes of padding in a 32-byte
    // row, which expansion has to fill itself.
    ASSERT_TRUE(outside::Run("convert -size 29x9 xc: -channel R -fx 'i/w' -channel G -fx 'j/h' "
                             "+channel -colors 60 " +
                             Host("base.png")));
    // Both files are made from the same base picture, and BMP3 asks for the 40-byte info header.
    // The plain file then serves as the answer for the packed one.
    ASSERT_TRUE(outside::Run("convert " + Host("base.png") +
                             " -type palette -compress RLE BMP3:" + Host("rle.bmp")));
    ASSERT_TRUE(outside::Run("convert " + Host("base.png") +
                             " -type palette -compress none BMP3:" + Host("plain.bmp")));
    ASSERT_EQ(DibLoadFile(&dib, Win("plain.bmp").c_str(), 0), 1);
    EXPECT_EQ(dib.stride, 32u);
    EXPECT_EQ(dib.header->biClrUsed, 256u); // a table of 256 entries, as the file says
    const std::vector<uint8_t> plainBits = Bits();
    // The header, the colour table and the bits lie one after another in a single block, so the
    // table is whatever stands between byte 40 and the bits.
    const std::vector<uint8_t> plainTable(reinterpret_cast<uint8_t*>(dib.header) + 40, dib.bits);
    ASSERT_EQ(plainBits.size(), 32u * 9);

    // Without the expand flag the run-length data is kept as it is, and the image size stays that
    // of the packed bytes, not 32 x 9 = 288.
    ASSERT_EQ(DibLoadFile(&dib, Win("rle.bmp").c_str(), 0), 1);
    EXPECT_EQ(dib.header->biCompression, DWORD(BI_RLE8));
    EXPECT_NE(dib.header->biSizeImage, 32u * 9);
    ASSERT_EQ(DibLoadFile(&dib, Win("rle.bmp").c_str(), kDibExpandRle8), 1);
    EXPECT_EQ(dib.header->biCompression, DWORD(BI_RGB));
    EXPECT_EQ(dib.header->biSizeImage, 32u * 9);
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(dib.header) + 40, dib.bits),
              plainTable);
    // The padding of each row is 0 after expansion; the pixels are those of the plain file.
    const std::vector<uint8_t> expanded = Bits();
    for (int y = 0; y < 9; ++y) {
        EXPECT_TRUE(std::equal(expanded.begin() + y * 32, expanded.begin() + y * 32 + 29,
                               plainBits.begin() + y * 32))
            << y;
        for (int x = 29; x < 32; ++x) EXPECT_EQ(expanded[size_t(y * 32 + x)], 0) << y;
    }
}

TEST_F(DibLoad, ColourTablesByBitCount) {
    // A count of 0 stands for the full table of that depth, 2, 16 or 256 entries, while deeper
    // pixels have none. In the last case a 24-bit file carries four entries: they are dropped, but
    // their 16 bytes must still be stepped over to reach the pixels.
    struct Case {
        int bits;
        uint32_t clrUsed;
        size_t tableInFile;
        uint32_t colours; // kept, 0 for refused
    } cases[] = {
        {24, 0, 0, 0}, {8, 0, 256, 256}, {8, 3, 3, 3},  {4, 0, 16, 16},
        {1, 0, 2, 2},  {16, 0, 0, 0},    {32, 0, 0, 0}, {24, 4, 4, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bits(DibStride(3, c.bits) * 2, 0x5A);
        ASSERT_EQ(LoadFileBytes(AsFile(Packed(3, 2, c.bits, c.clrUsed, c.tableInFile, bits)), 0), 1)
            << c.bits;
        EXPECT_EQ(dib.header->biClrUsed, c.colours) << c.bits;
        // The bits follow the kept table directly: three colours put them at 40 + 12 = 52, and a
        // dropped table puts them at 40.
        EXPECT_EQ(dib.bits - reinterpret_cast<uint8_t*>(dib.header), 40 + 4 * long(c.colours));
        EXPECT_EQ(Bits(), bits) << c.bits;
        // The packed bytes are a temporary that is gone after this statement, so the check on the
        // next line also needs the DIB to have its own copy. The length passed is exact, with
        // nothing to spare.
        ASSERT_EQ(DibLoadPacked(&dib, Packed(3, 2, c.bits, c.clrUsed, c.tableInFile, bits).data(),
                                40 + c.tableInFile * 4 + bits.size(), 0),
                  1);
        EXPECT_EQ(Bits(), bits) << c.bits;
    }
}

TEST_F(DibLoad, HostileHeadersGiveAnEmptyDib) {
    const std::vector<uint8_t> rows8(4 * 2, 1); // width 3, stride 4
    // Some numbers are chosen for the arithmetic. 0x40000001 entries of 4 bytes come to 4 when cut
    // to 32 bits, which would seem to fit. An image size of 7 is one short of the two 4-byte rows,
    // and 17 colours are one more than 4 bits can index. The run-length cases stop inside a code:
    // a count with no value after it, or an absolute run of five with two bytes present.
    struct Case {
        const char* what;
        std::vector<uint8_t> packed;
        int flags;
    } cases[] = {
        {"core header",
         [] {
             std::vector<uint8_t> p = Packed(3, 2, 24, 0, 0, std::vector<uint8_t>(16));
             // Replaces the header size of 40 with 12, the size of the older core header, which is
             // refused.
             Put32(p, 0, 12);
             return p;
         }(),
         0},
        {"colours above 256", Packed(3, 2, 8, 300, 300, rows8), 0},
        {"colours above 2^bits", Packed(3, 2, 4, 17, 17, std::vector<uint8_t>(8)), 0},
        {"colours huge", Packed(3, 2, 8, 0x40000001, 0, rows8), 0},
        {"table past the end", Packed(3, 2, 8, 200, 100, {}), 0},
        {"image size below the rows", Packed(3, 2, 8, 2, 2, rows8, 0, 7), 0},
        {"rows past the end", Packed(3, 2, 8, 2, 2, std::vector<uint8_t>(7)), 0},
        {"top-down", Packed(3, -2, 8, 2, 2, rows8), 0},
        {"width 0", Packed(0, 2, 8, 2, 2, rows8), 0},
        {"negative width", Packed(-3, 2, 8, 2, 2, rows8), 0},
        {"huge", Packed(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, rows8), 0},
        {"bit count 7", Packed(3, 2, 7, 2, 2, rows8), 0},
        {"bit fields", Packed(3, 2, 32, 0, 0, std::vector<uint8_t>(24), 3), 0},
        {"RLE4", Packed(3, 2, 4, 2, 2, {0, 1}, 2, 2), kDibExpandRle8},
        {"RLE8 of 24 bits", Packed(3, 2, 24, 0, 0, {0, 1}, 1, 2), kDibExpandRle8},
        {"RLE8 without a size", Packed(3, 2, 8, 2, 2, {0, 1}, 1, 0), kDibExpandRle8},
        {"RLE8 past the end", Packed(3, 2, 8, 2, 2, {0, 1}, 1, 100), kDibExpandRle8},
        {"RLE8 delta", Packed(3, 2, 8, 2, 2, {0, 2, 1, 1, 0, 1}, 1, 6), kDibExpandRle8},
        {"RLE8 truncated", Packed(3, 2, 8, 2, 2, {3, 7, 0, 0, 3}, 1, 5), kDibExpandRle8},
        {"RLE8 absolute run cut", Packed(3, 2, 8, 2, 2, {0, 5, 1, 2}, 1, 4), kDibExpandRle8},
    };
    for (const Case& c : cases) {
        // A copy of exactly the right size, so that any read past it is caught.
        std::vector<uint8_t> exact(c.packed);
        // Every header is tried from memory and again from a file, and either way a refusal must
        // leave the DIB without a block or header.
        EXPECT_EQ(DibLoadPacked(&dib, exact.data(), exact.size(), c.flags), 0) << c.what;
        EXPECT_EQ(dib.block, nullptr) << c.what;
        EXPECT_EQ(LoadFileBytes(AsFile(c.packed), c.flags), 0) << c.what;
        EXPECT_EQ(dib.header, nullptr) << c.what;
    }
    // A file that is not "BM", or not there.
    std::vector<uint8_t> file = AsFile(Packed(3, 2, 8, 2, 2, rows8));
    // The info header and the rows are still good, so only the signature can cause this refusal.
    file[0] = 'X';
    EXPECT_EQ(LoadFileBytes(file, 0), 0);
    EXPECT_EQ(DibLoadFile(&dib, Win("missing.bmp").c_str(), 0), 0);
}

TEST_F(DibLoad, RunLengthEscapes) {
    // Width 5, stride 8, three rows. Row 0: a run and an end of line (padded with 0); row 1: an
    // absolute run of 3 (odd: one byte skipped) and end of line; row 2: ends the bitmap early.
    const std::vector<uint8_t> rle = {2, 9, 0, 0, 0, 3, 4, 5, 6, 0xEE, 0, 0, 1, 8, 0, 1};
    // The length is the 40-byte header, two table entries of 4 bytes and the 16 bytes of codes.
    ASSERT_EQ(DibLoadPacked(&dib, Packed(5, 3, 8, 2, 2, rle, 1, uint32_t(rle.size())).data(),
                            40 + 8 + rle.size(), kDibExpandRle8),
              1);
    // Rows are 8 bytes long, and whatever the codes don't reach is 0: the rest of a row after an
    // end of line, and the rest of the last row after the end of the bitmap.
    EXPECT_EQ(Bits(), (std::vector<uint8_t>{9, 9, 0, 0, 0, 0, 0, 0, //
                                            4, 5, 6, 0, 0, 0, 0, 0, //
                                            8, 0, 0, 0, 0, 0, 0, 0}));
    // A run that passes the end of the rows stops there.
    const std::vector<uint8_t> long_run = {255, 3, 255, 3};
    ASSERT_EQ(DibLoadPacked(&dib, Packed(5, 3, 8, 2, 2, long_run, 1, 4).data(), 40 + 8 + 4,
                            kDibExpandRle8),
              1);
    EXPECT_EQ(Bits(), std::vector<uint8_t>(24, 3));
}

TEST_F(DibLoad, ProgramModuleRequestsGoToTheDataModule) {
    // Two modules with bitmaps of the same names: 1-pixel 24-bit DIBs of different colours.
    const std::string folder = testsupport::MakeTempFolder("dibres");
    auto bitmap = [&](const char* name, uint8_t colour) {
        // One 24-bit pixel takes three bytes and a fourth pads the row to 4. All three channels
        // are equal, so the first byte alone tells which module the bitmap came from.
        modfix::WriteBytes(folder + "/" + name,
                           AsFile(Packed(1, 1, 24, 0, 0, {colour, colour, colour, 0})));
    };
    bitmap("p.bmp", 10), bitmap("d.bmp", 20);
    // Both modules get the same three names and differ only in the picture behind them, so a
    // request sent to the wrong module shows as a wrong colour, not as a failure.
    const char* script = "5110 BITMAP \"%s\"\n200 BITMAP \"%s\"\nNAMED BITMAP \"%s\"\n";
    char program[256], data[256];
    std::snprintf(program, sizeof program, script, "p.bmp", "p.bmp", "p.bmp");
    std::snprintf(data, sizeof data, script, "d.bmp", "d.bmp", "d.bmp");
    modfix::Compiled p = modfix::Compile(folder, "program", program);
    modfix::Compiled d = modfix::Compile(folder, "data", data);
    ASSERT_EQ(p.status, 0) << p.errors;
    ASSERT_EQ(d.status, 0) << d.errors;
    HMODULE programModule = LoadLibraryEx(winlayer::WinPathFromHost(p.module).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE);
    HMODULE dataModule = LoadLibraryEx(winlayer::WinPathFromHost(d.module).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(programModule, nullptr);
    ASSERT_NE(dataModule, nullptr);
    // The lookup depends on these two program-wide handles, so they are saved here and put back
    // before the test modules are freed.
    const HINSTANCE oldInstance = App().instance;
    const HMODULE oldData = App().dataModule;
    App().instance = programModule, App().dataModule = dataModule;
    // A request that names the program's module goes to the data module for 200 and NAMED, but
    // 5110 is taken from the program itself. A request that names the data module stays there,
    // even for 5110.
    struct Case {
        HMODULE module;
        LPCSTR name;
        uint8_t colour;
    } cases[] = {
        {programModule, MAKEINTRESOURCE(5110), 10},
        {programModule, MAKEINTRESOURCE(200), 20},
        {programModule, "NAMED", 20},
        {dataModule, MAKEINTRESOURCE(5110), 20},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DibLoadResource(&dib, c.module, c.name, 0), 1);
        EXPECT_EQ(dib.bits[0], c.colour);
    }
    // A resource that is not there leaves the DIB as it was.
    EXPECT_EQ(DibLoadResource(&dib, programModule, MAKEINTRESOURCE(999), 0), 0);
    ASSERT_NE(dib.header, nullptr);
    EXPECT_EQ(dib.bits[0], 20);
    // The old handles go back before the libraries are freed, so the program state never refers to
    // an unloaded module.
    App().instance = oldInstance, App().dataModule = oldData;
    FreeLibrary(programModule);
    FreeLibrary(dataModule);
}
