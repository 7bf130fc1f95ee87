// Hidden objects on a synthetic page of a moving toy and three masked objects: everything starts
// hidden with the first object wanted in the clue box; only the wanted one is found (where its
// mask is set), once per press; the instruction toy skips; the last find ends the game; the
// answer shows everything and paint merges all but the toys.
#include "games/find_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_objects.h"
#include "games/game_page_fixture.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "ui/image.h"
#include "win/headless.h"

namespace {

using gamepage::Rgb;

// Equals 0xF0F0C8 on screen, which no object colour matches, so a pixel tells whether an object is
// drawn there or the bare page shows through.
constexpr Rgb kScene{240, 240, 200};
// The toy first, then A, B and C.
const std::vector<gamepage::Object> kObjects = {
    {{300, 20, 349, 69}, {0, 0, 200}, false, 801},
    {{20, 20, 69, 69}, {200, 0, 0}, true},
    {{100, 20, 149, 69}, {0, 160, 0}, true},
    {{200, 20, 249, 69}, {160, 0, 160}, true},
};
struct Place {
    int x, y;
};
// Centres of the rectangles above: A starts at 20 and is 50 wide, so 20 + 25 = 45. A centre lies
// inside the elliptical mask.
constexpr Place kA{45, 45}, kB{125, 45}, kC{225, 45}, kToy{325, 45};
// Pixel 1 of 50 on both axes gives (1.5 / 50 - 0.5) = -0.47. The squares sum to about 0.44, above
// the 0.25 at which the ellipse ends, so the mask is 0 here.
constexpr Place kCornerOfA{21, 21}; // inside its rectangle, outside its mask

class Find : public bookfix::BookWorld {
protected:
    HWND room = nullptr, page = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        bookfix::WriteBackground(cd + "/dragon.bmp", 33);
        ASSERT_TRUE(gamepage::WriteArt(
            cd + "/dragon01.art", 480, 360, [](int, int) { return kScene; }, kObjects));
        // The second page has no objects; tests turn to it with command 5007.
        ASSERT_TRUE(
            gamepage::WriteArt(cd + "/dragon02.art", 480, 360, [](int, int) { return kScene; }));
        // Set before the room opens, because the mode decides the side of the book and with it the
        // command ids: here 5006 is the first page and 5005 the answer.
        App().paintingMode = 1;
        room = OpenRoom(kRoomFindDragon, BookFindDlgProc);
        ASSERT_TRUE(room);
        page = GetDlgItem(room, kBookPageImage);
    }
    // The objects above the page in list order: the toy, A, B, C.
    std::vector<PictureObject*> Objects() {
        std::vector<PictureObject*> list;
        PictureDoc* doc = BookCurrentPage();
        // The first object is the page itself, so the walk starts after it. Index 0 is therefore
        // the toy and index 1 is A.
        for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
             o = DocNextObject(doc, o, 1, 0))
            list.push_back(o);
        return list;
    }
    // One mark per object in list order: 1 is hidden, 0 is shown.
    std::vector<int> Marked() {
        std::vector<int> marks;
        for (PictureObject* o : Objects()) marks.push_back(o->marked);
        return marks;
    }
    // Named sounds in the order requested. Numbered requests, such as the spoken instruction 8301,
    // are left out, so answers can be compared without them.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const SndRequest& r : SndRequests())
            if (!r.number) names.push_back(r.name);
        return names;
    }
    // Calls the hook directly with coordinates relative to the page window. Without a following
    // Release the button counts as held and the next press is ignored.
    void Press(Place p) { FindPictureHook(page, MAKELPARAM(p.x, p.y), WM_LBUTTONDOWN); }
    void Release(Place p) { FindPictureHook(page, MAKELPARAM(p.x, p.y), WM_LBUTTONUP); }
    void Click(Place p) {
        Press(p);
        Release(p);
    }
    // Returns the frame the clue box shows, not a copy, so tests can compare it by pointer with an
    // object's own image.
    ImageFrame* Clue() {
        int temporary = 0;
        return CtlImageSource(GetDlgItem(room, kFindClue), &temporary);
    }
    // Reads the headless screen as 0xRRGGBB, with the page's window position added to p. Call Pump
    // first, so that pending painting has reached the screen.
    uint32_t Screen(Place p) {
        RECT r;
        GetWindowRect(page, &r);
        return winlayer::HeadlessPixel(r.left + p.x, r.top + p.y) & 0xFFFFFF;
    }
};

} // namespace

TEST_F(Find, APageHidesEverythingAndWantsTheFirstObjectThatIsNotAToy) {
    Command(room, 5006);
    ASSERT_EQ(Objects().size(), 4u);
    EXPECT_EQ(Marked(), (std::vector<int>{1, 1, 1, 1}));
    // Index 0 is the toy, which is hidden like the others but passed over as a target.
    EXPECT_EQ(FindWanted(), Objects()[1]);
    EXPECT_EQ(Clue(), ObjImage(Objects()[1]));
    EXPECT_TRUE(Visible(room, kFindClue));
    EXPECT_TRUE(Visible(room, 8301));
    EXPECT_FALSE(Visible(room, 8300));
    EXPECT_EQ(CtlImageGetHook(page), FindPictureHook);
    EXPECT_EQ(bookfix::Played(), std::vector<int>{8301});
    Pump();
    EXPECT_EQ(Screen(kA), 0xF0F0C8u) << "hidden";
}

TEST_F(Find, OnlyTheWantedObjectIsFoundOncePerPress) {
    Command(room, 5006);
    const std::vector<PictureObject*> o = Objects();
    struct Step {
        Place at;
        bool release;
        std::vector<std::string> sounds;
        std::vector<int> marked;
        PictureObject* wanted;
    };
    // The steps share one game and depend on their order: each starts with the marks, the wanted
    // object and the button state the one before left.
    const Step steps[] = {
        {kB, true, {"WRONGANSWER3"}, {1, 1, 1, 1}, o[1]},         // hidden, but not wanted
        {kCornerOfA, true, {"WRONGANSWER3"}, {1, 1, 1, 1}, o[1]}, // outside A's mask
        {kToy, true, {"WRONGANSWER3"}, {1, 1, 1, 1}, o[1]},
        {kA, false, {"GOODANSWER2"}, {1, 0, 1, 1}, o[2]},
        {kB, false, {}, {1, 0, 1, 1}, o[2]}, // still held: not counted
        {kB, true, {}, {1, 0, 1, 1}, o[2]},
        {kB, true, {"GOODANSWER2"}, {1, 0, 0, 1}, o[3]},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.at.x << "," << s.at.y);
        // Cleared before the press, so that the names compared below belong to this step alone.
        SndClearRequests();
        Press(s.at);
        if (s.release) Release(s.at);
        EXPECT_EQ(Names(), s.sounds);
        EXPECT_EQ(Marked(), s.marked);
        EXPECT_EQ(FindWanted(), s.wanted);
    }
    EXPECT_EQ(Clue(), ObjImage(o[3]));
    Pump();
    EXPECT_EQ(Screen(kA), 0xC80000u) << "found objects show";
    EXPECT_EQ(Screen(kC), 0xF0F0C8u);
}

TEST_F(Find, TheLastFindEndsTheGameWithAnEmptyClue) {
    Command(room, 5006);
    SndClearRequests();
    // This is the order in which the objects become wanted; any other order would give wrong
    // answers instead of finds.
    for (Place p : {kA, kB, kC}) Click(p);
    // Three finds, then the closing sound, which follows the third find within the same press.
    EXPECT_EQ(Names(), (std::vector<std::string>{"GOODANSWER2", "GOODANSWER2", "GOODANSWER2",
                                                 "GOODANSWER3"}));
    EXPECT_EQ(FindWanted(), nullptr);
    EXPECT_EQ(Clue(), nullptr);
    EXPECT_FALSE(Visible(room, 8301));
    EXPECT_EQ(Marked(), (std::vector<int>{0, 0, 0, 0})) << "the toys are started and show";
    SndClearRequests();
    // With nothing wanted, a press is still answered, as a wrong one.
    Click(kToy);
    EXPECT_EQ(Names(), std::vector<std::string>{"WRONGANSWER3"});
}

TEST_F(Find, TheInstructionToySkipsAndTheLastHiddenObjectStaysWanted) {
    Command(room, 5006);
    const std::vector<PictureObject*> o = Objects();
    Command(room, 8301);
    EXPECT_EQ(FindWanted(), o[2]);
    EXPECT_EQ(Clue(), ObjImage(o[2]));
    EXPECT_EQ(o[1]->marked, 1) << "the skipped object stays hidden";
    Command(room, 8301);
    EXPECT_EQ(FindWanted(), o[3]);
    Command(room, 8301);
    EXPECT_EQ(FindWanted(), o[1]) << "round the list past the toy";
    // The wrap made A wanted again. Finding A moves on to B and finding B to C, which leaves C as
    // the last hidden object.
    Click(kA);
    Click(kB);
    ASSERT_EQ(FindWanted(), o[3]);
    SndClearRequests();
    // No other hidden object is left to move to, so the skip changes nothing and makes no named
    // sound.
    Command(room, 8301);
    EXPECT_EQ(FindWanted(), o[3]);
    EXPECT_TRUE(Names().empty());
}

TEST_F(Find, TheAnswerShowsEverythingAndPaintMergesAllButTheToys) {
    Command(room, 5006);
    // One find first, so that the answer is tried on a game already under way.
    Click(kA);
    Command(room, 5005);
    EXPECT_EQ(Marked(), (std::vector<int>{0, 0, 0, 0})) << "the toy too";
    EXPECT_EQ(FindWanted(), nullptr);
    EXPECT_FALSE(Visible(room, 5005));
    EXPECT_FALSE(Visible(room, 8301));
    EXPECT_FALSE(Visible(room, kFindClue));
    Pump();
    // C was never found, yet its colour (160, 0, 160) is now on screen.
    EXPECT_EQ(Screen(kC), 0xA000A0u);

    // Leaving for page two and coming back starts page one afresh, with everything hidden again, A
    // included. Painting is thus tried with no object found.
    Command(room, 5007);
    Command(room, 5006);
    ASSERT_EQ(Marked(), (std::vector<int>{1, 1, 1, 1}));
    Command(room, 5003);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_NE(Requests()[0].find("dragon01.art"), std::string::npos);
    // A, B and C have left the list because their pixels are now part of the page; the toy stays a
    // separate object and is shown.
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->kind, kObjectToy);
    EXPECT_EQ(Objects()[0]->marked, 0);
    // Read from the page's own image rather than the screen, which proves that B was merged and
    // not merely drawn above the page.
    const Rgb merged = gamepage::PixelOf(DocPageImage(BookCurrentPage()), kB.x, kB.y);
    EXPECT_EQ(merged, (Rgb{0, 160, 0})) << "hidden objects are merged shown";
}

TEST_F(Find, APageWithoutObjectsWantsNothingAndTheCoverHidesTheClue) {
    Command(room, 5006);
    // Page one is opened first so that a clue and a wanted object exist for the page change to
    // clear.
    Command(room, 5007);
    EXPECT_EQ(FindWanted(), nullptr);
    EXPECT_EQ(Clue(), nullptr) << "no object of the page before";
    SndClearRequests();
    Click(kA);
    EXPECT_EQ(Names(), std::vector<std::string>{"WRONGANSWER3"});
    // Back to the cover: the clue and page picture go, and toy 8300 takes the place of 8301.
    Command(room, 5004);
    EXPECT_FALSE(Visible(room, kFindClue));
    EXPECT_FALSE(Visible(room, kBookPageImage));
    EXPECT_TRUE(Visible(room, 8300));
    EXPECT_FALSE(Visible(room, 8301));
}

TEST_F(Find, TheDaubelRoomSpeaksAndSkipsWithItsOwnToy) {
    bookfix::WriteBackground(cd + "/boardw.bmp", 33);
    ASSERT_TRUE(gamepage::WriteArt(
        cd + "/boardw01.art", 480, 360, [](int, int) { return kScene; }, kObjects));
    // Closes the room SetUp opened, so the handles in room and page are stale until they are set
    // again below.
    DlgDestroyAll();
    Pump();
    // Mode 2 has its own ids: 5026 opens the first page, 5025 is the answer, and toy 6901 does the
    // work of 8301.
    App().paintingMode = 2;
    room = OpenRoom(kRoomFindBoard, BookFindDlgProc);
    ASSERT_TRUE(room);
    page = GetDlgItem(room, kBookPageImage);
    SndClearRequests();
    Command(room, 5026);
    EXPECT_EQ(bookfix::Played(), std::vector<int>{6901});
    EXPECT_TRUE(Visible(room, 6901));
    Command(room, 6901);
    // The skip moves from A at index 1 to B at index 2, as in the other room.
    EXPECT_EQ(FindWanted(), Objects()[2]);
    Command(room, 5025);
    EXPECT_FALSE(Visible(room, 5025));
    EXPECT_FALSE(Visible(room, 6901));
}
