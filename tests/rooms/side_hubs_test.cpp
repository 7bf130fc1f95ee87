// The side hubs: their destinations, painting a new picture, the way back to the main room, the
// tour-guide toggle and the Daubel hub's pair of toys.
#include "rooms/side_hubs.h"

#include <gtest/gtest.h>

#include "core/settings_options.h"
#include "room_walk_fixture.h"
#include "rooms/main_room.h"
#include "ui/hints.h"

namespace {

// Registers the real procedures of the main room and both hubs. The other rooms have none, so for
// a destination the tests check just the room number that was reached.
struct Hubs : roomwalk::RoomWalk {
    void SetUp() override {
        RoomWalk::SetUp();
        roomwalk::Procedures()[16033] = RoomMainDlgProc;
        roomwalk::Procedures()[16032] = RoomJaunterlyDlgProc;
        roomwalk::Procedures()[16002] = RoomDaubelDlgProc;
    }
    void EnterHub(int hub) {
        // The mode, 1 for hub 16032 and 2 for hub 16002, is set before entering because this goes
        // straight to the hub and skips the main room's doors.
        App().paintingMode = hub == 16032 ? 1 : 2;
        Enter(hub);
    }
};

} // namespace

TEST_F(Hubs, EveryDestinationOfBothHubs) {
    struct Case {
        int hub;
        WPARAM command;
        int room;
    };
    const Case cases[] = {
        {16032, 8000, 16019}, {16032, 8010, 16019}, {16032, 8001, 16008}, {16032, 8003, 16007},
        {16032, 8007, 16016}, {16032, 8008, 16014}, {16032, 8009, 16017}, {16032, 8012, 16022},
        {16032, 8013, 16023}, {16032, 8014, 16030}, {16032, 8015, 16024}, {16032, 5001, 16011},
        {16002, 6000, 16003}, {16002, 6001, 16005}, {16002, 6002, 16006}, {16002, 6003, 16018},
        {16002, 6004, 16027}, {16002, 6005, 16028}, {16002, 5021, 16012},
    };
    for (const Case& c : cases) {
        // The command of the previous case has left the hub, so it is entered again for each one.
        EnterHub(c.hub);
        Command(c.command);
        EXPECT_EQ(App().currentRoom, c.room) << c.hub << " " << c.command;
    }
    EnterHub(16032);
    Command(5002);
    EnterHub(16002);
    Command(5022);
    // The fixture records a request without a file name as "(new)", so each hub has asked once for
    // an empty picture.
    EXPECT_EQ(roomwalk::Requests(), (std::vector<std::string>{"(new)", "(new)"}));
}

TEST_F(Hubs, GoingToASideAndStraightBackLeavesNoPaintingRoom) {
    Enter(16033);
    // Door 5059 opens painting room 4200 and command 5016 leads back; door 5050 opens 4220 and
    // 5036 leads back. The second round also shows that the first visit left nothing in the way.
    for (WPARAM door : {5059, 5050}) {
        Command(door);
        ASSERT_NE(DlgFind(door == 5059 ? 4200 : 4220), nullptr);
        Command(door == 5059 ? 5016 : 5036);
        EXPECT_EQ(App().currentRoom, 16033);
        EXPECT_EQ(App().paintingMode, 0);
        EXPECT_EQ(DlgFind(4200), nullptr);
        EXPECT_EQ(DlgFind(4220), nullptr);
        // The canvas host has to be cleared with the painting room, or it would go on naming a
        // destroyed window.
        EXPECT_EQ(App().canvasHost, nullptr);
    }
    // A picture that can't be kept keeps the side open.
    Command(5059);
    // The fixture's own answer is 1, which lets the documents close. With 0 the way back has to
    // stop before it takes the painting room down.
    AppGetHooks().closeDocuments = [](int, const void*) { return 0; };
    Command(5016);
    EXPECT_EQ(App().currentRoom, 16032);
    EXPECT_NE(DlgFind(4200), nullptr);
}

TEST_F(Hubs, TheTourGuideToggleShowsItsHintEvenWithHintsOff) {
    CfgOptions().hints = 1;
    EnterHub(16032);
    Command(5041);
    // The hint is shown although the toggle has just switched hints off, and its text depends on
    // the hub: Guide here, Dude in the other.
    EXPECT_EQ(CfgOptions().hints, 0);
    EXPECT_STREQ(HintGetState().text, "The Tour Guide is OFF.");
    // Takes the first hint away before the other hub shows its own.
    HintHide();
    EnterHub(16002);
    Command(5041);
    EXPECT_EQ(CfgOptions().hints, 1);
    EXPECT_STREQ(HintGetState().text, "The Tour Dude is ON.");
    HintHide();
}

TEST_F(Hubs, TheDaubelHubsTwoToysTakeTurns) {
    EnterHub(16002);
    HWND room = RoomGetWindow();
    // Both controls occupy the same rectangle, so one has to be hidden for the other to be seen.
    // The hub starts with 10007 on top.
    HWND a = GetDlgItem(room, 10006), b = GetDlgItem(room, 10007);
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_TRUE(IsWindowVisible(b));
    // A toy that is clicked hides and disables itself and brings up the other, so the two clicks
    // end in the starting state.
    Command(10007);
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowVisible(b));
    EXPECT_FALSE(IsWindowEnabled(b));
    Command(10006);
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_TRUE(IsWindowEnabled(b));
}
