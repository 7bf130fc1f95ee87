// The sign-in room on the built data set: a first artist typed in, stored with its folder and
// confirmed by the blinking name before the main room; returning artists scrolled and clicked;
// the same on Win32s with the profile file; and the name field's filter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/files.h"
#include "core/settings.h"
#include "harness.h"
#include "media/sound.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// Drives the sign-in room through a scripted run and checks what it showed and stored. Each test
// queues callbacks with HeadlessAt before it calls RunProgram; the callbacks send input and copy
// what they see into locals, and the expectations read those locals once the run has ended.
// SignInBob is the script shared by the two tests that register a first artist, and
// ExpectBobSignedIn checks its result. Blink turns screen samples of a name label into a pattern
// that can be compared.
constexpr int kSignIn = 16001, kMainRoom = 16033, kField = 5209, kGo = 5200, kDown = 5203,
              kLabel = 5204;

// Looks the room up again on each call, so no window handle is kept from one run to the next.
HWND Item(int id) {
    return GetDlgItem(DlgFind(kSignIn), id);
}

// A control that does not exist counts as not visible.
bool Visible(int id) {
    HWND item = Item(id);
    return item && IsWindowVisible(item);
}

std::string Text(int id) {
    char text[128] = {};
    GetWindowText(Item(id), text, sizeof text);
    return text;
}

RECT ScreenRect(int id) {
    RECT r{};
    GetWindowRect(Item(id), &r);
    return r;
}

// Counts only pure white; the mask drops the top byte, which is not part of the colour.
int WhitePixels(const RECT& r) {
    int n = 0;
    for (uint32_t p : winlayer::HeadlessReadScreen(r)) n += (p & 0xFFFFFF) == 0xFFFFFF;
    return n;
}

bool Spoken(int number) {
    for (const SndRequest& r : SndRequests())
        if (r.number == number) return true;
    return false;
}

bool Heard(const char* name) {
    for (const SndRequest& r : SndRequests())
        if (std::string(r.name) == name) return true;
    return false;
}

// Samples a label every 5 ms for 400 ms from start and gives the runs of its text colour: 'b'
// for black and 'w' for white, with the length of each run in milliseconds.
struct Blink {
    // The two lists grow together, one entry for each sample.
    std::vector<int> white;
    std::vector<DWORD> ticks;
    // Queues 80 samples that hold this object's address, so the Blink has to outlive the run. Call
    // it before the input that starts the blinking, so that the first samples catch the label in
    // its resting state.
    void Watch(DWORD start, const RECT& label) {
        for (DWORD t = start + 5; t <= start + 400; t += 5)
            winlayer::HeadlessAt(t, [this, label, t] {
                white.push_back(WhitePixels(label));
                ticks.push_back(t);
            });
    }
    // Collapses equal neighbours, so only the order of the states remains. The lowest count serves
    // as the black state, and a sample is white when it exceeds that by more than 20, so white
    // pixels that are always in the rectangle do not matter. Counts of 3, 3, 90, 90, 3 give "bwb".
    std::string Runs() const {
        if (white.empty()) return "";
        int low = *std::min_element(white.begin(), white.end());
        std::string runs;
        for (int w : white) {
            char c = w > low + 20 ? 'w' : 'b';
            if (runs.empty() || runs.back() != c) runs += c;
        }
        return runs;
    }
    // The lengths of the white runs, in milliseconds.
    std::vector<int> WhiteRuns() const {
        std::vector<int> runs;
        int low = white.empty() ? 0 : *std::min_element(white.begin(), white.end());
        for (size_t i = 0; i < white.size(); ++i)
            if (white[i] > low + 20) {
                // A run opens at the first white sample or after a black one, so there is always
                // an entry for the next line to add to. Ten white samples in a row make 50.
                if (i == 0 || white[i - 1] <= low + 20) runs.push_back(0);
                runs.back() += 5;
            }
        return runs;
    }
};

struct SignInScenario : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
        e2e::PresetOption("Hints", 0);
    }
    // Both switches outlast a test in this process, so they are put back for the next one.
    void TearDown() override {
        unsetenv("DAUBEL_PLATFORM");
        CfgUseProfileFile(0);
    }
    // Types a first artist's name and signs in: what the room showed on the way.
    struct FirstRun {
        // The defaults are values the checks reject, so a callback that never ran shows up as a
        // failure.
        bool fieldShown = false, fieldFocused = false, goHidden = false, welcome = false;
        bool goShownAfterTyping = false;
        std::string typed;
        Blink blink;
        int roomAfter = 0;
        std::string artist, folder, labelText;
    };
    // The callbacks refer to the local result, which is safe to return only because RunProgram has
    // finished by then.
    FirstRun SignInBob() {
        FirstRun run;
        winlayer::HeadlessAt(1300, [&] {
            run.fieldShown = Visible(kField);
            run.fieldFocused = GetFocus() == Item(kField);
            run.goHidden = !Visible(kGo);
            run.welcome = Spoken(110);
            winlayer::HeadlessTypeText("bob");
        });
        winlayer::HeadlessAt(1400, [&] {
            run.goShownAfterTyping = Visible(kGo);
            run.typed = Text(kField);
            // Sampling is queued ahead of Enter and ends at 1800, before the room is read at 2000.
            run.blink.Watch(1400, ScreenRect(kLabel));
            winlayer::HeadlessKeyPress(VK_RETURN);
        });
        // Read just after Enter, while the sign-in room and its label are still there.
        winlayer::HeadlessAt(1402, [&] { run.labelText = Text(kLabel); });
        winlayer::HeadlessAt(2000, [&] {
            run.roomAfter = App().currentRoom;
            run.artist = App().artistName;
            run.folder = App().artistFolder;
        });
        e2e::CloseAt(2100);
        EXPECT_EQ(e2e::RunProgram(1000), 0);
        return run;
    }
    // Also reads the settings as they are now, so the store that the run wrote to must still be
    // selected. The name is expected capitalised, the folder as it was typed.
    static void ExpectBobSignedIn(const FirstRun& run) {
        EXPECT_TRUE(run.fieldShown);
        EXPECT_TRUE(run.fieldFocused);
        EXPECT_TRUE(run.goHidden);
        EXPECT_TRUE(run.welcome);
        EXPECT_TRUE(run.goShownAfterTyping);
        EXPECT_EQ(run.typed, "bob");
        EXPECT_EQ(run.labelText, "Bob");
        // Black, then white and black three times: each white state stood for 50 ms.
        EXPECT_EQ(run.blink.Runs(), "bwbwbwb");
        EXPECT_EQ(run.blink.WhiteRuns(), (std::vector<int>{50, 50, 50}));
        EXPECT_EQ(run.roomAfter, kMainRoom);
        EXPECT_EQ(run.artist, "Bob");
        EXPECT_EQ(run.folder, "bob");
        char folder[MAX_PATH] = {};
        CfgGetSectionString("Artists", "Bob", "", folder, sizeof folder);
        EXPECT_STREQ(folder, "bob");
        EXPECT_EQ(FileExists((std::string(App().workFolder) + "bob").c_str()), 1);
    }
    // Tells only whether the key exists; its values are not read.
    static bool UninstallerKey(const char* name) {
        HKEY key = nullptr;
        std::string path = std::string("Software\\Quillmoor\\Uninstaller\\") + name;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
};

} // namespace

TEST_F(SignInScenario, AFirstArtistSignsInThenReturningArtistsScrollAndClick) {
    FirstRun first = SignInBob();
    ExpectBobSignedIn(first);
    EXPECT_TRUE(UninstallerKey("DAUBEL2DIRARTISTS"));
    EXPECT_TRUE(UninstallerKey("DAUBEL2ARTIST0"));

    // A second run on the same settings: five more artists.
    for (const char* name : {"Ann", "Carl", "Dora", "Eve", "Fay"})
        CfgSetSectionString("Artists", name, name);
    // Starts at the opposite of the expected value, as downAfter does, so a skipped callback
    // cannot pass.
    bool downAtStart = false, downAfter = true;
    std::vector<std::string> before, after;
    uint32_t firstLabelBefore = 0, firstLabelAfter = 0;
    Blink blink;
    std::string artist;
    int room = 0;
    auto labels = [] {
        std::vector<std::string> names;
        for (int k = 0; k < 4; ++k) names.push_back(Text(kLabel + k));
        return names;
    };
    auto clickMiddle = [](int id) {
        RECT r = ScreenRect(id);
        winlayer::HeadlessClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // The clock goes on from the first run, so the times of this one are counted from where it
    // stands now.
    DWORD start = winlayer::ClockPeek();
    winlayer::HeadlessAt(start + 300, [&] {
        downAtStart = Visible(kDown);
        before = labels();
        firstLabelBefore = e2e::RegionChecksum(ScreenRect(kLabel));
        clickMiddle(kDown);
    });
    // With six artists and four labels, two clicks bring the list to its end: the labels go from
    // Bob through Dora to Carl through Fay, and the down toy has to disappear.
    winlayer::HeadlessAt(start + 400, [&] { clickMiddle(kDown); });
    winlayer::HeadlessAt(start + 500, [&] {
        downAfter = Visible(kDown);
        after = labels();
        // The checksum shows that the label was repainted, which its window text alone would not
        // prove.
        firstLabelAfter = e2e::RegionChecksum(ScreenRect(kLabel));
        // After scrolling, the third label holds Eve.
        blink.Watch(start + 500, ScreenRect(kLabel + 2));
        clickMiddle(kLabel + 2);
    });
    winlayer::HeadlessAt(start + 1100, [&] {
        artist = App().artistName;
        room = App().currentRoom;
    });
    e2e::CloseAt(start + 1200);
    EXPECT_EQ(e2e::RunProgram(start), 0);
    EXPECT_TRUE(downAtStart);
    EXPECT_FALSE(downAfter);
    EXPECT_EQ(before, (std::vector<std::string>{"Bob", "Ann", "Carl", "Dora"}));
    EXPECT_EQ(after, (std::vector<std::string>{"Carl", "Dora", "Eve", "Fay"}));
    EXPECT_NE(firstLabelBefore, firstLabelAfter);
    EXPECT_EQ(blink.Runs(), "bwbwbwb");
    EXPECT_EQ(artist, "Eve");
    EXPECT_EQ(room, kMainRoom);
}

TEST_F(SignInScenario, OnWin32sTheArtistGoesToTheProfileFileWithoutUninstallerKeys) {
    // Keys left by an earlier sign-in would make the checks at the end of this test fail.
    RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Quillmoor\\Uninstaller\\DAUBEL2DIRARTISTS");
    RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Quillmoor\\Uninstaller\\DAUBEL2ARTIST0");
    setenv("DAUBEL_PLATFORM", "win32s", 1);
    CfgUseProfileFile(1);
    // SetUp stored these options before the switch to the profile file, so they are given again
    // for the store now in use.
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 0);
    FirstRun first = SignInBob();
    // Selected again after the run, so that the check of the stored artist reads the profile file.
    CfgUseProfileFile(1);
    ExpectBobSignedIn(first);
    char windows[MAX_PATH];
    GetWindowsDirectory(windows, sizeof windows);
    std::string ini = std::string(windows) + "\\DAUBEL2.INI";
    char folder[16] = {};
    // Reads the file directly, without the settings functions, to prove that the entry is really
    // there.
    GetPrivateProfileString("Artists", "Bob", "", folder, sizeof folder, ini.c_str());
    EXPECT_STREQ(folder, "bob");
    EXPECT_FALSE(UninstallerKey("DAUBEL2DIRARTISTS"));
    EXPECT_FALSE(UninstallerKey("DAUBEL2ARTIST0"));
}

TEST_F(SignInScenario, TheNameFieldTakesOnlyLettersDigitsAndBlanks) {
    std::string text;
    bool wrong = false;
    uint32_t shown = 0, retyped = 0;
    winlayer::HeadlessAt(1300, [&] {
        // Drops the sounds made so far, so that the one looked for can only come from the typing.
        SndClearRequests();
        winlayer::HeadlessTypeText("Bo!b");
    });
    winlayer::HeadlessAt(1400, [&] {
        text = Text(kField);
        wrong = Heard("WrongAnswer2");
        shown = e2e::RegionChecksum(ScreenRect(kField));
        // The same text typed without the mark paints the same field.
        SetWindowText(Item(kField), "");
        winlayer::HeadlessTypeText("Bob");
    });
    // Taken in a later callback, which gives the retyped field time to paint.
    winlayer::HeadlessAt(1500, [&] { retyped = e2e::RegionChecksum(ScreenRect(kField)); });
    e2e::CloseAt(1600);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    EXPECT_EQ(text, "Bob");
    EXPECT_TRUE(wrong);
    EXPECT_EQ(shown, retyped);
}

#endif
