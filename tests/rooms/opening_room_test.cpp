/*
 * Drives the opening room with a fake video player and a clock that only the tests move. The
 * fixture sets the clock, builds the media world and installs the fake, and its Enter then goes to
 * the room and delivers the waiting messages. From there a test moves time on with RunFor, ends
 * the video or sends a command, and reads the result through Now, Asked and the fake's recorded
 * calls. A video meant to be missing has to be named before Enter, since the room opens it on
 * entry.
 */
#include "rooms/opening_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_mci.h"
#include "media/sound.h"
#include "media_room_fixture.h"
#include "rooms/tv_room.h"
#include "ui/tvscreen.h"
#include "win/live_objects.h"

namespace {

DLGPROC Table(int id) {
    return id == kRoomOpening ? RoomOpeningDlgProc : RoomCommonDlgProc;
}

// What the room shows: the background loaded and the corner picture (by its width; 0 none).
struct Shown {
    int background;
    int cornerWidth;
    bool operator==(const Shown&) const = default;
};

// The width identifies the corner picture, because each is 10 + 2 * (id - 5101) pixels wide: 5101
// gives 10, 5103 gives 14. Without a loaded header the width reads 0.
Shown Now() {
    const DibImage* corner = RoomOverlayDib();
    return {RoomGetBackground().loadedId, corner->header ? corner->header->biWidth : 0};
}

bool Asked(const char* sound) {
    for (const SndRequest& r : SndRequests())
        if (lstrcmpi(r.name, sound) == 0) return true;
    return false;
}

struct OpeningRoom : ::testing::Test {
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        mediaroom::Enter(Table);
        fakemci::Install();
        SndClearRequests();
    }
    void TearDown() override { fakemci::Remove(); }
    // RunFor(0) empties the message queue before it compares times, so posted messages are handled
    // while the clock stands still. The first tick therefore still lies a full 500 ms ahead.
    HWND Enter() {
        RoomGoTo(App().instance, kRoomOpening, kRoomFolderCd);
        mediaroom::RunFor(0);
        return RoomGetWindow();
    }
};

TEST_F(OpeningRoom, TheVideoPlaysOverTheRoomAndNothingElse) {
    // Counted before the entry, so a picture timer started beside the video would show as a
    // difference.
    size_t timers = winlayer::LiveObjectCounts().timers;
    HWND room = Enter();
    ASSERT_TRUE(room);
    ASSERT_EQ(fakemci::Messages(), (std::vector<UINT>{MCI_OPEN, MCI_PUT, MCI_PLAY}));
    const std::string& element = fakemci::Fake().calls[0].element;
    EXPECT_EQ(element, std::string(App().cdFolder) + "..\\Media\\OPENING.AVI");
    EXPECT_EQ(fakemci::Fake().calls[1].rect.right, 640);
    EXPECT_EQ(fakemci::Fake().calls[1].rect.bottom, 480);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(room, kOpeningScreen)));
    EXPECT_EQ(GetFocus(), room) << "Enter and Escape reach the room";
    mediaroom::RunFor(3000);
    EXPECT_EQ(Now(), (Shown{16000, 0})) << "no picture sequence while the video plays";
    EXPECT_EQ(winlayer::LiveObjectCounts().timers, timers);

    // A paint only validates: what is on the screen stays.
    HDC dc = GetDC(room);
    RECT all{0, 0, 640, 480};
    HBRUSH marker = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &all, marker);
    DeleteObject(marker);
    ReleaseDC(room, dc);
    // TRUE asks for the background to be erased as well, so an erase would destroy the marker just
    // as a paint would.
    InvalidateRect(room, nullptr, TRUE);
    UpdateWindow(room);
    EXPECT_FALSE(GetUpdateRect(room, nullptr, FALSE));
    // The pixel is read with red in the high byte, so RGB(1, 2, 3) comes back as 0x010203.
    EXPECT_EQ(winlayer::HeadlessPixel(5, 5), 0x010203u);
}

TEST_F(OpeningRoom, WithoutTheVideoThePicturesFollowEveryHalfSecond) {
    fakemci::Fake().missing = {"OPENING.AVI"};
    HWND room = Enter();
    ASSERT_TRUE(room);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, kOpeningScreen)));
    EXPECT_EQ(Now(), (Shown{16102, 0}));
    // Ticks every 500 ms from the entry: step 0 at the first, step 1 at the second, ...
    const Shown expected[] = {
        {16102, 0},  {16100, 0},  {16100, 0},  {16100, 0},  {16101, 0},  {16101, 0},
        {16101, 0},  {16101, 10}, {16101, 10}, {16101, 10}, {16101, 12}, {16101, 14},
        {16101, 16}, {16101, 14}, {16101, 12}, {16101, 14}, {16101, 16}, {16101, 14},
    };
    // Entry i is checked (i + 1) * 500 ms after the entry: open2.bmp at index 4 is due at 2.5 s
    // and the first corner picture at index 7 at 4 s. From index 10 on the widths 12, 14, 16, 14
    // repeat, which is 5102, 5103, 5104, 5103.
    for (size_t tick = 0; tick < std::size(expected); ++tick) {
        mediaroom::RunFor(500);
        EXPECT_EQ(Now(), expected[tick]) << "tick " << tick;
    }
    // The corner picture stands in the room's bottom-right corner.
    RECT client;
    GetClientRect(room, &client);
    EXPECT_EQ(client.right, 640);
}

TEST_F(OpeningRoom, TheVideosEndStartsThePicturesFromOpenBmp) {
    HWND room = Enter();
    ASSERT_TRUE(room);
    fakemci::EndPlay();
    mediaroom::RunFor(0);
    EXPECT_EQ(fakemci::Messages().back(), UINT{MCI_CLOSE});
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, kOpeningScreen)));
    EXPECT_EQ(Now(), (Shown{16100, 0})) << "open.bmp at once";
    std::vector<Shown> seen;
    for (int tick = 0; tick < 12; ++tick) {
        mediaroom::RunFor(500);
        seen.push_back(Now());
        EXPECT_NE(Now().background, 16102) << "no preopen.bmp after the video";
    }
    // After the video the sequence runs two ticks ahead of the one without it, so seen[k] matches
    // entry k + 2 of the table above: seen[2] is entry 4 and seen[5] is entry 7.
    EXPECT_EQ(seen[2], (Shown{16101, 0})) << "open2.bmp 1.5 s later";
    EXPECT_EQ(seen[5], (Shown{16101, 10})) << "5101 after 3 s";
    EXPECT_EQ(seen[8], (Shown{16101, 12}));
    EXPECT_EQ(seen[9], (Shown{16101, 14}));
    EXPECT_EQ(seen[10], (Shown{16101, 16}));
    EXPECT_EQ(seen[11], (Shown{16101, 14}));
}

TEST_F(OpeningRoom, AClickEnterOrEscapeGoesToTheSignInRoom) {
    for (bool video : {true, false}) {
        for (WPARAM command : {WPARAM{kOpeningClick}, WPARAM{IDOK}, WPARAM{IDCANCEL}}) {
            SCOPED_TRACE(std::to_string(command) + (video ? " during the video" : " after"));
            fakemci::Install();
            if (!video) fakemci::Fake().missing = {"OPENING.AVI"};
            HWND room = Enter();
            ASSERT_TRUE(room);
            // Cleared after the entry, so the sound found below must come from the command.
            SndClearRequests();
            SendMessage(room, WM_COMMAND, command, 0);
            EXPECT_TRUE(Asked("icons"));
            // Checked before any message is pumped: the video has to be closed within the command
            // itself, while the change of room is looked at only after RunFor.
            EXPECT_TRUE(fakemci::Fake().open.empty()) << "the video is closed";
            mediaroom::RunFor(10);
            EXPECT_EQ(App().currentRoom, 16001);
            EXPECT_FALSE(IsWindow(room));
        }
    }
}

} // namespace

namespace {

TEST(VideoPath, TheMediaFolderBesideTheCdFolderOrNothingWhenTooLong) {
    lstrcpyn(App().cdFolder, "C:\\DATA\\CD\\", sizeof App().cdFolder);
    char path[MAX_PATH];
    ASSERT_EQ(RoomVideoPath("OPENING.AVI", path, sizeof path), 1);
    EXPECT_STREQ(path, "C:\\DATA\\CD\\..\\Media\\OPENING.AVI");
    // The full path has 31 characters and needs 32 bytes with its terminator. A size of 31 must
    // fail and leave an empty string, not a cut path.
    EXPECT_EQ(RoomVideoPath("OPENING.AVI", path, 31), 0) << "one byte short";
    EXPECT_STREQ(path, "");
    EXPECT_EQ(RoomVideoPath("OPENING.AVI", path, 32), 1);
}

} // namespace
