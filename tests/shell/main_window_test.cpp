// The main window: the closing order, the end of the session, dropped files and display changes.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings_options.h"
#include "picture_room_fixture.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "startup_fixture.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The replaced services append to this log, and the tests compare it whole, so an extra call or a
// changed order fails as surely as a missing one.
std::vector<std::string> calls;
HWND room = nullptr;

// Creates a window of the program's real main window class and surrounds it with services that
// only write to the log. The closing and opening code under test is real, while no sound plays and
// no picture is loaded.
struct MainWindow : ::testing::Test {
    HWND main = nullptr;
    void SetUp() override {
        ASSERT_TRUE(startupfix::UseProgramScript());
        HINSTANCE instance = GetModuleHandle(nullptr);
        App().instance = instance;
        ASSERT_TRUE(AppRegisterClasses(instance));
        main = CreateWindowEx(0, "ROOT_MAIN", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(main);
        App().mainWindow = main;
        calls.clear();
        ShellServices& s = AppServices();
        // Emptied before the recorders go in, so a service that the fixture doesn't replace is
        // unset and not left over from another test.
        s = ShellServices{};
        s.sndPlayId = [](int id, int flags) {
            // Everything still stands while the exit sound plays.
            calls.push_back("sound " + std::to_string(id) + " " + std::to_string(flags) +
                            (IsWindow(App().mainWindow) && DlgFind(4200) ? " all up" : " torn"));
            return 1;
        };
        s.sndShutdown = [] { calls.push_back("sound off"); };
        s.toolEndStroke = [] { calls.push_back("end stroke"); };
        s.picWndActivate = [](HWND w) { calls.push_back(w ? "activate" : "deactivate"); };
        s.picOpen = [](const char* path, int type, int flags) {
            // Logs the path from its last backslash on, so the expected texts don't depend on the
            // folder or on how the path was turned into Windows form.
            calls.push_back(std::string("open ") + std::strrchr(path, '\\') + " " +
                            std::to_string(type) + " " + std::to_string(flags));
            return 1;
        };
    }
    void TearDown() override {
        // The recorders go first, so destroying the windows below no longer writes to the log.
        AppServices() = ShellServices{};
        App().paintingMode = 0;
        room = nullptr;
        App().currentRoom = 0;
        DlgDestroyAll();
        // The closing tests have already destroyed the main window, hence the question.
        if (IsWindow(main)) DestroyWindow(main);
    }
    // The current room, as the room manager knows it.
    HWND Room() {
        HWND window = Child(true);
        EXPECT_TRUE(DlgRegister(16001, window));
        App().currentRoom = 16001;
        return window;
    }
    HWND Child(bool visible) {
        // "#32770" is the system's dialog class, which lets a plain window stand in for a room.
        return CreateWindowEx(0, "#32770", "", WS_CHILD | (visible ? WS_VISIBLE : 0), 0, 0, 640,
                              480, main, nullptr, nullptr, nullptr);
    }
};

} // namespace

// With a room and the painting dialog up, the close must play the sound while both windows exist,
// then quiet the picture and the tools, shut the sound down and destroy the windows.
TEST_F(MainWindow, ClosingPlaysTheExitSoundToItsEndBeforeAnythingGoes) {
    App().paintingMode = 1;
    room = Room();
    HWND painting = Child(true);
    // The sound recorder looks for dialog 4200, so registering it here is what makes "all up"
    // possible.
    ASSERT_TRUE(DlgRegister(4200, painting));
    SendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound 20008 4 all up", "deactivate", "end stroke",
                                               "sound off", "end stroke"}));
    EXPECT_FALSE(IsWindow(painting));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(App().paintingMode, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The close ends the message loop too: WM_QUIT is queued with exit code 0.
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(MainWindow, TheSessionEndQuestionOnlyAsksAndTheEndCloses) {
    // The question leaves everything running, so a cancelled end finds the program whole.
    EXPECT_EQ(SendMessage(main, WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(SendMessage(main, WM_ENDSESSION, FALSE, 0), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(IsWindow(main));
    // SIGTERM ends the session for real: asked, then told, then closed.
    std::raise(SIGTERM);
    MSG msg;
    // The signal takes effect when the queue is next looked at. Nothing is removed, and the window
    // is gone once this returns.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_FALSE(IsWindow(main));
    // "torn" here comes from dialog 4200 not being registered in this test. It does not mean that
    // the main window was gone when the sound played.
    EXPECT_EQ(calls.front(), "sound 20008 4 torn");
}

TEST_F(MainWindow, DroppedFilesOpenLastFirstOnlyInThePaintingRoom) {
    std::vector<std::string> files = {"/tmp/a.art", "/tmp/b.tif", "/tmp/c.bmp"};
    winlayer::HeadlessDropFiles(100, 100, files);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_TRUE(calls.empty()); // no canvas host outside the painting room

    // Mode 2 goes with dialog 4220, as mode 1 goes with 4200 in the other tests. With the dialog
    // registered, the same drop now opens the files.
    App().paintingMode = 2;
    HWND painting = Child(true);
    ASSERT_TRUE(DlgRegister(4220, painting));
    winlayer::HeadlessDropFiles(100, 100, files);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // The three files come back in reverse order of the drop, each with type 0 and flags 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"open \\c.bmp 0 1", "open \\b.tif 0 1",
                                               "open \\a.art 0 1"}));
}

TEST_F(MainWindow, ADisplayChangeKeepsTheRoomsCentred) {
    room = Room();
    App().paintingMode = 1;
    HWND painting = Child(false);
    ASSERT_TRUE(DlgRegister(4200, painting));
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // The odd size shows up the rounding: (801 - 639) / 2 is 81, where the plain width of 640
    // would give 80.
    winlayer::ScreenRecreate(801, 601, 24);
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the layer tells the top-level windows
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.right - r.left, 801);
    EXPECT_EQ(r.bottom - r.top, 601);
    // The painting room is hidden but must move as well, so that it is in place when it is shown.
    // It must not become visible through the move.
    for (HWND w : {room, painting}) {
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, 81); // (801 - 639) / 2
        EXPECT_EQ(r.top, 61);  // (601 - 479) / 2
        // The room is moved, not stretched: its width stays 640 on the wider screen.
        EXPECT_EQ(r.right - r.left, 640);
    }
    EXPECT_FALSE(IsWindowVisible(painting));
    // Puts the usual screen back for the tests that follow.
    winlayer::ScreenRecreate(640, 480, 24);
}

namespace {

// An MDI child has to pass its messages to DefMDIChildProc. With DefWindowProc the client window
// would not manage its activation and closing properly.
LRESULT CALLBACK PictureProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProc(w, m, wp, lp);
}

int documentCurrent = 0;

} // namespace

TEST_F(MainWindow, TheCanvasHostKeepsItsPlaceAndClosingAllPicturesEmptiesIt) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PictureProc;
    wc.lpszClassName = "TestPicture";
    RegisterClass(&wc);
    // The MDICLIENT class requires this structure as its creation parameter, even with no window
    // menu to name.
    CLIENTCREATESTRUCT ccs{nullptr, 0};
    HWND host = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main,
                               nullptr, nullptr, &ccs);
    ASSERT_TRUE(host);
    App().canvasHost = host;
    // The host was attached after the main window had been created, so the size message is sent by
    // hand. It must move the host from 0, 0 and 100 x 100 to its fixed place, whatever it had
    // before.
    SendMessage(main, WM_SIZE, 0, MAKELPARAM(640, 480));
    RECT r;
    GetWindowRect(host, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 360);
    // Three pictures show that the close goes on until the host is empty and doesn't stop after
    // the first.
    for (int i = 0; i < 3; ++i) {
        MDICREATESTRUCT mcs{"TestPicture", "picture", nullptr, 0, 0, 100, 80, 0, 0};
        ASSERT_TRUE(SendMessage(host, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    AppServices().docIsCurrent = [] { return documentCurrent; };
    documentCurrent = 0;
    AppCloseDocuments(1, nullptr); // no document current: nothing at all
    EXPECT_TRUE(GetWindow(host, GW_CHILD));
    // The same call now empties the host, so the answer of docIsCurrent alone makes the
    // difference.
    documentCurrent = 1;
    AppCloseDocuments(1, nullptr);
    EXPECT_FALSE(GetWindow(host, GW_CHILD));
    App().canvasHost = nullptr;
}

namespace {

struct ProgramMenu : PictureRoomTest {};

// Keeps only the grey and check bits. For an id missing from the menu GetMenuState answers -1,
// which leaves both bits set. No row expects that, so a missing item fails.
UINT StateOf(HMENU menu, UINT id) {
    return GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED);
}

} // namespace

TEST_F(ProgramMenu, ItemsFollowThePaintingRoomThePictureTheSoundAndTheTourGuide) {
    HMENU menu = LoadMenu(instance, MAKEINTRESOURCE(104));
    ASSERT_NE(menu, nullptr);
    struct Case {
        int paintingUp;
        bool picture;
        int sound, hints;
        UINT newOpenWallpaper, saveAs, soundItem, tourGuide;
    };
    // New, Open and the wallpaper item follow the painting room alone, while Save As needs the
    // room and a picture: the last row has a picture but no room, and stays grey. A 0 means
    // enabled and unchecked.
    const Case cases[] = {
        {0, false, 1, 0, MF_GRAYED, MF_GRAYED, MF_CHECKED, 0},
        {1, false, 0, 1, 0, MF_GRAYED, 0, MF_CHECKED},
        {1, true, 1, 1, 0, 0, MF_CHECKED, MF_CHECKED},
        {0, true, 0, 0, MF_GRAYED, MF_GRAYED, 0, 0},
    };
    // One menu serves all four rows, so AppInitMenu must also take marks away: the sound is
    // checked in the first row and must be unchecked in the second.
    for (const Case& c : cases) {
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        if (c.picture) {
            ASSERT_NE(NewPicture(), nullptr);
        }
        App().paintingUp = c.paintingUp;
        static int sound;
        // Assigned separately because a static's initialiser would run in the first round only.
        sound = c.sound;
        AppServices().sndIsEnabled = [] { return sound; };
        CfgOptions().hints = c.hints;
        AppInitMenu(menu);
        for (UINT id : {20001u, 20002u, 20010u})
            EXPECT_EQ(StateOf(menu, id), c.newOpenWallpaper) << id << " painting " << c.paintingUp;
        EXPECT_EQ(StateOf(menu, 20004), c.saveAs) << c.paintingUp << " " << c.picture;
        EXPECT_EQ(StateOf(menu, 10150), c.soundItem);
        EXPECT_EQ(StateOf(menu, 20111), c.tourGuide);
    }
    // The menu was never attached to a window, so no window will destroy it.
    DestroyMenu(menu);
}
