// The word puzzler: the level room keeps two blocks and enters the game; the game reads its word
// and picture from the side's sticker libraries (a missing library is none, a side without words
// ends the search), starts the tries by the page's objects, takes guessed letters by a table of
// keys, uncovers tiles through the picture fitted into its larger control, and gives back its
// blocks however the room is left.
#include "games/word_puzzler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codecs/tiff_writer.h"
#include "core/memory.h"
#include "core/string_res.h"
#include "document/picture_window.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "rooms/room_manager.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        names.push_back(r.number ? std::to_string(r.number) : std::string(r.name));
    return names;
}

std::string Text(HWND room, int id) {
    char text[128] = "";
    GetDlgItemText(room, id, text, sizeof text);
    return text;
}

// Tiles of a grid over the page, each of its own byte.
std::vector<bookfix::PageObject> Grid(int cols, int rows) {
    std::vector<bookfix::PageObject> tiles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            tiles.push_back({{c * 480 / cols, r * 360 / rows, (c + 1) * 480 / cols - 1,
                              (r + 1) * 360 / rows - 1},
                             uint8_t(10 + r * cols + c),
                             0});
    return tiles;
}

INT_PTR CALLBACK TableProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

DLGPROC Rooms(int id) {
    if (id == 16020) return BookWordPuzzlerDlgProc;
    if (id == 16027) return BookPuzzlerLevelDlgProc;
    return TableProc;
}

int ReservedBlocks() {
    std::vector<void*> taken;
    while (void* block = MemTakeReserved(kPuzzlerBlockSize)) taken.push_back(block);
    for (void* block : taken) MemReturnReserved(block);
    return int(taken.size());
}

struct Puzzler : bookfix::BookWorld {
    HWND room = nullptr;
    void SetUp() override {
        BookWorld::SetUp();
        App().instance = program;
        App().paintingMode = 1;
        bookfix::WriteBackground(cd + "/puzzle.bmp", 33);
        bookfix::WriteBackground(cd + "/puzzle1.bmp", 34);
        ASSERT_TRUE(bookfix::WritePage(cd + "/puzzle01.art", 200, Grid(5, 2)));
        ASSERT_TRUE(bookfix::WritePage(cd + "/puzzle02.art", 200, Grid(5, 3)));
        ASSERT_TRUE(bookfix::WritePage(cd + "/puzzle03.art", 200, Grid(2, 1)));
        AppGetHooks().roomProcedure = Rooms;
        PuzzlerState().level = 1;
    }
    void TearDown() override {
        MemReleaseTag(kPuzzlerBlockTag);
        BookWorld::TearDown();
    }
    // STICKER1.LIB (or the library named) with the strings and pictures of the script; a library
    // not made stays missing.
    void Library(const std::string& strings, const std::vector<int>& pictures,
                 const std::string& name = "STICKER1") {
        std::string folder = testsupport::MakeTempFolder("stickers");
        std::string script = "STRINGTABLE\nBEGIN\n" + strings + "END\n";
        for (int n : pictures) {
            ImageFrame* f = bookfix::Filled(480, 360, uint8_t(100 + n));
            const std::string name = "big" + std::to_string(n) + ".tif";
            ASSERT_EQ(TiffWriteFile(winlayer::WinPathFromHost(folder + "/" + name).c_str(), nullptr,
                                    f, nullptr, kSaveRgb, 0),
                      0);
            FrameFree(f);
            script += "BIG" + std::to_string(n) + " TIFF \"" + name + "\"\n";
        }
        modfix::Compiled c = modfix::Compile(folder, name, script);
        ASSERT_EQ(c.status, 0) << c.errors;
        fs::rename(c.module, cd + "/" + name + ".LIB");
    }
    void Enter(int level) {
        PuzzlerState().level = level;
        room = OpenRoom(16020, BookWordPuzzlerDlgProc);
        ASSERT_TRUE(room);
        SndClearRequests();
    }
    void Key(int vk) { SendMessage(room, WM_KEYDOWN, WPARAM(vk), 0); }
    HWND Picture() { return GetDlgItem(room, 6512); }
    void Press(int x, int y) { PuzzlerPictureHook(Picture(), MAKELPARAM(x, y), WM_LBUTTONDOWN); }
    int Tries() { return int(GetDlgItemInt(room, 6513, nullptr, FALSE)); }
    PictureObject* Tile(int n) {
        PictureObject* o = DocFirstObject(PicWndCurrentDoc());
        for (int i = 0; o && i < n; ++i) o = o->next;
        return o;
    }
    int PagePixel() { return *FrameGetPixelPtr(DocPageImage(PicWndCurrentDoc()), 5, 5, 0); }
};

} // namespace

TEST(PuzzlerUpperCase, LettersOnlyIncludingLatin1) {
    const std::pair<int, int> cases[] = {{'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},
                                         {' ', ' '},   {'{', '{'},   {0xE9, 0xC9}, {0xFE, 0xDE},
                                         {0xF7, 0xF7}, {0xFF, 0xFF}, {0xC9, 0xC9}};
    for (auto [in, out] : cases) EXPECT_EQ(PuzzlerUpperCase(uint8_t(in)), out) << in;
}

TEST_F(Puzzler, FindWordWrapsFromSixteenAndLevelThreeTakesFiftyOneToSixtySix) {
    Library("3 \"CAT\"\n9 \"DOG\"\n53 \"OWL\"\n", {});
    HMODULE library = LoadLibraryEx(winlayer::WinPathFromHost(cd + "/STICKER1.LIB").c_str(),
                                    nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(library);
    struct Case {
        int level, start, n;
        const char* word;
    };
    const Case cases[] = {{1, 1, 3, "CAT"},  {1, 3, 3, "CAT"}, {2, 4, 9, "DOG"},
                          {1, 10, 3, "CAT"}, {3, 1, 3, "OWL"}, {3, 16, 3, "OWL"}};
    for (const Case& c : cases) {
        PuzzlerState().level = c.level;
        char word[kPuzzlerWordMax + 1];
        EXPECT_EQ(PuzzlerFindWord(library, c.start, word), c.n) << c.start;
        EXPECT_STREQ(word, c.word);
    }
    char word[kPuzzlerWordMax + 1];
    EXPECT_EQ(PuzzlerFindWord(nullptr, 1, word), 0);
    FreeLibrary(library);
}

TEST_F(Puzzler, TheSeededDrawPicksTheLibraryThenTheStartWord) {
    for (int lib = 1; lib <= 2; ++lib) {
        std::string strings;
        for (int n = 1; n <= 16; ++n)
            strings +=
                std::to_string(n) + " \"L" + std::to_string(lib) + "W" + std::to_string(n) + "\"\n";
        Library(strings, {}, "STICKER" + std::to_string(lib));
    }
    for (unsigned seed : {1u, 7u, 12345u, 99999u}) {
        // The run-time library's generator: the library first, then the start word.
        uint32_t state = seed;
        auto next = [&state] {
            state = state * 214013u + 2531011u;
            return int(state >> 16 & 0x7FFF);
        };
        const int library = next() % 2 + 1, start = next() % 16 + 1;
        winlayer::CrtSrand(seed);
        Enter(1);
        EXPECT_EQ(std::string(PuzzlerState().word),
                  "L" + std::to_string(library) + "W" + std::to_string(start))
            << seed;
        EXPECT_EQ(PagePixel(), 200); // without its picture the page keeps its own
        DlgDestroyAll();
        Pump();
    }
}

TEST_F(Puzzler, TriesStartByTheObjectsOfThePage) {
    Library("5 \"Owl\"\n55 \"Owl\"\n", {5});
    const std::pair<int, int> cases[] = {{1, 15}, {2, 12}, {3, 10}};
    for (auto [level, tries] : cases) {
        Enter(level);
        EXPECT_EQ(Tries(), tries) << level;
        EXPECT_EQ(Text(room, 6511), "***");
        EXPECT_EQ(PagePixel(), 105); // BIG5 replaced the page's picture
        DlgDestroyAll();
        Pump();
    }
}

TEST_F(Puzzler, GuessedKeysFillTheWordOrCostATryAndAWinShowsTheAnswer) {
    Library("7 \"Big cat\"\n", {7});
    Enter(1);
    EXPECT_EQ(Text(room, 6511), "*** ***"); // the blank stays
    struct Step {
        int key;
        const char* shown;
        int tries;
        std::vector<std::string> sounds;
    };
    const Step steps[] = {
        {'B', "B** ***", 15, {"GOODANSWER1"}},
        {'B', "B** ***", 15, {}},  // already shown
        {'1', "B** ***", 15, {}},  // a digit
        {0xBE, "B** ***", 15, {}}, // punctuation
        {' ', "B** ***", 15, {}},  // the blank was never hidden
        {'X', "B** ***", 14, {"WRONGANSWER2"}},
        {'I', "Bi* ***", 14, {"GOODANSWER1"}},
        {'G', "Big ***", 14, {"GOODANSWER1"}},
        {'C', "Big c**", 14, {"GOODANSWER1"}},
        {'A', "Big ca*", 14, {"GOODANSWER1"}},
        {'T', "Big cat", 14, {"GOODANSWER3"}},
        {'Z', "Big cat", 14, {}}, // the game is over
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        SndClearRequests();
        Key(s.key);
        EXPECT_EQ(Text(room, 6511), s.shown);
        EXPECT_EQ(Tries(), s.tries);
        EXPECT_EQ(Sounds(), s.sounds);
    }
    Pump(); // the posted answer
    EXPECT_FALSE(Visible(room, 6515));
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Tile(n)->marked, 1) << n;

    Command(room, 6510); // a new game covers the tiles again
    EXPECT_TRUE(Visible(room, 6515));
    EXPECT_EQ(Text(room, 6511), "*** ***");
    EXPECT_EQ(Tries(), 15);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Tile(n)->marked, 0) << n;
}

TEST_F(Puzzler, TilesCostATryThroughTheFittedPictureAndNoTriesLeftEndsTheGame) {
    Library("55 \"Owl\"\n", {5});
    Enter(3); // two tiles, halves of the page: 10 tries
    // The 491 x 367 control shows the page 489 x 367 from x 1: control x 245 is picture x 239.
    Press(245, 100);
    EXPECT_EQ(Tile(1)->marked, 1);
    EXPECT_EQ(Tile(2)->marked, 0);
    EXPECT_EQ(Tries(), 9);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"ICONS"});
    Press(100, 100); // already uncovered
    EXPECT_EQ(Tries(), 9);
    Press(489, 366); // the page's last pixel
    EXPECT_EQ(Tile(2)->marked, 1);
    EXPECT_EQ(Tries(), 8);

    Command(room, 6510);
    SndClearRequests();
    for (int key : {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}) Key(key);
    EXPECT_EQ(Tries(), 2);
    Press(10, 10);
    Key('I');
    EXPECT_EQ(Tries(), 0);
    Pump();
    EXPECT_EQ(Text(room, 6511), "Owl");
    EXPECT_FALSE(Visible(room, 6515));
    EXPECT_EQ(Tile(2)->marked, 1);
    for (const std::string& s : Sounds()) EXPECT_NE(s, "GOODANSWER3"); // a loss plays nothing
}

TEST_F(Puzzler, BytesAboveTheCharactersAreHiddenAndLatin1LettersGuessed) {
    Library("2 \"Caf\xE9\"\n", {2});
    Enter(1);
    EXPECT_EQ(Text(room, 6511), "****");
    Key(0xC9);
    EXPECT_EQ(Text(room, 6511), "***\xE9");
    for (int key : {'C', 'A'}) Key(key);
    SndClearRequests();
    Key('F');
    EXPECT_EQ(Sounds(), std::vector<std::string>{"GOODANSWER3"});
}

TEST_F(Puzzler, ASideWithoutWordsEndsTheSearchAndTheProgramModuleStays) {
    Library("", {3}); // a picture, but no word; the second library is missing
    MsgClearShownBoxes();
    Enter(1);
    EXPECT_EQ(MsgShownBoxes().size(), 1u);
    const char* text = nullptr;
    EXPECT_TRUE(ResLoadString(26015, &text)); // the program module was never let go
    Pump();                                   // the game leaves for the levels
    EXPECT_EQ(App().currentRoom, 16027);
}

TEST_F(Puzzler, WithoutItsPageTheGameLeavesTheCurrentPictureAlone) {
    Library("6 \"Kite\"\n", {6});
    // The child's picture is current; the level's page is missing.
    ASSERT_TRUE(bookfix::WritePage(cd + "/child01.art", 50, {{{0, 0, 479, 359}, 60, 0}}));
    ASSERT_TRUE(BookOpenPage("child%02u.art", App().cdFolder, 1));
    PictureDoc* child = PicWndCurrentDoc();
    fs::remove(cd + "/puzzle01.art");
    Enter(1);
    ASSERT_EQ(PicWndCurrentDoc(), child);
    EXPECT_EQ(Tries(), 10); // two objects
    EXPECT_EQ(Text(room, 6511), "****");
    Press(100, 100);
    Command(room, 6515);
    Command(room, 6510);
    EXPECT_EQ(Tile(1)->marked, 0);
    EXPECT_EQ(PagePixel(), 50); // not the game's picture
    EXPECT_EQ(Tries(), 10);
}

TEST_F(Puzzler, TheLevelRoomKeepsTwoBlocksThatGoHoweverTheGameIsLeft) {
    Library("4 \"Sun\"\n54 \"Moon\"\n", {4});
    HWND levels = OpenRoom(16027, BookPuzzlerLevelDlgProc);
    ASSERT_TRUE(levels);
    Command(levels, 6502);
    Pump();
    EXPECT_EQ(PuzzlerState().level, 3);
    EXPECT_EQ(App().currentRoom, 16020);
    EXPECT_EQ(ReservedBlocks(), 2);
    room = RoomGetWindow();
    ASSERT_TRUE(room);
    EXPECT_EQ(Text(room, 6511), "****");

    // Keys reach the game through the loop's hook only while the room is up.
    MSG key{room, WM_KEYDOWN, 'M', 0, 0, {}};
    MSG chr{room, WM_CHAR, 'O', 0, 0, {}};
    EXPECT_EQ(PuzzlerKeyHook(&key), 1);
    EXPECT_EQ(Text(room, 6511), "M***");
    EXPECT_EQ(PuzzlerKeyHook(&chr), 0);

    Command(room, 6514); // back to the levels
    Pump();
    EXPECT_EQ(App().currentRoom, 16027);
    EXPECT_EQ(ReservedBlocks(), 0);
    EXPECT_EQ(PuzzlerKeyHook(&key), 0);

    // Another way out (a room closed from outside) gives them back too.
    Command(RoomGetWindow(), 6500);
    Pump();
    EXPECT_EQ(ReservedBlocks(), 2);
    DlgDestroyAll();
    Pump();
    EXPECT_EQ(ReservedBlocks(), 0);
}
