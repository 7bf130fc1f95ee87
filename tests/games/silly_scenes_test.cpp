// Silly scenes: the objects pair up from the top, the silly one shown above the right one; a
// press swaps a pair (its order and marked flags), fixing says "GOODANSWER1", unfixing
// "WRONGANSWER3", the last fix "GOODANSWER3" too; the answer fixes every pair; the toggles of the
// cover; painting keeps what shows. An odd object has no partner (never the page), the objects'
// toy numbers stay as they are, and a page of more than 30 pairs plays its top 30.
#include "games/silly_scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_res.h"
#include "document/doc_objects.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "ui/image.h"

namespace {

std::vector<std::string> Named() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        if (r.name[0]) names.push_back(r.name);
    return names;
}

int PagePixel(PictureDoc* doc, int x, int y) {
    const uint8_t* p = FrameGetPixelPtr(DocPageImage(doc), x, y, 0);
    return p ? p[0] : -1;
}

// The objects after the page from the top of the list down, by their pixel byte; hidden ones
// in brackets.
std::string Order(PictureDoc* doc) {
    std::string order;
    const PictureObject* page = DocFirstObject(doc);
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o && o != page;
         o = DocNextObject(doc, o, 0, 0)) {
        const int value = FrameGetPixelPtr(ObjImage(o), 0, 0, 0)[0];
        if (o->marked) order += '(';
        order += std::to_string(value);
        order += o->marked ? ") " : " ";
    }
    return order;
}

struct Silly : bookfix::BookWorld {
    HWND room = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        char background[256];
        ResLoadStringTo(kRoomSillyScenes, background);
        bookfix::WriteBackground(cd + "/" + background, 33);
        App().paintingMode = 1;
    }
    HWND Open() {
        room = OpenRoom(kRoomSillyScenes, BookSillyScenesDlgProc);
        return room;
    }
    std::vector<std::string> Press(int x, int y) {
        SndClearRequests();
        SillyPictureHook(GetDlgItem(room, kBookPageImage), MAKELPARAM(x, y), WM_LBUTTONDOWN);
        return Named();
    }
};

// Two pairs as stored, from the page up: pair 1's right (11) and silly (12) one at B, then
// pair 0's right (1) and silly (2) one at A.
const std::vector<bookfix::PageObject> kTwoPairs = {
    {{200, 100, 259, 159}, 11, 0},
    {{200, 100, 259, 159}, 12, 0},
    {{20, 20, 79, 79}, 1, 0},
    {{20, 20, 79, 79}, 2, 0},
};
constexpr int kAx = 50, kAy = 50, kBx = 230, kBy = 130;

} // namespace

TEST_F(Silly, EachPressSwapsItsPairAndTheLastFixCompletesTheScene) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_01.art", 200, kTwoPairs));
    ASSERT_TRUE(Open());
    Command(room, 5006);
    PictureDoc* doc = BookCurrentPage();
    ASSERT_TRUE(doc);
    EXPECT_EQ(CtlImageGetHook(GetDlgItem(room, kBookPageImage)), SillyPictureHook);
    EXPECT_EQ(Order(doc), "2 (1) 12 (11) ");
    const PictureObject* page = DocFirstObject(doc);
    std::vector<PictureObject*> objects; // from the top
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o != page;
         o = DocNextObject(doc, o, 0, 0))
        objects.push_back(o);
    const int tags[] = {0, 1, 0, 1}, pairs[] = {0, 0, 1, 1};
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(SillyTagOf(objects[i]), tags[i]) << i;
        EXPECT_EQ(SillyPairIndex(objects[i]), pairs[i]) << i;
    }
    EXPECT_EQ(SillyPairIndex(page), -1);
    EXPECT_EQ(SillyTagOf(page), -1);
    EXPECT_EQ(SillyAllRight(), 0);

    struct Case {
        int x, y;
        std::vector<std::string> sounds;
        const char* order;
    } const cases[] = {
        {kAx, kAy, {"ICONS", "GOODANSWER1"}, "1 (2) 12 (11) "},
        {kAx, kAy, {"ICONS", "WRONGANSWER3"}, "2 (1) 12 (11) "}, // fixed, then silly again
        {kAx, kAy, {"ICONS", "GOODANSWER1"}, "1 (2) 12 (11) "},
        {kBx, kBy, {"ICONS", "GOODANSWER1", "GOODANSWER3"}, "1 (2) 11 (12) "},
        {400, 300, {}, "1 (2) 11 (12) "}, // nothing there
        {kBx, kBy, {"ICONS", "WRONGANSWER3"}, "1 (2) 12 (11) "},
        {kBx, kBy, {"ICONS", "GOODANSWER1", "GOODANSWER3"}, "1 (2) 11 (12) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order));
        EXPECT_EQ(Press(c.x, c.y), c.sounds);
        EXPECT_EQ(Order(doc), c.order);
    }
    EXPECT_EQ(SillyAllRight(), 1);
    for (PictureObject* o : objects) EXPECT_EQ(o->toyNumber, 0u) << "tags are the game's own";
    EXPECT_EQ(DocFirstObject(doc), page);
    // The repaint rectangle: both objects of the pair grown by 2 pixels.
    InclusiveRect area{};
    PictureObject* shown = DocNextObject(doc, nullptr, 0, 0);
    SillySwapPair(shown, &area);
    EXPECT_EQ(area.left, 18);
    EXPECT_EQ(area.top, 18);
    EXPECT_EQ(area.right, 81);
    EXPECT_EQ(area.bottom, 81);
}

TEST_F(Silly, TheAnswerShowsEveryRightObjectAndAPressUndoesIt) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_02.art", 200, kTwoPairs));
    ASSERT_TRUE(Open());
    Command(room, 5007);
    PictureDoc* doc = BookCurrentPage();
    Press(kBx, kBy); // pair 1 fixed by hand first
    EXPECT_TRUE(Visible(room, 5005));
    EXPECT_TRUE(Visible(room, kSillyInstruction));
    Command(room, 5005);
    EXPECT_EQ(Order(doc), "1 (2) 11 (12) ");
    EXPECT_EQ(SillyAllRight(), 1);
    EXPECT_FALSE(Visible(room, 5005));
    EXPECT_FALSE(Visible(room, kSillyInstruction));
    EXPECT_EQ(Press(kAx, kAy), (std::vector<std::string>{"ICONS", "WRONGANSWER3"}));
    EXPECT_EQ(Order(doc), "2 (1) 11 (12) ");
    EXPECT_EQ(SillyAllRight(), 0);
}

TEST_F(Silly, AnOddObjectHasNoPartnerAndThePageNeverSwaps) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_03.art", 200,
                                   {{{300, 200, 339, 239}, 7, 0}, // the lowest, alone
                                    {{20, 20, 79, 79}, 1, 0},
                                    {{20, 20, 79, 79}, 2, 0}}));
    ASSERT_TRUE(Open());
    Command(room, 5008);
    PictureDoc* doc = BookCurrentPage();
    PictureObject* page = DocFirstObject(doc);
    EXPECT_EQ(Order(doc), "2 (1) 7 ");
    EXPECT_EQ(Press(310, 210), (std::vector<std::string>{"ICONS", "GOODANSWER1"}));
    EXPECT_EQ(Order(doc), "2 (1) (7) ");
    EXPECT_EQ(DocFirstObject(doc), page);
    EXPECT_EQ(page->marked, 0);
    EXPECT_EQ(Press(310, 210), std::vector<std::string>{}) << "a hidden object's place is silent";
    EXPECT_EQ(Press(kAx, kAy), (std::vector<std::string>{"ICONS", "GOODANSWER1", "GOODANSWER3"}));

    // A scene without objects: nothing to press, never complete, the answer changes nothing.
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_06.art", 200, {}));
    Command(room, 5011);
    EXPECT_EQ(Press(kAx, kAy), std::vector<std::string>{});
    EXPECT_EQ(SillyAllRight(), 0);
    Command(room, 5005);
    EXPECT_EQ(Order(BookCurrentPage()), "");
}

TEST_F(Silly, APageOfMoreThanThirtyPairsPlaysTheTopThirty) {
    // Four objects at the bottom, then 31 pairs: the lowest pair and the four stay as they are.
    std::vector<bookfix::PageObject> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back({{i * 50, 330, i * 50 + 29, 359}, uint8_t(150 + i), 0});
    for (int pair = 30; pair >= 0; --pair) {
        const int x = (pair % 10) * 45, y = (pair / 10) * 80;
        for (int silly = 0; silly < 2; ++silly)
            objects.push_back({{x, y, x + 29, y + 29}, uint8_t(pair * 2 + 1 + silly), 0});
    }
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_04.art", 200, objects));
    ASSERT_TRUE(Open());
    Command(room, 5009);
    PictureDoc* doc = BookCurrentPage();
    ASSERT_EQ(DocCountOverlays(doc), 66);
    int stillShown = 0;
    for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
         o = DocNextObject(doc, o, 1, 0)) {
        if (SillyTagOf(o) < 0) {
            EXPECT_EQ(o->marked, 0);
            ++stillShown;
        }
    }
    EXPECT_EQ(stillShown, 6);
    EXPECT_EQ(Press(10, 340), std::vector<std::string>{}) << "an object beyond the pairs";
    EXPECT_EQ(Press(10, 250), std::vector<std::string>{}) << "the 31st pair stays as it is";
    for (int pair = 0; pair < 29; ++pair)
        EXPECT_EQ(Press((pair % 10) * 45 + 5, (pair / 10) * 80 + 5),
                  (std::vector<std::string>{"ICONS", "GOODANSWER1"}))
            << pair;
    EXPECT_EQ(Press(29 % 10 * 45 + 5, 29 / 10 * 80 + 5),
              (std::vector<std::string>{"ICONS", "GOODANSWER1", "GOODANSWER3"}));
}

TEST_F(Silly, TheCoverTogglesAndThePageStates) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_01.art", 200, kTwoPairs));
    ASSERT_TRUE(Open());
    const int atRest[] = {9002, 9004, 9007, 9009, 9010, 9012};
    const int away[] = {9003, 9005, 9006, 9008, 9011, 9013};
    auto rest = [&] {
        for (int id : atRest) EXPECT_TRUE(Visible(room, id)) << id;
        for (int id : away) EXPECT_FALSE(Visible(room, id)) << id;
    };
    rest();
    EXPECT_TRUE(Visible(room, kSillyCover));
    EXPECT_FALSE(Visible(room, kSillyInstruction));
    EXPECT_FALSE(Visible(room, kBookPageImage));
    EXPECT_FALSE(Visible(room, 5003));
    EXPECT_FALSE(Visible(room, 5005));
    for (int i = 0; i < 6; ++i) {
        Command(room, atRest[i]);
        EXPECT_FALSE(Visible(room, atRest[i]));
        EXPECT_TRUE(Visible(room, away[i]));
    }
    Command(room, 9003);
    EXPECT_TRUE(Visible(room, 9002));
    EXPECT_FALSE(Visible(room, 9003));

    SndClearRequests();
    Command(room, 5006);
    for (int id = kSillyFirstToggle; id <= kSillyLastToggle; ++id) EXPECT_FALSE(Visible(room, id));
    EXPECT_FALSE(Visible(room, kSillyCover));
    for (int id : {kSillyInstruction, kBookPageImage, 5003, 5005}) EXPECT_TRUE(Visible(room, id));
    EXPECT_EQ(bookfix::Played(), std::vector<int>{kSillyInstruction});
    Command(room, 5004);
    rest();
    EXPECT_TRUE(Visible(room, kSillyCover));
    EXPECT_FALSE(Visible(room, kBookPageImage));
    EXPECT_FALSE(Visible(room, 5005));

    // A page that cannot be opened: the answer still shows and the instruction speaks.
    SndClearRequests();
    Command(room, 5013);
    EXPECT_TRUE(Visible(room, 5005));
    EXPECT_EQ(bookfix::Played(), std::vector<int>{kSillyInstruction});
}

TEST_F(Silly, PaintingKeepsWhatShowsSillyOrRight) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/wrong_05.art", 200, kTwoPairs));
    ASSERT_TRUE(Open());
    Command(room, 5010);
    PictureDoc* doc = BookCurrentPage();
    Press(kAx, kAy);
    Command(room, 5003);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], std::string(App().cdFolder) + "wrong_05.art");
    EXPECT_EQ(PagePixel(doc, kAx, kAy), 1) << "the right object fixed";
    EXPECT_EQ(PagePixel(doc, kBx, kBy), 12) << "the silly object still there";
}
