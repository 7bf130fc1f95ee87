// ".art" files: pictures of several objects written and read back field by field and pixel by
// pixel, the file's layout, the older record layouts, hostile files refused, and saves that fail
// part way leaving the earlier file exactly as it was.
#include "document/art_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/tiff_header.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "document/merge_modes.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the low byte first, whatever the machine's own order. There is no range check, so the
// caller must know that at + 1 is inside the file.
uint32_t Get16(const Bytes& b, size_t at) {
    return b[at] | uint32_t(b[at + 1]) << 8;
}
// The low half comes first: the bytes 02 00 01 00 give 2 + (1 << 16) = 65538.
uint32_t Get32(const Bytes& b, size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}
// Only the low 16 bits are stored and higher ones are dropped. Like the other patches, it
// overwrites bytes in place and never lengthens the file.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16);
}

// Gives each test a folder of its own, kept in two spellings: host for the standard library's file
// calls and win for the program's functions. Tests change bytes through Load and Store and go
// through the code under test with Write and Read. The objects read belong to the list in read,
// which TearDown frees.
struct ArtFile : PictureFixture {
    std::string host, win;
    ObjectList read{};
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        // Boxes shown by an earlier test would otherwise be taken by LastBox for this test's own.
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("art");
        win = winlayer::WinPathFromHost(host);
    }
    void TearDown() override {
        // Lifts a limit that a test may have left set, so that it cannot make saves fail in a
        // later test.
        winlayer::ClearFolderFreeSpace();
        ArtFreeList(&read);
        PictureFixture::TearDown();
    }
    std::string Win(const std::string& name) const { return win + "\\" + name; }
    std::string Host(const std::string& name) const { return host + "/" + name; }
    Bytes Load(const std::string& name) const {
        // A file that cannot be opened gives empty bytes rather than an error, so tests must check
        // the size or compare the contents.
        std::ifstream in(Host(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Store(const std::string& name, const Bytes& b) const {
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be read at once. An earlier file of that name is replaced.
        std::ofstream(Host(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // 0 means that no box was shown since the last clearing.
    UINT LastBox() const { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
    // The pointers are borrowed from the list in read and must not be used once that list is
    // freed.
    std::vector<PictureObject*> ReadOrder() const {
        std::vector<PictureObject*> out;
        for (PictureObject* o = read.first; o; o = o->next) out.push_back(o);
        return out;
    }
    // Gives every pixel of the object's image its own value, so that a shifted or swapped row
    // shows.
    static void Pattern(PictureObject* o, int seed) {
        ImageFrame* f = ObjImage(o);
        for (int y = 0; y < f->height; ++y) {
            uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
            // Counts three bytes per pixel, so the image must be RGB. With seed 50, byte 3 of row
            // 2 is 50 + 21 + 26 = 97. Sums above 255 wrap round.
            for (int i = 0; i < f->width * 3; ++i) row[i] = uint8_t(seed + i * 7 + y * 13);
        }
    }
    static Bytes Pixels(ImageFrame* f) {
        Bytes out;
        // Rows are fetched one by one from the top, so the comparison does not depend on how they
        // follow each other in memory.
        for (int y = 0; y < f->height; ++y) {
            const uint8_t* row = FrameGetPixelPtr(f, 0, y, 0);
            out.insert(out.end(), row, row + FrameGetRowBytes(f));
        }
        return out;
    }
    // Returns 0 when the file was saved and -1 when it was not. The 1980 comes back in the file at
    // offset 16 of the page's record, where the layout test looks for it.
    int Write(const std::string& name) {
        return ArtWrite(&doc, Win(name).c_str(), 1980, kSaveRgb, 1);
    }
    // Returns 1 when the picture was read and 0 when it was refused. If code is given, it receives
    // the save kind that Write was called with.
    int Read(const std::string& name, int32_t* code = nullptr) {
        return ArtRead(Win(name).c_str(), -1, code, &read);
    }
};

} // namespace

TEST_F(ArtFile, PicturesOfSeveralObjectsComeBackAsTheyWere) {
    Pattern(page, 1);
    // Stickers inside, partly off every edge of the page, masked (plain and inverted) or not,
    // through several merge modes and opacities, grouped, selected, and a moving toy whose number
    // needs more than 16 bits.
    PictureObject* inside = Sticker({2, 3, 6, 5}, 0, 1, 200);
    // Right and bottom edges are inclusive, so this sticker is 8 x 6 pixels. Its negative edges
    // test that coordinates keep their sign in the file.
    PictureObject* offLeftTop = Sticker({-4, -3, 3, 2}, 0, 1, 90);
    PictureObject* offRightBottom = Sticker({15, 7, 24, 12}, 0);
    PictureObject* toy = Sticker({8, 1, 10, 8}, 0, 1, 30);
    Pattern(inside, 50), Pattern(offLeftTop, 90), Pattern(offRightBottom, 130), Pattern(toy, 170);
    inside->mergeMode = kMergeMultiply, inside->opacity = 128, inside->group = 3;
    // The bounds cover less than the 5 x 3 sticker, so they come back right only if they are
    // stored and not taken from the mask's size.
    inside->mask->bounds = {1, 0, 3, 2};
    offLeftTop->mask->inverted = 1, offLeftTop->mergeMode = kMergeTint, offLeftTop->group = -2;
    offLeftTop->selected = 1;
    // An object with opacity 0 cannot be seen either, but unlike a hidden one it must be written.
    offRightBottom->opacity = 0, offRightBottom->mergeMode = kMergeDifference;
    toy->kind = kObjectToy, toy->toyNumber = 0x12345, toy->selected = 1;
    // A hidden object is not written.
    PictureObject* hidden = Sticker({0, 0, 1, 1}, 7);
    hidden->hidden = 1;

    ASSERT_EQ(Write("picture.art"), 0);
    int32_t code = 0;
    ASSERT_EQ(Read("picture.art", &code), 1);
    EXPECT_EQ(code, kSaveRgb);
    const std::vector<PictureObject*> want{page, inside, offLeftTop, offRightBottom, toy};
    const std::vector<PictureObject*> got = ReadOrder();
    // A hard stop, because the loop below indexes got by the length of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const PictureObject* w = want[i];
        const PictureObject* g = got[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(g->rect.left, w->rect.left);
        EXPECT_EQ(g->rect.top, w->rect.top);
        EXPECT_EQ(g->rect.right, w->rect.right);
        EXPECT_EQ(g->rect.bottom, w->rect.bottom);
        EXPECT_EQ(g->opacity, w->opacity);
        EXPECT_EQ(g->mergeMode, w->mergeMode);
        EXPECT_EQ(g->group, w->group);
        EXPECT_EQ(g->selected, w->selected);
        EXPECT_EQ(g->kind, w->kind);
        // The file keeps the low 16 bits of the number, so 0x12345 comes back as 0x2345.
        EXPECT_EQ(g->toyNumber, w->toyNumber & 0xFFFF);
        EXPECT_EQ(Pixels(ObjImage(g)), Pixels(ObjImage(w)));
        // Another hard stop: the checks below follow g->mask wherever w has one.
        ASSERT_EQ(g->mask != nullptr, w->mask != nullptr);
        if (!w->mask) continue;
        EXPECT_EQ(g->mask->inverted, w->mask->inverted);
        EXPECT_EQ(g->mask->bounds.left, w->mask->bounds.left);
        EXPECT_EQ(g->mask->bounds.top, w->mask->bounds.top);
        EXPECT_EQ(g->mask->bounds.right, w->mask->bounds.right);
        EXPECT_EQ(g->mask->bounds.bottom, w->mask->bounds.bottom);
        EXPECT_EQ(g->mask->coverage.image->type, kPixGray);
        EXPECT_EQ(Pixels(g->mask->coverage.image), Pixels(w->mask->coverage.image));
    }
    // The toy's number is checked once more as a plain value, so that this does not rest on the
    // masking in the loop alone.
    EXPECT_EQ(got[4]->toyNumber, 0x2345u);
}

TEST_F(ArtFile, LayoutOfHeaderDirectoryAndStreams) {
    // Only the page, with a selection: one record at 14, the image at 60, no mask stream.
    DocSetSelectionMask(&doc, MaskCreate(nullptr, kPageWidth, kPageHeight, 1, 0));
    ASSERT_EQ(Write("page.art"), 0);
    Bytes b = Load("page.art");
    ASSERT_GT(b.size(), 60u);
    // The header is 14 bytes: the byte order "II" at 0, the version at 2, the object count at 4,
    // the record size at 6 and the directory's offset at 10.
    EXPECT_EQ(Get16(b, 0), 0x4949u);
    EXPECT_EQ(Get16(b, 2), 259u);
    EXPECT_EQ(Get16(b, 4), 1u);
    EXPECT_EQ(Get32(b, 6), 46u);
    EXPECT_EQ(Get32(b, 10), 14u);
    // Within a record the right and bottom edges are at 6 and 8, the opacity at 10, the image
    // offset at 28 and the mask offset at 32. Edges are inclusive, hence the width less one.
    EXPECT_EQ(Get16(b, 14 + 6), unsigned(kPageWidth - 1));
    EXPECT_EQ(Get16(b, 14 + 8), unsigned(kPageHeight - 1));
    EXPECT_EQ(Get16(b, 14 + 10), 255u);
    EXPECT_EQ(Get16(b, 14 + 16), 1980u);
    EXPECT_EQ(Get32(b, 14 + 28), 60u);
    // 0 means no mask stream. The selection set above belongs to the document, so it must not
    // appear as the page's mask.
    EXPECT_EQ(Get32(b, 14 + 32), 0u);
    // An image stream is a complete TIFF, which opens with "II" and 42.
    EXPECT_EQ(b[60], 'I');
    EXPECT_EQ(b[61], 'I');
    EXPECT_EQ(b[62], 42);

    // A masked sticker: its mask stream follows its image stream, and the next object's image
    // follows the mask.
    PictureObject* masked = Sticker({1, 1, 4, 4}, 60, 1, 77);
    masked->mask->inverted = 1;
    Sticker({0, 0, 2, 2}, 90);
    ASSERT_EQ(Write("three.art"), 0);
    b = Load("three.art");
    ASSERT_EQ(Get16(b, 4), 3u);
    // The second and third records start at 60 and 106. With three records the directory ends at
    // 14 + 138 = 152, where the page's image must begin.
    const size_t r1 = 14 + 46, r2 = 14 + 92;
    EXPECT_EQ(Get32(b, 14 + 28), 14u + 3 * 46);
    EXPECT_GT(Get32(b, r1 + 28), Get32(b, 14 + 28));
    EXPECT_GT(Get32(b, r1 + 32), Get32(b, r1 + 28));
    EXPECT_GT(Get32(b, r2 + 28), Get32(b, r1 + 32));
    EXPECT_EQ(Get32(b, r2 + 32), 0u);
    EXPECT_EQ(Get16(b, r1 + 18), 1u); // inverted
    // Mask bounds count from the mask's own corner and not the page's: the sticker covers rows 1
    // to 4, so its mask has rows 0 to 3.
    EXPECT_EQ(Get16(b, r1 + 26), 3u); // mask bounds bottom
    // The mask stream is an 8-bit gray TIFF of its own.
    const size_t at = Get32(b, r1 + 32);
    EXPECT_EQ(b[at], 'I');
    EXPECT_EQ(b[at + 2], 42);
}

TEST_F(ArtFile, OlderRecordLayouts) {
    PictureObject* toy = Sticker({1, 1, 4, 4}, 60);
    toy->selected = 1, toy->kind = kObjectToy, toy->toyNumber = 7;
    ASSERT_EQ(Write("new.art"), 0);
    // All the older files below are built from this one by cutting or padding its records and
    // moving its streams.
    const Bytes written = Load("new.art");
    struct Case {
        const char* name;
        uint32_t version, recordSize;
        // What the sticker must hold after reading. Fields that the version or the record's length
        // does not provide come back as 0: a v259 record of 41 bytes keeps selected but loses kind
        // and toy.
        int selected, kind, toy;
    } cases[] = {
        {"v259", 259, 46, 1, 1, 7},
        {"v258", 258, 46, 1, 0, 0},
        {"v257", 257, 46, 0, 0, 0},
        {"v259 of 41 bytes", 259, 41, 1, 0, 0},
        {"v258 of 38 bytes", 258, 38, 1, 0, 0},
        {"v257 of 36 bytes", 257, 36, 0, 0, 0},
        {"v260 of 46 bytes", 260, 46, 1, 1, 7},
        {"record size taken modulo 65536", 259, 0x10000 + 46, 1, 1, 7},
        {"longer records, excess skipped", 259, 60, 1, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same records, cut or padded to the record size.
        const uint32_t size = c.recordSize & 0xFFFF;
        Bytes b(written.begin(), written.begin() + 14);
        Put16(b, 2, c.version);
        // The size is stored uncut. For 0x10000 + 46 the header says 65582 while the records are
        // 46 bytes long, so only a reader that takes the low 16 bits finds the second one.
        Put32(b, 6, c.recordSize);
        for (int i = 0; i < 2; ++i) {
            Bytes record(written.begin() + 14 + 46 * i, written.begin() + 14 + 46 * (i + 1));
            // Cutting drops fields from the record's end. Padding uses 0xEE and not 0, so that
            // excess bytes wrongly read as fields would show.
            record.resize(size, 0xEE);
            b.insert(b.end(), record.begin(), record.end());
        }
        // The streams move by the directory's change in length.
        const int32_t shift = int32_t(b.size()) - (14 + 92);
        // Offsets count from the start of the file, so they must follow the streams. With records
        // of 36 bytes the directory ends at 86 instead of 106 and the shift is -20. Neither object
        // has a mask, so only the image offset at 28 needs this.
        for (int i = 0; i < 2; ++i)
            Put32(b, 14 + size * i + 28, Get32(written, 14 + 46 * i + 28) + shift);
        b.insert(b.end(), written.begin() + 14 + 92, written.end());
        Store("old.art", b);
        ASSERT_EQ(Read("old.art"), 1);
        const std::vector<PictureObject*> got = ReadOrder();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1]->selected, c.selected);
        EXPECT_EQ(got[1]->kind, c.kind);
        EXPECT_EQ(int(got[1]->toyNumber), c.toy);
        EXPECT_EQ(got[1]->rect.right, 4);
    }
}

TEST_F(ArtFile, HostileFilesAreRefused) {
    Sticker({1, 1, 4, 4}, 60, 1);
    ASSERT_EQ(Write("good.art"), 0);
    const Bytes good = Load("good.art");
    // The sticker's record starts at 60, the number the patches below add their field offsets to.
    // The page's record is at 14.
    const size_t r1 = 14 + 46;
    // A gray stream of the sticker's size, to put where the sticker's image or mask belongs.
    ImageFrame* gray = keep(FrameCreate(kPixGray, 4, 4, 75));
    // The gray frame is 4 x 4 like the sticker, so a refusal of it as the image comes from its
    // pixel type and not from its size.
    ASSERT_EQ(TiffWriteFile(Win("gray.tif").c_str(), nullptr, gray, nullptr, kSaveGray, 0), 0);
    const Bytes grayStream = Load("gray.tif");
    struct Case {
        const char* name;
        // A plain function pointer, so the patches cannot capture anything and get the gray stream
        // as an argument.
        void (*patch)(Bytes& b, const Bytes& gray);
    } cases[] = {
        {"empty file", [](Bytes& b, const Bytes&) { b.clear(); }},
        {"short header", [](Bytes& b, const Bytes&) { b.resize(10); }},
        {"bad byte order", [](Bytes& b, const Bytes&) { Put16(b, 0, 0x4242); }},
        {"no objects", [](Bytes& b, const Bytes&) { Put16(b, 4, 0); }},
        {"more objects than records", [](Bytes& b, const Bytes&) { Put16(b, 4, 60000); }},
        {"record below the version's layout", [](Bytes& b, const Bytes&) { Put32(b, 6, 43); }},
        {"v258 record too short",
         [](Bytes& b, const Bytes&) { Put16(b, 2, 258), Put32(b, 6, 37); }},
        {"v257 record too short",
         [](Bytes& b, const Bytes&) { Put16(b, 2, 257), Put32(b, 6, 35); }},
        {"zero record size", [](Bytes& b, const Bytes&) { Put32(b, 6, 0x10000); }},
        {"directory past the end", [](Bytes& b, const Bytes&) { Put32(b, 10, 0x7FFFFFF0); }},
        {"directory offset negative", [](Bytes& b, const Bytes&) { Put32(b, 10, 0xFFFFFFF0); }},
        {"image offset past the end",
         [](Bytes& b, const Bytes&) { Put32(b, 60 + 28, 0x00FFFFFF); }},
        {"image offset into the directory", [](Bytes& b, const Bytes&) { Put32(b, 60 + 28, 20); }},
        {"mask offset huge", [](Bytes& b, const Bytes&) { Put32(b, 60 + 32, 0xFFFFFFFF); }},
        {"merge mode out of range", [](Bytes& b, const Bytes&) { Put16(b, 60 + 12, 20); }},
        {"opacity out of range", [](Bytes& b, const Bytes&) { Put16(b, 60 + 10, 256); }},
        {"kind unknown", [](Bytes& b, const Bytes&) { Put16(b, 60 + 38, 9); }},
        {"upside-down rectangle", [](Bytes& b, const Bytes&) { Put16(b, 60 + 6, 0); }},
        {"image smaller than its rectangle", [](Bytes& b, const Bytes&) { Put16(b, 60 + 6, 9); }},
        {"page not at the origin",
         [](Bytes& b, const Bytes&) { Put16(b, 14 + 2, 1), Put16(b, 14 + 6, 20); }},
        {"page larger than its image", [](Bytes& b, const Bytes&) { Put16(b, 14 + 8, 30); }},
        {"mask stream of the page's size",
         [](Bytes& b, const Bytes&) { Put32(b, 60 + 32, Get32(b, 14 + 28)); }},
        {"gray sticker on an RGB page",
         [](Bytes& b, const Bytes& g) {
             // The offset must be set before the insertion, while size() is still the position
             // where the stream will begin.
             Put32(b, 60 + 28, uint32_t(b.size()));
             b.insert(b.end(), g.begin(), g.end());
         }},
        {"huge rectangles with no pixels",
         [](Bytes& b, const Bytes&) { Put16(b, 14 + 6, 32767), Put16(b, 14 + 8, 32767); }},
        {"stream cut short", [](Bytes& b, const Bytes&) { b.resize(b.size() - 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one patch cannot hide behind the damage of
        // another.
        Bytes b = good;
        // Most patches damage a single field. A right edge of 9, for example, makes the sticker's
        // rectangle run from 1 to 9, nine pixels wide over an image of four.
        c.patch(b, grayStream);
        Store("bad.art", b);
        MsgClearShownBoxes();
        EXPECT_EQ(Read("bad.art"), 0);
        // A refused file must also leave the list empty, with no objects from the part that could
        // be read.
        EXPECT_EQ(read.first, nullptr);
        EXPECT_EQ(read.last, nullptr);
        EXPECT_EQ(LastBox(), UINT(IDS_READ_ERROR));
    }
    // A gray stream where the mask belongs is a mask.
    Bytes b = good;
    // The same gray stream that was refused as the sticker's image is accepted here, so the
    // refusal depends on the place it is used in.
    Put32(b, r1 + 32, uint32_t(b.size()));
    b.insert(b.end(), grayStream.begin(), grayStream.end());
    Store("gray-mask.art", b);
    EXPECT_EQ(Read("gray-mask.art"), 1);
    MsgClearShownBoxes();
    // A file that does not exist has a message of its own, apart from the read error of a damaged
    // one.
    EXPECT_EQ(Read("missing.art"), 0);
    EXPECT_EQ(LastBox(), UINT(IDS_FILE_NOT_FOUND));
}

TEST_F(ArtFile, FailedSavesKeepTheEarlierFile) {
    Pattern(page, 5);
    ASSERT_EQ(Write("keep.art"), 0);
    const Bytes before = Load("keep.art");
    // The new picture is larger, so that each free space stops it at another step.
    Sticker({0, 0, 19, 9}, 1, 1, 100);
    Sticker({3, 3, 12, 8}, 2);
    // Header and directory for three objects take 14 + 138 = 152 bytes, so the first three limits
    // are too small even for those, while 400 and 900 leave room for some of the streams.
    for (uint64_t free : {uint64_t(5), uint64_t(30), uint64_t(120), uint64_t(400), uint64_t(900)}) {
        SCOPED_TRACE(free);
        winlayer::SetFolderFreeSpace(host, free);
        MsgClearShownBoxes();
        EXPECT_EQ(Write("keep.art"), -1);
        winlayer::ClearFolderFreeSpace();
        // Which box appears is left open here. The exact message for a full disk is checked below
        // with a new name.
        EXPECT_NE(LastBox(), 0u);
        EXPECT_EQ(Load("keep.art"), before);
        // Nothing but the earlier file is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host), {}), 1);
    }
    // A new name on a full disk leaves no file at all; the message names it in lower case.
    winlayer::SetFolderFreeSpace(host, 5);
    MsgClearShownBoxes();
    EXPECT_EQ(Write("New.ART"), -1);
    winlayer::ClearFolderFreeSpace();
    EXPECT_EQ(LastBox(), UINT(IDS_NO_DISK_SPACE));
    EXPECT_NE(MsgShownBoxes().back().text.find("new.art"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Host("New.ART")));
    // A write-protected file is not replaced.
    SetFileAttributes(Win("keep.art").c_str(), FILE_ATTRIBUTE_READONLY);
    // The boxes are not cleared before this save, but the last one so far is IDS_NO_DISK_SPACE, so
    // the check below passes only if a new box was shown.
    EXPECT_EQ(Write("keep.art"), -1);
    EXPECT_EQ(LastBox(), UINT(IDS_WRITE_PROTECTED));
    EXPECT_EQ(Load("keep.art"), before);
    // Protection is taken off again, or the save that follows would be refused too.
    SetFileAttributes(Win("keep.art").c_str(), FILE_ATTRIBUTE_NORMAL);
    // With room the save replaces the file and leaves no copy behind.
    ASSERT_EQ(Write("keep.art"), 0);
    EXPECT_NE(Load("keep.art"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host), {}), 1);
    ASSERT_EQ(Read("keep.art"), 1);
    // The page and the two stickers added after the first save.
    EXPECT_EQ(ReadOrder().size(), 3u);
}
