// The maze books on a small maze of their own: a wall with a gap below it, a start mark, a goal
// mark and a solution line. Segments are refused where they touch the wall or leave the page;
// presses begin a path only on a start mark; dragging with the button held and clicking both
// draw the path, which repaints only while drawing; the goal, the answer and start over show and
// hide the solution through the row filter; every page command speaks the side's instruction.
#include "games/mazes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/string_res.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "document/view_render.h"
#include "games/book.h"
#include "media/sound.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "toy_module_fixture.h"
#include "ui/image.h"
#include "win/headless.h"

namespace {

// The maze: floor (200, 200, 200); a wall x 200-203 from the top down to row 250; the start
// mark 40-49 x 40-49 and the goal mark 400-409 x 40-49; the solution along row 300 from x 50 to
// 400; a moving toy over 100-139 x 150-189.
constexpr int kFloor = 200;
constexpr POINT kStart{45, 45}, kGoal{405, 45};

void MazePixel(int x, int y, uint8_t* p) {
    uint8_t r = kFloor, g = kFloor, b = kFloor;
    if (x >= 200 && x <= 203 && y <= 250) r = g = b = 0;
    if (x >= 40 && x <= 49 && y >= 40 && y <= 49) r = 0, g = 200, b = 0;
    if (x >= 400 && x <= 409 && y >= 40 && y <= 49) r = 220, g = 0, b = 0;
    if (y == 300 && x >= 50 && x <= 400) r = 0, g = 0, b = 255;
    p[0] = r, p[1] = g, p[2] = b;
}

bool WriteMaze(const std::string& hostPath, uint32_t toy) {
    PictureDoc doc{};
    ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x) MazePixel(x, y, FrameGetPixelPtr(page, x, y, 1));
    DocAddPageObject(&doc, page, nullptr, nullptr);
    doc.width = 480, doc.height = 360;
    InclusiveRect r{100, 150, 139, 189};
    PictureObject* object = ObjCreate(1, bookfix::Filled(40, 40, 90), nullptr, &r, 0);
    object->kind = kObjectToy;
    object->toyNumber = toy;
    ObjListAppend(&doc.objects, object);
    int ok = ArtWrite(&doc, winlayer::WinPathFromHost(hostPath).c_str(), kPicTypeArt, kSaveRgb, 1);
    DocDeleteObjects(&doc, nullptr, 0);
    return ok == 0;
}

// The two books: their side, page and button ids and the instruction they speak.
struct Side {
    int room, mode;
    const char* background;
    const char* page1;
    int firstPage, answer, startOver, instruction, spoken;
};
const Side kSides[] = {
    {16016, 1, "mazes.bmp", "mazes_01.art", 5006, 5005, 5014, 8501, 8501},
    {16015, 2, "mailmz.bmp", "mailmz01.art", 5026, 5025, 5034, 7401, 7401},
};

std::vector<std::string> Named() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        if (r.name[0]) names.push_back(r.name);
    return names;
}

bool SaidLast(const char* name) {
    std::vector<std::string> names = Named();
    return !names.empty() && names.back() == name;
}

LPARAM At(int x, int y) {
    return MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
}

struct Mazes : bookfix::BookWorld {
    HWND room = nullptr, page = nullptr;
    const Side* side = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        App().active = 1;
        for (const Side& s : kSides) {
            bookfix::WriteBackground(cd + "/" + s.background, 60);
            ASSERT_TRUE(WriteMaze(cd + "/" + s.page1, 1234));
        }
    }
    void Open(const Side& s) {
        side = &s;
        App().paintingMode = s.mode;
        room = OpenRoom(s.room, BookMazeDlgProc);
        ASSERT_TRUE(room);
        Command(room, s.firstPage);
        page = GetDlgItem(room, kBookPageImage);
        ASSERT_TRUE(page && IsWindowVisible(page));
        ASSERT_EQ(BookGamePage(), 1);
        Pump();
        // The stand-in painting room's picture window may have drawn over the room meanwhile.
        Repaint();
        SndClearRequests();
    }
    void Hook(int x, int y, UINT message) { MazePictureHook(page, At(x, y), message); }
    // The control's pixel as 0xRRGGBB.
    uint32_t Shown(int x, int y) {
        HDC dc = GetDC(page);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(page, dc);
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    void Repaint() {
        InvalidateRect(page, nullptr, FALSE);
        UpdateWindow(page);
    }
    // Real mouse input on the page control, at picture point (x, y).
    POINT Screen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(page, &p);
        return p;
    }
    void Down(int x, int y) {
        POINT p = Screen(x, y);
        winlayer::HeadlessMouseDown(p.x, p.y);
        Pump();
    }
    void MoveTo(int x, int y) {
        POINT p = Screen(x, y);
        winlayer::HeadlessMouseMove(p.x, p.y);
        Pump();
    }
    void Up(int x, int y) {
        POINT p = Screen(x, y);
        winlayer::HeadlessMouseUp(p.x, p.y);
        Pump();
    }
};

constexpr uint32_t kFloorRgb = 0xC8C8C8, kWhite = 0xFFFFFF, kBlue = 0x0000FF;

} // namespace

TEST_F(Mazes, SegmentsAreRefusedWhereAPointIsAWallOrOffThePage) {
    Open(kSides[0]);
    struct Case {
        int x0, y0, x1, y1, free;
        const char* what;
    } cases[] = {
        {10, 100, 199, 100, 1, "up to the wall"},
        {10, 100, 200, 100, 0, "touching the wall at its end"},
        {210, 100, 203, 100, 0, "touching it from the other side"},
        {10, 100, 300, 100, 0, "across the wall"},
        {190, 10, 212, 30, 0, "across it on a slant"},
        {10, 260, 300, 260, 1, "through the gap below it"},
        {190, 251, 215, 251, 1, "on the first row of the gap"},
        {190, 250, 215, 250, 0, "on its last row"},
        {50, 300, 400, 300, 1, "along the solution"},
        {45, 45, 405, 45, 0, "start to goal across the wall"},
        {5, 5, 5, 5, 1, "a single floor point"},
        {201, 5, 201, 5, 0, "a single wall point"},
        {470, 100, 480, 100, 0, "ending off the right edge"},
        {10, 10, -1, 10, 0, "ending off the left edge"},
        {10, 10, 10, -5, 0, "ending above the page"},
        {100, 355, 100, 360, 0, "ending below the page"},
        {-30, -30, -10, -10, 0, "wholly off the page"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MazeSegmentIsFree(c.x0, c.y0, c.x1, c.y1), c.free) << c.what;
}

TEST_F(Mazes, OnlyAStartMarkBeginsAPathAndAMovingToyPlaysInsteadOfTheWrongSound) {
    toyfix::ToyModule(cd, 1234);
    Open(kSides[0]);
    struct Case {
        int x, y;
        const char* sound; // the sound asked for last, or null for none of the two
        bool begins;
        const char* what;
    } cases[] = {
        {300, 200, "WRONGANSWER1", false, "the floor"},
        {201, 100, "WRONGANSWER1", false, "a wall"},
        {405, 45, "WRONGANSWER1", false, "the goal"},
        {200, 300, "WRONGANSWER1", false, "the solution"},
        {-5, 20, "WRONGANSWER1", false, "off the page"},
        {120, 170, nullptr, false, "a moving toy"},
        {kStart.x, kStart.y, "icons", true, "a start mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SndClearRequests();
        Hook(c.x, c.y, WM_LBUTTONDOWN);
        if (c.sound)
            EXPECT_TRUE(SaidLast(c.sound));
        else
            EXPECT_TRUE(Named().empty());
        // Drawing has begun when a release on the floor draws a segment from the press.
        Hook(c.x + 20, c.y, WM_LBUTTONUP);
        EXPECT_EQ(Shown(c.x + 10, c.y) == kBlue, c.begins);
    }
}

TEST_F(Mazes, ADragAlongTheCorridorReachesTheGoalAndShowsTheSolution) {
    for (const Side& s : kSides) {
        SCOPED_TRACE(s.room);
        Open(s);
        EXPECT_EQ(ViewBlitFilter(), MazeRowFilter);
        EXPECT_EQ(Shown(200, 300), kWhite); // the solution waits
        Down(kStart.x, kStart.y);
        EXPECT_TRUE(SaidLast("icons"));
        // Down past the wall's end, under it, and up to the goal.
        const POINT way[] = {{45, 270}, {300, 270}, {405, 270}, {kGoal.x, kGoal.y}};
        for (const POINT& p : way) MoveTo(p.x, p.y);
        Up(kGoal.x, kGoal.y);
        EXPECT_TRUE(SaidLast("GOODANSWER1"));
        EXPECT_EQ(Shown(200, 300), kBlue);
        EXPECT_FALSE(Visible(room, s.answer));
        EXPECT_FALSE(Visible(room, s.instruction));
        // The path is not drawn again once the maze is complete.
        Repaint();
        EXPECT_EQ(Shown(45, 200), kFloorRgb);
        // A new start hides the solution again.
        Hook(kStart.x, kStart.y, WM_LBUTTONDOWN);
        EXPECT_EQ(Shown(200, 300), kWhite);
        Hook(kStart.x, kStart.y + 5, WM_LBUTTONUP);
        DlgDestroyAll();
        Pump();
        EXPECT_EQ(ViewBlitFilter(), nullptr);
    }
}

TEST_F(Mazes, ClickedSegmentsAcrossAWallAreRefusedAndTheDrawnPathRepaintsWhileDrawing) {
    Open(kSides[0]);
    Hook(kStart.x, kStart.y, WM_LBUTTONDOWN);
    Hook(300, 45, WM_LBUTTONUP); // across the wall
    EXPECT_TRUE(SaidLast("WRONGANSWER1"));
    EXPECT_EQ(Shown(100, 45), kFloorRgb);
    Hook(150, 150, WM_LBUTTONDOWN); // presses while drawing are ignored
    EXPECT_TRUE(SaidLast("WRONGANSWER1"));
    Hook(150, 45, WM_LBUTTONUP); // from the start still
    Hook(150, 260, WM_LBUTTONUP);
    EXPECT_EQ(Shown(100, 45), kBlue);
    EXPECT_EQ(Shown(150, 200), kBlue);
    Repaint();
    EXPECT_EQ(Shown(100, 45), kBlue);
    EXPECT_EQ(Shown(150, 200), kBlue);
    // A segment to the goal ends it, from wherever the path has got to.
    Hook(405, 260, WM_LBUTTONUP);
    Hook(kGoal.x, kGoal.y + 4, WM_LBUTTONUP);
    EXPECT_TRUE(SaidLast("GOODANSWER1"));
    Repaint();
    EXPECT_EQ(Shown(100, 45), kFloorRgb);
}

TEST_F(Mazes, AMoveWithoutTheButtonOnlyMovesTheRubberLine) {
    Open(kSides[0]);
    Down(kStart.x, kStart.y);
    Up(kStart.x, kStart.y);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    EXPECT_EQ(Shown(95, 95), kFloorRgb);
    MoveTo(145, 145);
    EXPECT_EQ(Shown(95, 95), kFloorRgb ^ kBlue); // the rubber line, XOR drawn
    MoveTo(300, 45);
    EXPECT_EQ(Shown(95, 95), kFloorRgb); // taken off again
    EXPECT_EQ(Shown(120, 45), kFloorRgb ^ kBlue);
    EXPECT_FALSE(SaidLast("WRONGANSWER1")); // nothing was committed across the wall
}

TEST_F(Mazes, AnswerAndStartOverShowAndHideTheSolution) {
    for (const Side& s : kSides) {
        SCOPED_TRACE(s.room);
        Open(s);
        Hook(kStart.x, kStart.y, WM_LBUTTONDOWN);
        Hook(kStart.x, 200, WM_LBUTTONUP);
        Command(room, s.answer);
        EXPECT_EQ(Shown(200, 300), kBlue);
        EXPECT_EQ(Shown(45, 150), kFloorRgb); // the path is gone with the repaint
        EXPECT_FALSE(Visible(room, s.answer));
        EXPECT_FALSE(Visible(room, s.instruction));
        Command(room, s.startOver);
        EXPECT_EQ(Shown(200, 300), kWhite);
        EXPECT_TRUE(Visible(room, s.answer));
        EXPECT_TRUE(Visible(room, s.instruction));
        EXPECT_TRUE(Visible(room, s.startOver));
        // Start over ended the path: a release draws nothing.
        Hook(kStart.x, 100, WM_LBUTTONUP);
        EXPECT_EQ(Shown(45, 70), kFloorRgb);
        DlgDestroyAll();
        Pump();
    }
}

TEST_F(Mazes, EveryPageCommandSpeaksTheInstructionAlsoWhenThePageIsMissing) {
    for (const Side& s : kSides) {
        SCOPED_TRACE(s.room);
        Open(s);
        Command(room, s.firstPage + 4); // page 5 is missing
        EXPECT_EQ(BookGamePage(), 1);
        Command(room, s.firstPage);
        std::vector<int> spoken;
        for (const SndRequest& r : SndRequests())
            if (r.number) spoken.push_back(r.number);
        EXPECT_EQ(spoken, (std::vector<int>{s.spoken, s.spoken}));
        Command(room, s.firstPage - 2); // the cover
        EXPECT_FALSE(Visible(room, s.startOver));
        EXPECT_FALSE(Visible(room, kBookPageImage));
        DlgDestroyAll();
        Pump();
    }
}

TEST_F(Mazes, APageThatIsNotRgbHasNoStartAndOnlyWalls) {
    PictureDoc doc{};
    ImageFrame* gray = FrameCreate(kPixGray, 480, 360, 75);
    // Read as RGB, its bytes would give a floor of (200, 200, 200) and a start at (45, 45).
    for (int y = 0; y < 360; ++y) std::memset(FrameGetPixelPtr(gray, 0, y, 1), 200, 480);
    FrameGetPixelPtr(gray, kStart.x, kStart.y, 1)[0] = 0;
    FrameGetPixelPtr(gray, kStart.x + 2, kStart.y, 1)[0] = 0;
    DocAddPageObject(&doc, gray, nullptr, nullptr);
    doc.width = 480, doc.height = 360;
    ASSERT_EQ(ArtWrite(&doc, winlayer::WinPathFromHost(cd + "/mazes_02.art").c_str(), kPicTypeArt,
                       kSaveGray, 1),
              0);
    DocDeleteObjects(&doc, nullptr, 0);
    Open(kSides[0]);
    Command(room, 5007);
    ASSERT_EQ(BookGamePage(), 2);
    ASSERT_NE(DocPageImage(BookCurrentPage())->type, kPixRgb);
    SndClearRequests();
    Hook(kStart.x, kStart.y, WM_LBUTTONDOWN);
    EXPECT_TRUE(SaidLast("WRONGANSWER1"));
    EXPECT_EQ(MazeSegmentIsFree(10, 10, 20, 10), 0);
}

TEST(MazeRowFilter, SolutionPixelsTurnWhiteUntilTheSolutionShows) {
    struct Case {
        uint8_t in[3], out[3];
    } cases[] = {
        {{0, 0, 255}, {255, 255, 255}}, {{0, 0, 254}, {0, 0, 254}},
        {{1, 0, 255}, {1, 0, 255}},     {{0, 1, 255}, {0, 1, 255}},
        {{0, 0, 0}, {0, 0, 0}},         {{255, 255, 255}, {255, 255, 255}},
        {{0, 200, 0}, {0, 200, 0}},     {{220, 0, 0}, {220, 0, 0}},
    };
    std::vector<uint8_t> row, expected;
    for (const Case& c : cases) {
        row.insert(row.end(), c.in, c.in + 3);
        expected.insert(expected.end(), c.out, c.out + 3);
    }
    const int n = int(row.size() / 3);
    std::vector<uint8_t> target(row.size(), 7);
    MazeRowFilter(row.data(), target.data(), n, kPixRgb);
    EXPECT_EQ(target, expected);
    std::vector<uint8_t> same = row; // in place
    MazeRowFilter(same.data(), same.data(), n, kPixRgb);
    EXPECT_EQ(same, expected);
    // Rows of any width, solution pixels and near misses anywhere in them, first and last pixel
    // included; filtered apart and in place.
    const uint8_t kinds[][3] = {{0, 0, 255}, {200, 200, 200}, {0, 0, 254}, {1, 0, 255},
                                {0, 1, 255}, {0, 0, 0},       {255, 0, 0}, {0, 255, 255}};
    for (int width : {1, 2, 16, 17, 18, 33, 50, 99, 100, 480, 481}) {
        std::vector<uint8_t> in, want;
        for (int x = 0; x < width; ++x) {
            const uint8_t* k = kinds[(x * 5 + x / 3) % 8];
            if (x == 0 || x == width - 1) k = kinds[0];
            in.insert(in.end(), k, k + 3);
            const bool solution = k[0] == 0 && k[1] == 0 && k[2] == 255;
            want.insert(want.end(),
                        {solution ? uint8_t(255) : k[0], solution ? uint8_t(255) : k[1], k[2]});
        }
        std::vector<uint8_t> out(in.size());
        MazeRowFilter(in.data(), out.data(), width, kPixRgb);
        EXPECT_EQ(out, want) << width;
        MazeRowFilter(in.data(), in.data(), width, kPixRgb);
        EXPECT_EQ(in, want) << width;
    }
    // Rows of other types are copied as they are, 1-bit rows a byte a pixel.
    const struct {
        int type, bytes;
    } others[] = {{kPixGray, 1}, {kPixPalette, 1}, {kPix1Bit, 1}, {kPixCmyk, 4}};
    for (const auto& o : others) {
        std::vector<uint8_t> in(size_t(n * o.bytes));
        for (size_t i = 0; i < in.size(); ++i) in[i] = i % 3 == 2 ? 255 : 0;
        std::vector<uint8_t> out(in.size() + 1, 7);
        MazeRowFilter(in.data(), out.data(), n, o.type);
        EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin())) << o.type;
        EXPECT_EQ(out.back(), 7) << o.type;
    }
}
