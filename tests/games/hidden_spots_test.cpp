// Hidden spots: the circle centred in each spot, the hidden lines white until the end and black
// after it, the timed room's single green target that a wrong press misses and that jumps on the
// timer (not while a balloon shows, never off the last spot), its seconds counter, the any-order
// room, the answer and the painted page.
#include "games/hidden_spots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/settings_options.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "games/book.h"
#include "image/pixel_types.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"

namespace {

std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        names.push_back(r.number ? std::to_string(r.number) : std::string(r.name));
    return names;
}

// Three spots of 20 x 20 in a row: circles 15 x 15 from (42 + 100 k, 42).
const std::vector<bookfix::PageObject> kThree = {
    {{40, 40, 59, 59}, 60, 0}, {{140, 40, 159, 59}, 70, 0}, {{240, 40, 259, 59}, 80, 0}};

// A data module with the balloon's two bitmaps, so that a hint can show.
HMODULE BalloonModule() {
    static HMODULE module = [] {
        std::string folder = testsupport::MakeTempFolder("spots_balloon");
        auto plain = [](uint32_t rgb) {
            return bmpfix::Rgb24(120, 80, [rgb](int, int) { return rgb; });
        };
        bmpfix::Write(folder + "/mask.bmp", plain(0x000000u));
        bmpfix::Write(folder + "/colour.bmp", plain(0x3366CCu));
        modfix::Compiled c = modfix::Compile(
            folder, "data", "13300 BITMAP \"mask.bmp\"\n13301 BITMAP \"colour.bmp\"\n");
        EXPECT_EQ(c.status, 0) << c.errors;
        return LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    }();
    return module;
}

POINT Centre(int k) {
    return POINT{49 + 100 * k, 49};
}

struct Spots : bookfix::BookWorld {
    HWND room = nullptr;
    void SetUp() override {
        BookWorld::SetUp();
        bookfix::WriteBackground(cd + "/europe.bmp", 33);
        bookfix::WriteBackground(cd + "/spaceb.bmp", 34);
        ASSERT_TRUE(bookfix::WritePage(cd + "/europe01.art", 120, kThree));
        ASSERT_TRUE(bookfix::WritePage(cd + "/spaceb01.art", 120, kThree));
        ASSERT_TRUE(bookfix::WritePage(cd + "/spaceb02.art", 120, {}));
    }
    // Opens the room of the side and its page n, seeded.
    void Open(int id, int page, unsigned seed = 5) {
        App().paintingMode = id == 16009 ? 2 : 1;
        room = OpenRoom(id, BookSpotsDlgProc);
        ASSERT_TRUE(room);
        winlayer::CrtSrand(seed);
        Command(room, BookSide(App().paintingMode).firstPage + page - 1);
        ASSERT_EQ(BookGamePage(), page);
        SndClearRequests();
    }
    void Press(POINT p) {
        SpotsPictureHook(GetDlgItem(room, kBookPageImage), MAKELPARAM(p.x, p.y), WM_LBUTTONDOWN);
    }
    void Tick(int timer) { SendMessage(room, WM_TIMER, WPARAM(timer), 0); }
    PictureObject* Spot(int n) {
        PictureObject* o = DocFirstObject(PicWndCurrentDoc());
        for (int i = 0; o && i < n; ++i) o = o->next;
        return o;
    }
    int Counter() { return int(GetDlgItemInt(room, 5048, nullptr, FALSE)); }
    COLORREF Shown(POINT p) {
        HDC dc = GetDC(GetDlgItem(room, kBookPageImage));
        COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(GetDlgItem(room, kBookPageImage), dc);
        return c;
    }
};

} // namespace

TEST(SpotsGeometry, TheCircleIsCentredAndTruncatesTowardZero) {
    struct Case {
        InclusiveRect object;
        RECT circle;
    };
    const Case cases[] = {
        {{0, 0, 20, 20}, {2, 2, 17, 17}},   {{10, 10, 25, 25}, {10, 10, 25, 25}},
        {{10, 10, 20, 14}, {8, 5, 23, 20}}, // smaller than the circle: (10 - 15) / 2 is -2
        {{5, 5, 5, 5}, {-2, -2, 13, 13}},   {{100, 200, 180, 203}, {132, 194, 147, 209}},
    };
    for (const Case& c : cases) {
        PictureObject o{};
        o.rect = c.object;
        const RECT r = SpotsCircle(&o);
        EXPECT_EQ(r.left, c.circle.left);
        EXPECT_EQ(r.top, c.circle.top);
        EXPECT_EQ(r.right, c.circle.right);
        EXPECT_EQ(r.bottom, c.circle.bottom);
    }
}

TEST(SpotsFilter, HiddenLinesWhiteDuringTheGameBlackAfter) {
    using Rgb = std::array<uint8_t, 3>;
    struct Case {
        Rgb in;
        int showLines;
        Rgb out;
    };
    const Case cases[] = {
        {{0, 0, 255}, 0, {255, 255, 255}}, {{0, 0, 255}, 1, {0, 0, 0}},
        {{0, 0, 254}, 1, {0, 0, 254}},     {{1, 0, 255}, 0, {1, 0, 255}},
        {{0, 1, 255}, 1, {0, 1, 255}},     {{255, 255, 255}, 1, {255, 255, 255}},
    };
    // Each case at every place of a row, beside a line pixel at the row's end: through whole
    // blocks of pixels and the row's end.
    constexpr int kRow = 40;
    for (const Case& c : cases)
        for (int at = 0; at < kRow - 1; ++at) {
            SpotsState().showLines = c.showLines;
            std::vector<uint8_t> row(kRow * 3, 9), out(row.size());
            std::copy(c.in.begin(), c.in.end(), row.begin() + at * 3);
            row[kRow * 3 - 3] = 0, row[kRow * 3 - 2] = 0, row[kRow * 3 - 1] = 255;
            std::vector<uint8_t> expected = row;
            std::copy(c.out.begin(), c.out.end(), expected.begin() + at * 3);
            std::fill(expected.end() - 3, expected.end(), uint8_t(c.showLines ? 0 : 255));
            SpotsRowFilter(row.data(), out.data(), kRow, kPixRgb);
            EXPECT_EQ(out, expected) << at;
            SpotsRowFilter(row.data(), row.data(), kRow, kPixRgb); // in place alike
            EXPECT_EQ(row, expected) << at;
        }
    std::array<uint8_t, 3> gray{0, 0, 255}, copy{};
    SpotsRowFilter(gray.data(), copy.data(), 3, kPixGray);
    EXPECT_EQ(copy, gray);
    SpotsState().showLines = 0;
}

TEST_F(Spots, TheTimedRoomCountsOnlyTheTargetThatJumpsOnTheTimer) {
    Open(16009, 1);
    const SpotsRoom& s = SpotsState();
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Spot(n)->marked, 1) << n;
    EXPECT_TRUE(s.active);
    ASSERT_GE(s.target, 1);
    ASSERT_LE(s.target, 3);
    EXPECT_EQ(Counter(), 1);
    EXPECT_TRUE(Visible(room, 5048));
    EXPECT_EQ(Shown(Centre(s.target - 1)), RGB(0, 255, 0));
    EXPECT_EQ(Shown(Centre(s.target % 3)), RGB(255, 0, 0));

    // A red spot is missed.
    const int red = s.target % 3 + 1;
    Press(Centre(red - 1));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"WRONGANSWER2"});
    EXPECT_EQ(Spot(red)->marked, 1);

    // The green one is taken and the target moves to another spot still left.
    int taken = s.target;
    SndClearRequests();
    Press(Centre(taken - 1));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"GOODANSWER1"});
    EXPECT_EQ(Spot(taken)->marked, 0);
    EXPECT_NE(s.target, taken);
    EXPECT_EQ(Spot(s.target)->marked, 1);

    // With two left each tick moves it; a shown balloon holds both timers.
    for (int i = 0; i < 4; ++i) {
        const int before = s.target;
        Tick(1);
        EXPECT_NE(s.target, before);
        EXPECT_NE(s.target, taken);
    }
    Tick(2);
    EXPECT_EQ(Counter(), 1); // the first two seconds show 1
    Tick(2);
    EXPECT_EQ(Counter(), 2);
    App().dataModule = BalloonModule();
    App().active = 1;
    CfgOptions().hints = 1;
    HintEnable(1);
    HintShowText("A balloon.", kHintNow | kHintEverywhere);
    RECT balloon;
    HintGetRect(&balloon);
    ASSERT_FALSE(IsRectEmpty(&balloon));
    const int held = s.target;
    for (int i = 0; i < 5; ++i) Tick(1), Tick(2);
    EXPECT_EQ(s.target, held);
    EXPECT_EQ(Counter(), 2);
    HintHide();
    HintFree();

    // With one left the target stays on it.
    taken = s.target;
    Press(Centre(taken - 1));
    const int last = s.target;
    EXPECT_EQ(Spot(last)->marked, 1);
    for (int i = 0; i < 3; ++i) Tick(1);
    EXPECT_EQ(s.target, last);

    SpotsState().seconds = 997;
    for (int i = 0; i < 4; ++i) Tick(2);
    EXPECT_EQ(Counter(), 999);

    SndClearRequests();
    Press(Centre(last - 1));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"GOODANSWER1", "GOODANSWER3"}));
    EXPECT_FALSE(s.active);
    EXPECT_TRUE(s.showLines);
    Tick(2); // the counter stops
    EXPECT_EQ(Counter(), 999);
    SndClearRequests();
    Press(Centre(last - 1)); // nothing is left to find
    EXPECT_EQ(Sounds(), std::vector<std::string>{"WRONGANSWER2"});
}

TEST_F(Spots, TheAnyOrderRoomShowsEverySpotGreen) {
    Open(16023, 1);
    const SpotsRoom& s = SpotsState();
    EXPECT_FALSE(s.inTurn);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Shown(Centre(k)), RGB(0, 255, 0)) << k;
    for (int k : {2, 0}) {
        SndClearRequests();
        Press(Centre(k));
        EXPECT_EQ(Sounds(), std::vector<std::string>{"GOODANSWER1"});
    }
    Press(POINT{10, 10}); // the page, no spot
    EXPECT_EQ(Sounds().back(), "WRONGANSWER2");
    EXPECT_FALSE(s.showLines);
    SndClearRequests();
    Press(Centre(1));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"GOODANSWER1", "GOODANSWER3"}));
    EXPECT_TRUE(s.showLines);

    // A page without spots: every press misses.
    Command(room, 5007);
    SndClearRequests();
    Press(Centre(0));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"WRONGANSWER2"});
}

TEST_F(Spots, TheAnswerShowsTheLinesAndPaintingBlackensThemInThePicture) {
    Open(16009, 1);
    Command(room, 5025);
    const SpotsRoom& s = SpotsState();
    EXPECT_EQ(s.target, 0);
    EXPECT_TRUE(s.showLines);
    EXPECT_FALSE(s.active);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Spot(n)->marked, 0) << n;
    for (int id : {5025, 7001, 5047, 5048}) EXPECT_FALSE(Visible(room, id)) << id;

    // Hidden lines in the page, then the page goes to painting with its spots merged.
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    for (int x = 0; x < 10; ++x) {
        uint8_t* p = FrameGetPixelPtr(page, x, 300, 1);
        p[0] = 0, p[1] = 0, p[2] = 255;
    }
    Command(room, 5023);
    const uint8_t* p = FrameGetPixelPtr(DocPageImage(PicWndCurrentDoc()), 5, 300, 0);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
    EXPECT_EQ(DocCountOverlays(PicWndCurrentDoc()), 0);
    EXPECT_EQ(*FrameGetPixelPtr(DocPageImage(PicWndCurrentDoc()), 45, 45, 0), 60);
    ASSERT_EQ(Requests().size(), 1u);

    // The cover ends the game; leaving removes the filter.
    Pump();
    Open(16009, 1);
    Command(room, 5024);
    EXPECT_FALSE(s.active);
    EXPECT_FALSE(Visible(room, 5048));
    DlgDestroyAll();
    Pump();
    EXPECT_EQ(ViewBlitFilter(), nullptr);
}
