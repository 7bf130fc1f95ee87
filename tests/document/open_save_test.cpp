// Opening and saving by format: the type from the name, a table where each format's reader takes
// its own files and refuses the others', opening into a picture window (through stand-in
// windows), fitting to the canvas, saving the composited picture, and failed saves that keep the
// earlier file and the modified flag.
#include "document/open_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codecs/bmp_reader.h"
#include "codecs/tiff_header.h"
#include "codecs/tiff_reader.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/new_picture.h"
#include "document/picture_window.h"
#include "picture_fixture.h"
#include "picture_window_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/files.h"

namespace {

// Picture windows stood in for: each open makes a document that becomes current.
struct FakeWindows {
    // The list owns the documents, and the newest, at the back, counts as the current one.
    std::vector<std::unique_ptr<PictureDoc>> docs;
    // Nonzero makes Open fail, to try what callers do when a window can't be opened.
    int refuse = 0;
    static FakeWindows& Get() {
        static FakeWindows w;
        return w;
    }
    static int Open(PictureDoc*, const char* title, ImageFrame* page, int32_t fileType,
                    int32_t saveCode, int32_t kind) {
        FakeWindows& w = Get();
        if (w.refuse || kind != 1) {
            FrameFree(page); // as the windows do: the page is theirs
            return 0;
        }
        auto doc = std::make_unique<PictureDoc>();
        DocAddPageObject(doc.get(), page, nullptr, nullptr);
        doc->width = page->width, doc->height = page->height;
        doc->fileType = fileType, doc->saveCode = saveCode;
        std::strcpy(doc->title, title ? title : "Untitled");
        // A null title is how the caller asks for an untitled picture.
        doc->untitled = title ? 0 : 1;
        w.docs.push_back(std::move(doc));
        return 1;
    }
    static PictureDoc* Current() { return Get().docs.empty() ? nullptr : Get().docs.back().get(); }
    static int Count() { return int(Get().docs.size()); }
    // Handles are the list index plus one, so that the first document does not get a null handle;
    // DocOf takes the one off again. At(0) is handle 1, which leads back to docs[0]. They are not
    // real windows and may only be passed to DocOf.
    static HWND At(int n) { return reinterpret_cast<HWND>(intptr_t(n + 1)); }
    static PictureDoc* DocOf(HWND h) { return Get().docs[size_t(intptr_t(h) - 1)].get(); }
    void Clear() {
        // The objects are deleted through the document first, while it still exists; only then
        // does the list drop the documents themselves.
        for (auto& d : docs) DocDeleteObjects(d.get(), nullptr, 0);
        docs.clear();
        refuse = 0;
    }
};

using Bytes = std::vector<uint8_t>;

struct OpenSave : PictureFixture {
    std::string host, win;
    PicWindowCalls saved{}; // the picture windows' own calls, put back at the end
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("opensave");
        win = winlayer::WinPathFromHost(host);
        // The copy must be taken before the next statement replaces the table, since TearDown
        // restores from it.
        saved = PicGetWindowCalls();
        PicGetWindowCalls() = PicWindowCalls{FakeWindows::Open,
                                             FakeWindows::Current,
                                             FakeWindows::Count,
                                             FakeWindows::At,
                                             FakeWindows::DocOf,
                                             nullptr,
                                             nullptr};
    }
    void TearDown() override {
        // Lifts a limit that a test may have left behind by ending early, so that it can't make a
        // later test's saves fail.
        winlayer::ClearFolderFreeSpace();
        FakeWindows::Get().Clear();
        PicGetWindowCalls() = saved;
        PictureFixture::TearDown();
    }
    // Win and Host name the same file in two ways: with a backslash for the code under test, and
    // as a host path for the standard library calls that copy, load and count files.
    std::string Win(const std::string& name) const { return win + "\\" + name; }
    std::string Host(const std::string& name) const { return host + "/" + name; }
    Bytes Load(const std::string& name) const {
        std::ifstream in(Host(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Gives 0 when no box was shown, so a test can tell silence from a warning.
    UINT LastBox() const { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
    size_t FilesInFolder() const {
        return size_t(std::distance(std::filesystem::directory_iterator(host), {}));
    }
    // Makes the fixture's picture the current document (the fake's list does not own it).
    PictureDoc* Current() {
        // The lambda below captures nothing and can only reach a static. The static outlives the
        // fixture, so it is pointed at this test's document again on every call.
        static PictureDoc* fixed;
        fixed = &doc;
        PicGetWindowCalls().currentDoc = [] { return fixed; };
        return &doc;
    }
    static PictureDoc* Opened() { return FakeWindows::Current(); }
    static const uint8_t* Pixel(ImageFrame* f, int x, int y) {
        return FrameGetPixelPtr(f, x, y, 0);
    }
};

} // namespace

TEST_F(OpenSave, TypeFromTheNamesLastExtension) {
    // Only the part after the last dot counts, in either case, and it must match whole: "a.ar" has
    // no type. A dot in a folder name does not count, as "C:\\x.art\\file" shows.
    const struct {
        const char* path;
        int32_t type;
    } cases[] = {
        {"C:\\art\\pic1.art", 1980},
        {"PIC1.ART", 1980},
        {"old.dbl", 1980},
        {"a.tif", 1981},
        {"A.TIFF", 1981},
        {"b.bmp", 1982},
        {"b.DIB", 1982},
        {"my.cat.art", 1980},
        {"a.b.tif", 1981},
        {"noextension", 0},
        {"C:\\x.art\\file", 0},
        {"photo.jpg", 0},
        {"a.ar", 0},
        {"trailing.", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PicTypeFromName(c.path), c.type) << c.path;
    EXPECT_EQ(PicTypeFromName(nullptr), 0);
}

TEST_F(OpenSave, EachReaderTakesItsOwnFilesAndRefusesTheOthers) {
    Current();
    ASSERT_EQ(PicSave(kPicTypeArt, kSaveRgb, Win("p.art").c_str()), 1);
    ASSERT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("p.tif").c_str()), 1);
    ASSERT_EQ(PicSave(kPicTypeBmp, kSaveRgb, Win("p.bmp").c_str()), 1);
    // Copies under a name that tells no type: only the reader of its format takes each.
    for (const char* name : {"p.art", "p.tif", "p.bmp"})
        std::filesystem::copy_file(Host(name), Host(std::string(name) + ".raw"));
    // Most of the reads below are meant to fail, so warnings are switched off for the loop and on
    // again after it.
    MsgEnableWarnings(0);
    for (const char* name : {"p.art.raw", "p.tif.raw", "p.bmp.raw"}) {
        SCOPED_TRACE(name);
        const std::string path = Win(name);
        // The copied name still holds the original extension in its middle, which tells the test
        // what to expect; neither flag set means BMP.
        const bool art = std::strstr(name, "art"), tif = std::strstr(name, "tif");
        // Starts empty and is released whether or not the read worked, so a refused file needs no
        // separate path.
        ObjectList list{};
        EXPECT_EQ(ArtRead(path.c_str(), -1, nullptr, &list), art ? 1 : 0);
        ArtFreeList(&list);
        ImageFrame* t = TiffReadFile(path.c_str(), -1, nullptr, 0);
        EXPECT_EQ(t != nullptr, tif);
        FrameFree(t);
        ImageFrame* b = BmpReadFile(path.c_str(), -1, nullptr);
        EXPECT_EQ(b != nullptr, !art && !tif);
        FrameFree(b);
        // By the type passed in.
        for (int32_t type : {kPicTypeTiff, kPicTypeBmp}) {
            // The type goes in and out through the same variable; a type that was given must come
            // back unchanged even when the read fails.
            int32_t in = type;
            ImageFrame* f = PicReadImageFile(path.c_str(), -1, nullptr, &in);
            EXPECT_EQ(f != nullptr,
                      (type == kPicTypeTiff && tif) || (type == kPicTypeBmp && !art && !tif));
            EXPECT_EQ(in, type);
            FrameFree(f);
        }
    }
    MsgEnableWarnings(1);
}

TEST_F(OpenSave, OpeningArtAndImageFiles) {
    // A sticker of value 40 with a mask of 120; both numbers are looked for again after the file
    // is read back.
    PictureObject* s = Sticker({2, 2, 5, 5}, 40, 1, 120);
    s->selected = 1;
    Current();
    ASSERT_EQ(PicSave(kPicTypeArt, kSaveRgb, Win("two.art").c_str()), 1);
    ASSERT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("flat.tif").c_str()), 1);
    // Current() had made the fixture's document the current one for saving. From here the opened
    // pictures must be current, or Opened() and PicOpen would speak of different documents.
    PicGetWindowCalls().currentDoc = FakeWindows::Current;

    // The paths are kept in named strings because the requests below are built from their c_str()
    // pointers, which have to stay valid until PicOpen has run.
    const std::string twoArt = Win("two.art"), twoUpper = Win("TWO.ART"), xyz = Win("flat.xyz"),
                      none = Win("none.art"), flat = Win("flat.tif");
    const PicOpenRequest art{0, twoArt.c_str(), 0};
    ASSERT_EQ(PicOpen(&art), 1);
    PictureDoc* d = Opened();
    EXPECT_EQ(d->fileType, kPicTypeArt);
    EXPECT_EQ(d->saveCode, kSaveRgb);
    EXPECT_STREQ(d->title, Win("two.art").c_str());
    ASSERT_EQ(DocCountObjects(d), 2);
    // The first object is the page, so the sticker is the one after it.
    PictureObject* sticker = DocFirstObject(d)->next;
    EXPECT_EQ(sticker->rect.left, 2);
    EXPECT_EQ(sticker->selected, 1);
    ASSERT_NE(sticker->mask, nullptr);
    EXPECT_EQ(*Pixel(sticker->mask->coverage.image, 1, 1), 120);
    EXPECT_EQ(*Pixel(ObjImage(sticker), 0, 0), 40);
    // The sticker's selected flag survives the file, yet the opened document has no selection
    // mask.
    EXPECT_EQ(DocSelectionMask(d), nullptr);

    // The same file again with the same-name check: the second picture is untitled.
    const PicOpenRequest again{0, twoUpper.c_str(), 1};
    ASSERT_EQ(PicOpen(&again), 1);
    EXPECT_EQ(Opened()->untitled, 1);
    // A TIFF opens as one image in its stored type; a name without type takes the hint.
    std::filesystem::copy_file(Host("flat.tif"), Host("flat.xyz"));
    // The extension xyz gives type 0, so the type in the request decides which reader is used.
    const PicOpenRequest hinted{kPicTypeTiff, xyz.c_str(), 1};
    ASSERT_EQ(PicOpen(&hinted), 1);
    EXPECT_EQ(Opened()->fileType, kPicTypeTiff);
    EXPECT_EQ(Opened()->untitled, 0);
    EXPECT_EQ(DocCountObjects(Opened()), 1);
    // The composited picture: the sticker laid through its mask of 120 over the page's 100.
    EXPECT_NEAR(*Pixel(DocPageImage(Opened()), 3, 3), 100 + (40 - 100) * 120 / 255.0, 1);
    // Failures: unknown type, missing file, a window that can't be opened (nothing leaks).
    const size_t open = FakeWindows::Get().docs.size();
    MsgEnableWarnings(0);
    // The same file that opened with a hint fails without one: its contents are not used to find
    // the type.
    const PicOpenRequest unknown{0, xyz.c_str(), 0};
    EXPECT_EQ(PicOpen(&unknown), 0);
    const PicOpenRequest missing{0, none.c_str(), 0};
    EXPECT_EQ(PicOpen(&missing), 0);
    FakeWindows::Get().refuse = 1;
    EXPECT_EQ(PicOpen(&art), 0);
    const PicOpenRequest tif{0, flat.c_str(), 0};
    EXPECT_EQ(PicOpen(&tif), 0);
    MsgEnableWarnings(1);
    EXPECT_EQ(FakeWindows::Get().docs.size(), open);
}

TEST_F(OpenSave, FittingToTheCanvas) {
    // The picture is scaled to the largest size that fits 480 x 360 and is then centred. 480 x 480
    // becomes 360 x 360 with (480 - 360) / 2 = 60 columns on each side. 960 x 100 becomes 480 x 50
    // and starts at row (360 - 50) / 2 = 155. 641 x 480 becomes 359 rows high, so only the last
    // row is white.
    struct Case {
        int32_t type, width, height;
        int32_t left, top, right, bottom; // where the picture lies on the canvas
    } cases[] = {
        {kPixRgb, 640, 480, 0, 0, 479, 359},    {kPixRgb, 480, 480, 60, 0, 419, 359},
        {kPixRgb, 240, 180, 0, 0, 479, 359},    {kPixGray, 480, 360, 0, 0, 479, 359},
        {kPixRgb, 641, 480, 0, 0, 479, 358},    {kPixRgb, 100, 400, 195, 0, 284, 359},
        {kPixGray, 960, 100, 0, 155, 479, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ImageFrame* f = FrameCreate(c.type, c.width, c.height, 75);
        for (int y = 0; y < c.height; ++y)
            std::memset(FrameGetPixelPtr(f, 0, y, 1), 10,
                        size_t(c.width) * (c.type == kPixRgb ? 3 : 1));
        PictureDoc d{};
        DocAddPageObject(&d, f, nullptr, nullptr);
        // PicFitToCanvas is called directly here, so the size and save code that opening would
        // fill in are set by hand.
        d.width = c.width, d.height = c.height;
        d.saveCode = c.type == kPixRgb ? kSaveRgb : kSaveGray;
        PicFitToCanvas(&d);
        ImageFrame* page = DocPageImage(&d);
        EXPECT_EQ(page->width, 480);
        EXPECT_EQ(page->height, 360);
        // Gray pictures become RGB too, even the 480 x 360 one that already has the right size.
        EXPECT_EQ(page->type, kPixRgb);
        EXPECT_EQ(d.saveCode, kSaveRgb);
        EXPECT_EQ(d.width, 480);
        EXPECT_EQ(d.height, 360);
        // The page object's rectangle has to follow the new frame; its edges are inclusive, hence
        // 479 and 359.
        EXPECT_EQ(DocFirstObject(&d)->rect.right, 479);
        EXPECT_EQ(DocFirstObject(&d)->rect.bottom, 359);
        // Inside the picture its pixels, around it white bands.
        for (int y : {0, 180, 359})
            for (int x : {0, 59, 60, 240, 419, 420, 479}) {
                // Columns 59, 60, 419 and 420 lie on either side of the edges of the 480 x 480
                // picture; the remaining points only tell the bands from the inside.
                const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ(*Pixel(page, x, y), in ? 10 : 255) << x << "," << y;
            }
        DocDeleteObjects(&d, nullptr, 0);
    }
}

TEST_F(OpenSave, PicturesOfSeveralObjectsAreNotFitted) {
    // The stickers keep their places over the page: neither the page nor they change.
    Sticker({2, 2, 5, 5}, 40);
    // With a second object present the call leaves the document as it was, since scaling the page
    // alone would shift it under the sticker.
    PicFitToCanvas(&doc);
    EXPECT_EQ(DocPageImage(&doc)->width, kPageWidth);
    EXPECT_EQ(DocPageImage(&doc)->height, kPageHeight);
    EXPECT_EQ(doc.width, kPageWidth);
    EXPECT_EQ(DocFirstObject(&doc)->next->rect.right, 5);
}

TEST_F(OpenSave, SavingByFormat) {
    Current();
    // Only the page: its image; with a sticker: the composited picture.
    ASSERT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("page.tif").c_str()), 1);
    // Added after page.tif is written, so that file holds the bare page and the two later ones the
    // composited picture.
    Sticker({2, 2, 5, 5}, 40);
    // Set by hand so that the successful save can be seen to clear it.
    doc.modified = 1;
    ASSERT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("both.tif").c_str()), 1);
    EXPECT_EQ(doc.modified, 0);
    ASSERT_EQ(PicSave(kPicTypeBmp, kSaveRgb, Win("both.bmp").c_str()), 1);
    for (const char* name : {"page.tif", "both.tif", "both.bmp"}) {
        // Type 0 leaves the choice of reader to the extension in the name.
        int32_t type = 0;
        ImageFrame* f = keep(PicReadImageFile(Win(name).c_str(), -1, nullptr, &type));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(*Pixel(f, 1, 1), 100) << name;
        // Pixel (3, 3) lies under the sticker and is 40 except in page.tif, while (1, 1) lies
        // outside it and is 100 in all three.
        EXPECT_EQ(*Pixel(f, 3, 3), std::strcmp(name, "page.tif") ? 40 : 100) << name;
    }
    // A gray page asked for in 256 colours is written gray; a palette page keeps its colours.
    ImageFrame* gray = make(kPixGray, 8, 8);
    for (int y = 0; y < 8; ++y) std::memset(FrameGetPixelPtr(gray, 0, y, 1), 77, 8);
    ASSERT_EQ(
        PicWriteImageFile(Win("gray.bmp").c_str(), gray, nullptr, kSavePalette256, kPicTypeBmp, 0),
        1);
    int32_t code = 0;
    ImageFrame* back = keep(BmpReadFile(Win("gray.bmp").c_str(), -1, &code));
    ASSERT_NE(back, nullptr);
    // The gray type wins over the 256-colour save code that was asked for.
    EXPECT_EQ(back->type, kPixGray);
    EXPECT_EQ(*Pixel(back, 4, 4), 77);
    // A rectangle is clamped to the frame.
    const InclusiveRect part{-5, -5, 3, 1};
    ASSERT_EQ(PicWriteImageFile(Win("part.tif").c_str(), gray, &part, kSaveGray, kPicTypeTiff, 0),
              1);
    back = keep(TiffReadFile(Win("part.tif").c_str(), -1, nullptr, 0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 2);
    // Nothing to write, or a type that is not TIFF or BMP.
    EXPECT_EQ(PicWriteImageFile(Win("x.tif").c_str(), nullptr, nullptr, kSaveRgb, kPicTypeTiff, 0),
              0);
    EXPECT_EQ(PicWriteImageFile(Win("x.art").c_str(), gray, nullptr, kSaveGray, kPicTypeArt, 0), 0);
    // The refusal comes without leaving an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(Host("x.art")));
    // With no way to ask for the current document there is nothing to save.
    PicGetWindowCalls().currentDoc = nullptr;
    EXPECT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("none.tif").c_str()), 0);
}

TEST_F(OpenSave, FailedSavesKeepTheEarlierFileAndTheModifiedFlag) {
    Current();
    for (int32_t type : {kPicTypeArt, kPicTypeTiff, kPicTypeBmp})
        ASSERT_EQ(PicSave(type, kSaveRgb,
                          Win(type == kPicTypeArt    ? "Old.ART"
                              : type == kPicTypeTiff ? "Old.TIF"
                                                     : "Old.BMP")
                              .c_str()),
                  1);
    // The bytes of the good saves, against which each failed save is compared.
    const Bytes art = Load("Old.ART"), tif = Load("Old.TIF"), bmp = Load("Old.BMP");
    // Changes the picture, so that a save which did reach an earlier file would alter its bytes.
    Sticker({0, 0, 19, 9}, 9, 1);
    struct Case {
        int32_t type;
        const char* name;
        const char* lower;
        // The bytes of free space the folder is given for the case. A warning of 0 means that some
        // box must appear but which one is left open; otherwise the text must hold the file name
        // in lower case.
        uint64_t free;
        UINT warning;
    } cases[] = {
        {kPicTypeArt, "Old.ART", "old.art", 10, IDS_NO_DISK_SPACE},
        {kPicTypeArt, "Old.ART", nullptr, 300, 0},
        {kPicTypeTiff, "Old.TIF", "old.tif", 1000, IDS_NO_DISK_SPACE_K},
        {kPicTypeBmp, "Old.BMP", "old.bmp", 4000, IDS_NO_DISK_SPACE_K},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.free);
        // Set again for each case, because the failed save has to leave it at 1.
        doc.modified = 1;
        winlayer::SetFolderFreeSpace(host, c.free);
        MsgClearShownBoxes();
        EXPECT_EQ(PicSave(c.type, kSaveRgb, Win(c.name).c_str()), 0);
        winlayer::ClearFolderFreeSpace();
        EXPECT_EQ(doc.modified, 1);
        EXPECT_NE(LastBox(), 0u);
        if (c.warning) {
            EXPECT_EQ(LastBox(), c.warning);
            EXPECT_NE(MsgShownBoxes().back().text.find(c.lower), std::string::npos);
        }
        EXPECT_EQ(Load("Old.ART"), art);
        EXPECT_EQ(Load("Old.TIF"), tif);
        EXPECT_EQ(Load("Old.BMP"), bmp);
        // Still just the three earlier files: a failed save leaves no partial or temporary file in
        // the folder.
        EXPECT_EQ(FilesInFolder(), 3u);
    }
    // A write-protected file is not touched.
    SetFileAttributes(Win("Old.TIF").c_str(), FILE_ATTRIBUTE_READONLY);
    MsgClearShownBoxes();
    EXPECT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("Old.TIF").c_str()), 0);
    EXPECT_EQ(LastBox(), UINT(IDS_WRITE_PROTECTED));
    EXPECT_EQ(Load("Old.TIF"), tif);
    SetFileAttributes(Win("Old.TIF").c_str(), FILE_ATTRIBUTE_NORMAL);
    // A save that fails under the document's own title, once its file is gone, makes it untitled.
    std::strcpy(doc.title, Win("gone.tif").c_str());
    winlayer::SetFolderFreeSpace(host, 10);
    EXPECT_EQ(PicSave(kPicTypeTiff, kSaveRgb, Win("other.tif").c_str()), 0);
    winlayer::ClearFolderFreeSpace();
    EXPECT_EQ(doc.untitled, 1);
}

namespace {
// The same services over the program's own picture windows.
struct OpenSaveInWindows : PictureWindowTest {
    std::string host, win;
    void SetUp() override {
        PictureWindowTest::SetUp();
        keepOpenPictures = true;
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("opensavewnd");
        win = winlayer::WinPathFromHost(host);
    }
    std::string Win(const std::string& name) const { return win + "\\" + name; }
};
} // namespace

TEST_F(OpenSaveInWindows, NewPictureSavedAndOpenedAgainWithItsObjects) {
    ASSERT_EQ(PicNew(480, 360, 50, kPixRgb), 1);
    // Lets the queued window messages run before the test looks at the current document; the same
    // is done after opening.
    winlayer::HeadlessDispatchAll();
    PictureDoc* made = PicWndCurrentDoc();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->saveCode, kSaveRgb);
    EXPECT_EQ(made->fileType, kPicTypeArt);
    ImageFrame* sticker = FrameCreate(kPixRgb, 30, 20, 50);
    // One row is 30 pixels of 3 bytes, hence 90.
    for (int y = 0; y < 20; ++y) std::memset(FrameGetPixelPtr(sticker, 0, y, 1), 9, 90);
    // Matches the 30 x 20 sticker, with its first 10 columns off the left edge of the page.
    const InclusiveRect where{-10, 100, 19, 119};
    ObjListAppend(&made->objects, ObjCreate(1, sticker, nullptr, &where, 0));
    // The sticker went straight into the object list, so the flag is set by hand for the save to
    // clear.
    made->modified = 1;
    const std::string path = Win("Two Objects.art");
    ASSERT_EQ(PicSave(kPicTypeArt, kSaveRgb, path.c_str()), 1);
    EXPECT_EQ(made->modified, 0);

    const PicOpenRequest request{0, path.c_str(), 1};
    ASSERT_EQ(PicOpen(&request), 1);
    winlayer::HeadlessDispatchAll();
    PictureDoc* opened = PicWndCurrentDoc();
    ASSERT_TRUE(opened);
    // Opening makes a second document; the saved one stays open, and its title sets off the
    // same-name check at the end.
    ASSERT_NE(opened, made);
    EXPECT_STREQ(opened->title, path.c_str());
    EXPECT_EQ(opened->fileType, kPicTypeArt);
    ASSERT_EQ(DocCountObjects(opened), 2);
    // The negative position must survive the file: objects are not cut or moved to fit the page.
    EXPECT_EQ(DocFirstObject(opened)->next->rect.left, -10);
    EXPECT_EQ(*FrameGetPixelPtr(ObjImage(DocFirstObject(opened)->next), 0, 0, 0), 9);
    // Shown: the sticker's visible part at the window's left edge, the white page beside it.
    EXPECT_EQ(At(5, 110), 0x090909u);
    EXPECT_EQ(At(25, 110), 0xFFFFFFu);
    // Opened again under the same name with the check: an "Untitled" picture.
    ASSERT_EQ(PicOpen(&request), 1);
    // rfind from position 0 tests only how the title begins, so anything may follow the word.
    EXPECT_EQ(std::string(PicWndCurrentDoc()->title).rfind("Untitled", 0), 0u);
}
