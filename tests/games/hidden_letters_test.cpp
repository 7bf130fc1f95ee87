// Hidden letters: the bands of red and blue, the word read from markers on every fifth row, the
// display filter's colours, the pieces pressed letter by letter (BOOK: an O before B is done is
// wrong, then each O counts for its own slot), the finished drawing, the answer, the toggles, and
// pages with slot gaps or all twenty slots.
#include "games/hidden_letters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "codecs/tiff_writer.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "games/book.h"
#include "image/pixel_types.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

struct Pixel {
    int x, y;
    Rgb rgb;
};

ImageFrame* MakePage(const std::vector<Pixel>& pixels, int w = 480, int h = 360) {
    ImageFrame* f = bookfix::Filled(w, h, 255);
    for (const Pixel& p : pixels) {
        uint8_t* q = FrameGetPixelPtr(f, p.x, p.y, 1);
        q[0] = p.rgb[0], q[1] = p.rgb[1], q[2] = p.rgb[2];
    }
    return f;
}

std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        names.push_back(r.number ? std::to_string(r.number) : std::string(r.name));
    return names;
}

std::string Text(HWND room, int id) {
    char text[64] = "";
    GetDlgItemText(room, id, text, sizeof text);
    return text;
}

Rgb PixelOf(ImageFrame* f, int x, int y) {
    const uint8_t* q = FrameGetPixelPtr(f, x, y, 0);
    return {q[0], q[1], q[2]};
}

// A marker of slot s and piece p on row 0 (blue 201 + p), and one piece pixel of each.
Pixel Marker(int s, char letter, int p, int x) {
    return {x, 0, {uint8_t(201 + s), uint8_t(letter), uint8_t(201 + p)}};
}

struct Letters : bookfix::BookWorld {
    HWND room = nullptr;
    void SetUp() override {
        BookWorld::SetUp();
        bookfix::WriteBackground(cd + "/shapes.bmp", 33);
        App().paintingMode = 1;
    }
    void Write(int page, const std::vector<Pixel>& pixels) {
        ImageFrame* f = MakePage(pixels);
        char name[32];
        std::snprintf(name, sizeof name, "/shapes%02d.tif", page);
        const std::string path = winlayer::WinPathFromHost(cd + name);
        ASSERT_EQ(TiffWriteFile(path.c_str(), nullptr, f, nullptr, kSaveRgb, 0), 0);
        FrameFree(f);
    }
    void Open(int page) {
        room = OpenRoom(16022, BookLettersDlgProc);
        ASSERT_TRUE(room);
        Command(room, 5005 + page);
        ASSERT_EQ(BookGamePage(), page);
        SndClearRequests();
    }
    void Press(int x, int y) {
        LettersPictureHook(GetDlgItem(room, 10014), MAKELPARAM(x, y), WM_LBUTTONDOWN);
    }
    ImageFrame* Page() { return DocPageImage(PicWndCurrentDoc()); }
};

} // namespace

TEST(LettersBands, EachBandCountsFromOne) {
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},    {100, 100}, {101, 1},  {150, 50},
                                         {151, 1}, {200, 50}, {201, 1},   {220, 20}, {255, 55}};
    for (auto [value, number] : cases)
        EXPECT_EQ(LettersBandNumber(uint8_t(value)), number) << value;
}

TEST(LettersScanning, MarkersOnEveryFifthRowMakeTheWord) {
    ImageFrame* f = MakePage(
        {
            {0, 0, {201, 'C', 201}},  // slot 0 piece 0
            {1, 5, {201, 'C', 203}},  // slot 0 piece 2
            {2, 10, {202, 'A', 5}},   // slot 1: blue 200 or less is the piece itself
            {3, 15, {202, 'A', 217}}, // piece 16: no bit, yet four... seventeen pieces left
            {4, 3, {203, 'T', 201}},  // not on a fifth row: slot 2 is never seen
            {5, 20, {204, 7, 201}},   // green not a character: no marker
        },
        20, 30);
    LettersScan(f);
    const LettersTable& t = LettersState();
    EXPECT_EQ(t.used, 2);
    EXPECT_EQ(t.current, 0);
    EXPECT_EQ(t.slots[0].letter, 'C');
    EXPECT_EQ(t.slots[0].mask, 0b101);
    EXPECT_EQ(t.slots[0].piecesLeft, 3);
    EXPECT_EQ(t.slots[1].letter, 'A');
    EXPECT_EQ(t.slots[1].mask, 1 << 5);
    EXPECT_EQ(t.slots[1].piecesLeft, 17);
    EXPECT_EQ(t.slots[2].letter, 0);
    LettersScan(nullptr);
    EXPECT_EQ(LettersState().used, 0);
    FrameFree(f);
}

TEST(LettersFilter, FoundPiecesMagentaHiddenOnesBlueOrWhite) {
    ImageFrame* f = MakePage({{0, 0, {201, 'C', 201}},
                              {1, 0, {201, 'C', 202}},
                              {2, 0, {202, 'A', 201}},
                              {3, 0, {220, 'Z', 201}}},
                             8, 5);
    LettersScan(f);
    FrameFree(f);
    struct Case {
        Rgb in, out;
    };
    const Rgb blue{0, 0, 255}, white{255, 255, 255}, magenta{255, 0, 255};
    const Case cases[] = {
        {{1, 'C', 101}, blue},            // slot 0 piece 0 hidden, shown as a hint
        {{101, 'C', 152}, white},         // slot 0 piece 1 hidden, invisible
        {{1, 'C', 103}, magenta},         // a piece without a marker counts as found
        {{1, 'C', 0}, magenta},           // blue 0 is no piece
        {{2, 'A', 1}, blue},              // slot 1 by the first bands
        {{201, 'C', 201}, white},         // the marker itself, red 100 or more
        {{0, 'C', 101}, {0, 'C', 101}},   // red 0: no letter pixel
        {{1, 31, 101}, {1, 31, 101}},     // green below the characters
        {{1, 127, 101}, {1, 127, 101}},   // and above
        {{21, 'C', 101}, {21, 'C', 101}}, // slot 20 is beyond the table
        {{20, 'Z', 101}, blue},           // slot 19 is the last
    };
    // Each case at every place of a row: through whole blocks of pixels and the row's end.
    constexpr int kRow = 40;
    for (const Case& c : cases)
        for (int at = 0; at < kRow; ++at) {
            std::vector<uint8_t> row(kRow * 3, 9), out(row.size());
            std::copy(c.in.begin(), c.in.end(), row.begin() + at * 3);
            std::vector<uint8_t> expected = row;
            std::copy(c.out.begin(), c.out.end(), expected.begin() + at * 3);
            LettersRowFilter(row.data(), out.data(), kRow, kPixRgb);
            EXPECT_EQ(out, expected) << int(c.in[0]) << "," << int(c.in[2]) << " at " << at;
            LettersRowFilter(row.data(), row.data(), kRow, kPixRgb); // in place alike
            EXPECT_EQ(row, expected) << int(c.in[0]) << "," << int(c.in[2]) << " at " << at;
        }
    std::array<uint8_t, 4> gray{1, 'C', 101, 7}, copy{};
    LettersRowFilter(gray.data(), copy.data(), 4, kPixGray);
    EXPECT_EQ(copy, gray);
}

// The looks follow the table as it changes between rows: the same pixel is a hidden hint while
// its piece is marked and found once another page leaves it unmarked, and back again.
TEST(LettersFilter, LooksFollowTheTableBetweenRows) {
    const Rgb blue{0, 0, 255}, magenta{255, 0, 255};
    const struct {
        uint8_t markerBlue;
        Rgb out;
    } pages[] = {{201, blue}, {202, magenta}, {201, blue}};
    for (const auto& page : pages) {
        ImageFrame* f = MakePage({{0, 0, {201, 'C', page.markerBlue}}}, 8, 5);
        LettersScan(f);
        FrameFree(f);
        std::vector<uint8_t> row(20 * 3, 9), out(row.size());
        for (int i = 0; i < 20; ++i)
            row[size_t(i) * 3] = 1, row[size_t(i) * 3 + 1] = 'C', row[size_t(i) * 3 + 2] = 101;
        LettersRowFilter(row.data(), out.data(), 20, kPixRgb);
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(std::equal(page.out.begin(), page.out.end(), out.begin() + i * 3))
                << "marker blue " << int(page.markerBlue) << " pixel " << i;
    }
}

TEST_F(Letters, BookIsFoundLetterByLetterAndEndsAsTheFinishedDrawing) {
    // B has two pieces (a hint and an invisible one), O and O one each, K one.
    Write(1, {Marker(0, 'B', 0, 0),
              Marker(0, 'B', 1, 1),
              Marker(1, 'O', 0, 2),
              Marker(2, 'O', 0, 3),
              Marker(3, 'K', 0, 4),
              {100, 50, {1, 'B', 101}},
              {101, 50, {101, 'B', 152}},
              {102, 50, {2, 'O', 1}},
              {103, 50, {103, 'O', 201}},
              {104, 50, {4, 'K', 151}},
              {105, 50, {9, 9, 9}}});
    Open(1);
    EXPECT_EQ(Text(room, 8902), "B");
    struct Step {
        int x;
        std::vector<std::string> sounds;
        std::string word;
    };
    const Step steps[] = {
        {102, {"WRONGANSWER2"}, "B"},                  // an O while B is current
        {100, {"GOODANSWER1"}, "B"},                   // B's first piece
        {100, {"WRONGANSWER2"}, "B"},                  // already found
        {105, {"WRONGANSWER2"}, "B"},                  // no letter
        {101, {"GOODANSWER1", "GOODANSWER1"}, "BO"},   // B complete
        {103, {"GOODANSWER1"}, "BO"},                  // the second O counts for its own slot
        {102, {"GOODANSWER1", "GOODANSWER1"}, "BOOK"}, // the first O: on past the done one
        {104, {"GOODANSWER1", "GOODANSWER1", "GOODANSWER3"}, "BOOK"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        SndClearRequests();
        Press(s.x, 50);
        EXPECT_EQ(Sounds(), s.sounds);
        EXPECT_EQ(Text(room, 8902), s.word);
    }
    // Blue 100-119 ends black, 150-169 white, other letter pixels magenta, the rest white.
    ImageFrame* page = Page();
    EXPECT_EQ(PixelOf(page, 100, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelOf(page, 101, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(page, 102, 50), (Rgb{255, 0, 255}));
    EXPECT_EQ(PixelOf(page, 104, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(page, 105, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelOf(page, 200, 200), (Rgb{255, 255, 255}));
    SndClearRequests();
    Press(100, 50);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"WRONGANSWER2"});
}

TEST_F(Letters, SlotGapsAreSkippedAndTwentySlotsEndAtTheLast) {
    // Slot 1 has no marker: C then T, and the word never holds a NUL.
    Write(
        1,
        {Marker(0, 'C', 0, 0), Marker(2, 'T', 0, 1), {10, 50, {1, 'C', 1}}, {11, 50, {3, 'T', 1}}});
    std::vector<Pixel> twenty;
    for (int s = 0; s < 20; ++s) {
        twenty.push_back(Marker(s, char('A' + s), 0, s));
        twenty.push_back({10 + s, 50, {uint8_t(1 + s), uint8_t('A' + s), 1}});
    }
    Write(2, twenty);
    Open(1);
    EXPECT_EQ(Text(room, 8902), "C");
    Press(11, 50);
    Press(10, 50);
    EXPECT_EQ(Text(room, 8902), "CT");
    SndClearRequests();
    Press(11, 50);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"GOODANSWER1", "GOODANSWER1", "GOODANSWER3"}));
    EXPECT_EQ(Text(room, 8902), "CT");

    Command(room, 5007);
    for (int s = 0; s < 20; ++s) Press(10 + s, 50);
    EXPECT_EQ(Text(room, 8902), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(LettersState().current, 19);
    EXPECT_EQ(Sounds().back(), "GOODANSWER3");
}

TEST_F(Letters, TheAnswerSpellsTheWordAndAPageWithoutMarkersHasNone) {
    Write(1, {Marker(0, 'O', 0, 0), Marker(1, 'X', 0, 1), {10, 50, {1, 'O', 110}}});
    Write(2, {{10, 50, {1, 'O', 110}}});
    Open(1);
    EXPECT_TRUE(Visible(room, 5005));
    Command(room, 5005);
    EXPECT_EQ(Text(room, 8902), "OX");
    EXPECT_FALSE(Visible(room, 5005));
    EXPECT_EQ(PixelOf(Page(), 10, 50), (Rgb{0, 0, 0}));

    Command(room, 5007);
    EXPECT_EQ(Text(room, 8902), "");
    SndClearRequests();
    Press(10, 50);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"WRONGANSWER2"});
    Command(room, 5005);
    EXPECT_EQ(Text(room, 8902), "");
}

TEST_F(Letters, CoverAndPageStatesAndTheThirteenToggles) {
    Write(1, {Marker(0, 'O', 0, 0)});
    room = OpenRoom(16022, BookLettersDlgProc);
    ASSERT_TRUE(room);
    auto state = [&](bool cover) {
        EXPECT_EQ(Visible(room, 8900), cover);
        for (int id : {10014, 5003, 5005, 8901, 8902}) EXPECT_EQ(Visible(room, id), !cover) << id;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(room, 8900)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(room, 8901)));
    };
    // Pair i shows its second picture 8903 + i only when flipped is i.
    auto toggles = [&](int flipped) {
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(Visible(room, 8903 + i), flipped == i) << i;
            EXPECT_EQ(Visible(room, 8916 + i), flipped != i) << i;
        }
    };
    state(true);
    toggles(-1);
    Command(room, 8920); // pair 4: its second picture shows
    toggles(4);
    Command(room, 8907);
    toggles(-1);
    Command(room, 8920);
    SndClearRequests();
    Command(room, 5006); // a page resets them and speaks the instruction
    state(false);
    toggles(-1);
    EXPECT_EQ(bookfix::Played(), std::vector<int>{8901});
    Command(room, 8928);
    Command(room, 5004);
    state(true);
    toggles(-1);
    DlgDestroyAll();
    Pump();
    EXPECT_EQ(ViewBlitFilter(), nullptr);
}
