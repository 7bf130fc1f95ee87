/*
 * Checks the order of events when RoomGoTo replaces one room with another, including the moments
 * that are over by the time it returns. A hook makes each room run Watching, which notes the
 * global state in Log when the dialog starts and then hands over to the usual procedure. Enter
 * changes rooms without pumping, so a test can look at the old window while its close is still
 * queued, and then call Pump to let it go. The remaining tests cover ids that are no room, rooms
 * that cannot be shown and the switch to painting.
 */
#include "rooms/room_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_hooks.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "room_fixture.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// What the rooms saw when they were made: whether the old room's close was already queued,
// which background was loaded and whether it had been painted into the old room.
struct Seen {
    // Read from App().currentRoom, so it also shows that the number is set before the room's
    // dialog is made.
    int room;
    bool oldCloseQueued;
    int loadedAtInit;
    int skipAtInit;
};

// The dialog procedure is a plain callback with no test object at hand, so it and the tests share
// this list; SetUp empties it.
std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

HWND& OldRoom() {
    static HWND old = nullptr;
    return old;
}

INT_PTR CALLBACK Watching(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        MSG m;
        // PM_NOREMOVE leaves the close in place, so the old room still goes away at the next Pump.
        // The null check comes first because PeekMessage with a null window would accept a close
        // for any window of the thread.
        bool queued = OldRoom() && PeekMessage(&m, OldRoom(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
        Log().push_back({App().currentRoom, queued, RoomGetBackground().loadedId,
                         RoomGetBackground().skipNextPaint});
    }
    // Passed on after the note is taken, so Log holds the state before the room's own start has
    // changed anything.
    return RoomCommonDlgProc(room, message, wParam, lParam);
}

DLGPROC WatchingProcedure(int) {
    return Watching;
}

// Drops a close meant for the main window, so a test that expects one has to call MainCloseQueued
// before pumping.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.hwnd == App().mainWindow && m.message == WM_CLOSE) continue;
        DispatchMessage(&m);
    }
}

// Removes what it finds; a second true in the same test therefore means a second close.
bool MainCloseQueued() {
    MSG m;
    return PeekMessage(&m, App().mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
}

struct Manager : ::testing::Test {
    HMODULE module = nullptr;
    void SetUp() override {
        module = roomfix::Use().module;
        CtlRegisterClasses(module); // once: later calls find the classes there
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        App().mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                          nullptr, nullptr, nullptr, nullptr);
        App().currentRoom = App().previousRoom = App().paintingUp = App().paintingMode = 0;
        AppGetHooks().roomProcedure = WatchingProcedure;
        Log().clear();
        OldRoom() = nullptr;
        ResSetProgramModule(module); // the warning's text
        MsgEnableWarnings(1);
        MsgClearShownBoxes();
    }
    void TearDown() override {
        DlgDestroyAll();
        Pump();
        DestroyWindow(App().mainWindow);
        App().mainWindow = nullptr;
        App().currentRoom = 0;
        AppGetHooks().roomProcedure = nullptr;
        RoomFreeBackgroundObject();
    }
    void Enter(int id) {
        // Taken before the switch, since RoomGetWindow names the new room afterwards.
        OldRoom() = RoomGetWindow();
        RoomGoTo(module, id, kRoomFolderCd);
    }
};

std::vector<UINT> Boxes() {
    std::vector<UINT> ids;
    for (const MsgRecord& r : MsgShownBoxes()) ids.push_back(r.id);
    return ids;
}

} // namespace

TEST_F(Manager, TheNewRoomComesUpOverTheOldOnesPicture) {
    Enter(16001);
    ASSERT_TRUE(RoomGetWindow());
    HWND first = RoomGetWindow();
    Pump();
    Enter(16003); // the 24-bit picture, so the old window's pixels tell which was painted
    ASSERT_EQ(Log().size(), 2u);
    // The first room loaded its own background; the second found it loaded and painted into
    // the old room, with the old room's close already on its way.
    EXPECT_EQ(Log()[0].room, 16001);
    EXPECT_EQ(Log()[0].oldCloseQueued, false);
    EXPECT_EQ(Log()[1].room, 16003);
    EXPECT_TRUE(Log()[1].oldCloseQueued);
    EXPECT_EQ(Log()[1].loadedAtInit, 16003);
    EXPECT_EQ(Log()[1].skipAtInit, 1);
    // Read before anything is pumped, so these pixels come from the switch itself and not from a
    // later paint message.
    EXPECT_EQ(winlayer::HeadlessPixel(200, 100) & 0xFFFFFF, roomfix::RgbAt(200, 100));
    EXPECT_EQ(App().previousRoom, 16001);
    EXPECT_TRUE(IsWindow(first)); // posted, not sent
    Pump();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(DlgFind(16001), nullptr);
    EXPECT_EQ(RoomGetBackground().skipNextPaint, 0); // the first paint was skipped
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Manager, WhileThePaintingRoomIsUpTheOldRoomIsNotPaintedOver) {
    Enter(16001);
    Pump();
    // With this set the manager neither loads nor paints ahead. The new room still finds 16001 at
    // its start and loads 16002 itself, and the switch clears the flag.
    App().paintingUp = 1;
    Enter(16002);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[1].loadedAtInit, 16001); // the new room loads its own
    EXPECT_EQ(RoomGetBackground().loadedId, 16002);
    EXPECT_EQ(App().paintingUp, 0);
}

TEST_F(Manager, AnIdOutsideTheRoomsOnlyCloses) {
    Enter(16001);
    Pump();
    HWND first = RoomGetWindow();
    Enter(-1);
    EXPECT_EQ(App().currentRoom, 0);
    EXPECT_EQ(App().previousRoom, 16001);
    // The room counts as gone at once, although its window lives until the queued close is
    // handled.
    EXPECT_EQ(RoomGetWindow(), nullptr);
    Pump();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Manager, AMissingBackgroundOrRoomEndsTheProgramWithAWarning) {
    // The dialog itself can be made here, but without its picture it stays hidden, and the main
    // window is asked to close.
    Enter(16006); // its file is missing
    EXPECT_EQ(Boxes(), std::vector<UINT>{30004});
    HWND room = DlgFind(16006);
    ASSERT_TRUE(room);
    EXPECT_FALSE(IsWindowVisible(room));
    EXPECT_TRUE(MainCloseQueued());

    // Cleared so that the second list holds just the box from the next failure, where no dialog
    // can be made at all.
    MsgClearShownBoxes();
    Enter(16007); // no template
    EXPECT_EQ(Boxes(), std::vector<UINT>{30004});
    EXPECT_TRUE(MainCloseQueued());
}

TEST_F(Manager, OpeningForPaintingClosesTheRoomAndPaintsAgain) {
    // Static because the hook's lambda captures nothing and so could not reach an ordinary local;
    // that is also why it is cleared by hand.
    static std::vector<std::string> requests;
    requests.clear();
    AppGetHooks().openFiles = [](HWND main, const char* request, int print) {
        // A null request stands for a new picture. It is replaced by "(new)" because a std::string
        // must not be built from a null pointer.
        requests.push_back(std::string(request ? request : "(new)") + " " + std::to_string(print) +
                           (main == App().mainWindow ? " main" : ""));
    };
    Enter(16001);
    Pump();
    Enter(16002);
    HWND room = RoomGetWindow();
    // 16002 is already loaded and its skipped paint used up. Releasing it makes the next call a
    // full load, which paints into the room and sets skipNextPaint again, so that the clearing can
    // be seen.
    RoomLoadBackground(0, nullptr, kRoomFolderCd);
    RoomLoadBackground(16002, room, kRoomFolderCd);
    ASSERT_EQ(RoomGetBackground().skipNextPaint, 1);
    RoomOpenForPainting(room, "C:\\page.tif");
    RoomOpenForPainting(room, nullptr);
    EXPECT_EQ(RoomGetBackground().skipNextPaint, 0);
    EXPECT_EQ(requests, (std::vector<std::string>{"C:\\page.tif 0 main", "(new) 0 main"}));
    Pump();
    EXPECT_FALSE(IsWindow(room));
    // TearDown resets only roomProcedure, so this hook is taken out here.
    AppGetHooks().openFiles = nullptr;
}
