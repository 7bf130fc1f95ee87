/*
 * Presses the TV room's channel, off and back commands and checks the picture, the video and the
 * screen saver's state. Watch sits in front of the fake video device: it logs the sounds requested
 * so far, then the command, and passes the command on, so one list shows the order of both. The
 * saver hook records its arguments in a second list. Both lists outlive a test, so SetUp empties
 * them, and it empties the event list again once the room is entered. The room's background pixel
 * is sampled before a channel is chosen and later tells whether a channel picture is showing.
 */
#include "rooms/tv_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_mci.h"
#include "media/sound.h"
#include "media_room_fixture.h"
#include "ui/tvscreen.h"

namespace {

DLGPROC Table(int id) {
    return id == kRoomTv ? RoomTvDlgProc : RoomCommonDlgProc;
}

std::vector<int>& SaverCalls() {
    static std::vector<int> calls;
    return calls;
}

// Each MCI command with the sound requests made before it, so that the order of the two shows.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

MCIERROR Watch(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    // Sounds are moved into the list and then cleared, so each is logged once, ahead of the first
    // command that follows it.
    for (const SndRequest& r : SndRequests())
        Events().push_back(std::string("sound ") + r.name + "/" + std::to_string(r.flags));
    SndClearRequests();
    switch (message) {
    case MCI_OPEN: {
        std::string element = reinterpret_cast<MCI_DGV_OPEN_PARMS*>(parameters)->lpstrElementName;
        // Cutting off as many characters as the CD folder has leaves the relative part, such as
        // ..\Media\BRIVORA2.AVI, whatever temporary folder the test uses.
        Events().push_back("open " + element.substr(std::string(App().cdFolder).size()));
        break;
    }
    case MCI_PUT: Events().push_back("put"); break;
    case MCI_PLAY: Events().push_back("play"); break;
    case MCI_CLOSE: Events().push_back("close"); break;
    default: Events().push_back("other"); break;
    }
    return fakemci::Command(device, message, flags, parameters);
}

// The picture area's probe: the channel picture, or the room's own background.
uint32_t PictureProbe(HWND room) {
    // The point is in client coordinates, inside the channel picture placed at 0,310, and is
    // turned into a screen point for the pixel read.
    POINT p{100, 400};
    ClientToScreen(room, &p);
    return winlayer::HeadlessPixel(p.x, p.y);
}

struct TvRoom : ::testing::Test {
    HWND room = nullptr;
    uint32_t background = 0;
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        mediaroom::Enter(Table);
        fakemci::Install();
        // Set after the fake is installed, so that commands reach Watch first and the fake through
        // it.
        winlayer::MciSetCommandHook(Watch);
        SaverCalls().clear();
        Events().clear();
        AppGetHooks().saverEnable = [](int armed) { SaverCalls().push_back(armed); };
        RoomGoTo(App().instance, kRoomTv, kRoomFolderCd);
        mediaroom::RunFor(0);
        room = RoomGetWindow();
        ASSERT_TRUE(room);
        InvalidateRect(room, nullptr, FALSE); // the entry painted into no old room
        mediaroom::RunFor(0);
        // This must be read before a channel is pressed, since the tests compare against it to see
        // that no channel picture is showing.
        background = PictureProbe(room);
        Events().clear();
    }
    void TearDown() override {
        fakemci::Remove();
        AppGetHooks().saverEnable = nullptr;
    }
    // Sends the command as a toy would, then handles what is already waiting without moving the
    // clock on.
    void Press(int id) {
        SendMessage(room, WM_COMMAND, static_cast<WPARAM>(id), 0);
        mediaroom::RunFor(0);
    }
};

TEST_F(TvRoom, EnteringDisarmsTheSaverAndBackRearmsIt) {
    EXPECT_EQ(SaverCalls(), std::vector<int>{0});
    Press(5072);
    Press(kTvBack);
    EXPECT_EQ(SaverCalls(), (std::vector<int>{0, 1}));
    // The video is closed at once, while the change to room 16033 is checked after a further 10 of
    // running time.
    EXPECT_TRUE(fakemci::Fake().open.empty());
    mediaroom::RunFor(10);
    EXPECT_EQ(App().currentRoom, 16033);
}

TEST_F(TvRoom, AChannelClosesTheOldVideoThenWaitsForItsSoundThenPlays) {
    Press(5072);
    EXPECT_EQ(RoomTvChannel(), 2);
    EXPECT_EQ(PictureProbe(room), mediaroom::ChannelColour(2)) << "picture 5081 at 0,310";
    Press(5075);
    EXPECT_EQ(RoomTvChannel(), 5);
    EXPECT_EQ(PictureProbe(room), mediaroom::ChannelColour(5));
    // The sound is requested before its video opens, and channel 2 is closed before channel 5
    // makes its sound. A sound still waiting at the close would be listed in front of it.
    const std::vector<std::string> expected{
        "sound icons/4", "open ..\\Media\\BRIVORA2.AVI", "put", "play", "close",
        "sound icons/4", "open ..\\Media\\BRIVORA5.AVI", "put", "play"};
    EXPECT_EQ(Events(), expected);
    HWND screen = GetDlgItem(room, kTvScreen);
    EXPECT_TRUE(IsWindowVisible(screen));
    // The screen control is the window given for the play notification, which is how the room
    // learns that a video has ended.
    EXPECT_EQ(fakemci::Fake().calls.back().callback, screen);
}

TEST_F(TvRoom, ChannelSevenPlaysWithoutAPicture) {
    Press(5077);
    EXPECT_EQ(RoomTvChannel(), 7);
    EXPECT_EQ(fakemci::Fake().calls[0].element.substr(std::string(App().cdFolder).size()),
              "..\\Media\\BRIVORA7.AVI");
    // The probe still shows the room's own background, although the video was opened as for the
    // other channels.
    EXPECT_EQ(PictureProbe(room), background);
}

TEST_F(TvRoom, OffAndTheVideosEndClearTheChannelPicture) {
    // The off toy and the end of the video must leave the same state: channel 0, no picture, no
    // open device and a hidden screen. The second pass also shows that a channel can be chosen
    // again after being switched off.
    for (bool byEnd : {false, true}) {
        SCOPED_TRACE(byEnd ? "the video's end" : "the off toy");
        Press(5073);
        ASSERT_EQ(PictureProbe(room), mediaroom::ChannelColour(3));
        if (byEnd) {
            fakemci::EndPlay();
            mediaroom::RunFor(0);
        } else {
            Press(kTvOff);
        }
        EXPECT_EQ(RoomTvChannel(), 0);
        EXPECT_EQ(PictureProbe(room), background);
        EXPECT_TRUE(fakemci::Fake().open.empty());
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, kTvScreen)));
    }
}

TEST_F(TvRoom, AMissingVideoLeavesTheScreenEmptyButShowsThePicture) {
    // The fake treats this file as absent. The channel and its picture do not depend on the video
    // opening; the screen control does.
    fakemci::Fake().missing = {"BRIVORA4.AVI"};
    Press(5074);
    EXPECT_EQ(RoomTvChannel(), 4);
    EXPECT_EQ(PictureProbe(room), mediaroom::ChannelColour(4));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, kTvScreen)));
}

} // namespace
