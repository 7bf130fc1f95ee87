// The toy controls' clips: modules named by window texts, still pictures, fitting, decorations
// and the click animation over the control with the room background in its place.
#include "document/toy_control_clips.h"

#include <gtest/gtest.h>

#include "clip_fixture.h"
#include "document/doc_services.h"
#include "image/dib_image.h"
#include "media/anim_stage.h"

using namespace clipfix;

namespace {

// The colour ToyProc paints. A pixel of this colour means the control is on the screen, while
// kRoomColor in the same place means it was replaced by the room picture.
constexpr uint32_t kControlColor = 0x00FF00;
constexpr uint32_t kRoomColor = 0x808080;

// Paints the control in one flat colour, so that single pixels can tell whether it is showing.
// BeginPaint also validates the window; without it WM_PAINT would keep coming.
LRESULT CALLBACK ToyProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
        RECT client;
        GetClientRect(w, &client);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// The picture lives in a static because the service is a plain function pointer and can't reach
// the fixture. SetUp fills it anew for each test and TearDown frees it.
DibImage& RoomDib() {
    static DibImage dib{};
    return dib;
}
const DibImage* RoomBackground() {
    return &RoomDib();
}

class ToyControl : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        // The services are shared by the whole program, so they are saved before the background is
        // replaced and put back in TearDown.
        saved = DocGetServices();
        WNDCLASS wc{};
        wc.lpfnWndProc = ToyProc;
        wc.lpszClassName = "ClipToy";
        RegisterClass(&wc);
        // A gray room picture over the whole host.
        DibInit(&RoomDib());
        ASSERT_TRUE(DibCreate(&RoomDib(), kHostWidth, kHostHeight, 24, 0));
        // Setting every byte to 0x80 gives equal colour parts in each 24-bit pixel, which read
        // back as kRoomColor.
        std::memset(RoomDib().bits, 0x80, RoomDib().stride * kHostHeight);
        DocGetServices().roomBackground = RoomBackground;
    }
    void TearDown() override {
        // A click animation still open is stopped first, while the room picture and the replaced
        // service it may draw from still exist.
        ToyClickStop();
        DibDestroy(&RoomDib());
        DocGetServices() = saved;
        ClipTest::TearDown();
    }
    // For a child window the menu argument carries the control id, which the code under test uses
    // to pick special behaviour. UpdateWindow paints at once, so the pixels can be read right
    // after creation.
    HWND Toy(const char* text, int id, int x, int y, int w, int h) {
        HWND c = CreateWindowEx(0, "ClipToy", text, WS_CHILD | WS_VISIBLE, x, y, w, h, host,
                                reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        UpdateWindow(c);
        return c;
    }
    // The clip module of toy 0042 in the CD folder: a red square moving right from the control.
    void WriteToy42(const char* script = "SETSPEED 30\\rJUMP 0,0\\rMOVE 60,0") {
        // The green second frame has no count string 1001 beside it, so the clip still has one
        // frame. The file name is the window text of the controls, 0042, after the prefix toy.
        ASSERT_NE(ModuleFile("toy0042", std::string("TIF_1A BITMAP \"red.bmp\"\n"
                                                    "TIF_1B BITMAP \"green.bmp\"\n"
                                                    "STRINGTABLE BEGIN 1, \"") +
                                            script + "\" END\n"),
                  "");
    }
    DocServices saved{};
};

// Only the leading number of the text counts, and it must be above zero: "12ab" passes as 12, "-3"
// and "toy" don't. No module is written here, so the answer does not depend on a file being
// present.
TEST_F(ToyControl, WindowTextsNameAnimatedToys) {
    const struct {
        const char* text;
        int animated;
    } cases[] = {{"0042", 1}, {"7001", 1}, {"0", 0}, {"", 0}, {"-3", 0}, {"toy", 0}, {"12ab", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HWND t = Toy(c.text, 100, 0, 0, 4, 4);
        EXPECT_EQ(ToyIsAnimated(t), c.animated);
        DestroyWindow(t);
    }
    EXPECT_EQ(ToyIsAnimated(nullptr), 0);
}

TEST_F(ToyControl, TheStillPictureSizesTinyControlsOnly) {
    WriteToy42();
    HBITMAP still = ToyGetStillBitmap(Toy("0042", 100, 0, 0, 4, 4));
    ASSERT_NE(still, nullptr);
    BITMAP bm{};
    GetObject(still, sizeof bm, &bm);
    // The still picture is the clip's first frame, 8 pixels wide. The caller owns the bitmap and
    // deletes it.
    EXPECT_EQ(bm.bmWidth, 8);
    DeleteObject(still);
    EXPECT_EQ(ToyGetStillBitmap(Toy("0043", 101, 0, 0, 4, 4)), nullptr) << "no module";

    // A side of 0 or 1 marks a control without a size of its own, and then both sides are taken
    // from the still picture: 1 x 30 becomes 8 x 8. From 2 x 2 upwards the size is left alone.
    const struct {
        int w, h;
        int fitW, fitH;
    } cases[] = {{1, 1, 8, 8}, {1, 30, 8, 8}, {30, 0, 8, 8}, {2, 2, 2, 2}, {30, 20, 30, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w * 100 + c.h);
        HWND t = Toy("0042", 102, 11, 12, c.w, c.h);
        ToyFitToStill(t);
        RECT r;
        GetWindowRect(t, &r);
        // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into
        // the host, so that it can be compared with the position the control was created at.
        MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, 11);
        EXPECT_EQ(r.top, 12);
        EXPECT_EQ(r.right - r.left, c.fitW);
        EXPECT_EQ(r.bottom - r.top, c.fitH);
        DestroyWindow(t);
    }
}

TEST_F(ToyControl, DecorationsAreShownAndHiddenTogether) {
    // The first and last ids of the decoration range are tested together with 5099, the id just
    // past it, which must stay visible.
    HWND first = Toy("", 5090, 0, 0, 2, 2), last = Toy("", 5098, 0, 0, 2, 2);
    HWND other = Toy("", 5099, 0, 0, 2, 2);
    ToyShowDecorations(host, 0);
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_FALSE(IsWindowVisible(last));
    EXPECT_TRUE(IsWindowVisible(other));
    ToyShowDecorations(host, 1);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(last));
}

TEST_F(ToyControl, TheClickAnimationPlaysOverTheRoomBackgroundInTheControlsPlace) {
    WriteToy42();
    HWND toy = Toy("0042", 5001, 50, 40, 20, 20);
    ASSERT_EQ(winlayer::HeadlessPixel(60, 50), kControlColor);
    uint32_t under = 0;
    RECT ink{};
    // After 300 ms at 10 ms a pixel the sprite is about 30 pixels to the right, near x 80. It has
    // left point 51,44, so that pixel shows the stage's background and not the sprite.
    winlayer::HeadlessAt(kStart + 300, [&] {
        ink = InkBounds(kRed);
        under = winlayer::HeadlessPixel(51, 44); // in the control, where the sprite passed
    });
    winlayer::ClockSetAutoAdvance(1);
    ToyClickPlay(toy);
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(under, kRoomColor) << "the control vanished from the stage's background";
    EXPECT_EQ(ink.top, 40);
    EXPECT_GT(ink.left, 50);
    // ToyClickPlay returns only when the clip is over, and by then its stage is gone.
    EXPECT_EQ(ToyClickStage(), nullptr);
    EXPECT_EQ(InkBounds(kRed).right, 0);
    EXPECT_EQ(winlayer::HeadlessPixel(51, 44), kControlColor) << "the control is drawn again";
}

TEST_F(ToyControl, Control5049KeepsWhatTheAnimationLeft) {
    WriteToy42();
    HWND toy = Toy("0042", kToyKeepPixelsId, 50, 40, 20, 20);
    winlayer::ClockSetAutoAdvance(1);
    ToyClickPlay(toy);
    winlayer::ClockSetAutoAdvance(0);
    // The sprite covers y 40 to 47 on its way. Point 51,44 lies in that strip and keeps the room
    // colour, while 60,55 is in the control but below the strip and was not touched.
    EXPECT_EQ(winlayer::HeadlessPixel(51, 44), kRoomColor) << "where the sprite passed";
    EXPECT_EQ(winlayer::HeadlessPixel(60, 55), kControlColor) << "no redraw of the control";
    EXPECT_EQ(InkBounds(kRed).right, 0);
}

TEST_F(ToyControl, ASecondPressEndsTheClickAnimation) {
    WriteToy42("SETSPEED 30\\rJUMP 0,0\\rMOVE 5000,0");
    HWND toy = Toy("0042", 5001, 50, 40, 20, 20);
    // The held button must not count as the second press. Only after the release at 100 ms does
    // the press at 400 ms end the play, long before the 5000 pixel move would.
    winlayer::HeadlessMouseDown(60, 50); // the press that started it is still down
    winlayer::HeadlessAt(kStart + 100, [] { winlayer::HeadlessMouseUp(60, 50); });
    winlayer::HeadlessAt(kStart + 400, [] { winlayer::HeadlessMouseDown(60, 50); });
    winlayer::ClockSetAutoAdvance(1);
    ToyClickPlay(toy);
    winlayer::ClockSetAutoAdvance(0);
    winlayer::HeadlessMouseUp(60, 50);
    EXPECT_GE(winlayer::ClockPeek(), kStart + 400);
    EXPECT_LT(winlayer::ClockPeek(), kStart + 1000);
    EXPECT_EQ(ToyClickStage(), nullptr);
}

// Neither a control whose module does not exist nor a null window may open a stage, and the
// control has to stay painted.
TEST_F(ToyControl, ControlsWithoutAClipPlayNothing) {
    HWND toy = Toy("0043", 5001, 50, 40, 20, 20);
    winlayer::ClockSetAutoAdvance(1);
    ToyClickPlay(toy);
    ToyClickPlay(nullptr);
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(ToyClickStage(), nullptr);
    EXPECT_EQ(winlayer::HeadlessPixel(60, 50), kControlColor);
}

TEST_F(ToyControl, Control5040PlaysItsSoundWithSoundEffectsOff) {
    // Replaces the usual module of toy 0042 with one that has a sound, which WriteToy42 leaves
    // out.
    ASSERT_NE(ModuleFile("toy0042", "TIF_1A BITMAP \"red.bmp\"\n"
                                    "STRINGTABLE BEGIN 1, \"SETSPEED 38\\rJUMP 0,0\\rMOVE 30,0\"\n"
                                    "1003, \"beep\" END\n"),
              "");
    SndEnable(0);
    int heard = 0;
    winlayer::HeadlessAt(kStart + 20, [&] { heard = ChannelsPlaying(); });
    winlayer::ClockSetAutoAdvance(1);
    ToyClickPlay(Toy("0042", kToyAlwaysSoundId, 50, 40, 20, 20));
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(heard, 1);
    // The control turns sound on for its own clip only, so the switch must read off again once the
    // play is over.
    EXPECT_EQ(SndIsEnabled(), 0) << "switched off again";
    winlayer::ClockSetAutoAdvance(1);
    ToyClickPlay(Toy("0042", 5001, 80, 40, 20, 20));
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(SndLastChannel(), kSndChannels - 1) << "other toys stay silent";
}

} // namespace
