/*
 * Drives the preferences dialog procedure through a real modal dialog on the headless window layer
 * and checks what it leaves behind. Run queues a test's steps by clock time and then opens the
 * dialog, whose own message loop carries them out. A test judges the outcome by the dialog's
 * result (1 for OK, 2 for Cancel), the settings read back with CfgGetInt, and g_idle, which the
 * replaced screen saver hook writes. SetUp puts options, hook value and recorded warnings back to
 * a known start, because all of them are shared by the whole program.
 */
#include "rooms/preferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/app_hooks.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "program_module.h"
#include "resources/resource.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// 0xFFFFFFFF means the hook was not called; the largest accepted entry gives 999 * 60000 =
// 59,940,000, so no real result looks like it.
DWORD g_idle = 0xFFFFFFFFu;

struct Prefs : ::testing::Test {
    HINSTANCE program = nullptr;
    HWND owner = nullptr;
    void SetUp() override {
        program = UseProgramModule();
        owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        AppGetHooks().saverSetIdleTime = [](DWORD ms) { g_idle = ms; };
        g_idle = 0xFFFFFFFFu;
        // The order is no-undo, no-theme, brush, minutes, hints. Saving matters as well as
        // assigning: CfgGetInt reads the saved values, which is how the tests tell an unsaved
        // change from a stored one.
        CfgOptions() = UserOptions{0, 0, 1, 5, 1};
        CfgSaveOptions();
        MsgClearShownBoxes();
    }
    void TearDown() override {
        AppGetHooks().saverSetIdleTime = nullptr;
        DestroyWindow(owner);
    }
    // Runs the dialog; each step acts on the open dialog, one after another, 20 ms apart.
    INT_PTR Run(std::vector<std::function<void(HWND)>> steps) {
        DWORD at = winlayer::ClockPeek();
        // Queued before the dialog opens because DialogBoxParam returns only once it has ended.
        // Four steps fall due 20, 40, 60 and 80 ms after the start. Each finds the dialog as the
        // active window, so the step that closes it has to come last.
        for (auto& step : steps)
            winlayer::HeadlessAt(at += 20, [step] { step(GetActiveWindow()); });
        return DialogBoxParam(program, MAKEINTRESOURCE(IDD_PREFERENCES), owner, PrefsDlgProc, 0);
    }
    // Sets the text directly, which an edit control's length limit does not restrict; that is how
    // the four characters of "1000" reach the range check.
    static std::function<void(HWND)> Type(const char* minutes) {
        return [minutes](HWND d) { SetDlgItemText(d, IDC_PREF_SAVER_MINUTES, minutes); };
    }
    static std::function<void(HWND)> Press(UINT key) {
        return [key](HWND) { winlayer::HeadlessKeyPress(key); };
    }
    static std::vector<UINT> Warnings() {
        std::vector<UINT> ids;
        for (const MsgRecord& r : MsgShownBoxes()) ids.push_back(r.id);
        return ids;
    }
};

TEST_F(Prefs, MinutesOutsideTheRangeOrNotANumberAreRefusedAndTheDialogStays) {
    // One below the range, one above it, an empty field, plain letters, and "4x", which a parser
    // that stops at the first bad character would accept as 4.
    for (const char* typed : {"-5", "1000", "", "abc", "4x"}) {
        MsgClearShownBoxes();
        // Filled between Return and Escape, while the dialog is still open. The step may hold a
        // reference to this local because Run does not return before the dialog is gone.
        int focusAfterWarning = 0;
        INT_PTR result =
            Run({Type(typed), Press(VK_RETURN),
                 [&focusAfterWarning](HWND) { focusAfterWarning = GetDlgCtrlID(GetFocus()); },
                 Press(VK_ESCAPE)});
        EXPECT_EQ(result, 2) << typed << ": the dialog stayed until Cancel";
        EXPECT_EQ(Warnings(), std::vector<UINT>{IDS_SAVER_TIME_RANGE}) << typed;
        EXPECT_EQ(focusAfterWarning, IDC_PREF_SAVER_MINUTES) << typed;
        EXPECT_EQ(g_idle, 0xFFFFFFFFu) << typed;
        EXPECT_EQ(CfgGetInt("iScrnSaverTime", -1), 5) << typed;
    }
}

TEST_F(Prefs, OkWritesEveryOptionAndSetsTheIdleTime) {
    // 0 and 999 are the two ends of the accepted range; 12 must arrive as 12 * 60000 = 720,000 ms.
    const struct {
        const char* typed;
        int minutes;
    } cases[] = {{"0", 0}, {"999", 999}, {"12", 12}};
    for (const auto& c : cases) {
        INT_PTR result =
            Run({Type(c.typed),
                 [](HWND d) { SendMessage(GetDlgItem(d, IDC_PREF_NO_THEME), BM_CLICK, 0, 0); },
                 [](HWND d) { SendMessage(GetDlgItem(d, IDC_PREF_BRUSH_LARGE), BM_CLICK, 0, 0); },
                 Press(VK_RETURN)});
        EXPECT_EQ(result, 1) << c.typed;
        EXPECT_EQ(g_idle, static_cast<DWORD>(c.minutes) * 60000u) << c.typed;
        EXPECT_EQ(CfgGetInt("iScrnSaverTime", -1), c.minutes) << c.typed;
        EXPECT_EQ(CfgGetInt("bNoTheme", -1), 1) << c.typed;
        EXPECT_EQ(CfgGetInt("iJaunteBrush", -1), 2) << c.typed;
        EXPECT_EQ(CfgGetInt("NoUndo", -1), 0) << c.typed;
        EXPECT_EQ(CfgGetInt("Hints", -1), 1) << c.typed;
        // The click on the theme box toggles it, so a pass that started from the previous pass's 1
        // would end at 0.
        CfgOptions() = UserOptions{0, 0, 1, 5, 1};
        CfgSaveOptions();
    }
}

TEST_F(Prefs, TheDialogStartsFromTheOptionsWithStoredValuesClamped) {
    // Brush 3 is brought down to the large one and -1 up to the small one; 1000 minutes show as
    // 999 and -4 as 0.
    const struct {
        int brush, minutes;
        int checked;
        const char* shown;
    } cases[] = {{1, 5, IDC_PREF_BRUSH_MEDIUM, "5"},
                 {3, 1000, IDC_PREF_BRUSH_LARGE, "999"},
                 {-1, -4, IDC_PREF_BRUSH_SMALL, "0"}};
    for (const auto& c : cases) {
        CfgOptions() = UserOptions{1, 0, c.brush, c.minutes, 1};
        std::vector<int> checked;
        std::string shown;
        bool undoChecked = false;
        INT_PTR result =
            Run({[&](HWND d) {
                     // The id range also takes in the minutes field and the undo box, which are
                     // left out here. A list holding just the expected brush therefore proves too
                     // that the theme box is unchecked.
                     for (int id = IDC_PREF_BRUSH_SMALL; id <= IDC_PREF_NO_THEME; ++id)
                         if (id != IDC_PREF_SAVER_MINUTES &&
                             IsDlgButtonChecked(d, id) == BST_CHECKED && id != IDC_PREF_NO_UNDO)
                             checked.push_back(id);
                     undoChecked = IsDlgButtonChecked(d, IDC_PREF_NO_UNDO) == BST_CHECKED;
                     char text[8];
                     GetDlgItemText(d, IDC_PREF_SAVER_MINUTES, text, sizeof text);
                     shown = text;
                 },
                 Press(VK_ESCAPE)});
        EXPECT_EQ(result, 2);
        EXPECT_EQ(checked, std::vector<int>{c.checked}) << c.brush;
        EXPECT_TRUE(undoChecked);
        EXPECT_EQ(shown, c.shown) << c.minutes;
    }
    EXPECT_EQ(g_idle, 0xFFFFFFFFu) << "Cancel changes nothing";
    // The options in memory say 1 here, but they were not saved, and Cancel must not save them
    // either.
    EXPECT_EQ(CfgGetInt("NoUndo", -1), 0);
}

TEST_F(Prefs, TheMinutesFieldTakesThreeCharacters) {
    std::string shown;
    Run({[](HWND d) { SetFocus(GetDlgItem(d, IDC_PREF_SAVER_MINUTES)); },
         [](HWND d) { SendDlgItemMessage(d, IDC_PREF_SAVER_MINUTES, EM_SETSEL, 0, -1); },
         [](HWND) { winlayer::HeadlessTypeText("12345"); },
         [&shown](HWND d) {
             char text[8];
             GetDlgItemText(d, IDC_PREF_SAVER_MINUTES, text, sizeof text);
             shown = text;
         },
         Press(VK_ESCAPE)});
    EXPECT_EQ(shown, "123");
}

} // namespace
