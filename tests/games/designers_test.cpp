// The designers over designer modules of the test's own: the places read from "OFFSETS" however
// their counts lie, the stacking order from strings 1001-1003 (repeats and gaps included), parts
// centred and keyed, and the rooms: parts laid on a page at their places and in stacking order,
// stepped on by their buttons and back to part 1, carried from page to page (and kept when a page
// can't be opened), their numbers kept from room to room, and merged into the page on leaving.
#include "games/designers.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codecs/tiff_writer.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "games/book.h"
#include "games/mix_module.h"
#include "module_fixture.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Signed 16-bit little-endian words, as "OFFSETS" holds them.
Bytes Words(std::initializer_list<int> values) {
    // Both bytes are masked after the shift, so a negative value comes out in two's complement: -7
    // gives F9 FF.
    Bytes out;
    for (int v : values) out.push_back(uint8_t(v & 0xFF)), out.push_back(uint8_t((v >> 8) & 0xFF));
    return out;
}

// Part n of kind k (1-3): (k x 50, n x 40, 77) with its first row the key colour (255, 0, 255).
constexpr int kPartWidth[4] = {0, 40, 60, 50}, kPartHeight[4] = {0, 30, 40, 20};
// Packed as 0xRRGGBB, the form PixelOf returns. Red carries the kind and green the number, so a
// test can read from a pixel which part it belongs to: kind 2, part 3 is (100, 120, 77). Green
// must stay in a byte, which holds for n up to 6.
uint32_t PartColour(int kind, int n) {
    return uint32_t(kind * 50) << 16 | uint32_t(n * 40) << 8 | 77u;
}

bool WritePart(const std::string& hostPath, int kind, int n, bool gray) {
    const int w = kPartWidth[kind], h = kPartHeight[kind];
    ImageFrame* f = FrameCreate(gray ? kPixGray : kPixRgb, w, h, 75);
    const uint32_t c = PartColour(kind, n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = FrameGetPixelPtr(f, x, y, 1);
            if (gray) {
                p[0] = y ? 90 : 255;
                continue;
            }
            p[0] = y ? uint8_t(c >> 16) : 255, p[1] = y ? uint8_t(c >> 8) : 0,
            p[2] = y ? uint8_t(c) : 255;
        }
    // TiffWriteFile gives 0 on success; the result is kept so that the frame is freed on both
    // outcomes.
    const int ok = TiffWriteFile(winlayer::WinPathFromHost(hostPath).c_str(), nullptr, f, nullptr,
                                 gray ? kSaveGray : kSaveRgb, 0);
    FrameFree(f);
    return ok == 0;
}

// What a test module holds: the parts of each kind, the raw "OFF_" resources (none when not
// given) and strings 1001-1003 (none when empty).
struct MixSpec {
    // The arrays are indexed 0-2 for kinds 1-3, so parts[1] counts the B parts. An offsets entry
    // that holds no bytes still makes a resource, an empty one, which is a different case from no
    // value at all.
    std::array<int, 3> parts{};
    std::array<std::optional<Bytes>, 3> offsets{};
    std::array<std::string, 3> order{};
    bool grayC = false;
};

// Compiles the module; its host path, or "" when rcc refused it.
std::string BuildMix(const MixSpec& spec, const char* name) {
    // Writes the parts and tables as files in a temporary folder and names them in a resource
    // script, as TIF_A1 or OFF_A, then compiles the script into the module.
    const std::string folder = testsupport::MakeTempFolder(name);
    std::string script;
    for (int k = 1; k <= 3; ++k) {
        const char letter = char('A' + k - 1);
        for (int n = 1; n <= spec.parts[size_t(k - 1)]; ++n) {
            const std::string file = std::string(1, letter) + std::to_string(n) + ".tif";
            if (!WritePart(folder + "/" + file, k, n, spec.grayC && k == 3)) return "";
            script += std::string("TIF_") + letter + std::to_string(n) + " TIFF \"" + file + "\"\n";
        }
        if (const auto& off = spec.offsets[size_t(k - 1)]) {
            const std::string file = std::string("off_") + letter + ".bin";
            modfix::WriteBytes(folder + "/" + file, *off);
            script += std::string("OFF_") + letter + " OFFSETS \"" + file + "\"\n";
        }
    }
    std::string strings;
    for (int i = 0; i < 3; ++i)
        if (!spec.order[size_t(i)].empty())
            strings += "    " + std::to_string(1001 + i) + ", \"" + spec.order[size_t(i)] + "\"\n";
    if (!strings.empty()) script += "STRINGTABLE\nBEGIN\n" + strings + "END\n";
    if (script.empty()) script = "STRINGTABLE\nBEGIN\n    1, \"empty\"\nEND\n";
    modfix::Compiled c = modfix::Compile(folder, name, script);
    EXPECT_EQ(c.status, 0) << c.errors;
    return c.status == 0 ? c.module : "";
}

// Leaves the module open for the Mix functions, which take no module argument and work on the one
// opened last.
bool Open(const MixSpec& spec, const char* name) {
    const std::string module = BuildMix(spec, name);
    return !module.empty() && MixOpenModule(winlayer::WinPathFromHost(module).c_str());
}

// The test's own designer: 2 A parts, 3 B, 1 C, stacked C, A, B.
MixSpec Designer() {
    // An offsets resource is a count followed by that many x, y pairs, and pair n is the place of
    // part n. Here the counts equal the numbers of parts.
    MixSpec s;
    s.parts = {2, 3, 1};
    s.offsets = {Words({2, 10, 20, 30, 40}), Words({3, 100, 100, 110, 110, 120, 120}),
                 Words({1, 200, 200})};
    s.order = {"C", "A", "B"};
    return s;
}
// The same places as in Designer's offsets, as points to compare with Corner; a change in one must
// be made in both.
constexpr POINT kPlaceA[] = {{10, 20}, {30, 40}}, kPlaceB[] = {{100, 100}, {110, 110}, {120, 120}},
                kPlaceC[] = {{200, 200}};

// Closes the module after each test, also when a failed ASSERT left it early, so the next test
// doesn't start with this one's module open.
struct ModuleTest : ::testing::Test {
    void TearDown() override { MixCloseModule(); }
};

uint32_t PixelOf(ImageFrame* f, int x, int y) {
    const uint8_t* p = FrameGetPixelPtr(f, x, y, 0);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

using MixModuleReader = ModuleTest;

TEST_F(MixModuleReader, OffsetsAreReadAsFarAsTheTableAndTheResourceReach) {
    std::vector<int> twelve = {12};
    // Place i is (i, -i - 1), so each of the twelve is distinct and has a signed half: place 9 is
    // (9, -10).
    for (int i = 0; i < 12; ++i) twelve.push_back(i), twelve.push_back(-i - 1);
    Bytes twelveBytes;
    for (int v : twelve) {
        Bytes w = Words({v});
        twelveBytes.insert(twelveBytes.end(), w.begin(), w.end());
    }
    // The count says two pairs, but after the first only three of the second's four bytes follow,
    // so one place is stored.
    Bytes oddTail = Words({2, 5, 6});
    oddTail.insert(oddTail.end(), {1, 2, 3});
    struct Case {
        std::optional<Bytes> resource;
        int stored;
        std::vector<MixPosition> first; // the places expected in front
        const char* what;
    } cases[] = {
        {Words({2, 10, 20, 30, 40}), 2, {{10, 20}, {30, 40}}, "two places"},
        {Words({1, -7, -300}), 1, {{-7, -300}}, "signed values"},
        {twelveBytes, 10, {{0, -1}, {1, -2}, {9, -10}}, "more than the table holds"},
        {Words({5, 1, 2, 3, 4}), 2, {{1, 2}, {3, 4}}, "a count beyond the resource"},
        {oddTail, 1, {{5, 6}}, "a pair cut short"},
        {Words({0, 1, 2}), 0, {}, "a count of 0"},
        {Words({-3, 1, 2}), 0, {}, "a negative count"},
        {Bytes{4}, 0, {}, "a single byte"},
        {Bytes{}, 0, {}, "an empty resource"},
        {std::nullopt, 0, {}, "no resource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixSpec spec;
        // Only kind B gets a resource, so reading kind A below has to give 0 even when B has
        // places.
        spec.offsets[1] = c.resource;
        ASSERT_TRUE(Open(spec, "offsets"));
        MixPositionTable table;
        // A value no case uses, so an entry written beyond the stored count, or a place zeroed,
        // shows up.
        for (MixPosition& p : table.at) p = {777, 777};
        EXPECT_EQ(MixReadOffsets(&table, kMixKindB), c.stored);
        // This case lists places 0, 1 and 9 only, so its third entry belongs to table.at[9] and
        // the comparison by index below doesn't fit it.
        if (c.stored == 10) {
            EXPECT_EQ(table.at[0].x, c.first[0].x);
            EXPECT_EQ(table.at[1].y, c.first[1].y);
            EXPECT_EQ(table.at[9].x, c.first[2].x);
            EXPECT_EQ(table.at[9].y, c.first[2].y);
            continue;
        }
        for (int i = 0; i < kMixPositions; ++i) {
            const MixPosition want =
                i < int(c.first.size()) ? c.first[size_t(i)] : MixPosition{777, 777};
            EXPECT_EQ(table.at[i].x, want.x) << i;
            EXPECT_EQ(table.at[i].y, want.y) << i;
        }
        // Another kind's resource is not read for this one.
        EXPECT_EQ(MixReadOffsets(&table, kMixKindA), 0);
    }
    MixPositionTable table{};
    EXPECT_EQ(MixReadOffsets(&table, 0), 0);
    EXPECT_EQ(MixReadOffsets(&table, 4), 0);
    MixCloseModule();
    EXPECT_EQ(MixReadOffsets(&table, kMixKindA), 0);
}

// The result holds 1, 2 and 3 once each in every case. The cases show that the first letter alone
// counts ("Cows" is C), that lower case is accepted ("c" is 3), and that a repeated kind isn't
// placed twice: B, B, A gives 2, 1, 3.
TEST_F(MixModuleReader, TheStackingOrderNamesEveryKindOnce) {
    struct Case {
        std::array<std::string, 3> strings;
        std::array<int, 3> order;
    } cases[] = {
        {{"A", "B", "C"}, {1, 2, 3}}, {{"C", "A", "B"}, {3, 1, 2}},
        {{"", "", ""}, {1, 2, 3}},    {{"B", "", ""}, {2, 3, 1}},
        {{"", "C", ""}, {1, 3, 2}},   {{"B", "B", "A"}, {2, 1, 3}},
        {{"A", "A", "A"}, {1, 2, 3}}, {{"Z", "", ""}, {3, 1, 2}},
        {{"@", "c", "B"}, {1, 3, 2}}, {{"Cows", "Bats", "Ants"}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings[0] + "," + c.strings[1] + "," + c.strings[2]);
        MixSpec spec;
        spec.order = c.strings;
        ASSERT_TRUE(Open(spec, "order"));
        int order[3] = {};
        MixStackOrder(order);
        EXPECT_EQ((std::array<int, 3>{order[0], order[1], order[2]}), c.order);
    }
    MixCloseModule();
    int order[3] = {};
    MixStackOrder(order);
    EXPECT_EQ((std::array<int, 3>{order[0], order[1], order[2]}), (std::array<int, 3>{1, 2, 3}));
}

TEST_F(MixModuleReader, PartsAreCentredOnTheVisibleRectangleAndKeyedByTheirFirstPixel) {
    MixSpec spec = Designer();
    spec.grayC = true;
    ASSERT_TRUE(Open(spec, "parts"));
    struct Case {
        InclusiveRect visible;
        int x, y;
    } cases[] = {
        {{0, 0, 479, 359}, 219, 164},   // (0 + 479 - 40) / 2, (0 + 359 - 30) / 2
        {{10, 10, 30, 20}, 10, 10},     // smaller than the part: the top-left corner
        {{-101, -101, 0, 0}, -70, -65}, // truncated toward zero
        {{100, 50, 199, 149}, 129, 84},
    };
    // The rectangle's edges are inclusive, so the middle is (left + right - width) / 2, held at
    // the left edge: for 10 to 30 and width 40 that is 0, which becomes 10. The part keeps its
    // full 40 x 30 size, key row included.
    for (const Case& c : cases) {
        PictureObject* part = MixMakePart(kMixKindA, 1, &c.visible);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->rect.left, c.x);
        EXPECT_EQ(part->rect.top, c.y);
        EXPECT_EQ(part->rect.right - part->rect.left + 1, 40);
        EXPECT_EQ(part->rect.bottom - part->rect.top + 1, 30);
        EXPECT_EQ(part->originWord, 1);
        // Row 0 has the key colour and is masked out; row 1 has the part's own colour and is
        // opaque.
        EXPECT_EQ(MaskHitTest(ObjMask(part), 5, 0), 0);
        EXPECT_EQ(MaskHitTest(ObjMask(part), 5, 1), 255);
        EXPECT_EQ(PixelOf(ObjImage(part), 5, 5), PartColour(kMixKindA, 1));
        ObjFree(part);
    }
    const InclusiveRect page{0, 0, 479, 359};
    EXPECT_EQ(MixMakePart(kMixKindA, 3, &page), nullptr); // only two
    EXPECT_EQ(MixMakePart(kMixKindA, 0, &page), nullptr);
    EXPECT_EQ(MixMakePart(kMixKindC, 1, &page), nullptr); // not RGB
    EXPECT_EQ(MixMakePart(4, 1, &page), nullptr);
    PictureObject* b3 = MixMakePart(kMixKindB, 3, &page);
    ASSERT_TRUE(b3);
    EXPECT_EQ(PixelOf(ObjImage(b3), 1, 1), PartColour(kMixKindB, 3));
    ObjFree(b3);
    MixCloseModule();
    EXPECT_EQ(MixMakePart(kMixKindA, 1, &page), nullptr);
}

namespace {

// Gives every test a CD folder with backgrounds and with pages 1 and 2 of the three rooms.
// Designer modules aren't among them: a test installs its own before entering, and page 5 doesn't
// exist, which the test of a failed page relies on.
struct Designers : bookfix::BookWorld {
    HWND room = nullptr;
    void SetUp() override {
        BookWorld::SetUp();
        for (const char* b : {"fashn.bmp", "monstr.bmp", "vehicl.bmp"})
            bookfix::WriteBackground(cd + "/" + b, 70);
        for (const char* prefix : {"fashn_", "monstr", "vehicl"})
            for (int n : {1, 2}) WritePage(cd + "/" + prefix + "0" + std::to_string(n) + ".tif", n);
    }
    static void WritePage(const std::string& hostPath, int n) {
        // A page is one flat gray of 100 + n, so page 2 reads as 0x666666 and can be told from
        // page 1 and from the parts.
        ImageFrame* f = bookfix::Filled(480, 360, uint8_t(100 + n));
        ASSERT_EQ(TiffWriteFile(winlayer::WinPathFromHost(hostPath).c_str(), nullptr, f, nullptr,
                                kSaveRgb, 0),
                  0);
        FrameFree(f);
    }
    void Install(const MixSpec& spec, const char* file) {
        const std::string module = BuildMix(spec, "designer");
        ASSERT_FALSE(module.empty());
        std::filesystem::copy_file(module, cd + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Enter(int id, int mode) {
        App().paintingMode = mode;
        room = OpenRoom(id, BookMixDlgProc);
        ASSERT_TRUE(room);
    }
    // Destroying the rooms and pumping the messages left behind lets the room finish its leaving
    // work, the merge of the parts included, before the test looks at the page.
    void Leave() {
        DlgDestroyAll();
        Pump();
        room = nullptr;
    }
    // The parts above the page, lowest first, as (kind, number) read from their colours.
    std::vector<std::pair<int, int>> Stack() {
        // Reads the parts from their pixels and not from the module's own numbers, so it can check
        // those. Pixel (1, 1) lies under the key row; 0x64784D gives 100 / 50 = kind 2 and 120 /
        // 40 = part 3.
        std::vector<std::pair<int, int>> stack;
        PictureDoc* doc = BookCurrentPage();
        for (PictureObject* o = doc ? doc->objects.first : nullptr; o; o = o->next) {
            if (o == doc->objects.first || o->hidden) continue;
            const uint32_t c = PixelOf(ObjImage(o), 1, 1);
            stack.push_back({int(c >> 16) / 50, int(c >> 8 & 0xFF) / 40});
        }
        return stack;
    }
    static POINT Corner(int kind) {
        // (-1, -1) stands for no part; it is none of the places in these tests, so a comparison
        // fails instead of following a null pointer.
        PictureObject* o = MixPartObject(kind);
        return o ? POINT{o->rect.left, o->rect.top} : POINT{-1, -1};
    }
    // Steps a kind's button until its part number is 1 again (the numbers are kept for the run).
    void Reset(int button, int kind) {
        // Five tries are enough, since no designer here has more than three parts of a kind, and
        // they end the loop if a button doesn't step.
        for (int i = 0; i < 5 && MixPartNumber(kind) != 1; ++i) Command(room, button);
    }
};

// Found by plain lookup inside this file only: gtest's templates wouldn't see an operator in an
// unnamed namespace, so points are compared with EXPECT_TRUE(a == b) and not with EXPECT_EQ.
bool operator==(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

TEST_F(Designers, PartsLieAtTheirPlacesInStackingOrderAndStepRoundTheirKinds) {
    Install(Designer(), "fashion.mix");
    Enter(kRoomFashion, 2);
    EXPECT_FALSE(Visible(room, 6801)); // the cover
    EXPECT_TRUE(Visible(room, 6800));
    Command(room, 5026);
    ASSERT_TRUE(BookCurrentPage());
    EXPECT_TRUE(Visible(room, 6801) && Visible(room, 6802) && Visible(room, 6803));
    EXPECT_TRUE(Visible(room, kMixPageImage));
    // The part numbers outlast the room, so an earlier test may have left any of them at another
    // number than 1.
    for (auto [button, kind] : {std::pair{6801, 1}, {6802, 2}, {6803, 3}}) Reset(button, kind);
    using Stacked = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Stack(), (Stacked{{3, 1}, {1, 1}, {2, 1}}));
    EXPECT_TRUE(Corner(kMixKindA) == kPlaceA[0]);
    EXPECT_TRUE(Corner(kMixKindB) == kPlaceB[0]);
    EXPECT_TRUE(Corner(kMixKindC) == kPlaceC[0]);

    // number and place are what the press must leave behind; the steps build on each other, so
    // their order matters. Part n of a kind lies at the kind's place n.
    struct Step {
        int button, kind, number;
        POINT place;
    } steps[] = {
        {6801, 1, 2, kPlaceA[1]}, {6801, 1, 1, kPlaceA[0]}, // two A parts: back to 1
        {6802, 2, 2, kPlaceB[1]}, {6802, 2, 3, kPlaceB[2]},
        {6802, 2, 1, kPlaceB[0]}, {6803, 3, 1, kPlaceC[0]}, // the only C part
        {6802, 2, 2, kPlaceB[1]},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        Command(room, s.button);
        EXPECT_EQ(MixPartNumber(s.kind), s.number);
        EXPECT_TRUE(Corner(s.kind) == s.place);
        Stacked stack = Stack();
        ASSERT_EQ(stack.size(), 3u);
        EXPECT_EQ(stack[0].first, 3); // C at the bottom, B on top
        EXPECT_EQ(stack[2].first, 2);
        for (auto [kind, number] : stack) EXPECT_EQ(number, MixPartNumber(kind));
    }
}

TEST_F(Designers, PartsGoFromPageToPageStayWhenAPageFailsAndAreMergedOnLeaving) {
    Install(Designer(), "monster.mix");
    Enter(kRoomMonster, 1);
    Command(room, 5006);
    PictureDoc* first = BookCurrentPage();
    ASSERT_TRUE(first);
    // Kept as pointers, to show that the next page receives these very objects and not copies made
    // from the module.
    PictureObject* parts[] = {MixPartObject(1), MixPartObject(2), MixPartObject(3)};
    const POINT corners[] = {Corner(1), Corner(2), Corner(3)};
    for (PictureObject* p : parts) ASSERT_TRUE(p);
    const auto stack = Stack();

    Command(room, 5007); // page 2
    PictureDoc* second = BookCurrentPage();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(DocPageImage(second)->height, 360);
    EXPECT_EQ(PixelOf(DocPageImage(second), 400, 300), 0x666666u); // page 2's own colour
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(MixPartObject(k), parts[k - 1]);
        EXPECT_TRUE(Corner(k) == corners[k - 1]);
    }
    EXPECT_EQ(Stack(), stack);

    Command(room, 5010); // page 5 can't be opened
    EXPECT_EQ(BookCurrentPage(), second);
    EXPECT_EQ(Stack(), stack);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(MixPartObject(k), parts[k - 1]);

    // Leaving from the cover still merges the parts into the page.
    Command(room, 5004);
    EXPECT_FALSE(Visible(room, kMixPageImage));
    const uint32_t colour[] = {PartColour(1, MixPartNumber(1)), PartColour(2, MixPartNumber(2)),
                               PartColour(3, MixPartNumber(3))};
    Leave();
    ASSERT_EQ(BookCurrentPage(), second);
    EXPECT_EQ(DocCountOverlays(second), 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(MixPartObject(k), nullptr);
        // The middle of each part, clear of the others.
        const int x = corners[k - 1].x + kPartWidth[k] / 2,
                  y = corners[k - 1].y + kPartHeight[k] / 2;
        EXPECT_EQ(PixelOf(DocPageImage(second), x, y), colour[k - 1]) << k;
    }
    EXPECT_EQ(PixelOf(DocPageImage(second), 400, 300), 0x666666u);
    // Coming back starts with parts of its own on a new page.
    Enter(kRoomMonster, 1);
    EXPECT_EQ(MixPartObject(1), nullptr);
    Command(room, 5006);
    ASSERT_TRUE(MixPartObject(1));
    EXPECT_EQ(Stack().size(), 3u);
}

TEST_F(Designers, PartNumbersCarryToTheNextDesignerOrFallBackToPartOne) {
    Install(Designer(), "fashion.mix");
    MixSpec vehicle = Designer();
    // The places differ from the fashion designer's throughout, so a corner tells whose table is
    // in use: B part 3 lies at (7, 202) here and at (120, 120) there.
    vehicle.offsets = {Words({3, 300, 10, 301, 11, 302, 12}), Words({3, 5, 200, 6, 201, 7, 202}),
                       Words({1, 50, 50})};
    vehicle.order = {"B", "A", "C"};
    Install(vehicle, "vehicle.mix");
    MixSpec monster; // one part of each kind and no places
    monster.parts = {1, 1, 1};
    Install(monster, "monster.mix");

    Enter(kRoomFashion, 2);
    Command(room, 5026);
    Reset(6802, 2);
    Command(room, 6802);
    Command(room, 6802);
    ASSERT_EQ(MixPartNumber(2), 3);
    Leave();

    Enter(kRoomVehicle, 2);
    Command(room, 5027);
    EXPECT_EQ(MixPartNumber(2), 3);
    EXPECT_TRUE(Corner(2) == (POINT{7, 202}));
    const auto stack = Stack();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], (std::pair<int, int>{2, 3}));
    Leave();

    Enter(kRoomMonster, 1);
    Command(room, 5006);
    // 3 is beyond the monster's single B part, so the number drops to 1, and with it the place
    // becomes the first in B's table.
    EXPECT_EQ(MixPartNumber(2), 1); // it has one B part only
    // Without places of its own the vehicle's stay.
    EXPECT_TRUE(Corner(2) == (POINT{5, 200}));
    Leave();
}

TEST_F(Designers, WithoutAModuleThePagesStillOpenBare) {
    Enter(kRoomFashion, 2);
    Command(room, 5026);
    PictureDoc* page = BookCurrentPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(Visible(room, kMixPageImage));
    EXPECT_EQ(DocCountOverlays(page), 0);
    // A step button has nothing to step, and the page opened after it is as bare as the first.
    Command(room, 6801);
    Command(room, 5027);
    ASSERT_TRUE(BookCurrentPage());
    EXPECT_EQ(DocCountOverlays(BookCurrentPage()), 0);
    Leave();
}
