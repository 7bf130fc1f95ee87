/*
 * Runs the About box on a manual clock and checks its title, its changing pictures and how it
 * closes. Opening the box blocks until it is dismissed, so each test first schedules its
 * observations and key presses for later clock times and only then calls Open. The pictures come
 * from a data module compiled on the spot, each in one plain colour, so a single screen pixel
 * tells which one is showing. The fixture puts back the application's data module and the real
 * clock afterwards.
 */
#include "rooms/about_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "core/app_state.h"
#include "media/transition.h"
#include "module_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The first picture gives 0x103366, the second 0x203366 and so on. The colours stay distinct
// 24-bit values for up to fifteen pictures.
uint32_t ColourOf(int picture) {
    return 0x100000u * static_cast<uint32_t>(picture - IDB_ABOUT_FIRST + 1) + 0x3366;
}

// A data module with the About pictures, each one plain colour, leaving out the missing one.
HMODULE Pictures(int missing) {
    std::string folder = testsupport::MakeTempFolder("about_pictures");
    std::string script;
    for (int id = IDB_ABOUT_FIRST; id <= IDB_ABOUT_LAST; ++id) {
        // A skipped picture is missing from the resource script too, so loading it fails at run
        // time and not during compilation. Passing 0 keeps the whole set.
        if (id == missing) continue;
        std::string name = std::to_string(id) + ".bmp";
        bmpfix::Write(folder + "/" + name,
                      bmpfix::Rgb24(368, 173, [id](int, int) { return ColourOf(id); }));
        script += std::to_string(id) + " BITMAP \"" + name + "\"\n";
    }
    modfix::Compiled c = modfix::Compile(folder, "about", script);
    EXPECT_EQ(c.status, 0) << c.errors;
    // Loaded as data: the resources can be read, but no code of the module runs.
    return LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE);
}

struct AboutBox : ::testing::Test {
    HINSTANCE program = nullptr;
    HWND owner = nullptr;
    HMODULE keptData = nullptr;
    void SetUp() override {
        program = UseProgramModule();
        App().instance = program;
        // Each test replaces the application's data module, so the current one is remembered for
        // TearDown.
        keptData = App().dataModule;
        CtlRegisterClasses(program);
        winlayer::ClockUseManual(1000);
        owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        // A fixed seed makes whatever is drawn from the random generator repeat from run to run.
        winlayer::CrtSrand(7);
        // A timer of the owner keeps the manual clock moving while the box waits.
        SetTimer(owner, 1, 250, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner);
        App().dataModule = keptData;
        CtlUnregisterClasses(program);
        winlayer::ClockUseReal();
    }
    // Returns only when the box has closed, so what a test wants done meanwhile must be scheduled
    // beforehand.
    INT_PTR Open() { return DlgOpen(2, program, owner, IDD_ABOUT, AppAboutDlgProc); }
    // The colour in the middle of the picture area, once a second, each change recorded.
    static void WatchPictures(DWORD from, DWORD seconds, std::vector<uint32_t>* seen) {
        // The samples are taken while Open is running, so the vector must outlive that call.
        for (DWORD s = 1; s <= seconds; ++s)
            winlayer::HeadlessAt(from + 1000 * s, [seen] {
                HWND box = GetActiveWindow();
                // A sample is dropped if the box is not the active window or a transition is under
                // way, when the middle pixel could show a mixture.
                if (!GetDlgItem(box, IDC_ABOUT_PICTURE) || TransIsBusy()) return;
                RECT r;
                GetWindowRect(GetDlgItem(box, IDC_ABOUT_PICTURE), &r);
                uint32_t c =
                    winlayer::HeadlessPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                if (seen->empty() || seen->back() != c) seen->push_back(c);
            });
    }
};

TEST(AboutPictures, RunFromTheSecondToTheLastThenBackToTheFirst) {
    EXPECT_EQ(AboutNextPicture(IDB_ABOUT_FIRST), IDB_ABOUT_FIRST + 1);
    EXPECT_EQ(AboutNextPicture(IDB_ABOUT_LAST - 1), IDB_ABOUT_LAST);
    EXPECT_EQ(AboutNextPicture(IDB_ABOUT_LAST), IDB_ABOUT_FIRST);
}

TEST_F(AboutBox, TheTitleShowsTheVersionAndANewPictureComesEveryFiveSeconds) {
    App().dataModule = Pictures(0);
    DWORD start = GetTickCount();
    std::string title;
    winlayer::HeadlessAt(start + 10, [&title] {
        char text[100];
        GetDlgItemText(GetActiveWindow(), IDC_ABOUT_TITLE, text, sizeof text);
        title = text;
    });
    std::vector<uint32_t> seen;
    // Changes fall due after 5 and 10 seconds, which gives three pictures. Escape at 14.5 seconds
    // comes before the fourth.
    WatchPictures(start, 14, &seen);
    winlayer::HeadlessAt(start + 14500, [] { winlayer::HeadlessKeyPress(VK_ESCAPE); });
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(title, "Art Daubel, version 2.00");
    EXPECT_EQ(seen, (std::vector<uint32_t>{ColourOf(IDB_ABOUT_FIRST), ColourOf(IDB_ABOUT_FIRST + 1),
                                           ColourOf(IDB_ABOUT_FIRST + 2)}));
}

TEST_F(AboutBox, EscapeDuringATransitionStopsItAndThenClosesTheBox) {
    App().dataModule = Pictures(0);
    DWORD start = GetTickCount();
    bool wasBusy = false;
    // Look for the transition after the first five seconds and press Escape inside it.
    for (DWORD t = 5000; t < 5400; t += 5)
        winlayer::HeadlessAt(start + t, [&wasBusy] {
            // The probe runs every 5 ms for 400 ms, and the flag limits it to one Escape, at the
            // first moment the transition is seen running.
            if (wasBusy || !TransIsBusy()) return;
            wasBusy = true;
            winlayer::HeadlessKeyPress(VK_ESCAPE);
        });
    // Closes the box if the first Escape did not, so that a failure shows up in the time check
    // below and not as an endless wait.
    winlayer::HeadlessAt(start + 60000, [] {
        if (GetDlgItem(GetActiveWindow(), IDC_ABOUT_PICTURE)) winlayer::HeadlessKeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(Open(), 0);
    // GetObject returns 0 for an object that no longer exists, so any other value shows that the
    // stock brush is still there.
    LOGBRUSH brush{};
    EXPECT_NE(GetObject(GetStockObject(NULL_BRUSH), sizeof brush, &brush), 0)
        << "the box deletes the stock brush it took, which stays";
    EXPECT_TRUE(wasBusy);
    EXPECT_LT(GetTickCount() - start, 60000u) << "the box closed right after the transition";
    EXPECT_FALSE(TransIsBusy());
}

TEST_F(AboutBox, AMissingPictureEndsTheChangesAndTheBoxStillCloses) {
    App().dataModule = Pictures(IDB_ABOUT_FIRST + 2);
    DWORD start = GetTickCount();
    std::vector<uint32_t> seen;
    // Watching for a full minute, well past the third picture's turn, shows that the second stays
    // and the sequence does not start over.
    WatchPictures(start, 60, &seen);
    winlayer::HeadlessAt(start + 61000, [] { winlayer::HeadlessKeyPress(VK_RETURN); });
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(seen,
              (std::vector<uint32_t>{ColourOf(IDB_ABOUT_FIRST), ColourOf(IDB_ABOUT_FIRST + 1)}));
}

} // namespace
