// The walk to painting on the built data set: the main room with its hint, a side's hub with its
// hidden painting room, a new blank picture in the painting room with the tool column and the
// canvas frame, back to the hub and the main room, a template page of the other side, the
// program menu and the exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings_options.h"
#include "document/picture_window.h"
#include "harness.h"
#include "media/sound.h"
#include "rooms/room_manager.h"
#include "toolkit/tool_state.h"
#include "ui/dialog_registry.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

struct Painting : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    // The next program run starts without this one's message boxes.
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

std::vector<int> SpokenNumbers() {
    std::vector<int> numbers;
    for (const SndRequest& r : SndRequests())
        if (r.number) numbers.push_back(r.number);
    return numbers;
}

bool Requested(const char* name) {
    for (const SndRequest& r : SndRequests())
        if (!r.number && std::string(r.name) == name) return true;
    return false;
}

// The middle of a control of the room from the data set's region table.

bool Shown(int dialog) {
    HWND w = DlgFind(dialog);
    return w && IsWindowVisible(w);
}

} // namespace

TEST_F(Painting, FromTheMainRoomToABlankPictureAndBackThenAPageAndTheMenusExit) {
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 1);
    std::vector<std::string> wrongMain, wrongHub, wrongBands;
    bool doorShown = false, balloon = false, paintingHiddenInHub = false, tourGuideOff = false;
    std::vector<int> spoken;
    int hubRoom = 0, windows = 0, toolAtStart = 0;
    bool paintingShown = false, crayonHidden = false, hostPlaced = false;
    uint32_t white = 0, column = 0, strip = 0, rightBand = 0;
    int windowsAfterBack = -1, roomAfterBack = 0, roomAfterMain = 0;
    bool paintingGone = false, daubelShown = false;
    int pageWindows = 0, afterPage = 0;
    bool menuSound = false;
    std::vector<UINT> beeps;

    // The sign-in room is the first; the main room follows a sign-in.
    winlayer::HeadlessAt(1300, [&] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [&] {
        wrongMain = e2e::WrongProbes(16033, 0, 0, {5066});
        doorShown = IsWindowVisible(GetDlgItem(DlgFind(16033), 5066));
        SndClearRequests();
        POINT p = e2e::RegionMiddle(16033, 5051);
        winlayer::HeadlessMouseMove(p.x, p.y);
    });
    winlayer::HeadlessAt(1500 + 800, [&] {
        balloon = HintGetBalloon().shown != 0;
        spoken = SpokenNumbers();
        e2e::ClickRegion(16033, 5059);
    });
    winlayer::HeadlessAt(2600, [&] {
        hubRoom = App().currentRoom;
        wrongHub = e2e::WrongProbes(16032, 0, 0, {8002, 8004, 8005, 8011});
        paintingHiddenInHub = DlgFind(4200) && !IsWindowVisible(DlgFind(4200));
        e2e::ClickRegion(16032, 5041); // the tour guide goes off and says so
    });
    winlayer::HeadlessAt(2700, [&] {
        tourGuideOff = CfgOptions().hints == 0 && HintGetBalloon().shown &&
                       std::string(HintGetState().text) == "The Tour Guide is OFF.";
        winlayer::HeadlessMouseMove(320, 300);
        e2e::ClickRegion(16032, 5002);
    });
    winlayer::HeadlessAt(3200, [&] {
        paintingShown = Shown(4200);
        windows = AppImageWndCount();
        toolAtStart = ToolGetState()->currentTool;
        crayonHidden = !IsWindowVisible(GetDlgItem(DlgFind(4200), 10101));
        RECT host{};
        if (App().canvasHost) GetWindowRect(App().canvasHost, &host);
        hostPlaced = host.left == 10 && host.top == 10 && host.right == 490 && host.bottom == 370;
        white = e2e::SolidChecksum(RECT{12, 12, 488, 368}, 0xFFFFFF) ==
                e2e::RegionChecksum(RECT{12, 12, 488, 368});
        column = e2e::Pixel(639, 379);
        strip = e2e::Pixel(570, 470); // right of the crayons' 500-pixel panel
        rightBand = e2e::Pixel(495, 200);
        for (int i = 0; i < 10; ++i) {
            static const uint32_t bands[10] = {0x003399, 0x3366CC, 0x6699FF, 0x99CCFF, 0xCCFFFF,
                                               0xFFCCFF, 0xCC99FF, 0x9966FF, 0x6633CC, 0x330097};
            if (e2e::Pixel(i, 200) != bands[i]) wrongBands.push_back("left " + std::to_string(i));
            if (e2e::Pixel(250, 379 - i) != bands[i])
                wrongBands.push_back("bottom " + std::to_string(i));
        }
        winlayer::HeadlessClearRecords();
        winlayer::HeadlessKeyDown(VK_CONTROL);
        winlayer::HeadlessKeyPress(VK_UP); // the brush-size keys are the Daubel side's only
        winlayer::HeadlessKeyUp(VK_CONTROL);
    });
    winlayer::HeadlessAt(3400, [&] {
        beeps = winlayer::HeadlessBeeps();
        POINT back{569 + 20, 0 + 20};
        winlayer::HeadlessClick(back.x, back.y); // 10154
    });
    winlayer::HeadlessAt(4000, [&] {
        windowsAfterBack = AppImageWndCount();
        roomAfterBack = App().currentRoom;
        e2e::ClickRegion(16032, 5016);
    });
    winlayer::HeadlessAt(4600, [&] {
        roomAfterMain = App().currentRoom;
        paintingGone = DlgFind(4200) == nullptr;
        e2e::ClickRegion(16033, 5050);
    });
    winlayer::HeadlessAt(5200, [&] { e2e::ClickRegion(16002, 6000); });
    winlayer::HeadlessAt(5800, [&] { e2e::ClickRegion(16003, 6211); });
    winlayer::HeadlessAt(6400, [&] {
        // The template's page opens in the painting room.
        daubelShown = Shown(4220);
        pageWindows = AppImageWndCount();
        winlayer::HeadlessClick(569 + 20, 20); // 10155
    });
    winlayer::HeadlessAt(7000, [&] {
        afterPage = App().currentRoom;
        SndClearRequests();
        winlayer::HeadlessKeyDown(VK_MENU);
        winlayer::HeadlessKeyPress('A');
        winlayer::HeadlessKeyUp(VK_MENU);
    });
    winlayer::HeadlessAt(7300, [&] {
        menuSound = Requested("menus");
        winlayer::HeadlessKeyPress('X');
    });
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_EQ(wrongMain, std::vector<std::string>{});
    EXPECT_TRUE(doorShown) << "the set's add-ons are installed";
    EXPECT_TRUE(balloon);
    EXPECT_EQ(spoken, std::vector<int>{5050});
    EXPECT_EQ(hubRoom, 16032);
    EXPECT_EQ(wrongHub, std::vector<std::string>{});
    EXPECT_TRUE(paintingHiddenInHub);
    EXPECT_TRUE(tourGuideOff) << "shown although the tour guide is now off";
    EXPECT_TRUE(paintingShown);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(toolAtStart, 10101);
    EXPECT_TRUE(crayonHidden);
    EXPECT_TRUE(hostPlaced);
    EXPECT_TRUE(white);
    EXPECT_EQ(column, 0xFFCC33u);
    EXPECT_EQ(strip, 0x009933u);
    EXPECT_EQ(rightBand, 0xCCFFFFu) << "the fifth band from the outside";
    EXPECT_EQ(wrongBands, std::vector<std::string>{});
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(windowsAfterBack, 0);
    EXPECT_EQ(roomAfterBack, 16032);
    EXPECT_EQ(roomAfterMain, 16033);
    EXPECT_TRUE(paintingGone);
    EXPECT_TRUE(daubelShown);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(afterPage, 16003);
    EXPECT_TRUE(menuSound);
    // "Exit" played the exit sound to its end.
    bool exitSound = false;
    for (const SndRequest& r : SndRequests()) exitSound |= r.number == 20008 && r.flags == 4;
    EXPECT_TRUE(exitSound);
    EXPECT_EQ(e2e::BoxTexts(), std::vector<std::string>{}) << "every page of the set is there";
}

#endif
