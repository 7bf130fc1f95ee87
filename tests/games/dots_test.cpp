// Follow the dots on synthetic pages: the scan's table (the last pixel of a dot's colour, the
// clamp to the edges, the count, missing numbers skipped), presses in and out of order and after
// the end, the answer and a restart, the row filter by pixel class and state, the circles and
// joins on the screen, line art, and a page that cannot be opened.
#include "games/dots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/view_render.h"
#include "games/game_page_fixture.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "ui/image.h"
#include "win/headless.h"

namespace {

using gamepage::Rgb;

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kBlue{0, 0, 255}, kFill{10, 200, 30},
    kGray{128, 128, 128};

bool In(int x, int y, int left, int top, int size) {
    return x >= left && x < left + size && y >= top && y < top + size;
}

// Dots 0-2, 4 and 5 (3 missing): dot 1 has an earlier pixel, dot 2 two pixels in one row, dot 4
// lies in the right edge columns and dot 5 in the bottom rows. Blocks of the hidden drawing,
// the lines always shown, a fill, a gray and a mark of no dot.
Rgb DotPage(int x, int y) {
    // A mark's red value is 100 plus the number of its dot, with green and blue 0. Dot 1 occurs in
    // rows 50 and 100 and dot 2 twice in row 100; a scan from the top left meets (200, 100) and
    // (300, 100) last. The mark of 230 does not raise the count, which stays 6.
    struct Mark {
        int x, y;
        uint8_t red;
    };
    static const Mark marks[] = {{100, 100, 100}, {150, 50, 101},  {200, 100, 101},
                                 {250, 100, 102}, {300, 100, 102}, {478, 200, 104},
                                 {100, 358, 105}, {150, 300, 230}};
    for (const Mark& m : marks)
        if (x == m.x && y == m.y) return Rgb{m.red, 0, 0};
    if (In(x, y, 50, 300, 10)) return kBlack;
    if (In(x, y, 400, 300, 10)) return kBlue;
    if (In(x, y, 200, 300, 10)) return kFill;
    if (In(x, y, 300, 300, 10)) return kGray;
    return kWhite;
}

// Page 1 carries the dots and page 2 is plain white; other pages are missing until a test writes
// one. The tests drive the room with commands and the hook and read the result from the shared
// state of DotsState, the sound requests and the screen.
class Dots : public bookfix::BookWorld {
protected:
    HWND room = nullptr, page = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        bookfix::WriteBackground(cd + "/circus.bmp", 33);
        ASSERT_TRUE(gamepage::WriteArt(cd + "/circus01.art", 480, 360, DotPage));
        ASSERT_TRUE(
            gamepage::WriteArt(cd + "/circus02.art", 480, 360, [](int, int) { return kWhite; }));
        App().paintingMode = 1;
        room = OpenRoom(kRoomDots, BookDotsDlgProc);
        ASSERT_TRUE(room);
        page = GetDlgItem(room, kBookPageImage);
        ASSERT_TRUE(page);
    }
    // Sounds played by number, such as the spoken instruction, are left out, so a press is judged
    // by its named sounds alone.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const SndRequest& r : SndRequests())
            if (!r.number) names.push_back(r.name);
        return names;
    }
    // Calls the hook itself with page coordinates packed as a mouse message holds them, so no
    // window message has to be sent.
    void Press(int x, int y) { DotsPictureHook(page, MAKELPARAM(x, y), WM_LBUTTONDOWN); }
    uint32_t Screen(int x, int y) {
        RECT r;
        GetWindowRect(page, &r);
        return winlayer::HeadlessPixel(r.left + x, r.top + y) & 0xFFFFFF;
    }
};

} // namespace

TEST_F(Dots, TheScanTakesTheLastPixelOfEachDotClampsToTheEdgesAndNotesMissingNumbers) {
    Command(room, 5006);
    const DotsGame& g = DotsState();
    // The count is the highest dot number plus one, so it includes the missing dot 3, whose entry
    // stays zero with present 0. Dots are kept nine pixels from the far edges: 478 becomes 480 - 9
    // = 471 and 358 becomes 360 - 9 = 351.
    EXPECT_EQ(g.count, 6);
    struct Expected {
        int n, x, y, present;
    };
    const Expected table[] = {{0, 100, 100, 1}, {1, 200, 100, 1}, {2, 300, 100, 1},
                              {3, 0, 0, 0},     {4, 471, 200, 1}, {5, 100, 351, 1}};
    for (const Expected& e : table) {
        SCOPED_TRACE(e.n);
        EXPECT_EQ(g.dots[e.n].x, e.x);
        EXPECT_EQ(g.dots[e.n].y, e.y);
        EXPECT_EQ(g.dots[e.n].present, e.present);
    }
    EXPECT_EQ(g.position, 0);
    EXPECT_EQ(g.active, 1);
    EXPECT_EQ(CtlImageGetHook(page), DotsPictureHook);
    EXPECT_EQ(ViewBlitFilter(), DotsRowFilter);
    EXPECT_EQ(bookfix::Played(), std::vector<int>{8201}) << "the spoken instruction";
}

TEST_F(Dots, OnlyTheNextDotAdvancesAndTheLastEndsTheGame) {
    Command(room, 5006);
    struct Step {
        int x, y;
        std::vector<std::string> sounds;
        int position, active;
    };
    // A dot answers within seven pixels of its middle each way, so dot 0 at 100 takes 93 to 107
    // and 108 is wrong. position is the number of the next dot: after dot 2 it goes from 2 to 4,
    // and at 6, the count, the game is over.
    const Step steps[] = {
        {108, 100, {"WRONGANSWER3"}, 0, 1}, // just right of the square
        {93, 93, {"ICONS"}, 1, 1},          // its top-left corner
        {300, 100, {"WRONGANSWER3"}, 1, 1}, // a red dot out of turn
        {207, 107, {"ICONS"}, 2, 1},        // bottom-right corner
        {300, 100, {"ICONS"}, 4, 1},        // the missing dot 3 is skipped
        {471, 200, {"ICONS"}, 5, 1},
        {100, 351, {"ICONS", "GOODANSWER3"}, 6, 0},
        {100, 351, {}, 6, 0}, // after the end nothing counts
        {0, 0, {}, 6, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        SndClearRequests();
        Press(s.x, s.y);
        EXPECT_EQ(Names(), s.sounds);
        EXPECT_EQ(DotsState().position, s.position);
        EXPECT_EQ(DotsState().active, s.active);
    }
}

TEST_F(Dots, TheAnswerShowsTheDrawingAndTheFirstDotStartsAgain) {
    Command(room, 5006);
    Press(100, 100);
    Command(room, 5005);
    // The answer ends the game and sends it back to dot 0, which is why the press on dot 1 below
    // is wrong although dot 0 was pressed before.
    EXPECT_EQ(DotsState().active, 0);
    EXPECT_EQ(DotsState().position, 0);
    EXPECT_FALSE(Visible(room, 5005));
    EXPECT_FALSE(Visible(room, 8201));
    EXPECT_EQ(Screen(55, 305), 0x000000u) << "the drawing shows";
    SndClearRequests();
    Press(200, 100);
    EXPECT_EQ(Names(), std::vector<std::string>{"WRONGANSWER3"});
    Press(100, 100);
    EXPECT_EQ(Names(), (std::vector<std::string>{"WRONGANSWER3", "ICONS"}));
    EXPECT_EQ(DotsState().active, 1);
    EXPECT_EQ(DotsState().position, 1);
    // The filter works during painting, so the new state needs a paint to reach the screen, and
    // UpdateWindow has it done before the next line reads a pixel.
    InvalidateRect(page, nullptr, FALSE);
    UpdateWindow(page);
    EXPECT_EQ(Screen(55, 305), 0xFFFFFFu) << "hidden again at the next paint";
}

TEST_F(Dots, TheRowFilterByPixelClassAndState) {
    struct Case {
        Rgb pixel, active, inactive;
    };
    // The limits have neighbours just outside them: red counts from 100 with green and blue 0, so
    // 99 and (100, 0, 1) pass unchanged, and blue counts at 255, so 254 passes. Black is the one
    // class here that depends on the state: white while the game runs, black after it.
    const Case table[] = {
        {kBlack, kWhite, kBlack},
        {{100, 0, 0}, kWhite, kWhite},
        {{255, 0, 0}, kWhite, kWhite},
        {{230, 0, 0}, kWhite, kWhite},
        {{99, 0, 0}, {99, 0, 0}, {99, 0, 0}},
        {kBlue, kBlack, kBlack},
        {{0, 0, 254}, {0, 0, 254}, {0, 0, 254}},
        {kGray, kGray, kGray},
        {kWhite, kWhite, kWhite},
        {kFill, kFill, kFill},
        {{100, 0, 1}, {100, 0, 1}, {100, 0, 1}},
    };
    Command(room, 5006);
    for (int active = 1; active >= 0; --active) {
        if (!active) Command(room, 5005);
        ASSERT_EQ(DotsState().active, active);
        // The 7s show a byte the filter failed to write; no expected pixel contains one.
        std::vector<uint8_t> row, out(std::size(table) * 3, 7);
        for (const Case& c : table) row.insert(row.end(), {c.pixel.r, c.pixel.g, c.pixel.b});
        DotsRowFilter(row.data(), out.data(), int(std::size(table)), kPixRgb);
        for (size_t i = 0; i < std::size(table); ++i) {
            const Rgb want = active ? table[i].active : table[i].inactive;
            EXPECT_EQ((Rgb{out[i * 3], out[i * 3 + 1], out[i * 3 + 2]}), want)
                << "pixel " << i << " active " << active;
        }
    }
    // Rows of other pixel types are copied as they are.
    const uint8_t gray[4] = {0, 100, 255, 3};
    uint8_t copied[4] = {};
    DotsRowFilter(gray, copied, 4, kPixGray);
    EXPECT_EQ(std::vector<uint8_t>(copied, copied + 4), std::vector<uint8_t>(gray, gray + 4));
}

TEST_F(Dots, CirclesAndJoinsAreDrawnOverThePage) {
    Command(room, 5006);
    EXPECT_EQ(Screen(100, 100), 0x00FF00u) << "the next dot is green";
    EXPECT_EQ(Screen(200, 100), 0xFF0000u) << "the others red";
    EXPECT_EQ(Screen(55, 305), 0xFFFFFFu) << "the drawing is hidden";
    EXPECT_EQ(Screen(405, 305), 0x000000u) << "blue lines show black";
    EXPECT_EQ(Screen(205, 305), 0x0AC81Eu) << "fills pass";
    Press(100, 100);
    Press(200, 100);
    // Five rows below the middle of dot 1, so inside its circle but clear of the join that runs
    // along row 100.
    EXPECT_EQ(Screen(200, 105), 0xFF0000u);
    EXPECT_EQ(Screen(300, 100), 0x00FF00u);
    EXPECT_EQ(Screen(150, 100), 0x0000FFu) << "dots 0 and 1 are joined";
    EXPECT_EQ(Screen(250, 100), 0xFFFFFFu) << "dot 2 is not pressed yet";
    for (auto [x, y] : {std::pair{300, 100}, {471, 200}, {100, 351}}) Press(x, y);
    EXPECT_EQ(Screen(100, 100), 0xFFFFFFu) << "no circles once complete";
    EXPECT_EQ(Screen(150, 100), 0xFFFFFFu) << "nor joins";
    EXPECT_EQ(Screen(55, 305), 0x000000u) << "the drawing shows";
}

TEST_F(Dots, LineArtMergesTheObjectsAndKeepsOnlyGraysAndWhiteMarks) {
    ASSERT_TRUE(gamepage::WriteArt(cd + "/circus03.art", 480, 360, DotPage,
                                   {{{20, 20, 29, 29}, {50, 60, 70}}}));
    Command(room, 5008);
    DotsMakeLineArt();
    ImageFrame* image = DocPageImage(BookCurrentPage());
    ASSERT_TRUE(image);
    struct Case {
        int x, y;
        Rgb want;
    };
    // Pixels with three equal channels keep their value, red marks turn white even when they're no
    // dot, as at (150, 300), and the other colours here turn black. The object's (50, 60, 70)
    // follows the same rule, which shows that it was merged before the colours were reduced.
    const Case table[] = {{100, 100, kWhite}, {150, 300, kWhite}, {55, 305, kBlack},
                          {405, 305, kBlack}, {205, 305, kBlack}, {305, 305, kGray},
                          {0, 0, kWhite},     {25, 25, kBlack}}; // the merged object
    for (const Case& c : table)
        EXPECT_EQ(gamepage::PixelOf(image, c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_EQ(DocCountOverlays(BookCurrentPage()), 0);
}

TEST_F(Dots, PaintTurnsThePageIntoLineArtForThePaintingRoom) {
    Command(room, 5006);
    Command(room, 5003);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_NE(Requests()[0].find("circus01.art"), std::string::npos);
    // The green fill has turned black, so the page in memory was changed and not just what is
    // shown.
    EXPECT_EQ(gamepage::PixelOf(DocPageImage(BookCurrentPage()), 205, 305), kBlack);
}

TEST_F(Dots, APageThatCannotBeOpenedStillShowsThePageStateAndSpeaks) {
    // From the cover, so that the page controls seen below can come only from the failed opening.
    Command(room, 5004);
    EXPECT_FALSE(Visible(room, 5005));
    SndClearRequests();
    Command(room, 5010); // page 5 is missing
    EXPECT_TRUE(Visible(room, 5003));
    EXPECT_TRUE(Visible(room, 5005));
    EXPECT_TRUE(Visible(room, 8201));
    EXPECT_FALSE(Visible(room, 8200));
    EXPECT_EQ(bookfix::Played(), std::vector<int>{8201});
}

TEST_F(Dots, APageWithoutDotsHasNothingToPress) {
    Command(room, 5007);
    EXPECT_EQ(DotsState().count, 0);
    EXPECT_EQ(DotsState().active, 0) << "the drawing shows at once";
    SndClearRequests();
    // A missing dot's entry holds (0, 0), as dot 3 does in the scan test, and both presses lie
    // within seven pixels of that, so they would make a sound if the entry were taken for a dot.
    Press(0, 0);
    Press(3, 3);
    EXPECT_TRUE(Names().empty());
}

TEST(DotsScanImage, PagesThatAreNotRgbHaveNoDotsAndARowZeroDotCounts) {
    struct Case {
        int32_t type;
        int width, height, x, y; // a pixel of red 100 (or byte 100) there
        int count, dotX, dotY;
    };
    // The same margin of nine: in 30 x 20 the corner (29, 19) becomes (21, 11). In 5 x 5 it gives
    // 5 - 9 = -4, with no lower limit at 0.
    const Case table[] = {
        {kPixRgb, 30, 20, 5, 0, 1, 5, 0},     // on row 0: present all the same
        {kPixRgb, 30, 20, 29, 19, 1, 21, 11}, // the corner: moved in by nine
        {kPixRgb, 5, 5, 4, 4, 1, -4, -4},     // smaller than the margin
        {kPixGray, 30, 20, 5, 5, 0, 0, 0},    {kPixCmyk, 30, 20, 5, 5, 0, 0, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.width << "x" << c.height);
        ImageFrame* f = FrameCreate(c.type, c.width, c.height, 75);
        const int bytes = PixBytesPerPixel(c.type);
        for (int y = 0; y < c.height; ++y)
            std::memset(FrameGetPixelPtr(f, 0, y, 1), 255, size_t(c.width) * bytes);
        uint8_t* p = FrameGetPixelPtr(f, c.x, c.y, 1);
        std::memset(p, 0, size_t(bytes));
        p[0] = 100;
        DotsScanImage(f);
        EXPECT_EQ(DotsState().count, c.count);
        EXPECT_EQ(DotsState().position, 0);
        if (c.count) {
            EXPECT_EQ(DotsState().dots[0].present, 1);
            EXPECT_EQ(DotsState().dots[0].x, c.dotX);
            EXPECT_EQ(DotsState().dots[0].y, c.dotY);
        }
        FrameFree(f);
    }
    // A null image is accepted and counts as a page without dots.
    DotsScanImage(nullptr);
    EXPECT_EQ(DotsState().count, 0);
}

TEST(DotsCodes, EveryCodeIsFoundAtEveryPlaceOfARowCopiedOrInPlace) {
    // Marks white, blue black, black white only while a game runs.
    struct Code {
        Rgb pixel, shown;
    };
    // The state is shared by the whole program and this test starts no game, so it asks which form
    // black takes now.
    const Rgb drawing = DotsState().active ? kWhite : kBlack;
    const Code codes[] = {{{100, 0, 0}, kWhite},
                          {{255, 0, 0}, kWhite},
                          {kBlue, kBlack},
                          {kBlack, drawing},
                          {{0, 0, 7}, {0, 0, 7}}};
    constexpr int kRow = 40;
    const Rgb plain{7, 8, 9};
    for (const Code& c : codes)
        for (int at = 0; at < kRow; ++at)
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << int(c.pixel.r) << "," << int(c.pixel.g) << ","
                                                << int(c.pixel.b) << " at " << at);
                // Lets a row of Rgb be passed as bytes: with padding the filter would read the
                // wrong channels.
                static_assert(sizeof(Rgb) == 3);
                std::vector<Rgb> row(kRow, plain), out(kRow, Rgb{1, 1, 1});
                row[at] = c.pixel;
                // In place the source and destination are the same row, so a pixel must be read
                // before it is overwritten.
                if (inPlace) out = row;
                DotsRowFilter(inPlace ? &out[0].r : &row[0].r, &out[0].r, kRow, kPixRgb);
                for (int x = 0; x < kRow; ++x) ASSERT_EQ(out[x], x == at ? c.shown : plain) << x;
            }
    // The scan finds a mark at every place of a row too.
    for (int at = 0; at < kRow; ++at) {
        ImageFrame* f = gamepage::Paint(kRow, 20, [at](int x, int y) {
            return x == at && y == 3 ? Rgb{100, 0, 0} : Rgb{7, 8, 9};
        });
        DotsScanImage(f);
        EXPECT_EQ(DotsState().count, 1) << at;
        // The margin applies here as well: 40 - 9 = 31, so places 32 to 39 all give 31.
        EXPECT_EQ(DotsState().dots[0].x, std::min(at, kRow - 9)) << at;
        FrameFree(f);
    }
}
