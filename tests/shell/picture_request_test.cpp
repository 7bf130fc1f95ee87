// The picture request: its switches and names on every platform, and what opening it does in
// the painting room.
#include "shell/picture_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "shell/services.h"
#include "test_support.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// What one request yields: its names in order, and the switches as they stand after the last name.
struct Parsed {
    std::vector<std::string> names;
    int32_t type;
    int print;
};

// Calls AppRequestNextName until it answers 0. The type and print flags are copied after the loop,
// because a switch may also stand after the first name, as in "/p C:\a.tif /t C:\b.tif". The
// request holds a pointer into text, which has to live as long as the loop.
Parsed Parse(const std::string& text, int win32s) {
    PictureRequest request{text.c_str(), 0, 0, win32s};
    Parsed out{{}, 0, 0};
    char name[MAX_PATH];
    while (AppRequestNextName(&request, name)) out.names.push_back(name);
    out.type = request.type;
    out.print = request.print;
    return out;
}

std::string CurrentFolder() {
    char folder[MAX_PATH];
    GetCurrentDirectory(sizeof folder, folder);
    std::string f = folder;
    // Windows ends the current folder with a backslash only at a drive's root, so elsewhere one is
    // added before a name is appended.
    if (f.back() != '\\') f += '\\';
    return f;
}

} // namespace

TEST(PictureRequest, SwitchesAndNames) {
    // "C:\" and 256 letters make 259 characters, the most that fits MAX_PATH (260) with the
    // terminating zero. The next string is one character longer and no longer fits.
    const std::string long259 = "C:\\" + std::string(256, 'n');
    const std::string long260 = long259 + "x";
    struct Case {
        std::string text;
        int win32s;
        std::vector<std::string> names;
        int32_t type;
        int print;
    };
    // With win32s 0, what follows the switches is one name, inner spaces included. With 1, spaces
    // separate names and switches may come between them. A refused name still takes its place in
    // the list but comes back empty, and the name after it is read as usual.
    const Case cases[] = {
        {"/t /p C:\\pics\\a.tif", 0, {"C:\\pics\\a.tif"}, kPicTypeTiff, 1},
        {"/P/a C:\\x.art", 0, {"C:\\x.art"}, kPicTypeArt, 1},
        {"/T /A C:\\x.tif", 0, {"C:\\x.tif"}, 0, 0}, // upper-case A and T are not switches
        {"/x/q  C:\\y.bmp", 0, {"C:\\y.bmp"}, 0, 0}, // unknown switches are ignored
        {"/", 0, {}, 0, 0},
        {"/t /", 0, {}, kPicTypeTiff, 0},
        {"   ", 0, {}, 0, 0},
        {"", 0, {}, 0, 0},
        {"  C:\\my pics\\a b.tif  ", 0, {"C:\\my pics\\a b.tif"}, 0, 0},
        {"C:\\a.tif /p", 0, {"C:\\a.tif /p"}, 0, 0}, // the whole rest is the name
        {"C:\\a.tif C:\\b.tif", 1, {"C:\\a.tif", "C:\\b.tif"}, 0, 0},
        {"/p C:\\a.tif /t C:\\b.tif", 1, {"C:\\a.tif", "C:\\b.tif"}, kPicTypeTiff, 1},
        {"/a pic1.art", 1, {CurrentFolder() + "pic1.art"}, kPicTypeArt, 0},
        {long259, 0, {long259}, 0, 0},
        {long260, 0, {""}, 0, 0}, // refused: opens nothing
        {long260 + " C:\\b.tif", 1, {"", "C:\\b.tif"}, 0, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.text, c.win32s);
        EXPECT_EQ(p.names, c.names) << "\"" << c.text << "\" win32s " << c.win32s;
        EXPECT_EQ(p.type, c.type) << c.text;
        EXPECT_EQ(p.print, c.print) << c.text;
    }
}

namespace {

std::vector<int>& Prints() {
    static std::vector<int> prints;
    return prints;
}

class OpenFiles : public ::testing::Test {
protected:
    void SetUp() override {
        instance_ = UseProgramModule();
        // A window class is registered once per process, so the static runs the registration for
        // the first test and later tests reuse its result.
        static bool registered = PicWndRegisterClass(instance_) != 0;
        ASSERT_TRUE(registered);
        ASSERT_TRUE(room_.Open(instance_));
        folder_ = testsupport::MakeTempFolder("request");
        AppServices() = ShellServices{};
        // The binding comes before the print override, which it could otherwise replace.
        AppBindShellServices();
        AppServices().printPicture = [](HWND, void*, int placement) {
            Prints().push_back(placement);
            return 1;
        };
        Prints().clear();
    }
    // Each destroyed window leaves the next one at index 0, so the loop ends when none is left.
    // The windows go first, while the services and the room are still there.
    void TearDown() override {
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        AppServices() = ShellServices{};
        room_.Close();
        App() = AppState{};
    }
    // A saved TIFF picture's Windows path.
    std::string SavedPicture(const char* name) {
        // A null request makes a blank picture, which is then saved with its own save code. Every
        // picture window is closed afterwards, not just this one, so call the helper before
        // opening windows that a test counts.
        EXPECT_EQ(AppOpenFiles(App().mainWindow, nullptr, nullptr), 1);
        std::string path = winlayer::WinPathFromHost(folder_ + "/" + name);
        EXPECT_EQ(PicSave(kPicTypeTiff, PicWndCurrentDoc()->saveCode, path.c_str()), 1);
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        return path;
    }
    HINSTANCE instance_ = nullptr;
    PaintingRoomStandIn room_;
    std::string folder_;
};

} // namespace

TEST_F(OpenFiles, NoRequestGivesANewBlankPictureAndMarksThePaintingUp) {
    // Cleared first, so the 1 afterwards must come from the call.
    App().paintingUp = 0;
    EXPECT_EQ(AppOpenFiles(App().mainWindow, nullptr, nullptr), 1);
    EXPECT_EQ(App().paintingUp, 1);
    ASSERT_EQ(AppImageWndCount(), 1);
    PictureDoc* doc = PicWndCurrentDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->width, 480);
    EXPECT_EQ(doc->height, 360);
}

TEST_F(OpenFiles, AnOpenPictureIsActivatedAgainNotOpenedTwice) {
    std::string path = SavedPicture("again.tif");
    ASSERT_EQ(AppOpenFiles(App().mainWindow, path.c_str(), nullptr), 1);
    ASSERT_EQ(AppImageWndCount(), 1);
    HWND first = AppImageWndAt(0);
    AppOpenFiles(App().mainWindow, nullptr, nullptr); // another picture becomes current
    ASSERT_EQ(AppImageWndCount(), 2);
    // The path differs in case alone, so a case-sensitive comparison would open a third window.
    std::string upper = path;
    for (char& ch : upper) ch = static_cast<char>(toupper(ch));
    EXPECT_EQ(AppOpenFiles(App().mainWindow, upper.c_str(), nullptr), 1);
    EXPECT_EQ(AppImageWndCount(), 2) << "compared without regard to case";
    // The first window is current again, although the blank picture was current before the call.
    EXPECT_EQ(PicWndCurrentWindow(), first);
}

TEST_F(OpenFiles, PrintThenCloseAndWhatHappensWhenNothingOpens) {
    std::string path = SavedPicture("print.tif");
    int print = 0;
    std::string request = "/t /p " + path;
    EXPECT_EQ(AppOpenFiles(App().mainWindow, request.c_str(), &print), 1);
    EXPECT_EQ(print, 1);
    EXPECT_EQ(Prints(), std::vector<int>{0});
    EXPECT_EQ(AppImageWndCount(), 0) << "printed, then its window closed";

    // A file that can't be opened, with a room current: a new blank picture.
    App().currentRoom = 16032;
    winlayer::HeadlessClearRecords();
    std::string missing = winlayer::WinPathFromHost(folder_ + "/missing.tif");
    EXPECT_EQ(AppOpenFiles(App().mainWindow, missing.c_str(), nullptr), 1);
    EXPECT_EQ(AppImageWndCount(), 1);
    // The untitled flag tells the blank picture from one opened under the missing file's name.
    EXPECT_EQ(PicWndCurrentDoc()->untitled, 1);
    // Only switches, with no room: nothing opens and the answer is 0.
    App().currentRoom = 0;
    EXPECT_EQ(AppOpenFiles(App().mainWindow, "/p /t", nullptr), 0);
    // The one window is the blank picture from the step before.
    EXPECT_EQ(AppImageWndCount(), 1);
}

TEST_F(OpenFiles, TheHiddenPaintingRoomOfTheSideShows) {
    App().paintingMode = 2;
    // Created without WS_VISIBLE, so the window can have become visible only through the open. Its
    // registry id 4220 is the one looked up in painting mode 2.
    HWND painting = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 640, 480, App().mainWindow,
                                   nullptr, nullptr, nullptr);
    ASSERT_TRUE(DlgRegister(4220, painting));
    EXPECT_EQ(AppOpenFiles(App().mainWindow, nullptr, nullptr), 1);
    EXPECT_TRUE(IsWindowVisible(painting));
    // Unregistered before it is destroyed, so the registry holds no dead handle.
    DlgUnregister(painting);
    DestroyWindow(painting);
}
