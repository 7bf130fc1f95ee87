/*
 * Tests the screen saver at three levels: the choice of module files, single animation steps on a
 * given stage, and the start and stop driven by idle time. Where time matters the clock is manual,
 * and pixels are read back from the headless screen, so moments and positions are exact. Module
 * names come from a counter that runs from 1 to 10 and wraps. The counter, the current room and
 * the armed state are shared by the whole process, so tests that start the saver on a module set
 * the counter first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "media/anim_stage.h"
#include "module_fixture.h"
#include "program_module.h"
#include "shell/saver.h"
#include "shell/services.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

TEST(Saver, IdleTimeAndModules) {
    UseProgramModule();
    SaverSetIdleTime(0);
    EXPECT_EQ(SaverGetState().idleTime, 0u);
    SaverEnable(0);
    EXPECT_EQ(SaverIsEnabled(), 0);
    SaverEnable(1);
    // SaverStep gives its argument back when nothing animates and 0 when the stage was ticked; the
    // tests below rely on both answers.
    EXPECT_EQ(SaverStep(7), 7); // no saver animation runs
    std::strcpy(App().cdFolder, "C:\\CD\\");
    std::vector<std::string> names;
    // Eleven calls go once round the ten modules and back to the first. This expects the counter
    // still at 1, so no earlier test in the process may have moved it.
    for (int i = 0; i < 11; ++i) {
        char path[MAX_PATH];
        ASSERT_EQ(SaverNextModule(path, sizeof path), 1);
        names.push_back(path);
    }
    EXPECT_EQ(names[0], "C:\\CD\\tbweed01.toy");
    EXPECT_EQ(names[9], "C:\\CD\\tbweed10.toy");
    EXPECT_EQ(names[10], "C:\\CD\\tbweed01.toy");
    // A path such as C:\CD\tbweed02.toy needs 19 bytes with its zero, so 8 are too few and the
    // call answers 0.
    char small[8];
    EXPECT_EQ(SaverNextModule(small, sizeof small), 0);
}

namespace {

LRESULT CALLBACK saverHostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

void fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The first red pixel of row y on the screen, or -1.
int redFrom(int y) {
    for (int x = 0; x < 60; ++x)
        if (winlayer::HeadlessPixel(x, y) == 0xFF0000) return x;
    return -1;
}

class SaverStage : public testing::TestWithParam<int> {};

// Runs once for each screen depth. The saver must tick the stage only when it has a stage, a clip
// and an armed clock, so each is withheld in turn before the sprite is allowed to move.
TEST_P(SaverStage, EachStepTicksTheStageWhileArmedWithAClip) {
    winlayer::ScreenRecreate(640, 480, GetParam());
    winlayer::ClockUseManual(1000);
    WNDCLASS wc{};
    wc.lpfnWndProc = saverHostProc;
    wc.lpszClassName = "SaverHost";
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, "SaverHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HDC dc = GetDC(host);
    fill(dc, RECT{0, 0, 100, 100}, RGB(0, 0, 255));
    // Made from the window's DC so that the bitmap has the screen's colours; a fresh memory DC
    // would give a monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    ReleaseDC(host, dc);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    fill(mem, RECT{0, 0, 4, 4}, RGB(255, 0, 0));
    fill(mem, RECT{0, 0, 1, 1}, RGB(255, 0, 255)); // the transparent colour
    // The bitmap is taken out of the DC before anything else uses it, since it can be selected
    // into one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);

    AnimStage* stage = AnimStageCreate();
    ASSERT_EQ(AnimAttachWindow(stage, host), 1);
    POINT origin{10, 10};
    int id = AnimAddSprite(stage, bitmap, nullptr, &origin);
    DeleteObject(bitmap);
    AnimRunScript(stage, id, "JUMP 0,0\rMOVE 5,0", nullptr, 0);
    // Any non-null pointer serves as the clip here; the animation itself comes from the sprite's
    // script.
    int clip = 1;

    SaverEnable(1);
    EXPECT_EQ(SaverStep(3), 3); // no stage
    SaverSetAnimation(stage, nullptr);
    // Time passes before the step, so the unchanged answer comes from the missing clip and not
    // from a clock that stood still.
    winlayer::ClockAdvance(20);
    EXPECT_EQ(SaverStep(3), 3); // a stage without a clip: nothing animates
    SaverSetAnimation(stage, &clip);
    SaverEnable(0);
    EXPECT_EQ(SaverStep(4), 4); // the clock is disarmed
    EXPECT_EQ(redFrom(12), -1);

    SaverEnable(1);
    EXPECT_EQ(SaverStep(4), 0); // the jump onto the origin
    // The 4 x 4 sprite sits at 10,10, so row 12 is its third row, clear of the transparent corner,
    // and its first red pixel is at x 10.
    EXPECT_EQ(redFrom(12), 10);
    winlayer::ClockAdvance(1);
    EXPECT_EQ(SaverStep(5), 0); // the line's timer starts
    // The script moves one pixel per 20 ms, so the red edge goes from 11 at the first step to 15
    // at the fifth.
    for (int k = 1; k <= 5; ++k) {
        winlayer::ClockAdvance(20);
        EXPECT_EQ(SaverStep(k), 0);
        EXPECT_EQ(redFrom(12), 10 + k) << "step " << k;
    }

    // The saver lets go of the stage before it is destroyed, so no later step can tick a dead one.
    SaverSetAnimation(nullptr, nullptr);
    EXPECT_EQ(SaverStep(6), 6);
    AnimRemoveAll(stage);
    AnimStageDestroy(stage);
    EXPECT_EQ(redFrom(12), -1);
    // The sprite last covered x 15 to 18, so blue at 16 shows that the background came back.
    // HeadlessPixel gives 0xRRGGBB, the reverse of the byte order in a COLORREF.
    EXPECT_EQ(winlayer::HeadlessPixel(16, 12), 0x0000FFu);
    DestroyWindow(host);
    winlayer::ClockUseReal();
}

INSTANTIATE_TEST_SUITE_P(BothDepths, SaverStage, testing::Values(24, 8));

} // namespace

namespace {

HWND saverRoom = nullptr;

// A 24-bit BMP of 6 x 6 red pixels, its top-left pixel the transparent magenta.
std::vector<uint8_t> redBmp() {
    std::vector<uint8_t> b;
    // Appends the low n bytes of v, lowest first, as BMP fields are stored. A colour of 0xFF0000
    // becomes 00 00 FF, which is red in the file's blue, green, red order.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    // The pixels start at 54, after headers of 14 and 40 bytes. A row of 18 bytes is padded to 20,
    // so six rows take 120 and the file 174.
    put(0x4D42, 2), put(54 + 20 * 6, 4), put(0, 4), put(54, 4);
    put(40, 4), put(6, 4), put(6, 4), put(1, 2), put(24, 2), put(0, 4), put(20 * 6, 4);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // A positive height means the rows are stored from the bottom up, so row 0, with the magenta
    // corner, is written last.
    for (int y = 5; y >= 0; --y) {
        for (int x = 0; x < 6; ++x) put(x == 0 && y == 0 ? 0xFF00FF : 0xFF0000, 3);
        put(0, 2); // rows of 20 bytes
    }
    return b;
}

TEST(SaverStart, BuildsTheNextModulesClipOverTheRoomAndStopRemovesIt) {
    UseProgramModule();
    winlayer::ScreenRecreate(640, 480, 24);
    winlayer::ClockUseManual(1000);
    const std::string cd = testsupport::MakeTempFolder("saver");
    modfix::WriteBytes(cd + "/red.bmp", redBmp());
    modfix::Compiled m = modfix::Compile(
        cd, "weed", "TIF_1A BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1, \"JUMP 20,30\" END\n");
    ASSERT_EQ(m.status, 0) << m.errors;
    std::rename(m.module.c_str(), (cd + "/tbweed01.toy").c_str());
    std::strcpy(App().cdFolder, (winlayer::WinPathFromHost(cd) + "\\").c_str());
    // Asking for names moves the counter on, and it wraps after ten, so the loop reaches 1 and the
    // next start takes tbweed01, the one module in the folder.
    while (SaverGetState().moduleCounter != 1) {
        char path[MAX_PATH];
        SaverNextModule(path, sizeof path);
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = saverHostProc;
    wc.lpszClassName = "SaverRoom";
    RegisterClass(&wc);
    saverRoom = CreateWindowEx(0, "SaverRoom", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HDC dc = GetDC(saverRoom);
    fill(dc, RECT{0, 0, 100, 100}, RGB(0, 0, 255));
    ReleaseDC(saverRoom, dc);
    const int keptRoom = App().currentRoom;

    // Without a room the stage stays, clipless, until the saver stops.
    App().currentRoom = 0;
    SaverStart(0);
    ASSERT_NE(SaverGetState().stage, nullptr);
    EXPECT_EQ(SaverGetState().clip, nullptr);
    SaverStop();
    EXPECT_EQ(SaverGetState().stage, nullptr);

    constexpr int kRoomId = 16005;
    ASSERT_EQ(DlgRegister(kRoomId, saverRoom), 1);
    App().currentRoom = kRoomId;
    // Disarmed on purpose, so that the armed state checked below must come from SaverStart.
    SaverEnable(0);
    SaverStart(0);
    ASSERT_NE(SaverGetState().stage, nullptr);
    EXPECT_NE(SaverGetState().clip, nullptr);
    EXPECT_EQ(SaverIsEnabled(), 1) << "the start arms the clock";
    // The counter went from 1 to 2 over both starts, so the start without a room used up no
    // module.
    EXPECT_EQ(SaverGetState().moduleCounter, 2);
    AnimStage* first = SaverGetState().stage;
    SaverStart(0);
    EXPECT_EQ(SaverGetState().stage, first) << "one saver at a time";
    winlayer::ClockAdvance(20);
    EXPECT_EQ(SaverStep(1), 0);
    EXPECT_EQ(redFrom(32), 20) << "the clip's script jumps it to 20,30";
    EXPECT_EQ(redFrom(30), 21) << "its top-left pixel is transparent";
    SaverStop();
    EXPECT_EQ(redFrom(32), -1);
    EXPECT_EQ(winlayer::HeadlessPixel(22, 32), 0x0000FFu);
    // A second stop with nothing running has to be harmless.
    SaverStop();

    DlgUnregister(saverRoom);
    App().currentRoom = keptRoom;
    DestroyWindow(saverRoom);
    winlayer::ClockUseReal();
}

} // namespace

namespace {

// A room with the saver's first clip module beside it and the saver armed with a one-minute
// idle time; the clock is manual from start.
struct SaverClock : testing::Test {
    static constexpr int kRoomId = 16005;
    static constexpr DWORD kIdle = 60000;
    HWND room = nullptr;
    int keptRoom = 0;
    // Each test calls this itself rather than through SetUp, because the starting tick differs:
    // the wrap test begins just below the counter's limit.
    void Start(DWORD start) {
        UseProgramModule();
        winlayer::ScreenRecreate(640, 480, 24);
        winlayer::ClockUseManual(start);
        const std::string cd = testsupport::MakeTempFolder("saver_clock");
        modfix::WriteBytes(cd + "/red.bmp", redBmp());
        modfix::Compiled m = modfix::Compile(
            cd, "weed", "TIF_1A BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1, \"JUMP 20,30\" END\n");
        ASSERT_EQ(m.status, 0) << m.errors;
        std::rename(m.module.c_str(), (cd + "/tbweed01.toy").c_str());
        std::strcpy(App().cdFolder, (winlayer::WinPathFromHost(cd) + "\\").c_str());
        SetCounter(1);
        WNDCLASS wc{};
        wc.lpfnWndProc = saverHostProc;
        wc.lpszClassName = "SaverClockRoom";
        RegisterClass(&wc);
        room = CreateWindowEx(0, "SaverClockRoom", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                              nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(DlgRegister(kRoomId, room), 1);
        keptRoom = App().currentRoom;
        App().currentRoom = kRoomId;
        SaverEnable(1);
        SaverSetIdleTime(kIdle);
        // Marks the start as the last activity, so idle time isn't counted from a moment left by
        // an earlier test.
        Activity(WM_MOUSEMOVE);
    }
    // The saver stops while its room still exists. The idle time and the armed state are then put
    // back, since tests change both, and the class name is freed for the next Start.
    void TearDown() override {
        SaverStop();
        DlgUnregister(room);
        App().currentRoom = keptRoom;
        DestroyWindow(room);
        UnregisterClass("SaverClockRoom", nullptr);
        SaverSetIdleTime(kIdle);
        SaverEnable(1);
        winlayer::ClockUseReal();
    }
    // Steps the counter forward until it is n, passing through the wrap if needed. It takes n from
    // 1 to 10; any other value would loop forever.
    static void SetCounter(int n) {
        while (SaverGetState().moduleCounter != n) {
            char path[MAX_PATH];
            SaverNextModule(path, sizeof path);
        }
    }
    static void Activity(UINT message) {
        MSG msg{};
        msg.message = message;
        SaverOnMessage(&msg, 1);
    }
    // Lets time pass, then gives the saver a look without a message, which is where it starts or
    // changes modules.
    static void Idle(DWORD ms) {
        winlayer::ClockAdvance(ms);
        SaverOnMessage(nullptr, 0);
    }
    static bool Running() { return SaverGetState().stage != nullptr; }
};

TEST_F(SaverClock, StartsOnceTheIdleTimeHasPassedAndNotBefore) {
    Start(5000);
    Idle(kIdle);
    EXPECT_FALSE(Running());
    // ShowCursor reports the count after its change, so one is subtracted to get the count before,
    // and the second call undoes the first.
    int shown = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    Idle(1);
    ASSERT_TRUE(Running());
    EXPECT_NE(SaverGetState().clip, nullptr) << "tbweed01's clip plays";
    EXPECT_EQ(ShowCursor(TRUE) - 1, shown) << "the cursor was hidden and shown as often";
    ShowCursor(FALSE);
    DWORD due = 0;
    ASSERT_EQ(SaverFrameDue(&due), 1);
    EXPECT_GT(due, GetTickCount());
}

TEST_F(SaverClock, ActivityStopsItAndOtherMessagesDoNot) {
    Start(5000);
    const struct {
        UINT message;
        bool stops;
    } cases[] = {{WM_PAINT, true},     {WM_KEYDOWN, true},     {WM_SYSKEYDOWN, true},
                 {WM_MOUSEMOVE, true}, {WM_LBUTTONDOWN, true}, {WM_RBUTTONDOWN, true},
                 {WM_TIMER, false},    {WM_KEYUP, false},      {WM_LBUTTONUP, false}};
    for (const auto& c : cases) {
        // Each start moves the counter on, so it is set back for every case to play the module
        // that exists.
        SetCounter(1);
        Idle(kIdle + 1);
        ASSERT_TRUE(Running()) << c.message;
        Activity(c.message);
        EXPECT_EQ(Running(), !c.stops) << c.message;
        // Ends the cases whose message left the saver running; the mouse move then restarts the
        // idle time for the next case.
        SaverStop();
        Activity(WM_MOUSEMOVE);
    }
    DWORD due = 0;
    EXPECT_EQ(SaverFrameDue(&due), 0);
}

TEST_F(SaverClock, ARoomThatKeepsRepaintingNeverStartsIt) {
    Start(5000);
    // Ten rounds make 300000 ms, five times the idle time, but each repaint restarts the count
    // after 30000.
    for (int i = 0; i < 10; ++i) {
        Idle(kIdle / 2);
        Activity(WM_PAINT);
    }
    EXPECT_FALSE(Running());
}

TEST_F(SaverClock, EveryThirtySecondsTheNextModuleTakesOver) {
    Start(5000);
    SetCounter(3);
    Idle(kIdle + 1);
    ASSERT_TRUE(Running());
    EXPECT_EQ(SaverGetState().clip, nullptr) << "a missing module leaves a stage without a clip";
    EXPECT_EQ(SaverGetState().moduleCounter, 4);
    Idle(30000);
    EXPECT_EQ(SaverGetState().moduleCounter, 4) << "the switch comes after 30 seconds";
    Idle(1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(SaverGetState().moduleCounter, 5) << "tbweed04 replaced tbweed03";
    // The first switch takes the missing tbweed10 and wraps the counter to 1; the second takes
    // tbweed01, which exists, so there is a clip again and the counter is 2.
    SetCounter(10);
    Idle(30001);
    Idle(30001);
    EXPECT_EQ(SaverGetState().moduleCounter, 2) << "tbweed10, then tbweed01";
    EXPECT_NE(SaverGetState().clip, nullptr);
}

TEST_F(SaverClock, OffWhileDisarmedOrWithNoIdleTime) {
    Start(5000);
    SaverSetIdleTime(0);
    Idle(10 * kIdle);
    EXPECT_FALSE(Running());
    SaverSetIdleTime(kIdle);
    Activity(WM_MOUSEMOVE);
    SaverEnable(0);
    Idle(10 * kIdle);
    EXPECT_FALSE(Running()) << "the TV room's disarmed clock";
    SaverEnable(1);
    // Disarming doesn't restart the idle count: 600000 ms have already gone by, so one more look
    // after arming is enough.
    Idle(1);
    EXPECT_TRUE(Running());
}

TEST_F(SaverClock, TheIdleTimeHoldsAcrossTheTickCountersWrap) {
    // This is 256 ms before the 32-bit tick counter wraps. After 60000 ms it reads 59744, and only
    // an unsigned difference still gives the true 60000.
    Start(0xFFFFFF00u);
    Idle(kIdle);
    EXPECT_FALSE(Running());
    Idle(1);
    EXPECT_TRUE(Running());
}

} // namespace
