// Saving: save as by the chosen type, the save to the artist's gallery, and the closing of
// pictures that keeps the signed-in artist's unsaved work.
#include "shell/save_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

#include "document/doc_objects.h"
#include "document/open_save.h"
#include "picture_room_fixture.h"
#include "resources/resource.h"
#include "tools/picture_tool.h"

namespace {

struct Gallery {
    std::string folder;              // Windows path with its backslash
    std::vector<std::string> own;    // the artist's listed pictures
    std::vector<std::string> listed; // what was listed, with whether the file existed then
    int next = 1;
};

Gallery& TheGallery() {
    static Gallery g;
    return g;
}

bool ExistsWin(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Saving : PictureRoomTest {
    void SetUp() override {
        PictureRoomTest::SetUp();
        Gallery& g = TheGallery();
        g = Gallery{};
        g.folder = winlayer::WinPathFromHost(folder) + "\\";
        ShellServices& s = AppServices();
        s.artistHasPicture = [](const char* path) {
            for (const std::string& p : TheGallery().own)
                if (strcasecmp(p.c_str(), path) == 0) return 1;
            return 0;
        };
        s.artistNewPicturePath = [](char* path, int size) {
            std::string p =
                TheGallery().folder + "PIC" + std::to_string(TheGallery().next) + ".ART";
            lstrcpyn(path, p.c_str(), size);
            return 1;
        };
        s.artistAddPicture = [](const char* path, const char* title) {
            TheGallery().listed.push_back(std::string(path) + " " + title +
                                          (ExistsWin(path) ? " written" : " missing"));
            TheGallery().own.push_back(path);
            ++TheGallery().next;
            return 1;
        };
        lstrcpyn(App().artistName, "Ann", sizeof App().artistName);
    }
    PictureDoc* ChangedPicture() {
        PictureDoc* doc = NewPicture();
        if (doc) PaintPage(255, 0, 0);
        return doc;
    }
};

} // namespace

TEST_F(Saving, SaveAsArtOfTheSameSubtypeRenamesTiffKeepsNameAndFlag) {
    PictureDoc* doc = ChangedPicture();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(AppDocHasChanges(doc), 1);
    std::string title = doc->title;
    std::string tiff = PathOf("copy.tif");
    EXPECT_NE(AppSaveAsChosen(doc, MAKELONG(kPicTypeTiff, doc->saveCode), tiff.c_str(), 1), 0);
    EXPECT_TRUE(ExistsWin(tiff));
    EXPECT_EQ(doc->title, title);
    EXPECT_EQ(AppDocHasChanges(doc), 1) << "not saved as itself";
    EXPECT_EQ(doc->untitled, 1);

    std::string art = PathOf("mine.art");
    EXPECT_NE(AppSaveAsChosen(doc, MAKELONG(kPicTypeArt, doc->saveCode), art.c_str(), 1), 0);
    EXPECT_EQ(std::string(doc->title), art);
    EXPECT_EQ(AppDocHasChanges(doc), 0);
    EXPECT_EQ(doc->untitled, 0);

    // A write that fails keeps the path and the flags.
    DocSetModified(doc, 1);
    std::string nowhere = PathOf("no/such/folder/x.art");
    EXPECT_EQ(AppSaveAsChosen(doc, MAKELONG(kPicTypeArt, doc->saveCode), nowhere.c_str(), 1), 0);
    EXPECT_EQ(std::string(doc->title), art);
    EXPECT_EQ(AppDocHasChanges(doc), 1);
}

TEST_F(Saving, TheGalleryOverwritesTheArtistsOwnPictureAndListsANewOneOnlyOnceWritten) {
    PictureDoc* doc = ChangedPicture();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(AppSaveCommand(room.main(), IDM_SAVE_TO_GALLERY, 1), 0);
    std::string first = TheGallery().folder + "PIC1.ART";
    EXPECT_EQ(TheGallery().listed, std::vector<std::string>{first + " Untitled written"});
    EXPECT_EQ(std::string(doc->title), first);
    EXPECT_EQ(AppDocHasChanges(doc), 0);
    EXPECT_EQ(doc->untitled, 0);

    // Saved again after a change: the same file, no new entry.
    PaintPage(0, 255, 0);
    EXPECT_NE(AppSaveCommand(room.main(), IDM_SAVE_TO_GALLERY, 1), 0);
    EXPECT_EQ(TheGallery().listed.size(), 1u);
    EXPECT_FALSE(ExistsWin(TheGallery().folder + "PIC2.ART"));

    // A failed write lists nothing and keeps the document as it was.
    ASSERT_NE(NewPicture(), nullptr);
    PaintPage(0, 0, 255);
    PictureDoc* page = PicWndCurrentDoc();
    std::string title = page->title;
    TheGallery().folder = winlayer::WinPathFromHost(folder) + "\\gone\\";
    EXPECT_EQ(AppSaveCommand(room.main(), IDM_SAVE_TO_GALLERY, 1), 0);
    EXPECT_EQ(TheGallery().listed.size(), 1u);
    EXPECT_EQ(std::string(page->title), title);
    EXPECT_EQ(AppDocHasChanges(page), 1);
}

TEST_F(Saving, ClosingKeepsUnsavedWorkInTheGalleryAndAFailedSaveKeepsThePicture) {
    // An unchanged picture and a changed one: only the changed one is saved.
    ASSERT_NE(NewPicture(), nullptr);
    PictureDoc* changed = ChangedPicture();
    ASSERT_NE(changed, nullptr);
    ASSERT_EQ(AppImageWndCount(), 2);
    EXPECT_EQ(AppCloseKeepingWork(1, nullptr), 1);
    EXPECT_EQ(AppImageWndCount(), 0);
    EXPECT_EQ(TheGallery().listed,
              std::vector<std::string>{TheGallery().folder + "PIC1.ART Untitled written"});

    // The save fails: its warning shows and the picture stays open.
    ASSERT_NE(ChangedPicture(), nullptr);
    TheGallery().folder = winlayer::WinPathFromHost(folder) + "\\gone\\";
    winlayer::HeadlessClearRecords();
    EXPECT_EQ(AppCloseKeepingWork(0, nullptr), 0);
    EXPECT_EQ(AppImageWndCount(), 1);
    EXPECT_FALSE(winlayer::HeadlessMessageBoxes().empty()) << "the writer's own warning";

    // Nobody signed in: the picture goes without a save.
    App().artistName[0] = 0;
    EXPECT_EQ(AppCloseKeepingWork(0, nullptr), 1);
    EXPECT_EQ(AppImageWndCount(), 0);
    EXPECT_EQ(TheGallery().listed.size(), 1u);
}

TEST_F(Saving, AFloppySaveWritesTheFloppysFileListsNothingAndAFullDiskKeepsThePicture) {
    const std::string floppy = testsupport::MakeTempFolder("save_floppy");
    winlayer::SetRemovableDriveFolder('A', floppy);
    room.onCommand = [this](WPARAM command) {
        if (LOWORD(command) == IDM_SAVE_TO_GALLERY)
            AppSaveCommand(room.main(), IDM_SAVE_TO_GALLERY, 1);
    };
    PictureDoc* doc = ChangedPicture();
    ASSERT_NE(doc, nullptr);
    const std::string title = doc->title;
    // The child presses the first drive button of the dialog.
    auto pressDrive = [] {
        winlayer::HeadlessAt(GetTickCount() + 100, [] {
            HWND dialog = GetActiveWindow();
            if (GetDlgItem(dialog, IDC_FLOPPY_DRIVE_1))
                SendMessage(dialog, WM_COMMAND, IDC_FLOPPY_DRIVE_1, 0);
        });
    };
    pressDrive();
    ToolPictureSaveToFloppy(room.main());
    EXPECT_TRUE(std::filesystem::exists(floppy + "/PIC1.ART"));
    EXPECT_TRUE(TheGallery().listed.empty()) << "a floppy's picture is not the gallery's";
    EXPECT_EQ(std::string(doc->title), title);
    EXPECT_EQ(doc->untitled, 1);

    // No room on the disk: the writer warns, nothing is written, the picture keeps its changes.
    PaintPage(0, 0, 255);
    winlayer::SetFolderFreeSpace(floppy, 1000);
    winlayer::HeadlessClearRecords();
    pressDrive();
    ToolPictureSaveToFloppy(room.main());
    winlayer::ClearFolderFreeSpace();
    EXPECT_FALSE(std::filesystem::exists(floppy + "/PIC2.ART"));
    EXPECT_FALSE(winlayer::HeadlessMessageBoxes().empty());
    EXPECT_EQ(std::string(doc->title), title);
    EXPECT_EQ(doc->untitled, 1);
    EXPECT_EQ(AppDocHasChanges(doc), 1);
    winlayer::SetRemovableDriveFolder('A', "");
}
