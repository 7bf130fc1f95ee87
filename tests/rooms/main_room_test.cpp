// The main room: where each door leads, the side's hidden painting room, and the add-ons door.
#include "rooms/main_room.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "room_walk_fixture.h"
#include "rooms/side_hubs.h"

namespace {

// Rooms 16033, 16032 and 16002 get their real procedures here, entered after the base set-up has
// run. The other rooms reached below, 16034, 16031 and 16001, are not set in this fixture.
struct MainRoom : roomwalk::RoomWalk {
    void SetUp() override {
        RoomWalk::SetUp();
        roomwalk::Procedures()[16033] = RoomMainDlgProc;
        roomwalk::Procedures()[16032] = RoomJaunterlyDlgProc;
        roomwalk::Procedures()[16002] = RoomDaubelDlgProc;
    }
};

} // namespace

TEST_F(MainRoom, EachDoorLeadsToItsRoomAndASideOpensItsPaintingRoomHidden) {
    struct Case {
        WPARAM command;
        int room, mode, painting;
    };
    // A painting of 0 means that neither 4200 nor 4220 may be open after the command. A side door
    // names exactly one of them.
    const Case cases[] = {
        {5050, 16002, 2, 4220}, {5053, 16002, 2, 4220}, {5055, 16002, 2, 4220},
        {5059, 16032, 1, 4200}, {5061, 16032, 1, 4200}, {5062, 16034, 0, 0},
        {5065, 16034, 0, 0},    {5066, 16031, 0, 0},    {5058, 16001, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case starts without dialogs and with mode 0, so a painting room left by the case
        // before cannot satisfy the next one.
        DlgDestroyAll();
        App().paintingMode = 0;
        Enter(16033);
        Command(c.command);
        EXPECT_EQ(App().currentRoom, c.room) << c.command;
        EXPECT_EQ(App().paintingMode, c.mode) << c.command;
        for (int dialog : {4200, 4220}) {
            HWND painting = DlgFind(dialog);
            // This checks presence and absence together: for 5050, 4220 must exist and 4200 must
            // not, and for 5062 both must be missing.
            EXPECT_EQ(painting != nullptr, dialog == c.painting) << c.command << " " << dialog;
            if (!painting) continue;
            EXPECT_FALSE(IsWindowVisible(painting)) << c.command;
            EXPECT_EQ(GetWindow(painting, GW_HWNDNEXT), nullptr) << "at the bottom";
        }
    }
    // Both quit doors ask the main window to close.
    for (WPARAM quit : {5056, 5057}) {
        DlgDestroyAll();
        Enter(16033);
        SendMessage(RoomGetWindow(), WM_COMMAND, quit, 0);
        EXPECT_EQ(Pump(), 1) << quit;
    }
}

TEST_F(MainRoom, TheAddonsDoorShowsOnlyWithAnAddonInstalled) {
    CfgDeleteSection("Addons");
    Enter(16033);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(RoomGetWindow(), 5066)));
    CfgSetSectionString("Addons", "ZOO", "16031");
    // The room is destroyed and entered again because the setting changed while it was open.
    DlgDestroyAll();
    Enter(16033);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(RoomGetWindow(), 5066)));
    CfgDeleteSection("Addons");
}
