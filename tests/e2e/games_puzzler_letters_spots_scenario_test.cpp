// Three games on the running program and the built data set: the word puzzler from the Daubel
// hub through its level room (stars, tries, a tile over the picture, the win, the way back);
// hidden letters on the "CAT" page from the Jaunterly hub; hidden spots in any order from the
// same hub; and the timed spots of the book chooser's first door.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/memory.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "games/hidden_letters.h"
#include "games/hidden_spots.h"
#include "games/word_puzzler.h"
#include "harness.h"
#include "image/frame.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "rooms/room_manager.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// The tests play four games by steps planned with HeadlessAt, which run at their set times inside
// RunProgram and store what they see for the expectations after it. What to press is often known
// only once a page is open, so a step reads the game's state or the page image and plans further
// clicks or keys itself. The page image holds code colours while the screen shows what the game
// makes of them, and the tests compare the two. Sounds are counted over a whole run, without
// clearing in between.
struct Games : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
        e2e::PresetOption("Hints", 0);
        // The counts start from here, so requests left over from an earlier test would spoil them.
        SndClearRequests();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

// Gives the number of requests, not just whether there was one, and lstrcmpi ignores case, so
// "icons" and "ICONS" would count together.
int Asked(const char* sound) {
    int n = 0;
    for (const SndRequest& r : SndRequests())
        if (lstrcmpi(r.name, sound) == 0) ++n;
    return n;
}

// An empty string when there is no room, so a failed change of room shows up as a wrong text and
// not as a crash. Texts are cut at 127 characters.
std::string Text(int id) {
    char text[128] = "";
    if (HWND room = RoomGetWindow()) GetDlgItemText(room, id, text, sizeof text);
    return text;
}

bool Shown(int id) {
    HWND room = RoomGetWindow();
    HWND item = room ? GetDlgItem(room, id) : nullptr;
    return item && IsWindowVisible(item);
}

RECT ScreenRect(int id) {
    RECT r{};
    if (HWND room = RoomGetWindow()) GetWindowRect(GetDlgItem(room, id), &r);
    return r;
}

// A point of the page shown 1:1 in the page image control, on the screen.
POINT OnScreen(int control, int x, int y) {
    // Added to the corner of the control's window, not of its client area, so the point is right
    // only for a control without a border.
    const RECT r = ScreenRect(control);
    return POINT{r.left + x, r.top + y};
}

// Reads the page's own image, not the screen. The first byte goes highest, so bytes 0, 0, 255 give
// 0x0000FF, the same form as e2e::Pixel returns. The point must lie inside the page.
uint32_t PagePixel(int x, int y) {
    const uint8_t* p = FrameGetPixelPtr(DocPageImage(PicWndCurrentDoc()), x, y, 0);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

int ReservedBlocks() {
    // The pool is counted by taking blocks of this size until none is left. Each one must go back,
    // or the running game would find its reserve gone.
    std::vector<void*> taken;
    while (void* block = MemTakeReserved(kPuzzlerBlockSize)) taken.push_back(block);
    for (void* block : taken) MemReturnReserved(block);
    return int(taken.size());
}

void Click(POINT p) {
    winlayer::HeadlessClick(p.x, p.y);
}

} // namespace

TEST_F(Games, TheEasyWordPuzzlerIsPlayedToTheEndAndLeftForTheLevels) {
    int levelRoom = 0, gameRoom = 0, blocks = -1, triesAfterWrong = 0, triesAfterTile = 0;
    int afterBack = 0, blocksAfterBack = -1, good3 = 0, uncovered = 0;
    bool starred = false, answerHidden = false, backShown = false;
    std::string word, tries, shownAfterFirst;
    uint32_t before = 0, afterFirst = 0, tileShown = 0, tileCode = 0;
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 6004); });
    winlayer::HeadlessAt(2700, [&] {
        // The room is noted before the press that leaves it for the game.
        levelRoom = App().currentRoom;
        e2e::ClickRegion(16027, 6500);
    });
    winlayer::HeadlessAt(3300, [&] {
        gameRoom = App().currentRoom;
        blocks = ReservedBlocks();
        word = PuzzlerState().word;
        const std::string shown = Text(6511);
        // The test for an empty word is needed because all_of is true for no letters at all, and
        // because word[0] is pressed below.
        starred = !word.empty() && shown.size() == word.size() &&
                  std::all_of(shown.begin(), shown.end(), [](char c) { return c == '*'; });
        tries = Text(6513);
        // The checksum of the label's screen area shows that the new letter was really drawn,
        // while Text only tells what the control holds.
        before = e2e::RegionChecksum(ScreenRect(6511));
        winlayer::HeadlessKeyPress(UINT(uint8_t(word[0])));
    });
    winlayer::HeadlessAt(3500, [&] {
        afterFirst = e2e::RegionChecksum(ScreenRect(6511));
        shownAfterFirst = Text(6511);
        // The first letter from A on that the word lacks. For CAT, A is in the word, so the loop
        // stops at B.
        char wrong = 'A';
        while (word.find(wrong) != std::string::npos) ++wrong;
        winlayer::HeadlessKeyPress(UINT(wrong));
    });
    winlayer::HeadlessAt(3700, [&] {
        // Still only one try gone from 15: the right letter cost nothing and the wrong one took
        // the count to 14. The tile clicked next brings it to 13.
        triesAfterWrong = int(GetDlgItemInt(RoomGetWindow(), 6513, nullptr, FALSE));
        // The first tile covers the top-left corner, where the picture holds its code colour.
        const RECT r = ScreenRect(6512);
        Click(POINT{r.left + 40, r.top + 40});
    });
    winlayer::HeadlessAt(3900, [&] {
        triesAfterTile = int(GetDlgItemInt(RoomGetWindow(), 6513, nullptr, FALSE));
        // Picture (11, 11) in the 489 x 367 fitted picture from control x 1.
        const RECT r = ScreenRect(6512);
        // The point is scaled to the fitted size in whole numbers: 11 * 489 / 480 and 11 * 367 /
        // 360 both give 11, so the pixel read is 12 to the right of the control's corner and 11
        // below it.
        tileShown = e2e::Pixel(r.left + 1 + 11 * 489 / 480, r.top + 11 * 367 / 360);
        tileCode = PagePixel(11, 11);
        // The word is known only now, so its keys are planned from here, 100 apart: five letters
        // go from 4100 to 4500. The first letter is typed again, and the tries are not read after
        // this. Each letter is captured by value, as the loop variable is gone by then.
        DWORD at = 0;
        for (char c : word)
            winlayer::HeadlessAt(4000 + (at += 100),
                                 [c] { winlayer::HeadlessKeyPress(UINT(uint8_t(c))); });
    });
    winlayer::HeadlessAt(6500, [&] {
        good3 = Asked("GOODANSWER3");
        answerHidden = !Shown(6515);
        PictureDoc* doc = PicWndCurrentDoc();
        PictureObject* page = DocFirstObject(doc);
        // The document's first object is the page itself, so the sum starts behind it. It reaches
        // the expected ten when each of the ten tiles carries a mark of 1.
        for (PictureObject* o = page ? page->next : nullptr; o; o = o->next) uncovered += o->marked;
        backShown = Shown(6514);
        e2e::ClickRegion(16020, 6514);
    });
    winlayer::HeadlessAt(7100, [&] {
        afterBack = App().currentRoom;
        // Counted after the game is left: the two blocks found while it was open must no longer be
        // in the reserve.
        blocksAfterBack = ReservedBlocks();
    });
    e2e::CloseAt(7500);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(levelRoom, 16027);
    EXPECT_EQ(gameRoom, 16020);
    EXPECT_EQ(blocks, 2);
    EXPECT_TRUE(starred) << word;
    EXPECT_EQ(tries, "15");
    EXPECT_NE(afterFirst, before);
    EXPECT_EQ(shownAfterFirst[0], word[0]);
    EXPECT_EQ(triesAfterWrong, 14);
    EXPECT_EQ(triesAfterTile, 13);
    EXPECT_EQ(tileShown, tileCode);
    EXPECT_EQ(tileCode & 0xFF, 0x99u); // the code colour of a BIG picture
    EXPECT_EQ(good3, 1);
    EXPECT_TRUE(answerHidden);
    EXPECT_EQ(uncovered, 10);
    EXPECT_TRUE(backShown);
    EXPECT_EQ(afterBack, 16027);
    EXPECT_EQ(blocksAfterBack, 0);
}

TEST_F(Games, TheLettersOfCatAreFoundInOrderAndThePageIsFinished) {
    int room = 0, wrongBeforeC = 0, good3 = 0;
    std::string wordAtStart, wordAfterC, wordAtEnd;
    // blackPiece starts at 1 because black is 0, so a step that never ran cannot pass for a black
    // piece.
    uint32_t hintBefore = 0, hintAfter = 0, blackPiece = 1;
    POINT hint{-1, -1}, dark{-1, -1};
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5059); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16032, 8012); });
    winlayer::HeadlessAt(2700, [] { e2e::ClickRegion(16022, 5006); });
    winlayer::HeadlessAt(3300, [&] {
        room = App().currentRoom;
        wordAtStart = Text(8902);
        // One pixel of every piece still hidden, found in the page's own code.
        const LettersTable& t = LettersState();
        ImageFrame* page = DocPageImage(PicWndCurrentDoc());
        // The key is slot, then piece, and the map keeps its keys sorted, so walking it clicks all
        // pieces of the first letter before those of the second. emplace keeps the first pixel met
        // for a piece and ignores the rest.
        std::map<std::pair<int, int>, POINT> pieces;
        for (int y = 0; page && y < page->height; ++y)
            for (int x = 0; x < page->width; ++x) {
                const uint8_t* p = FrameGetPixelPtr(page, x, y, 0);
                // Pixels count only with a first byte other than zero and a second byte from 32 to
                // 126, the printable ASCII range.
                if (!p[0] || p[1] < 32 || p[1] > 126) continue;
                // Band numbers count from 1 while slots and pieces count from 0. A band number of
                // 0 becomes -1 and is dropped by the next line.
                const int s = LettersBandNumber(p[0]) - 1, piece = LettersBandNumber(p[2]) - 1;
                // These limits must be checked before the mask is read, since they keep the slot
                // index and the shift in range.
                if (s < 0 || s >= t.used || piece < 0 || piece >= 16) continue;
                // A set bit stands for a piece not yet found: piece 3 is tested with 1 << 3, which
                // is 8.
                if (!(t.slots[s].mask & (1 << piece))) continue;
                pieces.emplace(std::make_pair(s, piece), POINT{x, y});
                // The first pixel of the first letter with a first byte below 100 serves as the
                // hint piece, which must show blue until it is found and magenta after.
                if (s == 0 && p[0] < 100 && hint.x < 0) hint = POINT{x, y};
                // A piece of any letter with a third byte from 100 to 119, remembered because it
                // must show black once the page is finished.
                if (p[2] >= 100 && p[2] <= 119 && dark.x < 0) dark = POINT{x, y};
            }
        hintBefore =
            e2e::Pixel(OnScreen(10014, hint.x, hint.y).x, OnScreen(10014, hint.x, hint.y).y);
        // An A piece while C is current, then C's hint piece, then every piece in order.
        for (auto& [key, at] : pieces)
            if (key.first == 1) {
                // Slot 1 is the second letter, so this click is out of turn and must be answered
                // by the wrong sound without counting as a find.
                Click(OnScreen(10014, at.x, at.y));
                break;
            }
        winlayer::HeadlessAt(3400, [&] {
            wrongBeforeC = Asked("WRONGANSWER2");
            Click(OnScreen(10014, hint.x, hint.y));
        });
        winlayer::HeadlessAt(3500, [&] {
            const POINT s = OnScreen(10014, hint.x, hint.y);
            hintAfter = e2e::Pixel(s.x, s.y);
            wordAfterC = Text(8902);
        });
        // All clicks follow the reading at 3500, 60 apart. Three letters of at most 16 pieces make
        // 48 clicks, the last at 6380, before the final look at 7000.
        DWORD at = 3500;
        for (auto& [key, point] : pieces) {
            // Copied for the lambda, because the map belongs to this step and is gone when the
            // click comes.
            const POINT p = point;
            winlayer::HeadlessAt(at += 60, [p] { Click(OnScreen(10014, p.x, p.y)); });
        }
    });
    winlayer::HeadlessAt(7000, [&] {
        good3 = Asked("GOODANSWER3");
        wordAtEnd = Text(8902);
        const POINT s = OnScreen(10014, dark.x, dark.y);
        blackPiece = e2e::Pixel(s.x, s.y);
    });
    e2e::CloseAt(7400);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16022);
    EXPECT_EQ(wordAtStart, "C");
    EXPECT_GE(hint.x, 0);
    EXPECT_EQ(hintBefore, 0x0000FFu); // a hint piece shows blue
    EXPECT_EQ(wrongBeforeC, 1);
    EXPECT_EQ(hintAfter, 0xFF00FFu); // found: magenta
    // Only the first letter is compared, which leaves open whether the label already shows more
    // than the C.
    EXPECT_EQ(wordAfterC.substr(0, 1), "C");
    EXPECT_EQ(good3, 1);
    EXPECT_EQ(wordAtEnd, "CAT");
    EXPECT_GE(dark.x, 0);
    EXPECT_EQ(blackPiece, 0u);
}

TEST_F(Games, EverySpotOfTheSpaceBookIsGreenAndTheLastShowsTheLines) {
    int room = 0, green = 0, spots = 0, good1 = 0, good3 = 0;
    // lineAfter starts at 1, as the finished line is expected to be black, which is 0.
    uint32_t lineBefore = 0, lineAfter = 1;
    POINT line{-1, -1};
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5059); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16032, 8013); });
    winlayer::HeadlessAt(2700, [] { e2e::ClickRegion(16023, 5006); });
    winlayer::HeadlessAt(3300, [&] {
        room = App().currentRoom;
        PictureDoc* doc = PicWndCurrentDoc();
        std::vector<RECT> objects;
        DWORD at = 3300;
        // The spots are the objects behind the first one, which is the page.
        for (PictureObject* o = DocFirstObject(doc)->next; o; o = o->next) {
            const RECT c = SpotsCircle(o);
            const POINT s =
                OnScreen(kBookPageImage, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
            // The colours of all spots are read within this one step, before the first planned
            // click at 3400 can change any of them.
            green += e2e::Pixel(s.x, s.y) == 0x00FF00u;
            ++spots;
            // PtInRect leaves out the right and bottom edges, while the object's own last column
            // and row belong to it. With right = 50 the copy has 51, so x = 50 still counts as
            // inside.
            objects.push_back(
                RECT{o->rect.left, o->rect.top, o->rect.right + 1, o->rect.bottom + 1});
            winlayer::HeadlessAt(at += 100, [s] { Click(s); });
        }
        ImageFrame* page = DocPageImage(doc);
        // The condition on line.x ends both loops at the first pixel that fits, in reading order.
        for (int y = 0; line.x < 0 && y < page->height; ++y)
            for (int x = 0; line.x < 0 && x < page->width; ++x) {
                const POINT p{x, y};
                // The pixel must carry the line's code colour and lie outside every object, so
                // that its change comes from the lines and not from a spot drawn over it.
                if (PagePixel(x, y) != 0x0000FFu ||
                    std::any_of(objects.begin(), objects.end(),
                                [p](const RECT& r) { return PtInRect(&r, p); }))
                    continue;
                line = p;
            }
        const POINT s = OnScreen(kBookPageImage, line.x, line.y);
        lineBefore = e2e::Pixel(s.x, s.y);
    });
    winlayer::HeadlessAt(6000, [&] {
        good1 = Asked("GOODANSWER1");
        good3 = Asked("GOODANSWER3");
        const POINT s = OnScreen(kBookPageImage, line.x, line.y);
        lineAfter = e2e::Pixel(s.x, s.y);
    });
    e2e::CloseAt(6400);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16023);
    EXPECT_GT(spots, 2);
    EXPECT_EQ(green, spots);
    // Every spot gives this sound once, the last one included. The last also brings the single
    // GOODANSWER3.
    EXPECT_EQ(good1, spots);
    EXPECT_EQ(good3, 1);
    EXPECT_GE(line.x, 0);
    EXPECT_EQ(lineBefore, 0xFFFFFFu); // hidden while the game runs
    EXPECT_EQ(lineAfter, 0u);
}

TEST_F(Games, TheTimedEuropeBookMissesARedSpotMovesItsTargetAndCounts) {
    int room = 0, wrong = 0, targetBefore = 0, targetAfter = 0;
    std::vector<std::string> counter;
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 6001); });
    winlayer::HeadlessAt(2700, [] { e2e::ClickRegion(16005, 6600); });
    winlayer::HeadlessAt(3300, [] { e2e::ClickRegion(16009, 5026); });
    winlayer::HeadlessAt(3400, [&] {
        room = App().currentRoom;
        // Looked at only 100 after the page was opened, while the counter must still be at 1. The
        // later looks at 4950 and 5800 expect 2 and 3.
        counter.push_back(Text(5048));
        targetBefore = SpotsState().target;
        PictureDoc* doc = PicWndCurrentDoc();
        // The target is a number counted from 1 in the order of the objects, so n runs along with
        // the walk. The first object that is not the target is clicked: with target 1 that is
        // object 2, otherwise object 1.
        int n = 1;
        for (PictureObject* o = DocFirstObject(doc)->next; o; o = o->next, ++n)
            if (n != targetBefore) {
                const RECT c = SpotsCircle(o);
                Click(OnScreen(kBookPageImage, (c.left + c.right) / 2, (c.top + c.bottom) / 2));
                break;
            }
    });
    winlayer::HeadlessAt(3500, [&] { wrong = Asked("WRONGANSWER2"); });
    winlayer::HeadlessAt(4950, [&] {
        // By now the target must have moved by itself, as the only click made was on a wrong spot.
        targetAfter = SpotsState().target;
        counter.push_back(Text(5048));
    });
    winlayer::HeadlessAt(5800, [&] { counter.push_back(Text(5048)); });
    e2e::CloseAt(6200);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16009);
    EXPECT_EQ(wrong, 1);
    EXPECT_GE(targetBefore, 1);
    EXPECT_GE(targetAfter, 1);
    EXPECT_NE(targetAfter, targetBefore);
    EXPECT_EQ(counter, (std::vector<std::string>{"1", "2", "3"}));
}

#endif
