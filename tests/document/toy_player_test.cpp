// The moving-toy player: the captured picture, clips and objects on one stage, ticked by hand on
// the manual clock, and the picture painted back when the player stops.
#include "document/toy_player.h"

#include <gtest/gtest.h>

#include "clip_fixture.h"
#include "document/doc_services.h"
#include "document/picture_object.h"
#include "media/anim_stage.h"

using namespace clipfix;

namespace {

// A screen bitmap of w x h in one colour.
HBITMAP SolidBitmap(int w, int h, COLORREF color) {
    // The bitmap is made from the screen's DC, because one made compatible with a fresh memory DC
    // would be monochrome.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap is selected out before the DC goes, so the receiver can select it into a DC of
    // its own.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

int renders = 0;
// Stands in for the document's renderer and counts its calls. Its gray differs from the blue of
// the captured picture, so a test can tell a newly rendered picture from the captured one.
HBITMAP RenderGrayPicture(HWND window) {
    ++renders;
    RECT client;
    GetClientRect(window, &client);
    return SolidBitmap(client.right, client.bottom, RGB(128, 128, 128));
}
// Objects render as a yellow square with a key-coloured top-left pixel.
HBITMAP RenderObject(PictureObject* object) {
    const int w = object->rect.right - object->rect.left,
              h = object->rect.bottom - object->rect.top;
    HBITMAP b = SolidBitmap(w, h, RGB(255, 255, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The one key-coloured pixel checks that objects are drawn with transparency.
    SetPixel(dc, 0, 0, RGB(255, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

class ToyPlayer : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        saved = DocGetServices();
        DocGetServices().renderPicture = RenderGrayPicture;
        DocGetServices().renderObject = RenderObject;
        renders = 0;
    }
    void TearDown() override {
        // A test may end with a stage captured but the player not started. Starting it first means
        // the stop that follows always meets a running player if there is a stage.
        if (ToyPlayerGetState().stage && !ToyPlayerIsRunning()) ToyPlayerStart();
        // The stop comes before the services are restored, because it calls renderPicture to paint
        // the window.
        ToyPlayerStop(host);
        DocGetServices() = saved;
        ClipTest::TearDown();
    }
    void Capture() {
        ASSERT_EQ(ToyPlayerCapture(host, SolidBitmap(kHostWidth, kHostHeight, RGB(0, 0, 255))), 1);
    }
    // Nothing moves between ticks: the manual clock is advanced first, then the player is asked to
    // catch up with it.
    void Tick(DWORD ms) {
        winlayer::ClockAdvance(ms);
        ToyPlayerTick();
    }
    // Ticks every 5 ms, as the shell's idle loop would.
    void RunFor(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 5) Tick(5);
    }
    DocServices saved{};
};

TEST_F(ToyPlayer, PlaysClipsOverThePictureAndRestartsThemAtTheirEnd) {
    const std::string file =
        ModuleFile("walker", "TIF_1A BITMAP \"red.bmp\"\n"
                             "STRINGTABLE BEGIN 1, \"SETSPEED 30\\rJUMP 0,0\\rMOVE 30,0\"\n"
                             "1003, \"beep\"\n1004, \"1\" END\n");
    Capture();
    ASSERT_EQ(ToyPlayerAddClip(40, 20, file.c_str()), 1);
    EXPECT_EQ(ToyPlayerIsRunning(), 0);
    ToyPlayerStart();
    EXPECT_EQ(ToyPlayerIsRunning(), 1);
    Sprite* s = ToyPlayerGetState().stage->firstSprite;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->restartAtEnd, 1);
    // String 1004 is "1" in this module, which would suppress the replay for a clip built on its
    // own. A clip added to the player gets the handler all the same.
    EXPECT_NE(s->notify, nullptr) << "the player restarts the sound at repeats";

    // The jump lands within a few steps of the clock; then 10 ms a pixel.
    RunFor(40);
    EXPECT_NEAR(InkBounds(kRed).left, 41, 1);
    EXPECT_EQ(InkBounds(kRed).top, 20);
    RunFor(150);
    // Another 150 ms at 10 ms a pixel carry it 15 pixels on, from about 41 to about 55.
    EXPECT_NEAR(InkBounds(kRed).left, 55, 2);
    EXPECT_EQ(InkBounds(kRed).top, 20);
    // The move ends at 40 + 30 = 70, some 300 ms after the jump. At 390 ms the clip is in its
    // second round, so its left edge is back below 50.
    RunFor(200); // past its end: it starts over from its jump
    EXPECT_LT(InkBounds(kRed).left, 50);
    // A width of 8 is one bitmap; a copy left behind at the old place would widen the bounds.
    EXPECT_EQ(InkBounds(kRed).right - InkBounds(kRed).left, 8) << "drawn once";

    ToyPlayerStop(host);
    EXPECT_EQ(ToyPlayerIsRunning(), 0);
    EXPECT_EQ(ToyPlayerGetState().stage, nullptr);
    // The picture is rendered once for the whole run, at the stop and not at the ticks.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(InkBounds(kRed).right, 0);
    EXPECT_EQ(winlayer::HeadlessPixel(100, 100), 0x808080u) << "the picture is painted back";
}

TEST_F(ToyPlayer, ObjectsJumpOntoTheirPlacesAtTheFirstTick) {
    Capture();
    PictureObject toy{};
    toy.kind = 1;
    toy.rect = InclusiveRect{60, 70, 70, 76};
    PictureObject text{};
    text.kind = 2;
    text.rect = InclusiveRect{0, 0, 10, 10};
    // Text counts as handled, so the result is 1, but it gets no sprite and is not marked.
    EXPECT_EQ(ToyPlayerAddObject(&text), 1);
    EXPECT_EQ(ToyPlayerGetState().stage->firstSprite, nullptr) << "text is left out";
    EXPECT_EQ(text.marked, 0);
    ASSERT_EQ(ToyPlayerAddObject(&toy), 1);
    EXPECT_EQ(toy.marked, 1);
    ToyPlayerStart();
    Tick(1);
    // The top-left pixel of the object is transparent, yet the bounds still begin at 60,70, since
    // the rest of the first row and first column is yellow.
    const RECT ink = InkBounds(0xFFFF00);
    EXPECT_EQ(ink.left, 60);
    EXPECT_EQ(ink.top, 70);
    EXPECT_EQ(ink.right, 70);
    EXPECT_EQ(ink.bottom, 76);
}

TEST_F(ToyPlayer, FailuresAreReportedByTheResultOnly) {
    const std::string missing = winlayer::WinPathFromHost(folder) + "\\toy9999.toy";
    EXPECT_EQ(ToyPlayerAddClip(0, 0, missing.c_str()), 0);
    EXPECT_EQ(ToyPlayerAddClip(0, 0, nullptr), 0);
    // This module loads but has no frame, so the add fails and its sound must not be left playing.
    const std::string empty = ModuleFile("empty", "STRINGTABLE BEGIN 1003, \"beep\" END\n");
    EXPECT_EQ(ToyPlayerAddClip(0, 0, empty.c_str()), 0);
    EXPECT_EQ(ChannelsPlaying(), 0);
    EXPECT_EQ(ToyPlayerAddObject(nullptr), 0);
    // Without a renderer an object can't become a sprite, and it must stay unmarked when the add
    // fails. TearDown puts the service back.
    DocGetServices().renderObject = nullptr;
    PictureObject toy{};
    toy.rect = InclusiveRect{0, 0, 4, 4};
    EXPECT_EQ(ToyPlayerAddObject(&toy), 0) << "nothing renders it";
    EXPECT_EQ(toy.marked, 0);
    ToyPlayerTick(); // nothing to tick is no fault
}

TEST_F(ToyPlayer, StopWithoutAPictureKeepsTheStagesBackground) {
    DocGetServices().renderPicture = nullptr;
    Capture();
    ToyPlayerStart();
    ToyPlayerStop(host);
    EXPECT_EQ(ToyPlayerGetState().stage, nullptr);
    // With no render service there is no gray picture to paint, and the window shows the host's
    // own back colour.
    EXPECT_EQ(winlayer::HeadlessPixel(100, 100), kBack);
    ToyPlayerStop(host); // stopped twice
}

} // namespace
