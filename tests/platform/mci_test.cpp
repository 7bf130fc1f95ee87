// MCI digital video over files made by ffmpeg: opening (and refusing bad files), placing the
// window, playing by the manual clock with the end notification and the last frame kept,
// superseded and aborted plays, closing, and the video's sound on the audio device.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "message_log.h"
#include "test_support.h"
#include "video_fixture.h"
#include "win/live_objects.h"
#include "win/mci.h"

using namespace usertest;
using namespace winlayer;

namespace {

constexpr DWORD kStart = 5000;

// Each test gets its own temporary folder, a manual clock and a visible parent popup. The popup is
// both the parent of the video windows and the window that receives the end notifications. The
// clock stands still unless a test advances it, so every expected frame follows from arithmetic.
class Mci : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        ClockUseManual(kStart);
        folder_ = testsupport::MakeTempFolder("mci");
        parent_ = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        // Delivers what the creation of the parent queued, so a later dispatch shows just what the
        // test itself caused.
        HeadlessDispatchAll();
    }

    // Writes the video under its host path and returns the Windows form of that path, which is
    // what MCI takes. The check is an EXPECT because an ASSERT can't be used in a function that
    // returns a value.
    std::string Video(const char* name, const videofix::VideoMaking& making) {
        std::string path = folder_ + "/" + name;
        EXPECT_TRUE(videofix::MakeVideo(path, making)) << "ffmpeg could not make " << name;
        return WinPathFromHost(path);
    }

    std::string File(const char* name, const std::string& bytes) {
        std::string path = folder_ + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone opens it by the returned path.
        std::ofstream(path, std::ios::binary) << bytes;
        return WinPathFromHost(path);
    }

    std::string SoundOnly(const char* name) {
        std::string path = folder_ + "/" + name;
        EXPECT_TRUE(videofix::MakeSoundOnly(path));
        return WinPathFromHost(path);
    }

    // Opens path as a visible child of parent_ and waits for the result. The id is copied out on
    // failure too. The parameter block starts zeroed, so an open that fills in nothing yields id
    // 0.
    MCIERROR Open(const std::string& path, MCIDEVICEID& id) {
        MCI_DGV_OPEN_PARMS p{};
        p.lpstrElementName = const_cast<LPSTR>(path.c_str());
        p.dwStyle = WS_CHILD | WS_VISIBLE;
        p.hWndParent = parent_;
        MCIERROR error = mciSendCommand(
            0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT,
            reinterpret_cast<DWORD_PTR>(&p));
        id = p.wDeviceID;
        return error;
    }

    // The rectangle follows the MCI convention: right and bottom hold the width and height, not
    // the far corner. Put(id, 50, 40, 160, 120) therefore covers the pixels from 50,40 to 209,159.
    MCIERROR Put(MCIDEVICEID id, int x, int y, int w, int h) {
        MCI_DGV_RECT_PARMS p{};
        p.rc = RECT{x, y, w, h};
        return mciSendCommand(id, MCI_PUT, MCI_DGV_PUT_WINDOW | MCI_DGV_RECT | MCI_WAIT,
                              reinterpret_cast<DWORD_PTR>(&p));
    }

    // Starts a play without MCI_WAIT, so the call returns while the video runs. The outcome
    // arrives later as MM_MCINOTIFY at parent_, and a test sees it through Notifications once
    // messages are dispatched.
    MCIERROR Play(MCIDEVICEID id) {
        MCI_PLAY_PARMS p{};
        p.dwCallback = reinterpret_cast<DWORD_PTR>(parent_);
        return mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&p));
    }

    MCIERROR Close(MCIDEVICEID id) {
        MCI_GENERIC_PARMS p{};
        return mciSendCommand(id, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
    }

    // Moves the clock to tick and lets the program run its messages there.
    void RunTo(DWORD tick) {
        // The difference is unsigned, so tick must not lie before the current time, or the step
        // wraps to a huge one. At 5100, RunTo(5150) advances by 50.
        ClockAdvance(tick - ClockPeek());
        HeadlessDispatchAll();
    }

    // Rebuilds the list from the message log at each call, so counts add up over a test. The first
    // value of a pair is the outcome of the play, the second the device id.
    std::vector<std::pair<WPARAM, LPARAM>> Notifications() {
        std::vector<std::pair<WPARAM, LPARAM>> seen;
        for (const Logged& l : Entries(MM_MCINOTIFY, parent_))
            seen.emplace_back(l.wParam, l.lParam);
        return seen;
    }

    std::string folder_;
    HWND parent_ = nullptr;
};

TEST_F(Mci, BadFilesAreRefusedWithoutAWindow) {
    // The returned Windows path isn't needed, since the bytes are read back below through the host
    // path.
    Video("good.avi", {});
    std::ifstream in(folder_ + "/good.avi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the 300 bytes kept for the truncated case are a small part of the file and
    // not nearly all of it.
    ASSERT_GT(bytes.size(), 4000u);
    // A path with no file gives MCIERR_FILE_NOT_FOUND. A file that exists but can't be played
    // gives MCIERR_INVALID_FILE, whether it is damaged or well formed but too large, too fast or
    // without a picture.
    struct Case {
        const char* what;
        std::string path;
        MCIERROR error;
    } cases[] = {
        {"missing", WinPathFromHost(folder_ + "/none.avi"), MCIERR_FILE_NOT_FOUND},
        {"not a video", File("text.avi", "this is no video at all"), MCIERR_INVALID_FILE},
        {"truncated", File("cut.avi", bytes.substr(0, 300)), MCIERR_INVALID_FILE},
        {"too large", Video("huge.avi", {.width = 1100, .height = 800, .frames = 1}),
         MCIERR_INVALID_FILE},
        {"absurd rate", Video("fast.avi", {.fps = 1000, .frames = 3}), MCIERR_INVALID_FILE},
        {"empty", File("empty.avi", ""), MCIERR_INVALID_FILE},
        {"no picture", SoundOnly("tone.avi"), MCIERR_INVALID_FILE},
    };
    // Counted once the parent exists, so an open that fails after creating its window would show
    // as one extra.
    size_t windows = LiveObjectCounts().windows;
    for (const Case& c : cases) {
        MCIDEVICEID id = 0;
        EXPECT_EQ(Open(c.path, id), c.error) << c.what;
        EXPECT_EQ(LiveObjectCounts().windows, windows) << c.what;
    }
    MCIDEVICEID id = 0;
    EXPECT_EQ(Open("", id), static_cast<MCIERROR>(MCIERR_FILENAME_REQUIRED));
}

TEST_F(Mci, OpenMakesAChildOfTheVideosSizeAndPutScalesIntoTheRectangle) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Video("v.avi", {.width = 32, .height = 24}), id), 0u);
    EXPECT_NE(id, 0u);
    MciVideoStatus status;
    ASSERT_TRUE(MciGetVideoStatus(id, status));
    EXPECT_EQ(GetParent(status.window), parent_);
    // The mask leaves out any other style bits. Both of these must be set.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(status.window, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    RECT r;
    GetWindowRect(status.window, &r);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 24);
    // The rate is counted in frames per 1000 seconds, so 10000 means 10 frames a second.
    EXPECT_EQ(status.framesPerKilosecond, 10000u);

    ASSERT_EQ(Put(id, 50, 40, 160, 120), 0u);
    // The new placement has to be painted before the pixels are read.
    HeadlessDispatchAll();
    GetWindowRect(status.window, &r);
    // The parent is a borderless popup at 0,0, so the child's position in it equals its position
    // on the screen.
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 120);
    // The first frame fills the whole rectangle, corners included.
    for (POINT p : {POINT{50, 40}, POINT{209, 159}, POINT{130, 100}})
        EXPECT_EQ(HeadlessPixel(p.x, p.y), videofix::FrameColour(0)) << p.x << "," << p.y;
    EXPECT_EQ(HeadlessPixel(49, 40), 0xFFFFFFu) << "nothing outside it";
    // A negative width, a negative height and a width of 9000 are each refused.
    for (RECT bad : {RECT{0, 0, -1, 10}, RECT{0, 0, 10, -1}, RECT{0, 0, 9000, 10}})
        EXPECT_EQ(Put(id, bad.left, bad.top, bad.right, bad.bottom),
                  static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
    GetWindowRect(status.window, &r);
    EXPECT_EQ(r.right - r.left, 160) << "a refused placement changes nothing";
    EXPECT_EQ(Close(id), 0u);
}

TEST_F(Mci, APlayOutlivesItsParentWindow) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Video("v.avi", {.fps = 10, .frames = 5, .sound = true}), id), 0u);
    ASSERT_EQ(Play(id), 0u);
    // At 10 frames a second, 150 ms falls within frame 1, so the parent goes away in the middle of
    // the play.
    RunTo(kStart + 150);
    DestroyWindow(parent_);
    RunTo(kStart + 1000); // the play runs to its end without its window
    MciVideoStatus status;
    ASSERT_TRUE(MciGetVideoStatus(id, status));
    // Frames count from 0, so 4 is the last of the five. It fell due at 400 ms, after the parent
    // was destroyed at 150 ms.
    EXPECT_EQ(status.frame, 4);
    // The video window went with its parent, yet the device id stays valid until it is closed.
    EXPECT_FALSE(IsWindow(status.window));
    EXPECT_EQ(Close(id), 0u);
}

TEST_F(Mci, FramesFollowTheClockAndTheLastStaysAfterTheEnd) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Video("v.avi", {.fps = 12, .frames = 6}), id), 0u);
    ASSERT_EQ(Put(id, 0, 0, 64, 48), 0u);
    ASSERT_EQ(Play(id), 0u);
    EXPECT_EQ(ClockPeek(), kStart) << "play returns at once";
    // Frame k is due at k/12 s: 0, 83.3, 166.7, 250, 333.3, 416.7 ms; the end at 500 ms.
    struct Probe {
        // Milliseconds after the start of the play. Most probes come in pairs around a due time:
        // frame 1 is due at 83.3 ms, so tick 83 must still show frame 0 and tick 84 must show
        // frame 1.
        DWORD at;
        int frame;
    } probes[] = {{0, 0},   {83, 0},  {84, 1},  {166, 1}, {167, 2},
                  {250, 3}, {416, 4}, {417, 5}, {499, 5}};
    for (const Probe& p : probes) {
        RunTo(kStart + p.at);
        EXPECT_EQ(HeadlessPixel(10, 10), videofix::FrameColour(p.frame)) << "at " << p.at;
        EXPECT_TRUE(Notifications().empty()) << "at " << p.at;
    }
    RunTo(kStart + 500);
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0], std::make_pair(WPARAM{MCI_NOTIFY_SUCCESSFUL}, LPARAM(id)));
    // Runs far past the end to show that the picture isn't cleared and that the notification isn't
    // sent twice.
    RunTo(kStart + 2000);
    EXPECT_EQ(HeadlessPixel(10, 10), videofix::FrameColour(5)) << "the last frame stays";
    EXPECT_EQ(Notifications().size(), 1u);
    MciVideoStatus status;
    ASSERT_TRUE(MciGetVideoStatus(id, status));
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(Close(id), 0u);
}

TEST_F(Mci, AWaitingMessageLoopSeesEveryFrameOnTime) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Video("v.avi", {.fps = 15, .frames = 30, .lossless = false}), id), 0u);
    ASSERT_EQ(Play(id), 0u);
    // A loop that blocks in GetMessage sleeps until each frame is due, and sees it then.
    std::vector<DWORD> late;
    int seen = 0;
    MSG msg;
    // The end notification is what stops the loop, so it has to be dispatched like any other
    // message.
    while (Notifications().empty()) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        DispatchMessage(&msg);
        MciVideoStatus status;
        if (!MciGetVideoStatus(id, status)) break;
        // seen is one more than the last frame noticed. It starts at 0, so the comparison is with
        // -1 and frame 0 counts as a change too.
        if (status.frame != seen - 1) {
            // Rounds the due time up to a whole tick. Frame 1 is due at 66.7 ms and gives 1014 /
            // 15 = 67, while frame 3 is due at exactly 200 and stays there.
            DWORD due = kStart + (static_cast<DWORD>(status.frame) * 1000 + 14) / 15;
            if (ClockPeek() != due) late.push_back(ClockPeek());
            seen = status.frame + 1;
        }
    }
    EXPECT_EQ(seen, 30);
    EXPECT_TRUE(late.empty()) << late.size() << " frames late";
    MciVideoStatus status;
    ASSERT_TRUE(MciGetVideoStatus(id, status));
    // seen holds the last index plus one and would reach 30 even if frames were skipped in
    // between. This count shows that each one was displayed.
    EXPECT_EQ(status.framesShown, 30);
    EXPECT_EQ(ClockPeek(), kStart + 2000);
    EXPECT_EQ(Close(id), 0u);
}

TEST_F(Mci, ReplacedAndClosedPlaysAreNeverSuccessful) {
    std::string path = Video("v.avi", {.fps = 10, .frames = 5});
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(path, id), 0u);
    ASSERT_EQ(Play(id), 0u);
    RunTo(kStart + 100);
    // The first play is still running at 100 of its 500 ms, so starting another ends it as
    // superseded, not as successful.
    ASSERT_EQ(Play(id), 0u);
    HeadlessDispatchAll();
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].first, WPARAM{MCI_NOTIFY_SUPERSEDED});
    RunTo(kStart + 200);
    ASSERT_EQ(Close(id), 0u);
    HeadlessDispatchAll();
    ASSERT_EQ(Notifications().size(), 2u);
    EXPECT_EQ(Notifications()[1], std::make_pair(WPARAM{MCI_NOTIFY_ABORTED}, LPARAM(id)));
    RunTo(kStart + 2000);
    EXPECT_EQ(Notifications().size(), 2u) << "no end after the close";

    // A successful end still in the queue at the close is taken out of it.
    MCIDEVICEID second = 0;
    ASSERT_EQ(Open(path, second), 0u);
    EXPECT_NE(second, id);
    ASSERT_EQ(Play(second), 0u);
    // The video lasts 500 ms, so 600 is past its end.
    ClockAdvance(600);
    GetTickCount(); // the pump ends the play and posts its notification
    MSG queued;
    // PM_NOREMOVE proves that the notification is waiting and leaves it in the queue for the close
    // to deal with.
    ASSERT_TRUE(PeekMessage(&queued, parent_, MM_MCINOTIFY, MM_MCINOTIFY, PM_NOREMOVE));
    ASSERT_EQ(Close(second), 0u);
    HeadlessDispatchAll();
    // Still two: the queued success was not delivered, and the close did not add an aborted
    // notification for a play that had already ended.
    EXPECT_EQ(Notifications().size(), 2u);
}

TEST_F(Mci, CloseDestroysTheWindowAndForgetsTheDevice) {
    size_t windows = LiveObjectCounts().windows;
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Video("v.avi", {}), id), 0u);
    EXPECT_EQ(LiveObjectCounts().windows, windows + 1);
    ASSERT_EQ(Play(id), 0u);
    ASSERT_EQ(Close(id), 0u);
    EXPECT_EQ(LiveObjectCounts().windows, windows);
    MCI_GENERIC_PARMS generic{};
    MCI_PLAY_PARMS play{};
    MCI_DGV_RECT_PARMS rect{};
    struct Case {
        UINT message;
        DWORD_PTR parameters;
    } cases[] = {{MCI_PLAY, reinterpret_cast<DWORD_PTR>(&play)},
                 {MCI_PUT, reinterpret_cast<DWORD_PTR>(&rect)},
                 {MCI_CLOSE, reinterpret_cast<DWORD_PTR>(&generic)}};
    // The parameter blocks are zeroed but real, and the closed id must be what each command is
    // refused for.
    for (const Case& c : cases)
        EXPECT_EQ(mciSendCommand(id, c.message, MCI_WAIT, c.parameters),
                  static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID))
            << c.message;
}

TEST_F(Mci, TheVideosSoundPlaysOnTheAudioDevice) {
    HeadlessAudioClearPlayed();
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Video("v.avi", {.fps = 10, .frames = 10, .sound = true}), id), 0u);
    ASSERT_EQ(Play(id), 0u);
    RunTo(kStart + 500);
    // 22050 samples a second of 16-bit mono: at most half a second has played. The sound is fed
    // by the device's own thread, which a loaded machine may hold back: at least a tenth.
    size_t played = HeadlessAudioPlayed().size();
    // One second is 22050 * 2 = 44100 bytes, so the bounds are 4410 bytes and 22050, plus one
    // sample of slack at the top.
    EXPECT_GT(played, 22050u * 2 / 10);
    EXPECT_LE(played, 22050u * 2 / 2 + 2);
    size_t loud = 0;
    const std::vector<uint8_t>& bytes = HeadlessAudioPlayed();
    // Joins two bytes, low one first, into a signed sample: 0x18 and 0xFC give 0xFC18, which is
    // -1000. The bound i + 1 keeps an odd last byte from being read as half a sample.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (std::abs(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8)) > 1000) ++loud;
    // played counts bytes and a sample takes two, so an eighth of it asks for a quarter of the
    // samples to be loud.
    EXPECT_GT(loud, played / 8) << "a tone, not silence";
    EXPECT_EQ(Close(id), 0u);
}

TEST_F(Mci, AHookStandsInForTheDevice) {
    // The hook is a lambda without captures, so it can reach the list only because the list is
    // static. That also makes it outlive the test, hence the clear.
    static std::vector<UINT> calls;
    calls.clear();
    MciCommandHook previous =
        MciSetCommandHook([](MCIDEVICEID, UINT message, DWORD_PTR, DWORD_PTR) {
            calls.push_back(message);
            return MCIERROR{0};
        });
    MCIDEVICEID id = 0;
    EXPECT_EQ(Open("C:\\nowhere\\x.avi", id), 0u);
    // No device 7 was opened. The call succeeds because the hook answers before any id is looked
    // up.
    EXPECT_EQ(Play(7), 0u);
    EXPECT_EQ(calls, (std::vector<UINT>{MCI_OPEN, MCI_PLAY}));
    // Puts the previous hook back and gets the one installed above in return. The open that
    // follows fails with the ordinary error, which shows that the device answers again.
    EXPECT_EQ(MciSetCommandHook(previous) != nullptr, true);
    EXPECT_EQ(Open("C:\\nowhere\\x.avi", id), static_cast<MCIERROR>(MCIERR_FILE_NOT_FOUND));
}

} // namespace
