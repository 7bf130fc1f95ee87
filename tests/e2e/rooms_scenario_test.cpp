// The first rooms on the built data set: the sign-in room's background and toys in place, the
// tour guide's balloon over a toy and the screen given back when it goes, a press dragged off a
// toy, the room centred again after a display change, and the opening room when the theme shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings.h"
#include "harness.h"
#include "media/sound.h"
#include "rooms/room_background.h"
#include "ui/dialog_registry.h"
#include "ui/hint_balloon.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

using e2e::Region;
using e2e::RegionsOf;

uint32_t Pixel(int x, int y) {
    return e2e::Pixel(x, y);
}

// The name labels paint their own faces over the room; their class is still the plain grey one.
std::vector<std::string> WrongProbes(int room, int originX, int originY) {
    return e2e::WrongProbes(room, originX, originY, {5204, 5205, 5206, 5207});
}

std::vector<int> SpokenNumbers() {
    std::vector<int> numbers;
    for (const SndRequest& r : SndRequests())
        if (r.number) numbers.push_back(r.number);
    return numbers;
}

std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        names.push_back(r.number ? std::to_string(r.number) : r.name);
    return names;
}

struct Rooms : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::ScreenRecreate(640, 480, 24); }
};

} // namespace

TEST_F(Rooms, SignInRoomShowsItsBackgroundToysAndTheTourGuide) {
    e2e::PresetOption("bNoTheme", 1);
    e2e::PresetOption("Hints", 1);
    // Six artists: the go toy and the down toy show; one step down shows the up toy too.
    for (const char* name : {"Ann", "Bob", "Carl", "Dora", "Eve", "Fay"})
        CfgSetSectionString("Artists", name, name);
    winlayer::HeadlessAt(1200, [] { winlayer::HeadlessClick(455, 315); });
    const RECT screen{0, 0, 640, 480};
    std::vector<std::string> wrongAtStart, wrongAfterResize;
    std::vector<std::string> misplaced, keysWrong;
    uint32_t before = 0, afterHide = 0;
    bool shownEarly = true, shownOnTime = false, sameWithin = false, goneAfter = false;
    POINT balloonAt{}, expectedAt{};
    std::vector<int> spokenOnTime, spokenWithin;
    std::vector<std::string> pressSounds;
    int roomAfterDrag = 0;

    winlayer::HeadlessAt(1300, [&] {
        wrongAtStart = WrongProbes(16001, 0, 0);
        HWND room = DlgFind(16001);
        for (int id : {5200, 5202, 5203}) {
            HWND toy = GetDlgItem(room, id);
            RECT r{};
            GetWindowRect(toy, &r);
            for (const Region& g : RegionsOf(16001))
                if (g.control == id &&
                    (r.left != g.x || r.top != g.y || r.right - r.left != g.width ||
                     r.bottom - r.top != g.height))
                    misplaced.push_back(std::to_string(id));
            // The top-left pixel of the toy's picture is its key: the room shows through it. The
            // room draws its go toy opaque, key and all.
            uint32_t withToy = Pixel(r.left, r.top);
            ShowWindow(toy, SW_HIDE);
            UpdateWindow(room);
            uint32_t without = Pixel(r.left, r.top);
            ShowWindow(toy, SW_SHOW);
            UpdateWindow(room);
            if ((withToy != without) != (id == 5200)) keysWrong.push_back(std::to_string(id));
        }
        before = e2e::RegionChecksum(screen);
        SndClearRequests();
        winlayer::HeadlessMouseMove(538, 275); // the middle of toy 5200
    });
    winlayer::HeadlessAt(1300 + 749, [&] { shownEarly = HintGetBalloon().shown != 0; });
    winlayer::HeadlessAt(1300 + 751, [&] {
        const HintBalloon& b = HintGetBalloon();
        shownOnTime = b.shown != 0;
        balloonAt = b.position;
        // Placed at the mouse + (40, 20), or turned back before the room's bottom-right corner,
        // and never nearer the screen's edges than (40, 20).
        int x = 538 + 40, y = 275 + 20;
        if (x + b.width > 640) x = 538 - b.width - 40;
        if (y + b.height > 480) y = 275 - b.height - 20;
        expectedAt = POINT{x < 40 ? 40 : x, y < 20 ? 20 : y};
        spokenOnTime = SpokenNumbers();
        winlayer::HeadlessMouseMove(541, 280); // still on 5200
    });
    winlayer::HeadlessAt(2200, [&] {
        sameWithin = HintGetBalloon().shown && HintGetBalloon().position.x == balloonAt.x &&
                     HintGetBalloon().position.y == balloonAt.y;
        spokenWithin = SpokenNumbers();
        winlayer::HeadlessMouseMove(20, 460); // bare background
    });
    winlayer::HeadlessAt(2300, [&] {
        goneAfter = !HintGetBalloon().shown;
        afterHide = e2e::RegionChecksum(screen);
        SndClearRequests();
        winlayer::HeadlessMouseDown(455, 225); // toy 5202
        winlayer::HeadlessMouseMove(300, 100);
        winlayer::HeadlessMouseUp(300, 100);
    });
    winlayer::HeadlessAt(2400, [&] {
        pressSounds = SoundNames();
        roomAfterDrag = App().currentRoom;
        winlayer::ScreenRecreate(800, 600, 24);
    });
    winlayer::HeadlessAt(2600, [&] { wrongAfterResize = WrongProbes(16001, 80, 60); });
    e2e::CloseAt(2700);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_EQ(wrongAtStart, std::vector<std::string>{});
    EXPECT_EQ(misplaced, std::vector<std::string>{});
    EXPECT_EQ(keysWrong, std::vector<std::string>{});
    EXPECT_FALSE(shownEarly);
    EXPECT_TRUE(shownOnTime);
    EXPECT_EQ(balloonAt.x, expectedAt.x);
    EXPECT_EQ(balloonAt.y, expectedAt.y);
    EXPECT_EQ(spokenOnTime, std::vector<int>{5200});
    EXPECT_TRUE(sameWithin);
    EXPECT_EQ(spokenWithin, std::vector<int>{5200}); // not spoken again
    EXPECT_TRUE(goneAfter);
    EXPECT_EQ(afterHide, before);
    EXPECT_EQ(pressSounds, std::vector<std::string>{"icons"});
    EXPECT_EQ(roomAfterDrag, 16001);
    EXPECT_EQ(wrongAfterResize, std::vector<std::string>{});
    EXPECT_TRUE(e2e::BoxTexts().empty());
}

TEST_F(Rooms, WithTheThemeTheOpeningRoomShows) {
    e2e::PresetOption("bNoTheme", 0);
    int room = 0, background = 0;
    winlayer::HeadlessAt(1300, [&] {
        room = App().currentRoom;
        background = RoomGetBackground().loadedId;
    });
    e2e::CloseAt(1400);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    EXPECT_EQ(room, 16000);
    // No opening video in this installation: the picture sequence starts with "preopen.bmp".
    EXPECT_EQ(background, 16102);
}

#endif
