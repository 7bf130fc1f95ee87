/*
 * Sends commands straight to the dialog procedure that the rooms share and checks which buttons
 * show, which room follows and what is posted. A test enters a room through RoomGoTo, sets
 * App().paintingMode to choose side 1 (buttons 5003 and 5005) or side 2 (5023 and 5025), and then
 * sends the command. Closing a room is posted and not done at once, so the queue is pumped after
 * each change of room. The App() fields are global; SetUp and TearDown reset them around each
 * test.
 */
#include "rooms/room_common.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_hooks.h"
#include "core/string_res.h"
#include "image/palette.h"
#include "room_fixture.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Empties the queue without waiting. A close meant for the main window is dropped, because default
// handling would destroy the window that the test and TearDown still use.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.hwnd == App().mainWindow && m.message == WM_CLOSE) continue;
        DispatchMessage(&m);
    }
}

struct Common : ::testing::Test {
    HMODULE module = nullptr;
    void SetUp() override {
        module = roomfix::Use().module;
        CtlRegisterClasses(module); // once: later calls find the classes there
        App().instance = module;
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        App().mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                          nullptr, nullptr, nullptr, nullptr);
        App().currentRoom = App().paintingMode = App().paintingUp = 0;
    }
    void TearDown() override {
        // The rooms go first and the queue is drained while App().mainWindow is still set, since
        // Pump compares against it; after that the main window can go.
        DlgDestroyAll();
        Pump();
        DestroyWindow(App().mainWindow);
        App().mainWindow = nullptr;
        App().currentRoom = App().paintingMode = 0;
        App().instance = nullptr;
        RoomFreeBackgroundObject();
    }
    HWND Enter(int id) {
        RoomGoTo(module, id, kRoomFolderCd);
        Pump();
        return RoomGetWindow();
    }
    // IsWindowVisible also asks whether the parents are visible, so a hidden room gives an empty
    // list. The ids come out in ascending order, which the comparisons depend on.
    static std::vector<int> Visible(HWND room) {
        std::vector<int> ids;
        for (int id : {5003, 5005, 5023, 5025})
            if (IsWindowVisible(GetDlgItem(room, id))) ids.push_back(id);
        return ids;
    }
};

} // namespace

TEST_F(Common, TheCoverHidesTheCurrentSidesButtonsAndThePagesShowThem) {
    struct Row {
        int mode;
        WPARAM command;
        std::vector<int> visible;
    } rows[] = {
        {0, 5004, {5003, 5005, 5023, 5025}}, // no side: nothing to hide
        {1, 5004, {5023, 5025}},
        {2, 5024, {5003, 5005}},
        {2, 5004, {5003, 5005}}, // the side decides, not the command
        {1, 5006, {5003, 5005, 5023, 5025}},
        {1, 5013, {5003, 5005, 5023, 5025}},
        {2, 5026, {5003, 5005, 5023, 5025}},
        {2, 5033, {5003, 5005, 5023, 5025}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.command));
        // Entered with no side chosen, because entering with one already shows the cover and hides
        // buttons before the command is sent. The side is set just before the call.
        App().paintingMode = 0;
        HWND room = Enter(16001);
        ASSERT_TRUE(room);
        // Starting from all four visible, any button missing later was hidden by the command.
        for (int id : {5003, 5005, 5023, 5025}) ShowWindow(GetDlgItem(room, id), SW_SHOW);
        bool page = row.command != 5004 && row.command != 5024;
        // A page command starts from all four hidden instead, so that whatever is visible
        // afterwards was shown by it. With mode 1 that must be 5003 and 5005, and the other side's
        // buttons stay hidden.
        if (page) // a page after the cover
            for (int id : {5003, 5005, 5023, 5025}) ShowWindow(GetDlgItem(room, id), SW_HIDE);
        App().paintingMode = row.mode;
        EXPECT_EQ(RoomCommonDlgProc(room, WM_COMMAND, row.command, 0), 1);
        if (page) {
            std::vector<int> expected;
            for (int id : {5003, 5005, 5023, 5025}) {
                int side = id < 5020 ? 1 : 2;
                if (side == row.mode) expected.push_back(id);
            }
            EXPECT_EQ(Visible(room), expected);
        } else {
            EXPECT_EQ(Visible(room), row.visible);
        }
        // -1 is no room, so this just closes the current one and the next row gets a newly made
        // dialog.
        RoomGoTo(module, -1, kRoomFolderCd);
        Pump();
    }
}

TEST_F(Common, EnteringASideRoomShowsTheCover) {
    // Set before entering this time: no command is sent, so the room's own start must hide 5003
    // and 5005.
    App().paintingMode = 1;
    HWND room = Enter(16001);
    ASSERT_TRUE(room);
    EXPECT_EQ(Visible(room), (std::vector<int>{5023, 5025}));
}

TEST_F(Common, SharedCommandsGoToTheirRooms) {
    // The side picks the target: 5043 and 5044 lead to 16032 on side 1 and to 16002 on side 2.
    // With no side 5043 still counts as handled, returning 1, but the room stays.
    struct Row {
        int mode;
        WPARAM command;
        int room; // 0: stays in 16001
    } rows[] = {
        {1, 5001, 16011}, {2, 5021, 16012}, {0, 5042, 16005}, {1, 5043, 16032},
        {1, 5044, 16032}, {2, 5043, 16002}, {2, 5044, 16002}, {0, 5043, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.command));
        App().paintingMode = 0;
        HWND room = Enter(16001);
        App().paintingMode = row.mode;
        EXPECT_EQ(RoomCommonDlgProc(room, WM_COMMAND, row.command, 0), 1);
        Pump();
        EXPECT_EQ(App().currentRoom, row.room ? row.room : 16001);
        EXPECT_TRUE(RoomGetWindow());
        RoomGoTo(module, -1, kRoomFolderCd);
        Pump();
    }
}

TEST_F(Common, QuitClosesTheMainWindowAndOtherCommandsAreNotTaken) {
    HWND room = Enter(16001);
    EXPECT_EQ(RoomCommonDlgProc(room, WM_COMMAND, 5056, 0), 1);
    MSG m;
    // Takes the close out of the queue, so that the last check in this test can only find a new
    // one.
    EXPECT_TRUE(PeekMessage(&m, App().mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(RoomCommonDlgProc(room, WM_COMMAND, 5099, 0), 0);
    // The whole wParam counts: a notification code makes it another command.
    EXPECT_EQ(RoomCommonDlgProc(room, WM_COMMAND, MAKEWPARAM(5056, 1), 0), 0);
    EXPECT_FALSE(PeekMessage(&m, App().mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(Common, TheRoomIsCentredInTheMainWindow) {
    // An odd size tells the formulas apart: (801 - 640) / 2 would round down to 80 and (601 - 480)
    // / 2 to 60, where 81 and 61 are expected.
    SetWindowPos(App().mainWindow, nullptr, 0, 0, 801, 601, SWP_NOZORDER);
    HWND room = Enter(16002);
    RECT r;
    GetWindowRect(room, &r);
    EXPECT_EQ(r.left, 81); // (801 - 639) / 2
    EXPECT_EQ(r.top, 61);  // (601 - 479) / 2
    EXPECT_EQ(r.right - r.left, 640);
    // Its background is painted at the room's origin.
    HDC dc = GetDC(room);
    // Called twice because the first call may be skipped if the load has already painted; the
    // second one draws in either case.
    RoomPaintBackground(dc);
    RoomPaintBackground(dc);
    ReleaseDC(room, dc);
    PALETTEENTRY e{};
    GetPaletteEntries(PalGetDisplayPalette(), roomfix::RoomIndex(0, 0), 1, &e);
    // The room's own (0, 0) lies at (81, 61) on the screen.
    EXPECT_EQ(winlayer::HeadlessPixel(81, 61) & 0xFFFFFF,
              uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
}
