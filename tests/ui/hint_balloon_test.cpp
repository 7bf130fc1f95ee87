/*
 * Drives the hint balloon from request to removal on a simulated screen, mouse and clock, and
 * checks what was shown, where, and which voice was asked for. A request has its id remapped or
 * answered by a room hook, is then held back or let through by the program's state, waits for its
 * delay, and is finally placed near the mouse with its voice requested. The tests share global
 * program state, which the fixture puts into a known condition before each one. Blocking matters
 * for the order of calls: a hide does nothing until hints are enabled again.
 */
#include "ui/hint_balloon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "core/app_state.h"
#include "core/settings_options.h"
#include "media/sound.h"
#include "media/transition.h"
#include "program_module.h"
#include "test_support.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The size of both bitmaps and so of the balloon; the expected positions further down are worked
// out from it.
constexpr int kWidth = 120, kHeight = 80;
constexpr uint32_t kBalloonColour = 0x3366CC;

// The body leaves a margin of 10 pixels on each side: columns 10 to 109 and rows 10 to 69.
bool Inside(int x, int y) {
    return x >= 10 && x < kWidth - 10 && y >= 10 && y < kHeight - 10;
}

// The balloon pair: the mask black inside and white outside, the colour black outside.
HMODULE BalloonModule() {
    // Built on the first call and kept loaded for the whole run, because compiling the resources
    // for each test would be slow and the tests just read them.
    static HMODULE module = [] {
        std::string folder = testsupport::MakeTempFolder("balloon");
        bmpfix::Write(folder + "/mask.bmp", bmpfix::Rgb24(kWidth, kHeight, [](int x, int y) {
                          return Inside(x, y) ? 0x000000u : 0xFFFFFFu;
                      }));
        bmpfix::Write(folder + "/colour.bmp", bmpfix::Rgb24(kWidth, kHeight, [](int x, int y) {
                          return Inside(x, y) ? kBalloonColour : 0x000000u;
                      }));
        modfix::Compiled c = modfix::Compile(
            folder, "data", "13300 BITMAP \"mask.bmp\"\n13301 BITMAP \"colour.bmp\"\n");
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to
        // return a handle.
        EXPECT_EQ(c.status, 0) << c.errors;
        return LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    }();
    return module;
}

// The numbers of the voices asked for since the last SndClearRequests, in the order of the
// requests.
std::vector<int> Spoken() {
    std::vector<int> numbers;
    for (const SndRequest& r : SndRequests()) numbers.push_back(r.number);
    return numbers;
}

struct Balloon : ::testing::Test {
    void SetUp() override {
        App().instance = UseProgramModule();
        App().dataModule = BalloonModule();
        App().active = 1;
        App().paintingMode = 0;
        App().currentRoom = 0;
        CfgOptions().hints = 1;
        // Enabling has to come before hiding, as a blocked hide would leave a balloon of an
        // earlier test standing.
        HintFree();
        HintEnable(1);
        HintHide();
        SndClearRequests();
        // With the mouse here and no room, a balloon goes to 140, 120: 40 to the right of the
        // mouse and 20 below it.
        winlayer::HeadlessMouseMove(100, 100);
        winlayer::ClockUseManual(1000); // the delay counts on the test's clock
    }
    void TearDown() override {
        // A test may stop at a failed ASSERT while hints are blocked, the transition is busy or a
        // room is set, so each of these is undone here too.
        HintEnable(1);
        HintFree();
        TransClearBusy();
        App().active = 0;
        App().currentRoom = 0;
        winlayer::ClockUseReal();
    }
};

} // namespace

// The same id can lead to different texts. 5015 depends on the painting mode, but after room 16028
// it stays as it is; the toggles 5040 and 5041 depend on the mode and on whether their option is
// on. Neighbouring ids share the text of the first in their group, so 5061 becomes 5059 and 5065
// becomes 5062.
TEST_F(Balloon, RequestsAreRemappedByRoomModeAndState) {
    struct Row {
        UINT id;
        int mode, previous;
        UINT expected;
        bool always;
    } rows[] = {
        {5015, 1, 16011, 5044, false}, {5015, 2, 16011, 5043, false},
        {5035, 1, 16028, 5035, false}, {5015, 2, 16028, 5015, false},
        {5040, 1, 0, 26075, true},     {5040, 2, 0, 26083, true}, // sound never started: off
        {5041, 1, 0, 26068, true},     {5041, 0, 0, 26076, true}, // the tour guide is on
        {5050, 0, 0, 5050, false},     {5055, 0, 0, 5050, false},
        {5057, 0, 0, 5056, false},     {5061, 0, 0, 5059, false},
        {5065, 0, 0, 5062, false},     {5066, 0, 0, 5066, false},
    };
    for (const Row& row : rows) {
        App().paintingMode = row.mode;
        App().previousRoom = row.previous;
        // Set afresh for each row, because the remapping adds kHintAlways to it and a leftover bit
        // would fail the rows that expect none.
        int flags = kHintNow;
        EXPECT_EQ(HintRemapId(row.id, &flags), row.expected) << row.id << " mode " << row.mode;
        EXPECT_EQ((flags & kHintAlways) != 0, row.always) << row.id;
    }
    // With the hints off the tour guide's text is the next number: 26076 becomes 26077, and in
    // mode 1 26068 becomes 26069.
    CfgOptions().hints = 0;
    int flags = 0;
    EXPECT_EQ(HintRemapId(5041, &flags), 26077u);
    App().paintingMode = 1;
    EXPECT_EQ(HintRemapId(5041, &flags), 26069u);
    App().paintingMode = 0;
    // The fixture does not reset previousRoom, so the test does it itself.
    App().previousRoom = 0;
}

// 300 + 449 = 749 milliseconds show nothing and one more shows the balloon. Had the second request
// restarted the delay, it would come at 1050. The replaced text is not spoken.
TEST_F(Balloon, TheFirstBalloonWaits750MillisecondsAndTakesTheLatestRequest) {
    HintShow(5200, 0);
    winlayer::HeadlessRun(300);
    HintShow(5202, 0); // replaces the text, the delay goes on
    winlayer::HeadlessRun(449);
    EXPECT_FALSE(HintGetBalloon().shown);
    winlayer::HeadlessRun(1);
    EXPECT_TRUE(HintGetBalloon().shown);
    EXPECT_STREQ(HintGetBalloon().last, "Let's see another name.");
    EXPECT_EQ(Spoken(), std::vector<int>{5202});
}

TEST_F(Balloon, TheSameTextStaysAnotherReplacesItAndBlockedKeepsIt) {
    HintShow(5200, kHintNow);
    ASSERT_TRUE(HintGetBalloon().shown);
    // The serial tells whether anything was drawn on the screen in between.
    DWORD serial = winlayer::HeadlessScreenSerial();
    HintShow(5200, 0);
    EXPECT_EQ(winlayer::HeadlessScreenSerial(), serial); // not drawn again
    EXPECT_EQ(Spoken(), std::vector<int>{5200});         // nor spoken again
    winlayer::HeadlessMouseMove(300, 200);
    HintShow(5202, 0); // shown at once while a balloon is up, placed at the mouse afresh
    EXPECT_STREQ(HintGetBalloon().last, "Let's see another name.");
    EXPECT_EQ(HintGetBalloon().position.x, 340);
    EXPECT_EQ(Spoken(), (std::vector<int>{5200, 5202}));
    HintShow(5209, kHintSilent);
    EXPECT_EQ(Spoken(), (std::vector<int>{5200, 5202}));
    // While blocked, a hide leaves the balloon up; the same call works once hints are enabled
    // again.
    HintEnable(0);
    HintHide();
    EXPECT_TRUE(HintGetBalloon().shown);
    HintEnable(1);
    HintHide();
    EXPECT_FALSE(HintGetBalloon().shown);
    RECT r;
    HintGetRect(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
}

// kHintEverywhere gets past an inactive program and a busy transition, kHintAlways past hints that
// are switched off. The toggle 5040 needs no flag for this, because the remapping adds
// kHintAlways.
TEST_F(Balloon, HintsAreKeptBackWhileInactiveBusyOrOff) {
    struct Row {
        int active, busy, hints;
        UINT id;
        int flags;
        bool shown;
    } rows[] = {
        {1, 0, 1, 5200, kHintNow, true},
        {0, 0, 1, 5200, kHintNow, false},
        {0, 0, 1, 5200, kHintNow | kHintEverywhere, true},
        {1, 1, 1, 5200, kHintNow, false},
        {1, 1, 1, 5200, kHintNow | kHintEverywhere, true},
        {1, 0, 0, 5200, kHintNow, false},
        {1, 0, 0, 5200, kHintNow | kHintAlways, true},
        {1, 0, 0, 5040, kHintNow, true},  // the toggles always show
        {1, 0, 1, 4999, kHintNow, false}, // no such text
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " flags " + std::to_string(row.flags));
        App().active = row.active;
        if (row.busy)
            TransSetBusy();
        else
            TransClearBusy();
        CfgOptions().hints = row.hints;
        HintShow(row.id, row.flags);
        EXPECT_EQ(HintGetBalloon().shown != 0, row.shown);
        // A balloon left standing would make the next row look shown.
        HintHide();
    }
}

// Past the right edge the balloon flips to the other side of the mouse: 600 + 40 + 120 is over
// 640, so it goes to 600 - 40 - 120 = 440, and vertically to 450 - 20 - 80 = 350. Centred, it lies
// at (640 - 120) / 2 = 260 and (480 - 80) / 2 = 200, plus the room's own corner.
TEST_F(Balloon, PlacementKeepsTheBalloonInsideTheRoom) {
    HWND room = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(DlgRegister(16001, room));
    App().currentRoom = 16001;
    struct Row {
        POINT mouse;
        int flags;
        POINT roomAt;
        POINT expected;
    } rows[] = {
        {{100, 100}, 0, {0, 0}, {140, 120}},
        {{600, 450}, 0, {0, 0}, {440, 350}}, // above and to the left near the corner
        {{0, 0}, 0, {0, 0}, {40, 20}},       // never nearer the edges than 40, 20
        {{540, 100}, 0, {0, 0}, {380, 120}},
        {{540, 100}, 0, {80, 60}, {580, 120}}, // the room moved: its corner moved too
        {{100, 100}, kHintCentred, {0, 0}, {260, 200}},
        {{100, 100}, kHintCentred, {80, 60}, {340, 260}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mouse.x) + "," + std::to_string(row.mouse.y));
        SetWindowPos(room, nullptr, row.roomAt.x, row.roomAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        winlayer::HeadlessMouseMove(row.mouse.x, row.mouse.y);
        HintShow(5200, kHintNow | row.flags);
        EXPECT_EQ(HintGetBalloon().position.x, row.expected.x);
        EXPECT_EQ(HintGetBalloon().position.y, row.expected.y);
        // Needed for the next placement: a repeated request for the text already up would leave
        // the balloon where it is.
        HintHide();
    }
    DlgUnregister(room);
    DestroyWindow(room);
}

// At the mouse the balloon would cover rows 170 to 249 and run into the screen, which begins at
// row 200, so it is lifted to end 20 pixels above. With the mouse at 50 it ends at row 149 and
// needs no lift. The registered window is enough here; currentRoom stays 0.
TEST_F(Balloon, InTheTvRoomItStaysOffTheScreen) {
    HWND tv = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    HWND screen = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 200, 640, 200, tv,
                                 reinterpret_cast<HMENU>(5070), nullptr, nullptr);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(DlgRegister(16034, tv));
    winlayer::HeadlessMouseMove(100, 150);
    HintShow(5200, kHintNow);
    EXPECT_EQ(HintGetBalloon().position.y, 100); // 200 - 80 - 20
    HintHide();
    winlayer::HeadlessMouseMove(100, 50); // clear of the screen: at the mouse
    HintShow(5200, kHintNow);
    EXPECT_EQ(HintGetBalloon().position.y, 70);
    HintHide();
    DlgUnregister(tv);
    DestroyWindow(tv);
}

TEST_F(Balloon, HidingRestoresTheScreenExactly) {
    HWND window = CreateWindowEx(0, "STATIC", "stripes", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                 nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    // Neighbouring stripes differ in colour, so a picture put back a few pixels off would not pass
    // as the old one.
    for (int x = 0; x < 640; x += 8) {
        HBRUSH b = CreateSolidBrush(RGB(x / 3, 255 - x / 3, (x * 7) & 255));
        RECT r{x, 0, x + 8, 480};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ReleaseDC(window, dc);
    const RECT all{0, 0, 640, 480};
    // The rectangle is 640 wide, so the pixel at x, y has the index y * 640 + x.
    std::vector<uint32_t> before = winlayer::HeadlessReadScreen(all);
    HintShow(5200, kHintNow);
    ASSERT_TRUE(HintGetBalloon().shown);
    POINT at = HintGetBalloon().position;
    // 12 pixels in is the body, past the margin of 10. At 2 pixels the mask is white and the
    // screen must show through unchanged.
    EXPECT_EQ(winlayer::HeadlessPixel(at.x + 12, at.y + 12) & 0xFFFFFF, kBalloonColour);
    EXPECT_EQ(winlayer::HeadlessPixel(at.x + 2, at.y + 2), before[(at.y + 2) * 640 + at.x + 2]);
    HintHide();
    std::vector<uint32_t> after = winlayer::HeadlessReadScreen(all);
    int differ = 0, first = -1;
    // The increment inside the condition keeps the index of the first differing pixel while
    // counting them all.
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && differ++ == 0) first = int(i);
    EXPECT_EQ(differ, 0) << "first at " << first % 640 << "," << first / 640 << " " << std::hex
                         << before[first < 0 ? 0 : first] << " now "
                         << after[first < 0 ? 0 : first];
    DestroyWindow(window);
}

TEST_F(Balloon, WhatDrewOverTheBalloonIsRepaintedNotCoveredWithTheOldPicture) {
    HWND window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    // The window that is asked to repaint when the saved picture can no longer be put back.
    App().mainWindow = window;
    // Uses up the paint messages from creating the window; otherwise the update rectangle below
    // could be the whole window.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    HintShow(5200, kHintNow);
    ASSERT_TRUE(HintGetBalloon().shown);
    POINT at = HintGetBalloon().position;
    // An animation draws over part of the balloon.
    HDC screen = GetDC(nullptr);
    RECT spot{at.x + 20, at.y + 20, at.x + 30, at.y + 30};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen, &spot, red);
    DeleteObject(red);
    ReleaseDC(nullptr, screen);
    // The saved picture no longer fits what is on the screen, so the hide invalidates the
    // balloon's whole rectangle instead of copying it back. The window stands at 0, 0, which makes
    // its client coordinates equal to the screen's.
    HintHide();
    EXPECT_FALSE(HintGetBalloon().shown);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.left, at.x);
    EXPECT_EQ(update.top, at.y);
    EXPECT_EQ(update.right, at.x + kWidth);
    EXPECT_EQ(update.bottom, at.y + kHeight);
    // The fixture does not clear this pointer, and it must not outlive the window.
    App().mainWindow = nullptr;
    DestroyWindow(window);
}

// The hook's return value decides whether there is a hint, and the first character it writes to
// the name tells the source. With 0 nothing appears although the hook filled in a text id. The
// program's own texts name its instance as the source of the voice, the strings name none.
TEST_F(Balloon, ARoomHookNamesWhereTheTextAndVoiceComeFrom) {
    struct Row {
        int answer;
        unsigned char from;
        const char* shown; // null: nothing
        HMODULE source;    // of the voice
    } rows[] = {
        {0, kHintFromStrings, nullptr, nullptr},
        {1, kHintFromStrings, "Let's see another name.", nullptr},
        {1, kHintFromProgram, "Let's see another name.", App().instance},
        {2, 'A', nullptr, nullptr}, // an add-on's own texts: none without its module
    };
    // Static, because a lambda passed as a plain function pointer cannot capture the row.
    static Row current;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        current = row;
        HintSetRoomHook([](UINT id, char* name, int size, UINT* textId) {
            EXPECT_EQ(id, 5200u);
            EXPECT_GE(size, 79); // add-on names run to 79 characters
            name[0] = static_cast<char>(current.from);
            *textId = 5202;
            return current.answer;
        });
        // Cleared for each row, as exactly one voice or none is expected from it.
        SndClearRequests();
        HintShow(5200, kHintNow);
        if (row.shown) {
            EXPECT_STREQ(HintGetBalloon().last, row.shown);
            ASSERT_EQ(SndRequests().size(), 1u);
            EXPECT_EQ(SndRequests()[0].number, 5202);
            EXPECT_EQ(SndRequests()[0].source, row.source);
        } else {
            EXPECT_FALSE(HintGetBalloon().shown);
            EXPECT_TRUE(SndRequests().empty());
        }
        HintHide();
    }
    // The hook would otherwise answer the requests of later tests.
    HintClearRoomHook();
}
