/*
 * Presses the buttons of the picture panel and watches which commands reach the main window. A
 * hook on the room notes each command together with the document's path and flags at that moment,
 * because a floppy save changes them only while the command runs. Drive A is a temporary folder,
 * and the floppy dialog is answered by presses timed in advance. The tests then compare the
 * document with its earlier state, by path, flag and page pixels.
 */
#include "tools/picture_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/open_save.h"
#include "document/picture_window_fixture.h"
#include "resources/resource.h"
#include "test_support.h"
#include "tools/floppy_dialog.h"
#include "ui/control_classes.h"

namespace {

// What the main window saw of a command: its id, and for the gallery save what the document
// said at that moment.
struct SeenCommand {
    int id;
    int keepPath;
    // A copy of the text, since the document's own title is overwritten soon after.
    std::string title;
    // -1 means that no document was open when the command arrived.
    int32_t untitled;
    bool operator==(const SeenCommand&) const = default;
};

class PictureToolTest : public PictureWindowTest {
protected:
    PictureDoc* doc = nullptr;
    HWND panel = nullptr;
    std::vector<SeenCommand> seen;
    std::string floppy;

    void SetUp() override {
        PictureWindowTest::SetUp();
        App().instance = instance;
        CtlRegisterClasses(instance);
        Open(Gradient(), "C:\\ART\\MINE.ART");
        doc = PicWndCurrentDoc();
        ASSERT_NE(doc, nullptr);
        // Set to 1 so that a floppy save, which runs with 0, has something visible to give back.
        doc->untitled = 1;
        room.onCommand = [this](WPARAM command) {
            const int id = LOWORD(command);
            // This command closes the documents and is not recorded, so a load leaves nothing in
            // the list.
            if (id == 20007) {
                PicWndCloseDocuments(0, nullptr);
                return;
            }
            PictureDoc* current = PicWndCurrentDoc();
            seen.push_back({id, ToolPictureKeepsPath(), current ? current->title : "",
                            current ? current->untitled : -1});
            // The save names the document after the file it wrote, as the gallery save does.
            if (id == IDM_SAVE_TO_GALLERY && current) std::strcpy(current->title, "c:\\other");
        };
        // Empties the other drive letters, so that the dialog's first drive button can only mean
        // A, whatever drives the host has.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (letter != 'C') winlayer::SetRemovableDriveFolder(letter, "");
        floppy = testsupport::MakeTempFolder("picture_floppy");
        winlayer::SetRemovableDriveFolder('A', floppy);
        App().paintingMode = 1;
        panel = CreateDialogParam(instance, MAKEINTRESOURCE(IDD_PICTURE_PANEL_1), App().mainWindow,
                                  ToolPictureToolPanelProc, 0);
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        // The panel goes before the control classes, because Windows does not unregister a class
        // while one of its windows exists.
        DestroyWindow(panel);
        winlayer::SetRemovableDriveFolder('A', "");
        CtlUnregisterClasses(instance);
        App() = AppState{};
        PictureWindowTest::TearDown();
    }
    // Presses a panel button while the floppy dialog that follows gets the press of item at
    // 100 ms (or of Cancel when item is 0).
    void PressWithDialog(int button, int item) {
        // Both timers are set before the button is pressed, because the press does not return
        // until the dialog has closed.
        winlayer::HeadlessAt(GetTickCount() + 100, [item] {
            HWND dialog = GetActiveWindow();
            // If another window is active at that moment, the press is dropped rather than sent to
            // the wrong window.
            if (!GetDlgItem(dialog, IDC_FLOPPY_DRIVE_1)) return;
            SendMessage(dialog, WM_COMMAND, item ? item : IDCANCEL, 0);
        });
        // A way out: a dialog still open after five seconds is cancelled, so a failing test ends
        // instead of hanging.
        winlayer::HeadlessAt(GetTickCount() + 5000, [] {
            HWND dialog = GetActiveWindow();
            if (GetDlgItem(dialog, IDC_FLOPPY_DRIVE_1))
                SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessage(panel, WM_COMMAND, WPARAM(button), 0);
    }
    // Collects the pixels row by row at three bytes each, leaving out any padding between rows. A
    // missing page gives an empty list.
    static std::vector<uint8_t> PageBytes(PictureDoc* d) {
        ImageFrame* page = DocPageImage(d);
        std::vector<uint8_t> bytes;
        for (int y = 0; page && y < FrameGetHeight(page); ++y) {
            const uint8_t* row = FrameGetPixelPtr(page, 0, y, 0);
            bytes.insert(bytes.end(), row, row + FrameGetWidth(page) * 3);
        }
        return bytes;
    }
};

TEST_F(PictureToolTest, SaveAndPrintAreTheMainWindowsCommandsInEitherMode) {
    const struct {
        // Each mode has its own pair of button ids, and both pairs end in the same two commands.
        int mode, button, command;
    } cases[] = {{1, 18100, IDM_SAVE_TO_GALLERY},
                 {1, 18101, IDM_PRINT},
                 {2, 18104, IDM_SAVE_TO_GALLERY},
                 {2, 18105, IDM_PRINT}};
    for (const auto& c : cases) {
        App().paintingMode = c.mode;
        seen.clear();
        SendMessage(panel, WM_COMMAND, WPARAM(c.button), 0);
        ASSERT_EQ(seen.size(), 1u) << c.button;
        EXPECT_EQ(seen[0].id, c.command);
        EXPECT_EQ(seen[0].keepPath, 0) << "a plain save makes a gallery name";
        // The hook renamed the document during the save, so the path is put back for the next
        // case.
        std::strcpy(doc->title, "C:\\ART\\MINE.ART");
    }
}

TEST_F(PictureToolTest, AFloppySaveRunsUnderTheFloppyPathAndGivesThePathAndFlagBack) {
    PressWithDialog(18102, IDC_FLOPPY_DRIVE_1);
    // While the save runs, the document bears the floppy path, counts as titled, and the keep-path
    // flag is up.
    EXPECT_EQ(seen, (std::vector<SeenCommand>{{IDM_SAVE_TO_GALLERY, 1, "A:\\PIC1.ART", 0}}));
    // The hook set the title to another name during the save. Finding the old path here shows that
    // it was restored from a copy, not merely left alone.
    EXPECT_STREQ(doc->title, "C:\\ART\\MINE.ART");
    EXPECT_EQ(doc->untitled, 1);
    EXPECT_EQ(ToolPictureKeepsPath(), 0);
}

TEST_F(PictureToolTest, CancelLeavesThePathAndTheUntitledFlagAlone) {
    for (int button : {18102, 18103}) {
        PressWithDialog(button, 0);
        EXPECT_TRUE(seen.empty()) << button;
        EXPECT_EQ(PicWndCurrentDoc(), doc);
        EXPECT_STREQ(doc->title, "C:\\ART\\MINE.ART");
        EXPECT_EQ(doc->untitled, 1);
    }
}

TEST_F(PictureToolTest, ALoadOpensTheFloppysPictureAndADamagedOneKeepsTheCurrentPicture) {
    const std::vector<uint8_t> page = PageBytes(doc);
    // Puts the current picture on the floppy under the name that the first drive button loads.
    ASSERT_EQ(PicSave(kPicTypeArt, doc->saveCode, "A:\\PIC1.ART"), 1);
    PressWithDialog(18103, IDC_FLOPPY_DRIVE_1);
    PictureDoc* opened = PicWndCurrentDoc();
    ASSERT_NE(opened, nullptr);
    EXPECT_STRCASEEQ(opened->title, "A:\\PIC1.ART");
    // The loaded document is a new one, so its pixels are compared rather than its address.
    EXPECT_EQ(PageBytes(opened), page);

    // Overwrites the file with plain text, so the load finds it but cannot read it as a picture.
    std::ofstream(floppy + "/PIC1.ART", std::ios::trunc) << "not a picture at all";
    const std::vector<uint8_t> before = PageBytes(opened);
    PressWithDialog(18103, IDC_FLOPPY_DRIVE_1);
    // The current document has to stay open until the load has succeeded; closing it first would
    // lose the picture here.
    EXPECT_EQ(PicWndCurrentDoc(), opened);
    EXPECT_EQ(PageBytes(opened), before);
}

} // namespace
