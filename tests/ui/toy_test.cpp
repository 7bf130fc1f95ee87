/*
 * Drives "toy" child windows with sent mouse and key messages and checks what comes back:
 * commands, sound requests, mouse capture, window size and painted pixels. The fixture creates a
 * green parent whose window procedure logs commands in a static list. Tests create toys under it
 * through Make, send input and compare that list with the expected strings. The list and the sound
 * requests outlive a single test, so SetUp empties both, and tests that loop over toys empty them
 * again for each one. Pictures come from a data module that is compiled on first use and then
 * shared.
 */
#include "ui/toy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "media/sound.h"
#include "program_module.h"
#include "test_support.h"
#include "ui/block.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// kRoom has to match the parent's background brush, RGB(0, 255, 0), because the pixel test takes
// it as proof that the toy left a pixel unpainted.
constexpr uint32_t kKey = 0xFF0000, kFace = 0x0000FF, kRoom = 0x00FF00;

std::vector<std::string>& Commands() {
    static std::vector<std::string> commands;
    return commands;
}

// A command is logged as "wParam/lParam", so id 900 with lParam 0 reads "900/0". Other messages
// need the default handling, which also erases the background with the class brush.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        Commands().push_back(std::to_string(wParam) + "/" + std::to_string(lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A data module with bitmap 700 (10 x 6, its top-left pixel the key) and one of absurd width.
HMODULE DataModule() {
    // The initialiser runs once per process and later tests reuse the handle. It checks with
    // EXPECT because gtest's ASSERT macros return without a value, which a lambda returning a
    // module cannot do.
    static HMODULE module = [] {
        std::string folder = testsupport::MakeTempFolder("toy_data");
        bmpfix::Write(folder + "/toy.bmp", bmpfix::Rgb24(10, 6, [](int x, int y) {
                          return x == 0 && y == 0 ? kKey : kFace;
                      }));
        bmpfix::Write(folder + "/wide.bmp", bmpfix::Rgb24(2000, 2, [](int, int) { return kFace; }));
        // This picture shares id 5066 with one in the program module, so the size test can tell
        // which module a toy reads.
        bmpfix::Write(folder + "/kept.bmp", bmpfix::Rgb24(3, 3, [](int, int) { return kFace; }));
        modfix::Compiled c = modfix::Compile(folder, "data",
                                             "700 BITMAP \"toy.bmp\"\n701 BITMAP \"wide.bmp\"\n"
                                             "5066 BITMAP \"kept.bmp\"\n");
        EXPECT_EQ(c.status, 0) << c.errors;
        // Loading as a data file gives access to the resources without running any module code.
        return LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    }();
    return module;
}

struct Toy : ::testing::Test {
    HWND parent = nullptr;
    // Both modules are set before any toy exists, and both classes are registered before a window
    // of them is created. The logs are emptied last, which drops whatever the setup itself caused.
    void SetUp() override {
        HINSTANCE program = UseProgramModule();
        App().instance = program;
        App().dataModule = DataModule();
        CtlRegisterClasses(program);
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = program;
        wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
        wc.lpszClassName = "ToyParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "ToyParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, program, nullptr);
        Commands().clear();
        SndClearRequests();
    }
    void TearDown() override {
        // The window goes first because a class cannot be unregistered while a window of it
        // exists. Destroying the parent also destroys toys that a test left behind.
        DestroyWindow(parent);
        UnregisterClass("ToyParent", App().instance);
        CtlUnregisterClasses(App().instance);
    }
    // For a child window the menu parameter carries the control id, hence the cast. The default 30
    // x 30 size puts client point (5, 5) inside the toy and (150, 150) outside it.
    HWND Make(const char* text, long style, int id, int x = 10, int y = 10, int w = 30,
              int h = 30) {
        return CreateWindowEx(0, "toy", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), App().instance,
                              nullptr);
    }
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const SndRequest& r : SndRequests()) names.push_back(r.name);
        return names;
    }
};

RECT WindowRectIn(HWND window, HWND parent) {
    RECT r;
    GetWindowRect(window, &r);
    // A null source window means screen coordinates, and the RECT is passed as its two corner
    // points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

// A plain toy decides on release: "dou" gives nothing because the pointer was last outside, while
// "doiu" came back in and gives one command. With kToyOnPress the press gives the command and the
// release adds none. In "du2u" the second command has lParam 1, which marks the double click.
TEST_F(Toy, PressMoveAndReleaseGiveTheirCommands) {
    // d press, i move inside, o move outside, u release, 2 double click, k space bar.
    struct Row {
        long style;
        const char* input;
        std::vector<std::string> commands;
        // True expects exactly one "icons" request for the whole row. "dou" has it without a
        // command, so the sound belongs to the press, and "du2u" has one sound for two commands.
        bool icons;
    } rows[] = {
        {0, "du", {"900/0"}, true},
        {0, "dou", {}, true},
        {0, "doiu", {"900/0"}, true},
        {kToyOnPress, "d", {"900/0"}, true},
        {kToyOnPress, "du", {"900/0"}, true},
        {kToyOnPress | kToySilent, "du", {"900/0"}, false},
        {kToyInactive, "du2u", {}, false},
        {0, "du2u", {"900/0", "900/1"}, true},
        {0, "k", {"900/0"}, true},
        {kToySilent, "k", {"900/0"}, false},
        {kToyOnPress, "k", {"900/0"}, true},
        {kToyInactive, "k", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.style) + " " + row.input);
        HWND toy = Make("", row.style, 900);
        // Emptied after the toy is created, so that only the row's own input counts.
        Commands().clear();
        SndClearRequests();
        for (const char* c = row.input; *c; ++c) {
            switch (*c) {
            case 'd': SendMessage(toy, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); break;
            case 'i': SendMessage(toy, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6)); break;
            case 'o': SendMessage(toy, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 150)); break;
            case 'u': SendMessage(toy, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); break;
            case '2': SendMessage(toy, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5)); break;
            case 'k': SendMessage(toy, WM_KEYDOWN, VK_SPACE, 0); break;
            }
        }
        EXPECT_EQ(Commands(), row.commands);
        EXPECT_EQ(Sounds(),
                  row.icons ? std::vector<std::string>{"icons"} : std::vector<std::string>{});
        // Nothing holds the mouse after a release, a press on a command-on-press toy or a key.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(toy);
    }
}

// Two equal commands are expected for both styles: one from the click, given on release or on
// press, and one from the Return key.
TEST_F(Toy, AnAnimatedToyGivesItsCommandWithoutTheIconsSound) {
    // Its clip module is missing here: no animation plays, and the toy still answers.
    for (long style : {0L, kToyOnPress}) {
        HWND toy = Make("0602", style, 901);
        Commands().clear();
        SndClearRequests();
        SendMessage(toy, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessage(toy, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessage(toy, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(Commands(), (std::vector<std::string>{"901/0", "901/0"})) << style;
        EXPECT_TRUE(Sounds().empty()) << style;
        UpdateWindow(toy); // an animated toy without its module paints nothing
        DestroyWindow(toy);
    }
}

// The first toy is destroyed in mid-press and never sees its release. The log must then hold
// "902/0" alone: the destroyed toy gave no command and left nothing behind that stops the second.
TEST_F(Toy, DestroyingTheCapturedToyLetsTheNextOneCapture) {
    HWND first = Make("", 0, 901), second = Make("", 0, 902, 60, 60);
    SendMessage(first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), first);
    DestroyWindow(first);
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), second);
    SendMessage(second, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Commands(), std::vector<std::string>{"902/0"});
    // A capture taken away by another window does not block the toys either.
    SendMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The second toy loses the capture in mid-press and gets no release, yet its next press has to
    // capture again.
    SetCapture(parent);
    ReleaseCapture();
    SendMessage(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), second);
    SendMessage(second, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Only a text that is a positive whole number, after leading control characters, names a clip. A
// comma, a sign, a trailing letter or an empty text gives 0, which therefore means no clip.
TEST_F(Toy, TheWindowTextDecidesTheKind) {
    struct Row {
        // One text is written as two literals so that the hex escape ends before the 7; "\x027"
        // would be the single character 0x27.
        const char* text;
        int clip;
    } rows[] = {
        {"0602", 602},
        {"12", 12},
        {"\x01\x02"
         "7",
         7},
        {"0,120", 0},
        {"12,34", 0},
        {"", 0},
        {"abc", 0},
        {"0", 0},
        {"-5", 0},
        {"12a", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(CtlToyClipNumber(row.text), row.clip) << row.text;
    EXPECT_EQ(CtlToyClipNumber(nullptr), 0);
}

// A 10 x 6 bitmap makes the toy 11 x 7, so one placed at (10, 20) ends at (21, 27). When the
// bitmap is refused or absent, the 1 x 1 size given at creation remains.
TEST_F(Toy, ABitmapToyTakesItsBitmapsSizePlusOneAtItsTextsPosition) {
    struct Row {
        const char* text;
        int id, x, y, w, h;
        RECT expected;
    } rows[] = {
        {"", 700, 10, 20, 1, 1, {10, 20, 21, 27}},       // 10 x 6 + 1
        {"0,120", 700, 10, 20, 1, 1, {0, 120, 11, 127}}, // moved to its text's place
        {"12,34", 700, 10, 20, 1, 1, {12, 34, 23, 41}},  // a position, not a clip
        {"", 700, 10, 20, 10, 6, {10, 20, 20, 26}},      // the exact size stays
        {"", 701, 10, 20, 1, 1, {10, 20, 11, 21}},       // wider than a room: refused
        {"", 702, 10, 20, 1, 1, {10, 20, 11, 21}},       // no such bitmap
        {"", 5066, 10, 20, 1, 1, {10, 20, 11, 21}},      // placeholder, set below
    };
    // 5066 comes from the program module, whatever the data module holds under that id.
    HRSRC kept = FindResource(App().instance, MAKEINTRESOURCE(5066), RT_BITMAP);
    ASSERT_TRUE(kept);
    const auto* info =
        static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(App().instance, kept)));
    // Index 6 is the 5066 row and has to follow if rows are added before it. The height is
    // negative in a top-down bitmap, hence abs.
    rows[6].expected = RECT{10, 20, 10 + info->biWidth + 1, 20 + std::abs(info->biHeight) + 1};
    // The data module's 5066 is 3 pixels wide. With equal widths the row could not show which
    // module was used.
    ASSERT_NE(info->biWidth, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + row.text);
        HWND toy = Make(row.text, 0, row.id, row.x, row.y, row.w, row.h);
        RECT r = WindowRectIn(toy, parent);
        EXPECT_EQ(r.left, row.expected.left);
        EXPECT_EQ(r.top, row.expected.top);
        EXPECT_EQ(r.right, row.expected.right);
        EXPECT_EQ(r.bottom, row.expected.bottom);
        DestroyWindow(toy);
    }
}

TEST_F(Toy, KeyPixelsShowTheRoomUnlessTheToyIsOpaque) {
    for (int opaque : {0, 1}) {
        SCOPED_TRACE(opaque);
        HWND toy = Make("", 0, 700, 40, 40, 1, 1);
        // Set after creation but before the first UpdateWindow, so the painting sees it.
        SetWindowWord(toy, kToyOpaqueWord, static_cast<WORD>(opaque));
        InvalidateRect(parent, nullptr, TRUE);
        // The parent paints first, so that the room's colour already lies under the toy when the
        // toy leaves its key pixel out.
        UpdateWindow(parent);
        UpdateWindow(toy);
        RECT r;
        GetWindowRect(toy, &r);
        EXPECT_EQ(winlayer::HeadlessPixel(r.left, r.top) & 0xFFFFFF, opaque ? kKey : kRoom);
        EXPECT_EQ(winlayer::HeadlessPixel(r.left + 5, r.top + 3) & 0xFFFFFF, kFace);
        // The spare pixel row and column beyond the picture are the room's.
        EXPECT_EQ(winlayer::HeadlessPixel(r.left + 10, r.top + 6) & 0xFFFFFF, kRoom);
        DestroyWindow(toy);
    }
}

TEST_F(Toy, ABlockTextIsCutAt2047Characters) {
    HWND block = CreateWindowEx(0, "block", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent,
                                reinterpret_cast<HMENU>(99), App().instance, nullptr);
    std::string text(3000, 'a');
    SetWindowText(block, text.c_str());
    char buffer[kBlockTextMax + 1];
    EXPECT_EQ(CtlBlockLoadText(block, buffer), 2047);
    EXPECT_EQ(std::string(buffer), std::string(2047, 'a'));
    // A block answers a press with 1 and sends its parent no command.
    EXPECT_EQ(SendMessage(block, WM_LBUTTONDOWN, 0, 0), 1);
    EXPECT_TRUE(Commands().empty());
    DestroyWindow(block);
}

TEST_F(Toy, TheCursorShowsWhetherItTakesPressesAndTheHintAsksForItsId) {
    // Static, so the hook can reach it without a capture; it is emptied because it keeps its
    // content between runs.
    static std::vector<int> asked;
    asked.clear();
    AppGetHooks().setCursorHint = [](HWND, LPARAM, int id) {
        asked.push_back(id);
        return 1;
    };
    HWND active = Make("", 0, 903), inactive = Make("", kToyInactive, 904, 60, 60);
    SendMessage(active, WM_SETCURSOR, reinterpret_cast<WPARAM>(active), HTCLIENT);
    // Comparing handles works because LoadCursor gives the same shared handle for the same
    // resource.
    EXPECT_EQ(winlayer::HeadlessShownCursor(),
              LoadCursor(App().instance, MAKEINTRESOURCE(kCursorPointingHand)));
    SendMessage(inactive, WM_SETCURSOR, reinterpret_cast<WPARAM>(inactive), HTCLIENT);
    EXPECT_EQ(winlayer::HeadlessShownCursor(),
              LoadCursor(App().instance, MAKEINTRESOURCE(kCursorOpenHand)));
    EXPECT_EQ(asked, (std::vector<int>{903, 904}));
    // The hook is removed so that toys of later tests do not call this lambda.
    AppGetHooks().setCursorHint = nullptr;
}
