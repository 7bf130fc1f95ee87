// The shell's services to the layers below: its state, the main window's helpers, the dialog
// items, the hint requests and the screen saver's idle time and modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/busy.h"
#include "core/program_module.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "image/frame.h"
#include "shell/app_main.h"
#include "shell/app_state.h"
#include "shell/dialog_registry.h"
#include "shell/hints.h"
#include "shell/saver.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Shared by all windows of the two test classes, so a test sets it to zero just before the part it
// measures.
int g_erases = 0;

LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND) ++g_erases;
    return DefWindowProc(w, m, wp, lp);
}

void RegisterClasses() {
    // A class can be registered once per process, so the static initialiser does it on the first
    // call and later calls do nothing.
    static bool done = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = "ShellTestWindow";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        wc.lpszClassName = "ShellNoHints";
        // The extra class byte is what sets this class apart, and the hint test expects controls
        // of this class to get no hint.
        wc.cbClsExtra = 1;
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

// Gives each test a visible parent window and no pending hint. The hint state is global, so a
// request left by an earlier test would otherwise show up here.
struct ShellFixture : ::testing::Test {
    HWND dialog = nullptr;
    void SetUp() override {
        UseProgramModule();
        RegisterClasses();
        dialog = CreateWindowEx(0, "ShellTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
        App().mainWindow = nullptr;
        HintHide();
    }
    // Destroying the parent destroys the child controls with it.
    void TearDown() override { DestroyWindow(dialog); }
    // For a child window the menu argument carries the control's id, hence the cast.
    HWND Child(const char* cls, int id) {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

} // namespace

// Each half of the value is a signed 16-bit number: the low word of MAKELPARAM(-5, 300) is 0xFFFB
// and must come back as -5, not 65531. In 0x80007FFF the low half gives x = 32767 and the high
// half y = -32768.
TEST(AppServices, PointFromLParamSignExtends) {
    struct Case {
        LPARAM lParam;
        LONG x, y;
    } cases[] = {{MAKELPARAM(12, 34), 12, 34},
                 {MAKELPARAM(-5, 300), -5, 300},
                 {static_cast<LPARAM>(0x80007FFFu), 32767, -32768},
                 {static_cast<LPARAM>(0xFFFFFFFFu), -1, -1}};
    for (const Case& c : cases) {
        POINT p = AppPointFromLParam(c.lParam);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

// The number is kept between calls, so the second call goes on from the first.
TEST(AppServices, UntitledNamesCount) {
    UseProgramModule();
    EXPECT_STREQ(AppNextUntitledName(), "Untitled1");
    EXPECT_STREQ(AppNextUntitledName(), "Untitled2");
}

// A clear top bit means Windows NT. With the bit set the low byte, the major version, decides: 3
// is Win32s and 4 is Windows 95, whatever the minor version in the next byte (0x0A in the third
// case).
TEST(AppServices, PlatformFromVersion) {
    EXPECT_EQ(AppPlatformFromVersion(0x00000004u), kPlatformWindowsNT);
    EXPECT_EQ(AppPlatformFromVersion(0x80000003u), kPlatformWin32s);
    EXPECT_EQ(AppPlatformFromVersion(0xC0000A04u), kPlatformWindows95);
    EXPECT_EQ(AppPlatformFromVersion(GetVersion()), kPlatformWindows95);
}

TEST(AppServices, Win32sKeepsTheSettingsInDaubelIni) {
    // The variable chooses the platform that GetVersion reports, and the second setting shows that
    // it is read again at each call.
    setenv("DAUBEL_PLATFORM", "win32s", 1);
    App().platform = AppPlatformFromVersion(GetVersion());
    setenv("DAUBEL_PLATFORM", "nt", 1);
    EXPECT_EQ(AppPlatformFromVersion(GetVersion()), kPlatformWindowsNT);
    unsetenv("DAUBEL_PLATFORM");
    ASSERT_EQ(App().platform, kPlatformWin32s);
    // Binding hands the current platform to the settings, so it has to be repeated after each
    // change of App().platform.
    AppBindCoreServices();
    ASSERT_EQ(CfgSetInt("iJaunteBrush", 2), 1);
    EXPECT_EQ(GetPrivateProfileInt("Brivora", "iJaunteBrush", -1, "DAUBEL2.INI"), 2u);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCfgBaseKey, 0, KEY_READ, &key), ERROR_SUCCESS)
        << "nothing goes to the registry";

    App().platform = kPlatformWindows95;
    AppBindCoreServices();
    // The 2 written a moment ago is in the profile file, which the registry back end does not look
    // at, so the default comes back.
    EXPECT_EQ(CfgGetInt("iJaunteBrush", -1), -1);
    ASSERT_EQ(CfgSetInt("iJaunteBrush", 0), 1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCfgBaseKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The 0 went to the registry and left the file's value as it was.
    EXPECT_EQ(GetPrivateProfileInt("Brivora", "iJaunteBrush", -1, "DAUBEL2.INI"), 2u);
    // The bindings are global and would carry over into later tests.
    MsgBindCaption(nullptr);
    CfgBindArtistName(nullptr);
}

TEST(AppServices, CoreServicesReadTheShellState) {
    UseProgramModule();
    AppState& app = App();
    app.platform = kPlatformWin32s;
    // The caption and the name are plain fields of the shell's state, and the checks below show
    // the core services reading them from there.
    std::strcpy(app.caption, "Shell caption");
    std::strcpy(app.artistName, "Ann");
    AppBindCoreServices();
    EXPECT_EQ(CfgUsesProfileFile(), 1);
    CfgSetSectionString("Artists\\Ann", "pic1", "C:\\a.art");
    EXPECT_EQ(CfgIniClearSection("Artists\\Ann"), 1) << "the store reads the shell's artist";
    winlayer::HeadlessClearRecords();
    MsgWarning(32510);
    ASSERT_FALSE(winlayer::HeadlessMessageBoxes().empty());
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().caption, "Shell caption");

    // Image errors show the frame library's last error.
    winlayer::HeadlessClearRecords();
    FrameSetError(kFrameErrNoPixelMemory);
    MsgImageError(30170);
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "Can't open image : Not enough memory for image data.");
    FrameClearError(); // an unrelated failure later names no stale cause
    MsgImageError(30170);
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 2u);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, "Can't open image : ");

    // The option loader hands the idle time to the screen saver.
    CfgSetInt("iScrnSaverTime", 3);
    CfgLoadOptions(0);
    // Three minutes become 3 * 60000 = 180000 milliseconds.
    EXPECT_EQ(SaverGetState().idleTime, 180000u);
    app.platform = kPlatformWindows95;
    AppBindCoreServices();
    EXPECT_EQ(CfgUsesProfileFile(), 0);
    MsgBindCaption(nullptr);
    CfgBindArtistName(nullptr);
}

TEST_F(ShellFixture, InvalidateItemWithAndWithoutErasing) {
    HWND item = Child("ShellTestWindow", 7);
    // Paints what is still pending from the creation, so that a first erase is not counted below.
    UpdateWindow(item);
    g_erases = 0;
    EXPECT_EQ(DlgInvalidateItemNoErase(dialog, 7), 1);
    UpdateWindow(item);
    EXPECT_EQ(g_erases, 0);
    EXPECT_EQ(DlgInvalidateItem(dialog, 7), 1);
    UpdateWindow(item);
    EXPECT_EQ(g_erases, 1);
    // An id without a control and a null dialog are both reported as 0.
    EXPECT_EQ(DlgInvalidateItemNoErase(dialog, 8), 0);
    EXPECT_EQ(DlgInvalidateItem(nullptr, 7), 0);
}

TEST_F(ShellFixture, CursorHintAsksForTheControlsText) {
    HWND control = Child("ShellTestWindow", 30003); // a control whose id names a text
    EXPECT_EQ(AppSetCursorHint(control, HTCLIENT, 0), 0);
    EXPECT_EQ(HintGetState().pendingId, 30003u);
    EXPECT_STREQ(HintGetState().pendingText, "Untitled");
    // A running timer means that the hint has been asked for but its delay is not over.
    EXPECT_NE(HintGetState().timer, 0u);

    HintHide();
    EXPECT_EQ(HintGetState().pendingId, 0u);
    EXPECT_EQ(HintGetState().timer, 0u);

    HWND plain = Child("ShellTestWindow", 0);
    AppSetCursorHint(plain, HTCLIENT, 30000); // no id of its own: the fallback
    EXPECT_EQ(HintGetState().pendingId, 30000u);
    AppSetCursorHint(plain, HTCLIENT, 0); // no id at all: hidden
    EXPECT_EQ(HintGetState().pendingId, 0u);

    HWND optedOut = Child("ShellNoHints", 30003);
    AppSetCursorHint(optedOut, HTCLIENT, 0);
    EXPECT_EQ(HintGetState().pendingId, 0u);
    // A request has to be pending first, or the blocked HintHide below would have nothing to leave
    // in place.
    AppSetCursorHint(control, HTCLIENT, 0);
    HintEnable(0);
    HintHide(); // blocked: nothing is removed
    EXPECT_EQ(HintGetState().pendingId, 30003u);
    HintEnable(1);
    winlayer::HeadlessRun(800); // the delay ends the pending request
    EXPECT_EQ(HintGetState().timer, 0u);
    EXPECT_EQ(HintGetState().pendingId, 0u);
}

TEST(Saver, IdleTimeAndModules) {
    UseProgramModule();
    SaverSetIdleTime(0);
    EXPECT_EQ(SaverGetState().idleTime, 0u);
    SaverEnable(0);
    EXPECT_EQ(SaverIsEnabled(), 0);
    SaverEnable(1);
    EXPECT_EQ(SaverStep(7), 7); // no saver animation runs
    std::strcpy(App().cdFolder, "C:\\CD\\");
    std::vector<std::string> names;
    // One call more than there are modules: the names run from tbweed01 to tbweed10, and the
    // eleventh call starts again at tbweed01.
    for (int i = 0; i < 11; ++i) {
        char path[MAX_PATH];
        ASSERT_EQ(SaverNextModule(path, sizeof path), 1);
        names.push_back(path);
    }
    EXPECT_EQ(names[0], "C:\\CD\\tbweed01.toy");
    EXPECT_EQ(names[9], "C:\\CD\\tbweed10.toy");
    EXPECT_EQ(names[10], "C:\\CD\\tbweed01.toy");
    // The path C:\CD\tbweed02.toy has 18 characters and a terminator, so a buffer of eight is
    // refused with 0.
    char small[8];
    EXPECT_EQ(SaverNextModule(small, sizeof small), 0);
}
