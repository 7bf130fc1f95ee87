// Preferences, the screen saver and the About box on the built data set: an artist signs in,
// sets the saver's minutes and the introduction in Preferences (a wrong value warns first), the
// saver starts after the idle minute and moves to the next module after 30 seconds until the
// mouse moves, and the About box comes over the dimmed screen, changes its picture through a
// transition and closes on Escape in the middle of the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings.h"
#include "core/warnings.h"
#include "harness.h"
#include "media/sound.h"
#include "media/transition.h"
#include "resources/resource.h"
#include "shell/saver.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

constexpr int kSignIn = 16001, kMainRoom = 16033;

void AltKey(UINT key) {
    winlayer::HeadlessKeyDown(VK_MENU);
    winlayer::HeadlessKeyPress('A');
    winlayer::HeadlessKeyUp(VK_MENU);
    winlayer::HeadlessAt(winlayer::ClockPeek() + 50, [key] { winlayer::HeadlessKeyPress(key); });
}

// The open modal dialog that holds the control, or null.
HWND DialogWith(int control) {
    HWND active = GetActiveWindow();
    return active && GetDlgItem(active, control) ? active : nullptr;
}

bool Requested(int number) {
    for (const SndRequest& r : SndRequests())
        if (r.number == number) return true;
    return false;
}

struct SaverPrefsAbout : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 0);
        e2e::PresetOption("Hints", 0);
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

} // namespace

TEST_F(SaverPrefsAbout, PreferencesSetTheSaverWhichRunsUntilTheMouseMovesThenTheAboutBox) {
    int roomAfterOpening = 0, roomAfterSignIn = 0;
    bool prefsOpen = false, prefsStayed = false, prefsClosed = false;
    std::vector<UINT> warnings;
    int storedMinutes = -1, storedNoTheme = -1;
    bool saverBefore = true, saverStarted = false, saverClip = false, saverAfterMove = true;
    int counterAtStart = 0, counterAfterSwitch = 0;
    bool aboutOpen = false, aboutSound = false, outsideDimmed = false, transitionSeen = false;
    bool aboutClosed = false;
    std::string title;

    // The opening room, then the sign-in room at the press of Enter.
    winlayer::HeadlessAt(1500, [] { winlayer::HeadlessKeyPress(VK_RETURN); });
    winlayer::HeadlessAt(2500, [&] {
        roomAfterOpening = App().currentRoom;
        winlayer::HeadlessTypeText("ann");
        winlayer::HeadlessKeyPress(VK_RETURN);
    });
    winlayer::HeadlessAt(4000, [&] {
        roomAfterSignIn = App().currentRoom;
        AltKey('R');
    });
    winlayer::HeadlessAt(4500, [&] {
        HWND prefs = DialogWith(IDC_PREF_SAVER_MINUTES);
        prefsOpen = prefs != nullptr;
        MsgClearShownBoxes();
        if (prefs) SetDlgItemText(prefs, IDC_PREF_SAVER_MINUTES, "-5");
        winlayer::HeadlessKeyPress(VK_RETURN);
    });
    winlayer::HeadlessAt(4700, [&] {
        for (const MsgRecord& r : MsgShownBoxes()) warnings.push_back(r.id);
        HWND prefs = DialogWith(IDC_PREF_SAVER_MINUTES);
        prefsStayed = prefs != nullptr;
        if (!prefs) return;
        SetDlgItemText(prefs, IDC_PREF_SAVER_MINUTES, "1");
        SendMessage(GetDlgItem(prefs, IDC_PREF_NO_THEME), BM_CLICK, 0, 0);
        winlayer::HeadlessKeyPress(VK_RETURN);
    });
    // A minute without input from here.
    winlayer::HeadlessAt(5000, [&] {
        prefsClosed = DialogWith(IDC_PREF_SAVER_MINUTES) == nullptr;
        storedMinutes = CfgGetInt("iScrnSaverTime", -1);
        storedNoTheme = CfgGetInt("bNoTheme", -1);
    });
    winlayer::HeadlessAt(5000 + 59000, [&] { saverBefore = SaverGetState().stage != nullptr; });
    winlayer::HeadlessAt(5000 + 61000, [&] {
        saverStarted = SaverGetState().stage != nullptr;
        saverClip = SaverGetState().clip != nullptr;
        counterAtStart = SaverGetState().moduleCounter;
    });
    winlayer::HeadlessAt(5000 + 61000 + 31000, [&] {
        counterAfterSwitch = SaverGetState().moduleCounter;
        winlayer::HeadlessMouseMove(320, 300);
    });
    const DWORD about = 5000 + 61000 + 32000;
    winlayer::HeadlessAt(about, [&] {
        saverAfterMove = SaverGetState().stage != nullptr;
        SndClearRequests();
        AltKey('A');
    });
    winlayer::HeadlessAt(about + 500, [&] {
        HWND box = DialogWith(IDC_ABOUT_TITLE);
        aboutOpen = box != nullptr;
        aboutSound = Requested(IDM_ABOUT);
        if (!box) return;
        char text[100] = {};
        GetDlgItemText(box, IDC_ABOUT_TITLE, text, sizeof text);
        title = text;
        // Right of the box, away from where the menu was, the dimmed screen is black at every
        // other pixel.
        RECT r;
        GetWindowRect(box, &r);
        const int y = r.bottom - 2;
        outsideDimmed = (e2e::Pixel(r.right + 1, y) == 0) != (e2e::Pixel(r.right + 2, y) == 0);
    });
    // The first change comes at five seconds; Escape goes in during the second.
    for (DWORD t = about + 5000; t < about + 12000; t += 10)
        winlayer::HeadlessAt(t, [&, t] {
            if (!TransIsBusy()) return;
            if (t < about + 9000) {
                transitionSeen = true;
                return;
            }
            static bool pressed = false;
            if (!pressed) winlayer::HeadlessKeyPress(VK_ESCAPE);
            pressed = true;
        });
    winlayer::HeadlessAt(about + 14000, [&] {
        aboutClosed = DialogWith(IDC_ABOUT_TITLE) == nullptr;
        AltKey('X');
    });
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_EQ(roomAfterOpening, kSignIn);
    EXPECT_EQ(roomAfterSignIn, kMainRoom);
    EXPECT_TRUE(prefsOpen);
    EXPECT_EQ(warnings, std::vector<UINT>{IDS_SAVER_TIME_RANGE});
    EXPECT_TRUE(prefsStayed);
    EXPECT_TRUE(prefsClosed);
    EXPECT_EQ(storedMinutes, 1);
    EXPECT_EQ(storedNoTheme, 1);
    EXPECT_FALSE(saverBefore);
    EXPECT_TRUE(saverStarted);
    EXPECT_TRUE(saverClip) << "tbweed01.toy plays";
    EXPECT_EQ(counterAtStart, 2);
    EXPECT_EQ(counterAfterSwitch, 3) << "tbweed02.toy took over";
    EXPECT_FALSE(saverAfterMove);
    EXPECT_TRUE(aboutOpen);
    EXPECT_TRUE(aboutSound);
    EXPECT_EQ(title, "Art Daubel, version 2.00");
    EXPECT_TRUE(outsideDimmed);
    EXPECT_TRUE(transitionSeen);
    EXPECT_TRUE(aboutClosed);

    // A second start goes straight to the sign-in room.
    int firstRoom = 0;
    winlayer::HeadlessAt(1300, [&] { firstRoom = App().currentRoom; });
    e2e::CloseAt(1400);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    EXPECT_EQ(firstRoom, kSignIn);
}

#endif
