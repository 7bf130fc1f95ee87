// Rub to reveal on a synthetic page under a masked cover: the blank cursor in rub mode, a
// scripted drag clearing the cover's mask in the brush's band and nowhere else as one undo step,
// the outline drawn and taken away, the rubbing sound (a move without a press stops only it),
// the answer toggling the cover, paint removing it, and a cover without a mask.
#include "games/rub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/undo.h"
#include "games/game_page_fixture.h"
#include "media/mixer_session.h"
#include "resources/resource.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "tools/brush/stroke_paint.h"
#include "ui/image.h"
#include "wave_fixture.h"
#include "win/headless.h"

namespace {

using gamepage::Rgb;

constexpr Rgb kPicture{30, 90, 150}, kCoverColour{154, 163, 173};
// The same two colours as 0xRRGGBB, the form Screen returns: 30, 90, 150 is 1E, 5A, 96. Change
// both lines together.
constexpr uint32_t kPictureOnScreen = 0x1E5A96, kCoverOnScreen = 0x9AA3AD;

// The rectangle is inclusive, so 0 to 479 and 0 to 359 fill the whole 480 by 360 page. With masked
// false the loaded object has a null mask, although fullMask is still set.
gamepage::Object CoverObject(bool masked) {
    gamepage::Object cover{{0, 0, 479, 359}, kCoverColour, masked};
    cover.fullMask = true;
    return cover;
}

// Events go straight to RubPictureHook and commands to the room; results are read from the rub
// state, the cover's mask and the headless screen. Command 5026 opens jokes_01 with its masked
// cover, 5027 opens jokes_02 with the unmasked one.
class Rub : public bookfix::BookWorld {
protected:
    HWND room = nullptr, page = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        ASSERT_EQ(StrokeEngineInit(1), 1);
        bookfix::WriteBackground(cd + "/jokes.bmp", 33);
        auto picture = [](int, int) { return kPicture; };
        ASSERT_TRUE(
            gamepage::WriteArt(cd + "/jokes_01.art", 480, 360, picture,
                               {{{40, 40, 89, 89}, {0, 0, 200}, false, 801}, CoverObject(true)}));
        ASSERT_TRUE(
            gamepage::WriteArt(cd + "/jokes_02.art", 480, 360, picture, {CoverObject(false)}));
        App().paintingMode = 2;
        room = OpenRoom(kRoomRub, BookRubDlgProc);
        ASSERT_TRUE(room);
        page = GetDlgItem(room, kBookPageImage);
    }
    void TearDown() override {
        BookWorld::TearDown();
        SndShutdown();
        StrokeEngineInit(0);
    }
    // Looks up the topmost object afresh on each call. That is the cover while it exists; once
    // paint has removed it, the same call returns the toy.
    PictureObject* Cover() { return DocNextObject(BookCurrentPage(), nullptr, 0, 0); }
    // 255 means the cover is whole at this pixel, 0 that it is rubbed away. It needs a cover with
    // a mask, so it cannot be used on page 5027.
    int MaskAt(int x, int y) { return FrameGetPixelPtr(Cover()->mask->coverage.image, x, y, 0)[0]; }
    void Event(UINT event, int x, int y) { RubPictureHook(page, MAKELPARAM(x, y), event); }
    uint32_t Screen(int x, int y) {
        RECT r;
        GetWindowRect(page, &r);
        return winlayer::HeadlessPixel(r.left + x, r.top + y) & 0xFFFFFF;
    }
    // Folds the pixels into one number that depends on their order and wraps at 32 bits, so equal
    // sums stand for an unchanged area. Right and bottom are exclusive.
    uint32_t ScreenSum(int left, int top, int right, int bottom) {
        RECT r;
        GetWindowRect(page, &r);
        uint32_t sum = 0;
        for (uint32_t p : winlayer::HeadlessReadScreen(
                 RECT{r.left + left, r.top + top, r.left + right, r.top + bottom}))
            sum = sum * 31 + p;
        return sum;
    }
    // The cursor belongs to the window class, so a change made through the page also shows in
    // other windows of class "image".
    HCURSOR ClassCursor() { return reinterpret_cast<HCURSOR>(GetClassLongPtr(page, GCLP_HCURSOR)); }
    // Sound on, from a bank of the rubbing sound and the spoken instruction (ten seconds each).
    void StartSound() {
        winlayer::ClockUseManual(1000);
        // 110250 samples at 11025 a second outlast the test, so a channel found silent was stopped
        // and did not run out.
        modfix::WriteBytes(cd + "/long.wav",
                           wavefix::Wave(1, 11025, 8, std::vector<uint8_t>(110250, 200)));
        modfix::Compiled bank = modfix::Compile(cd, "bank",
                                                "Happy01 WAVE \"long.wav\"\n"
                                                "7301 WAVE \"long.wav\"\n");
        ASSERT_EQ(bank.status, 0) << bank.errors;
        std::rename(bank.module.c_str(), (cd + "/ROOT_SND.SND").c_str());
        modfix::WriteText(cd + "/MIXER.INI",
                          "[default]\nBrivoraWaveBlockLen=512\nBrivoraWaveBlocks=4\n");
        ASSERT_EQ(SndStartup(), 1);
    }
    // A channel with nothing on it holds null or the marker kMixerClosed. Call StartSound first,
    // since this reads through the active mixer.
    static bool Playing(int channel) {
        MixerChannel* q = MixerState().active->queues[channel];
        return q && q != kMixerClosed;
    }
};

// The distance of (x, y) from the segment from (x0, y) to (x1, y).
double FromSegment(int x, int y, int x0, int x1, int y0) {
    // dx is 0 between the ends, otherwise the distance past the nearer end; x0 must not exceed x1.
    // With ends 100 and 300 at height 180, (330, 220) gives 30 and 40, so 50.
    const int dx = x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
    return std::hypot(double(dx), double(y - y0));
}

} // namespace

TEST_F(Rub, APageSwitchesToTheBlankCursorAndSpeaks) {
    const HCURSOR before = ClassCursor();
    SndClearRequests();
    Command(room, 5026);
    EXPECT_EQ(RubGetState().rubMode, 1);
    EXPECT_EQ(ClassCursor(), LoadCursor(ResProgramModule(), MAKEINTRESOURCE(IDCUR_BLANK)));
    EXPECT_NE(ClassCursor(), before);
    EXPECT_EQ(CtlImageGetHook(page), RubPictureHook);
    EXPECT_EQ(bookfix::Played(), std::vector<int>{7301});
    EXPECT_TRUE(Visible(room, 7301));
    EXPECT_FALSE(Visible(room, 7300));
    // If the cursor were saved again here, the blank one would be kept as the original and the
    // check on the new window below would fail.
    Command(room, 5027); // a second page keeps the first saved cursor
    DlgDestroyAll();
    Pump();
    EXPECT_EQ(RubGetState().rubMode, 0);
    EXPECT_EQ(RubGetState().brush, nullptr);
    HWND other = CreateWindow("image", "", WS_CHILD, 0, 0, 10, 10, App().mainWindow, nullptr,
                              program, nullptr);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtr(other, GCLP_HCURSOR)), before)
        << "leaving the room puts the class cursor back";
    DestroyWindow(other);
}

TEST_F(Rub, ADragClearsTheCoverInTheBrushBandAsOneUndoStep) {
    Command(room, 5026);
    // Drops the request for the spoken instruction, so that request 0 below is the rubbing sound.
    SndClearRequests();
    Event(WM_LBUTTONDOWN, 100, 180);
    EXPECT_EQ(RubGetState().stroke, 1);
    for (int x = 110; x <= 300; x += 10) Event(WM_MOUSEMOVE, x, 180);
    Event(WM_LBUTTONUP, 300, 180);
    EXPECT_EQ(RubGetState().stroke, 0);
    ASSERT_FALSE(SndRequests().empty());
    EXPECT_STREQ(SndRequests()[0].name, "Happy01");
    EXPECT_EQ(SndRequests()[0].flags, kSndLoop);

    int cleared = 0, wrong = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x) {
            const double d = FromSegment(x, y, 100, 300, 180);
            const int m = MaskAt(x, y);
            cleared += m == 0;
            // Dabs lie a quarter of the brush apart, so the last may fall short of the end.
            const double laid = FromSegment(x, y, 100, 300 - kRubBrushSize / 4, 180);
            // Pixels within 20 of the laid path must be 0, those 25 or more from the whole drag
            // must be 255, and the ring between is not judged. (200, 180) is at distance 0 and
            // must be clear; (200, 120) is 60 away and must be untouched.
            if ((laid <= 20 && m != 0) || (d >= 25 && m != 255)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "cleared within the band, untouched beyond it";
    EXPECT_GT(cleared, 200 * 40);
    EXPECT_EQ(Cover()->maskOperation, kUndoOpRoomChange);

    Pump();
    EXPECT_EQ(Screen(200, 180), kPictureOnScreen) << "the picture under the cover";
    EXPECT_EQ(Screen(200, 120), kCoverOnScreen);
    // One swap must restore both the start and the middle of the drag; with a step for each move,
    // only the last would come back.
    UndoSwapObject(BookCurrentPage(), Cover(), 0, 1);
    EXPECT_EQ(MaskAt(200, 180), 255) << "one undo brings the whole stroke back";
    EXPECT_EQ(MaskAt(100, 180), 255);
}

TEST_F(Rub, TheOutlineFollowsTheMouseAndLeavesTheScreenAsItWas) {
    Command(room, 5026);
    Pump();
    // The area holds both outlines, 176 to 223 and then 186 to 233 across, so anything the move
    // leaves behind shows in the sum.
    const uint32_t before = ScreenSum(150, 150, 260, 260);
    Event(WM_MOUSEMOVE, 200, 200);
    EXPECT_EQ(RubGetState().outlineShown, 1);
    // The outline starts 24 before the point and is 48 wide: 200 - 24 = 176 and 176 + 47 = 223. In
    // the same way the height 205 gives the top 181.
    EXPECT_EQ(RubGetState().outline.left, 176);
    EXPECT_EQ(RubGetState().outline.right, 223);
    EXPECT_NE(ScreenSum(150, 150, 260, 260), before);
    EXPECT_EQ(RubShowOutline(page, 10, 10, 1), 0) << "already shown";
    Event(WM_MOUSEMOVE, 210, 205);
    EXPECT_EQ(RubGetState().outline.top, 181);
    // The cursor over another control of the room takes the outline away.
    SendMessage(room, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(room, 5025)), 0);
    EXPECT_EQ(RubGetState().outlineShown, 0);
    EXPECT_EQ(ScreenSum(150, 150, 260, 260), before);
    EXPECT_EQ(RubShowOutline(page, 0, 0, 0), 0) << "already hidden";
}

TEST_F(Rub, AMoveWithoutAPressStopsOnlyTheRubbingSound) {
    StartSound();
    Command(room, 5026); // the instruction on channel 0
    ASSERT_TRUE(Playing(0));
    Event(WM_MOUSEMOVE, 50, 50);
    EXPECT_TRUE(Playing(0)) << "the spoken instruction plays on";
    // Started by name with no press, so that the next move has a rubbing sound to stop.
    // SndLastChannel must be read before anything else plays.
    ASSERT_EQ(SndPlayNamed("-Happy01", kSndKeep), 1);
    const int rubbing = SndLastChannel();
    Event(WM_MOUSEMOVE, 60, 50);
    EXPECT_FALSE(Playing(rubbing));
    EXPECT_TRUE(Playing(0));

    Event(WM_LBUTTONDOWN, 60, 50);
    EXPECT_EQ(std::string(SndRequests().back().name), "Happy01");
    const int loop = SndLastChannel();
    winlayer::HeadlessRun(200);
    Event(WM_MOUSEMOVE, 80, 50);
    EXPECT_TRUE(Playing(loop)) << "loops while pressed";
    Event(WM_LBUTTONUP, 80, 50);
    EXPECT_FALSE(Playing(loop)) << "the release stops it";
}

TEST_F(Rub, TheAnswerTogglesTheCoverAndPaintRemovesIt) {
    Command(room, 5026);
    const HCURSOR blank = ClassCursor();
    SndClearRequests();
    Command(room, 5025);
    ASSERT_FALSE(SndRequests().empty());
    EXPECT_STREQ(SndRequests()[0].name, "Happy01");
    EXPECT_EQ(SndRequests()[0].flags, 0);
    // The answer marks the cover hidden but keeps it in the document, which is what lets the
    // second answer bring it back.
    EXPECT_EQ(Cover()->marked, 1);
    EXPECT_EQ(RubGetState().rubMode, 0);
    EXPECT_NE(ClassCursor(), blank);
    EXPECT_FALSE(Visible(room, 5025));
    EXPECT_FALSE(Visible(room, 7301));
    Pump();
    EXPECT_EQ(Screen(300, 300), kPictureOnScreen);
    Event(WM_LBUTTONDOWN, 300, 300);
    EXPECT_EQ(RubGetState().stroke, 0) << "no rubbing once answered";
    Command(room, 5025);
    EXPECT_EQ(Cover()->marked, 0) << "a second answer brings the cover back";

    Event(WM_LBUTTONDOWN, 100, 100); // rubbed or not, paint takes the whole cover
    Command(room, 5026);
    Command(room, 5023);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_NE(Requests()[0].find("jokes_01.art"), std::string::npos);
    PictureDoc* doc = BookCurrentPage();
    ASSERT_EQ(DocCountOverlays(doc), 1);
    EXPECT_EQ(Cover()->kind, kObjectToy) << "the toy stays, the cover is gone";
    EXPECT_EQ(gamepage::PixelOf(DocPageImage(doc), 300, 300), kPicture);
}

TEST_F(Rub, ACoverWithoutAMaskOnlyMovesTheOutline) {
    Command(room, 5027);
    SndClearRequests();
    Event(WM_LBUTTONDOWN, 100, 100);
    Event(WM_MOUSEMOVE, 120, 100);
    Event(WM_LBUTTONUP, 120, 100);
    EXPECT_EQ(RubGetState().stroke, 0);
    EXPECT_EQ(RubGetState().outlineShown, 1);
    for (const SndRequest& r : SndRequests()) EXPECT_STRNE(r.name, "Happy01");
    EXPECT_EQ(Cover()->mask, nullptr);
}

TEST_F(Rub, AnotherPageOrTheCoverEndsAStrokeThatRuns) {
    // No release is sent, so the command itself has to end the stroke. 5027 goes to another page,
    // 5024 back to the cover, and each round opens page 5026 anew.
    for (int command : {5027, 5024}) {
        SCOPED_TRACE(command);
        Command(room, 5026);
        Event(WM_LBUTTONDOWN, 100, 100);
        ASSERT_EQ(RubGetState().stroke, 1);
        Command(room, command);
        EXPECT_EQ(RubGetState().stroke, 0);
        EXPECT_EQ(StrokeIsActive(), 0);
    }
}
