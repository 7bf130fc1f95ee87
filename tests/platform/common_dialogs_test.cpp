// The common file dialogs: answered by the headless script, each flag for its own kind of
// dialog, the record given back and the errors.
#include "win/common_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "test_support.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/user.h"

using namespace winlayer;

namespace {

// Each test gets a new folder holding there.art, known by its host path and by its Windows path.
// The record points into the fixture's own path, title and folder, so those must stay in place
// while a dialog uses it. The scripted answers are shared state and are cleared on both sides of a
// test.
struct CommonDialogs : ::testing::Test {
    std::string host, folder;
    char path[MAX_PATH] = {};
    char title[MAX_PATH] = {};
    OPENFILENAME ofn{};
    void SetUp() override {
        HeadlessClearFileDialogs();
        HeadlessSetMessageBoxAnswers({});
        host = testsupport::MakeTempFolder("filedlg");
        folder = WinPathFromHost(host);
        std::ofstream(host + "/there.art") << "x";
        ofn.lStructSize = sizeof ofn;
        // The filter is a run of label and pattern pairs, each ended by a zero byte, and an empty
        // string ends the list. The literal's own terminator supplies that last zero. nFilterIndex
        // counts the pairs from 1.
        ofn.lpstrFilter = "Art (*.art)\0*.art\0Tiff (*.tif)\0*.tif\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = path;
        ofn.nMaxFile = sizeof path;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrInitialDir = folder.c_str();
    }
    void TearDown() override { HeadlessClearFileDialogs(); }
};

} // namespace

TEST_F(CommonDialogs, OpenTakesOnlyExistingFilesWithFileMustExist) {
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // The first answer is refused because the file is missing, and the same call goes on to the
    // second. The 2 beside there.art comes back as nFilterIndex.
    HeadlessSetFileDialogAnswers({{true, "missing.art", 0}, {true, "there.art", 2}});
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(path), folder + "\\there.art");
    EXPECT_STREQ(title, "there.art");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    // Both offsets index into the returned path: one to the name after the last backslash, the
    // other to the character after the dot.
    EXPECT_EQ(std::string(path + ofn.nFileOffset), "there.art");
    EXPECT_STREQ(path + ofn.nFileExtension, "art");
    ASSERT_EQ(HeadlessFileDialogs().size(), 1u);
    const FileDialogRecord& r = HeadlessFileDialogs()[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.initialDir, folder);
    EXPECT_EQ(r.filters,
              (std::vector<std::string>{"Art (*.art)", "*.art", "Tiff (*.tif)", "*.tif"}));
    EXPECT_EQ(r.refused, std::vector<std::string>{"missing.art"});
    // The overwrite prompt is no part of an open dialog: no box was asked.
    EXPECT_TRUE(HeadlessMessageBoxes().empty() ||
                HeadlessMessageBoxes().back().text.find("replace") == std::string::npos);
    // Without the flag a new name is taken; cancel and no answer give FALSE with no error.
    ofn.Flags = 0;
    HeadlessSetFileDialogAnswers({{true, "new.art", 0}});
    EXPECT_TRUE(GetOpenFileName(&ofn));
    HeadlessSetFileDialogAnswers({{false, "", 0}});
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // A zero error code is how a caller tells a cancelled dialog from a failed one, as both return
    // FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(CommonDialogs, SaveTakesNewNamesAndAsksBeforeReplacing) {
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // A new name is fine although FILEMUSTEXIST is set (it means nothing on save).
    HeadlessSetFileDialogAnswers({{true, "brand new", 0}});
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(std::string(path), folder + "\\brand new");
    // With no dot in the name, the extension offset points at the terminating zero.
    EXPECT_EQ(ofn.nFileExtension, std::strlen(path));
    // An existing name: the prompt answered No asks again, Yes takes it.
    HeadlessSetMessageBoxAnswers({IDNO, IDYES});
    // The bare name meets No and is refused; the full path to the same file then meets Yes. That
    // makes two boxes, counted from the size before the call, as the record may already hold
    // others.
    HeadlessSetFileDialogAnswers({{true, "there.art", 0}, {true, folder + "\\there.art", 0}});
    const size_t boxes = HeadlessMessageBoxes().size();
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(HeadlessMessageBoxes().size(), boxes + 2);
    EXPECT_NE(HeadlessMessageBoxes().back().text.find("there.art"), std::string::npos);
    EXPECT_EQ(HeadlessFileDialogs().back().refused, std::vector<std::string>{"there.art"});
    EXPECT_TRUE(HeadlessFileDialogs().back().save);
    // A name in a folder that does not exist is refused.
    HeadlessSetFileDialogAnswers({{true, "no\\such\\x.art", 0}});
    // The refused name was the only answer, so the script runs out and the call returns FALSE.
    EXPECT_FALSE(GetSaveFileName(&ofn));
}

TEST_F(CommonDialogs, Errors) {
    HeadlessSetFileDialogAnswers({{true, "there.art", 0}});
    char small[8];
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    // On a short buffer the needed size comes back in its first two bytes, low byte first. It is
    // the folder plus a backslash, the nine characters of there.art and the terminator: 1 + 9 + 1
    // = 11.
    EXPECT_EQ(uint8_t(small[0]) | uint8_t(small[1]) << 8, int(folder.size() + 11));
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    // The right size is put back so that the null file buffer is the only error left to report.
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));
}

namespace {
// What the scripted user does in the shown dialog, from a timer once it is up.
std::function<void(HWND)>& DialogAction() {
    static std::function<void(HWND)> action;
    return action;
}
// The timer keeps firing until the active window has control 1152, the one the tests type the file
// name into. It is killed before the action runs, so a message loop entered inside the action
// cannot start it a second time.
void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = GetActiveWindow();
    if (!dialog || !GetDlgItem(dialog, 1152)) return;
    KillTimer(nullptr, id);
    DialogAction()(dialog);
}
std::string ClassOf(HWND w) {
    char name[64] = {};
    GetClassName(w, name, sizeof name);
    return name;
}
// A missing control gives a count of 0 and LB_ERR is negative, so in both cases the loop does not
// run and the list is empty.
std::vector<std::string> ListItems(HWND dialog, int id) {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[MAX_PATH] = {};
        SendDlgItemMessage(dialog, id, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        out.emplace_back(text);
    }
    return out;
}
std::vector<std::string> ComboItems(HWND dialog, int id) {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[MAX_PATH] = {};
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        out.emplace_back(text);
    }
    return out;
}
} // namespace

TEST_F(CommonDialogs, ShownDialogListsTheFilterAndTakesTheTypedName) {
    std::ofstream(host + "/other.tif") << "x";
    HeadlessShowFileDialogs(true);
    ofn.Flags = OFN_FILEMUSTEXIST;
    std::vector<std::string> files, filters, tifFiles;
    std::string filterClass;
    LONG filesStyle = 0;
    // The dialog is gone once GetOpenFileName returns, so its contents are copied out here and
    // checked afterwards.
    DialogAction() = [&](HWND dialog) {
        files = ListItems(dialog, 1120);
        filters = ComboItems(dialog, 1136);
        filterClass = ClassOf(GetDlgItem(dialog, 1136));
        filesStyle = GetWindowLong(GetDlgItem(dialog, 1120), GWL_STYLE);
        // The second filter, picked with the down key, lists the TIFF files; a missing name is
        // refused with a box.
        SetFocus(GetDlgItem(dialog, 1136));
        // A key press makes the combo box notify its parent, as it would for a user. CB_SETCURSEL
        // would change the selection without a notification.
        SendDlgItemMessage(dialog, 1136, WM_KEYDOWN, VK_DOWN, 0);
        tifFiles = ListItems(dialog, 1120);
        SetDlgItemText(dialog, 1152, "missing.tif");
        // This OK leaves the dialog open, since missing.tif fails the must-exist flag; the next
        // one closes it with other.tif.
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        SetDlgItemText(dialog, 1152, "other.tif");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    };
    // The timer has to be set first, because the next call does not return until the dialog
    // closes.
    SetTimer(nullptr, 0, 1, ActOnDialog);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(files, std::vector<std::string>{"there.art"});
    EXPECT_EQ(filters, (std::vector<std::string>{"Art (*.art)", "Tiff (*.tif)"}));
    EXPECT_STRCASEEQ(filterClass.c_str(), "COMBOBOX");
    EXPECT_TRUE(filesStyle & WS_VSCROLL);
    EXPECT_EQ(tifFiles, std::vector<std::string>{"other.tif"});
    EXPECT_EQ(std::string(path), folder + "\\other.tif");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(HeadlessFileDialogs().back().refused, std::vector<std::string>{"missing.tif"});
    // Saving over a file listed: one question, answered Yes.
    ofn.Flags = OFN_OVERWRITEPROMPT;
    // The open call left the index at 2. With the first filter back, there.art is the entry at
    // position 0 that the action selects.
    ofn.nFilterIndex = 1;
    HeadlessSetMessageBoxAnswers({IDYES});
    const size_t boxes = HeadlessMessageBoxes().size();
    DialogAction() = [](HWND dialog) {
        // LB_SETCURSEL sends no notification, so the double click is reported by hand, with the
        // control's number in the low word and the code in the high word.
        SendDlgItemMessage(dialog, 1120, LB_SETCURSEL, 0, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1120, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1120)));
    };
    SetTimer(nullptr, 0, 1, ActOnDialog);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(std::string(path), folder + "\\there.art");
    EXPECT_EQ(HeadlessMessageBoxes().size(), boxes + 1);
    // Cancel.
    DialogAction() = [](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); };
    SetTimer(nullptr, 0, 1, ActOnDialog);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}
