// The rooms that play videos, on the built data set with videos made here by ffmpeg in the
// "Media" folder beside the CD folder: the opening video over the room, the picture sequence
// after it (or instead of it when the video is missing), Enter to the sign-in room, and the TV
// room's channels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "harness.h"
#include "media/sound.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "shell/saver.h"
#include "startup_fixture.h"
#include "video_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

namespace fs = std::filesystem;

uint32_t Pixel(int x, int y) {
    return winlayer::HeadlessPixel(x, y) & 0xFFFFFF;
}

bool Asked(const char* sound) {
    for (const SndRequest& r : SndRequests())
        if (lstrcmpi(r.name, sound) == 0) return true;
    return false;
}

// The frame of a video of the given code nearest to what a probe shows, or -1 when none is
// within a lossy codec's error.
int FrameAt(int x, int y, int frames, int code = 8) {
    uint32_t seen = Pixel(x, y);
    for (int tolerance = 0; tolerance <= 10; ++tolerance)
        for (int k = 0; k < frames; ++k)
            if (videofix::Near(seen, videofix::FrameColour(k, code), tolerance)) return k;
    return -1;
}

struct MediaRooms : ::testing::Test {
    std::string media;
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        media = fs::path(e2e::Data().cdFolder).parent_path().string() + "/Media";
        fs::remove_all(media);
        fs::create_directories(media);
    }
    void TearDown() override { winlayer::ScreenRecreate(640, 480, 24); }
    void MakeVideo(const char* name, const videofix::VideoMaking& making) {
        ASSERT_TRUE(videofix::MakeVideo(media + "/" + name, making)) << name;
    }
};

// One sample of the opening room a tick: whether the video screen shows, the background, the
// corner pixel and the video's frame at the room's centre.
struct Sample {
    DWORD tick;
    bool screen;
    int background;
    uint32_t corner;
    int frame;
};

TEST_F(MediaRooms, TheOpeningVideoThenThePicturesThenEnterToTheSignInRoom) {
    // About 3 s at 10 fps of small frames scaled up, MJPEG with PCM sound, as the data build's.
    MakeVideo(
        "OPENING.AVI",
        {.width = 80, .height = 60, .fps = 10, .frames = 30, .lossless = false, .sound = true});
    e2e::PresetOption("bNoTheme", 0);
    std::vector<Sample> samples;
    for (DWORD t = 1100; t < 12000; t += 10)
        winlayer::HeadlessAt(t, [&samples, t] {
            HWND room = RoomGetWindow();
            HWND screen = room ? GetDlgItem(room, 5070) : nullptr;
            samples.push_back({t, screen && IsWindowVisible(screen) != 0,
                               RoomGetBackground().loadedId, Pixel(639, 479),
                               FrameAt(320, 240, 30)});
        });
    bool iconsAsked = false;
    int roomAfterEnter = 0;
    winlayer::HeadlessAt(12000, [] {
        SndClearRequests();
        winlayer::HeadlessKeyPress(VK_RETURN);
    });
    winlayer::HeadlessAt(12100, [&] {
        iconsAsked = Asked("icons");
        roomAfterEnter = App().currentRoom;
    });
    e2e::CloseAt(12200);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    ASSERT_FALSE(samples.empty());
    // The video covers the room and runs at its rate: frame k at k/10 s after its first.
    // The first sample of frame 1 comes within 10 ms of its time, 100 ms after the start.
    size_t first = 0;
    while (first < samples.size() && samples[first].frame != 1) ++first;
    ASSERT_LT(first, samples.size()) << "the video's second frame never showed";
    DWORD start = samples[first].tick - 100;
    EXPECT_TRUE(samples[first].screen);
    for (int k : {5, 12, 20, 29}) {
        DWORD at = start + static_cast<DWORD>(k) * 100 + 30;
        for (const Sample& s : samples)
            if (s.tick == at) {
                EXPECT_EQ(s.frame, k) << "at +" << at - start;
            }
    }
    // Its end hides the screen and shows open.bmp at once.
    size_t end = first;
    while (end < samples.size() && samples[end].screen) ++end;
    ASSERT_LT(end, samples.size()) << "the video never ended";
    DWORD ended = samples[end].tick;
    EXPECT_NEAR(static_cast<double>(ended - start), 3000.0, 30.0);
    EXPECT_EQ(samples[end].background, 16100);
    auto at = [&](DWORD offset) -> const Sample& {
        for (const Sample& s : samples)
            if (s.tick >= ended + offset) return s;
        return samples.back();
    };
    EXPECT_EQ(at(1400).background, 16100);
    EXPECT_EQ(at(1600).background, 16101) << "open2.bmp 1.5 s later";
    for (const Sample& s : samples) EXPECT_NE(s.background, 16102) << "no preopen.bmp";
    // The corner: 5101 after 3 s, then 5102, 5103, 5104, 5103, 5102 every 500 ms.
    uint32_t before = at(2900).corner, c5101 = at(3100).corner, c5102 = at(4600).corner,
             c5103 = at(5100).corner, c5104 = at(5600).corner;
    EXPECT_NE(before, c5101);
    EXPECT_NE(c5101, c5102);
    EXPECT_NE(c5102, c5103);
    EXPECT_NE(c5103, c5104);
    EXPECT_EQ(at(6100).corner, c5103);
    EXPECT_EQ(at(6600).corner, c5102);
    EXPECT_EQ(at(7100).corner, c5103);

    EXPECT_TRUE(iconsAsked);
    EXPECT_EQ(roomAfterEnter, 16001);
}

TEST_F(MediaRooms, WithoutTheOpeningVideoThePicturesStartFromPreopen) {
    e2e::PresetOption("bNoTheme", 0);
    std::vector<int> backgrounds;
    for (DWORD t = 1100; t < 6000; t += 10)
        winlayer::HeadlessAt(t, [&backgrounds] {
            int id = RoomGetBackground().loadedId;
            if (backgrounds.empty() || backgrounds.back() != id) backgrounds.push_back(id);
        });
    e2e::CloseAt(6000);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    // preopen.bmp with its sound waited for, then open.bmp and open2.bmp.
    EXPECT_EQ(backgrounds, (std::vector<int>{16102, 16100, 16101}));
}

TEST_F(MediaRooms, TheTvRoomPlaysTheChannels) {
    for (int c : {2, 5})
        MakeVideo(
            ("BRIVORA" + std::to_string(c) + ".AVI").c_str(),
            {.width = 240, .height = 180, .fps = 10, .frames = 20, .lossless = false, .code = c});
    e2e::PresetOption("bNoTheme", 1);
    uint32_t pictureBefore = 0, pictureOn2 = 0, pictureAfterEnd = 0;
    int frameOn2 = -1, frameOn5 = -1, frameAfterEnd = 0, roomAtBack = 0;
    bool saverArmedInRoom = true, saverArmedAfter = false, screenOn5 = false;
    winlayer::HeadlessAt(1300, [&] {
        // The TV room entered directly, as the main room would lead there.
        RoomGoTo(App().instance, 16034, kRoomFolderCd);
    });
    winlayer::HeadlessAt(1500, [&] {
        saverArmedInRoom = SaverIsEnabled() != 0;
        pictureBefore = Pixel(100, 400);
        winlayer::HeadlessMouseDown(140, 204); // channel 2
    });
    winlayer::HeadlessAt(2600, [&] {
        winlayer::HeadlessMouseUp(140, 204);
        frameOn2 = FrameAt(419, 317, 20, 2);
        pictureOn2 = Pixel(100, 400);
        winlayer::HeadlessMouseDown(140, 318); // channel 5
    });
    winlayer::HeadlessAt(3700, [&] {
        winlayer::HeadlessMouseUp(140, 318);
        frameOn5 = FrameAt(419, 317, 20, 5);
        screenOn5 = FrameAt(300, 228, 20, 5) >= 0 && FrameAt(538, 406, 20, 5) >= 0;
    });
    winlayer::HeadlessAt(7000, [&] {
        pictureAfterEnd = Pixel(100, 400);
        frameAfterEnd = FrameAt(419, 317, 20, 5);
        winlayer::HeadlessMouseDown(595, 45); // back
    });
    winlayer::HeadlessAt(7200, [&] {
        winlayer::HeadlessMouseUp(595, 45);
        roomAtBack = App().currentRoom;
        saverArmedAfter = SaverIsEnabled() != 0;
    });
    e2e::CloseAt(7400);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    EXPECT_FALSE(saverArmedInRoom);
    EXPECT_GE(frameOn2, 0) << "BRIVORA2.AVI on the screen";
    EXPECT_NE(pictureOn2, pictureBefore) << "the channel picture at 0,310";
    EXPECT_GE(frameOn5, 0) << "BRIVORA5.AVI replaced it";
    EXPECT_TRUE(screenOn5) << "the video fills the screen at 299,227, 240x180";
    EXPECT_EQ(pictureAfterEnd, pictureBefore) << "the end shows the background again";
    EXPECT_EQ(frameAfterEnd, -1);
    EXPECT_EQ(roomAtBack, 16033);
    EXPECT_TRUE(saverArmedAfter);
}

} // namespace

#endif
