/*
 * Plays the floppy dialog from start to end without a screen: removable drives are backed by
 * temporary folders, and clicks are scheduled on a manual clock. A test sets up the drives first,
 * then runs the dialog with its list of timed steps, and afterwards looks at the result, the
 * chosen path and the recorded message boxes. Steps have to be scheduled before the dialog opens,
 * because the call returns only when it closes. Drives, clock, records and current directory are
 * shared by the process, so the fixture puts them back after a test.
 */
#include "tools/floppy_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

using Step = std::pair<DWORD, std::function<void(HWND)>>;

// The open floppy dialog, or null.
HWND OpenDialog() {
    HWND active = GetActiveWindow();
    // The first drive button serves as the mark of the dialog. With another window active the
    // answer is null, and the scheduled steps then do nothing.
    return active && GetDlgItem(active, IDC_FLOPPY_DRIVE_1) ? active : nullptr;
}

void ClickItem(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // The click goes to a screen position, the middle of the item, so the item has to be visible
    // and enabled to react.
    winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::string ItemText(HWND dialog, int id) {
    // Starts out empty, so an item that does not exist reads as an empty text.
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// What the two drive buttons show at one moment. The comparison lets whole sequences be checked at
// once, and PrintTo makes a mismatch readable in the test output.
struct Shown {
    std::string first, second;
    bool secondVisible;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* out) {
        *out << "[" << s.first << "|" << s.second << (s.secondVisible ? "|shown]" : "|hidden]");
    }
};

Shown Buttons(HWND dialog) {
    return {ItemText(dialog, IDC_FLOPPY_DRIVE_1), ItemText(dialog, IDC_FLOPPY_DRIVE_2),
            IsWindowVisible(GetDlgItem(dialog, IDC_FLOPPY_DRIVE_2)) != 0};
}

class FloppyTest : public testing::Test {
protected:
    HWND owner = nullptr;
    char directory[MAX_PATH] = "";

    void SetUp() override {
        // The dialog's resources come from this module, so it has to be set before a test opens
        // the dialog.
        App().instance = UseProgramModule();
        // With a manual clock the steps and the dialog's own timer keep a fixed order, however
        // slow the machine is.
        winlayer::ClockUseManual(1000);
        NoDrives();
        owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        winlayer::HeadlessClearRecords();
        GetCurrentDirectory(sizeof directory, directory);
    }
    void TearDown() override {
        DestroyWindow(owner);
        NoDrives();
        winlayer::ClockUseReal();
        SetCurrentDirectory(directory);
        winlayer::HeadlessClearRecords();
        App() = AppState{};
    }
    static void NoDrives() {
        // An empty folder name takes the drive away, so a test starts with just the drives it adds
        // itself.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (letter != 'C') winlayer::SetRemovableDriveFolder(letter, "");
    }
    // A removable drive holding the named files (read-only where the name starts with '!').
    static std::string Drive(char letter, const std::vector<std::string>& files = {}) {
        // The tests call this repeatedly for the same letter and count on an empty folder: a
        // PIC3.ART left from an earlier case would spoil the next expected name.
        std::string folder = testsupport::MakeTempFolder((std::string("floppy_") + letter).c_str());
        winlayer::SetRemovableDriveFolder(letter, folder);
        for (std::string name : files) {
            const bool readOnly = name[0] == '!';
            if (readOnly) name.erase(0, 1);
            std::ofstream(folder + "/" + name) << "x";
            if (readOnly) {
                const std::string win = std::string(1, letter) + ":\\" + name;
                // The attribute is set through the drive letter, so the drive must already be in
                // place and the file written and closed by then.
                SetFileAttributes(win.c_str(), FILE_ATTRIBUTE_READONLY);
            }
        }
        return folder;
    }
    // Opens the dialog of mode and plays the steps at their ticks after the start; a Cancel ten
    // seconds on ends a dialog still open. The dialog's result; the current directory is back.
    int Run(int mode, std::vector<Step> steps) {
        const DWORD start = GetTickCount();
        for (Step& step : steps)
            winlayer::HeadlessAt(start + step.first, [run = std::move(step.second)] {
                // The dialog is looked up when the step is due, not when it is scheduled, as no
                // dialog exists yet at that point.
                if (HWND dialog = OpenDialog()) run(dialog);
            });
        // Without this a dialog that fails to close would keep the test waiting for ever. Once it
        // has closed, the lookup gives null and nothing is sent.
        winlayer::HeadlessAt(start + 10000, [] {
            if (HWND dialog = OpenDialog()) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        const int result = FloppyRun(owner, mode);
        // Compared after every run, whether it ended with a choice or a Cancel, since a directory
        // left on a floppy would affect later relative paths.
        char now[MAX_PATH] = "";
        GetCurrentDirectory(sizeof now, now);
        EXPECT_STREQ(now, directory) << "the current directory comes back";
        return result;
    }
    static std::string Path() { return FloppyGetState().path; }
};

TEST_F(FloppyTest, ASaveTakesTheFirstNameNeitherListedNorOnTheDisk) {
    // The lowest free number wins, so the gap at 2 is filled before 4. Case does not matter when
    // names are compared, and PIC3.TXT does not block PIC3.ART because the extension differs.
    const struct {
        std::vector<std::string> files;
        const char* path;
    } cases[] = {
        {{}, "A:\\PIC1.ART"},
        {{"PIC1.ART", "PIC3.ART"}, "A:\\PIC2.ART"},
        {{"pic1.art", "Pic2.Art", "PIC3.TXT"}, "A:\\PIC3.ART"},
        {{"!PIC1.ART"}, "A:\\PIC2.ART"}, // read-only: not listed, still taken
    };
    for (const auto& c : cases) {
        Drive('A', c.files);
        EXPECT_EQ(Run(kFloppySave, {{100, [](HWND d) { ClickItem(d, IDC_FLOPPY_DRIVE_1); }}}), 1);
        EXPECT_EQ(Path(), c.path);
    }
}

TEST_F(FloppyTest, AFullFloppyWarnsAndTheDialogStaysOpen) {
    std::vector<std::string> every;
    // With 1 to 9998 taken the dialog must give up, so 9998 is the highest number it offers.
    for (int n = 1; n <= 9998; ++n) every.push_back("PIC" + std::to_string(n) + ".ART");
    Drive('A', every);
    bool open = false;
    EXPECT_EQ(Run(kFloppySave, {{100, [](HWND d) { ClickItem(d, IDC_FLOPPY_DRIVE_1); }},
                                {300,
                                 [&open](HWND d) {
                                     // Set only if the dialog is still there 200 ticks after the
                                     // click, which shows that the warning did not close it.
                                     open = true;
                                     SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                                 }}}),
              0);
    EXPECT_TRUE(open);
    EXPECT_EQ(Path(), "");
    const auto& boxes = winlayer::HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Save To Floppy");
    EXPECT_EQ(boxes[0].text,
              "There is no room for another picture on this floppy. Try another floppy.");
}

TEST_F(FloppyTest, TheFirstTwoRemovableDrivesByLetterAreOffered) {
    const struct {
        std::vector<char> letters;
        Shown shown;
    } cases[] = {
        {{}, {"", "", false}},
        {{'B'}, {"B:", "", false}},
        {{'K', 'D', 'G'}, {"D:", "G:", true}},
    };
    for (const auto& c : cases) {
        NoDrives();
        // K is added before D and G but comes last by letter, so it is the one left out.
        for (char letter : c.letters) Drive(letter);
        // Room for kFloppyDriveMax names of kFloppyDriveBytes bytes. The count is checked here,
        // and the names are checked through the buttons below.
        char names[kFloppyDriveMax * kFloppyDriveBytes] = {};
        EXPECT_EQ(FloppyFindDrives(names), int(std::min<size_t>(c.letters.size(), 2)));
        Shown shown{};
        Run(kFloppyLoad, {{50, [&shown](HWND d) {
                               shown = Buttons(d);
                               SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                           }}});
        EXPECT_EQ(shown, c.shown) << c.letters.size() << " drives";
    }
}

TEST_F(FloppyTest, ADriveAddedOrRemovedShowsAfterTheNextTick) {
    Drive('A');
    std::vector<Shown> seen;
    // The looks at 900 and 1100 lie on either side of the first refresh: B, added at 200, is
    // missing in the one and present in the other. A goes at 1200, and by 2100 B has moved up to
    // the first button.
    auto look = [&seen](HWND d) { seen.push_back(Buttons(d)); };
    Run(kFloppySave, {{100, look},
                      {200, [](HWND) { Drive('B'); }},
                      {900, look},
                      {1100, look},
                      {1200, [](HWND) { winlayer::SetRemovableDriveFolder('A', ""); }},
                      {2100, look},
                      {2200, [](HWND d) { SendMessage(d, WM_COMMAND, IDCANCEL, 0); }}});
    EXPECT_EQ(seen,
              (std::vector<Shown>{
                  {"A:", "", false}, {"A:", "", false}, {"A:", "B:", true}, {"B:", "", false}}));
}

TEST_F(FloppyTest, ALoadWithOnePictureOpensItWithoutOk) {
    // The text file must not count as a picture, or there would be two entries and the dialog
    // would wait for a choice.
    Drive('A', {"PIC4.ART", "notes.txt"});
    EXPECT_EQ(Run(kFloppyLoad, {{100, [](HWND d) { ClickItem(d, IDC_FLOPPY_DRIVE_1); }}}), 1);
    EXPECT_EQ(Path(), "A:\\PIC4.ART");
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
}

TEST_F(FloppyTest, NoPictureOnTheFloppyIsToldAndCancelChoosesNothing) {
    // A floppy of other files only, and a drive without its disk.
    const std::vector<std::function<void()>> floppies = {
        [] {
            // A read-only picture is not listed, so this floppy counts as having none.
            Drive('A', {"notes.txt", "!LOCKED.ART"});
        },
        [] { winlayer::SetRemovableDriveFolder('A', "/nonexistent/daubel-floppy"); },
    };
    for (const auto& insert : floppies) {
        NoDrives();
        insert();
        // Removes the message box of the previous round, so that exactly one is expected in each.
        winlayer::HeadlessClearRecords();
        bool open = false;
        EXPECT_EQ(Run(kFloppyLoad, {{100, [](HWND d) { ClickItem(d, IDC_FLOPPY_DRIVE_1); }},
                                    {300,
                                     [&open](HWND d) {
                                         open = true;
                                         ClickItem(d, IDCANCEL);
                                     }}}),
                  0);
        EXPECT_TRUE(open);
        EXPECT_EQ(Path(), "");
        const auto& boxes = winlayer::HeadlessMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Load From Floppy");
        EXPECT_EQ(boxes[0].text, "No pictures found on this floppy.");
        // The type also carries the button bits, so the mask leaves just the icon for the
        // comparison.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    }
}

TEST_F(FloppyTest, SeveralPicturesWaitForTheChoiceOnTheDriveChosenEvenWhenTheButtonsMove) {
    // A holds a single picture, so a click that reached A by mistake would open PIC1.ART at once
    // and end the dialog early.
    Drive('A', {"PIC1.ART"});
    Drive('B', {"PIC8.ART", "PIC7.ART"});
    int count = 0;
    bool okBefore = true, okAfter = false;
    Shown moved{};
    EXPECT_EQ(Run(kFloppyLoad,
                  {{100, [](HWND d) { ClickItem(d, IDC_FLOPPY_DRIVE_2); }},
                   {200,
                    [&](HWND d) {
                        count = int(SendDlgItemMessage(d, IDC_FLOPPY_LIST, LB_GETCOUNT, 0, 0));
                        okBefore = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
                        // Sent straight to the dialog, because a click would not get through the
                        // disabled button. The handler itself has to ignore an OK without a
                        // choice.
                        SendMessage(d, WM_COMMAND, IDOK, 0); // nothing picked: nothing happens
                        // The next refresh moves B from the second button to the first while its
                        // list is open. A choice remembered by button position would then point to
                        // the wrong place.
                        winlayer::SetRemovableDriveFolder('A', "");
                    }},
                   {1100, [&moved](HWND d) { moved = Buttons(d); }},
                   {1200,
                    [](HWND d) {
                        // The first line of the list.
                        HWND list = GetDlgItem(d, IDC_FLOPPY_LIST);
                        const auto height = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
                        POINT p{10, int(height / 2)};
                        // The point lies half a line below the list's top edge, in client
                        // coordinates, while the click needs screen coordinates.
                        ClientToScreen(list, &p);
                        winlayer::HeadlessClick(p.x, p.y);
                    }},
                   {1300,
                    [&okAfter](HWND d) {
                        okAfter = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
                        ClickItem(d, IDOK);
                    }}}),
              1);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(okBefore);
    EXPECT_EQ(moved, (Shown{"B:", "", false}));
    EXPECT_TRUE(okAfter);
    // PIC8.ART was written first, yet the first line of the list is PIC7.ART.
    EXPECT_EQ(Path(), "B:\\PIC7.ART") << "the drive chosen, by its letter";
}

} // namespace
