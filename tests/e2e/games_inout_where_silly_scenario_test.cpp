// Three books of games on the running program and the built data set: what's in and what's out
// from the Jaunterly hub (a cover pair flies, a toy of page 1 is found and played away); where am
// I from the book chooser (a wrong and then the right candidate of page 1, and a continent's fun
// fact that waits for a click); silly scenes from the Jaunterly hub (every pair of page 1 fixed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "games/silly_scenes.h"
#include "games/where_am_i.h"
#include "harness.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "rooms/room_manager.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

// Each test plans its steps with HeadlessAt before RunProgram, and the steps run inside that call
// at their set times. A step reads controls, screen pixels, document objects and the log of sound
// requests into locals captured by reference, then makes the next press. The expectations come
// after RunProgram has returned, so a step that finds nothing leaves its starting value to fail
// there. The sound log is shared by the whole program, so steps clear it just before the press
// whose sounds they want to read.
struct GameBooks : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

// False also when there is no room or no such control, so a bare !Shown does not prove that a
// control was hidden. The tests pair it with an earlier look that found the control visible.
bool Shown(int id) {
    HWND room = RoomGetWindow();
    HWND item = room ? GetDlgItem(room, id) : nullptr;
    return item && IsWindowVisible(item);
}

// GetWindowRect answers in screen coordinates. Mapping both corners into the room's client area
// makes the result independent of where the room window lies. The room and the control must exist,
// as neither is checked here.
RECT InRoom(int id) {
    RECT r{};
    HWND room = RoomGetWindow();
    GetWindowRect(GetDlgItem(room, id), &r);
    MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The sounds asked for by name since the last clear, without the image controls' press click
// ("icons"; the games' own swap sound is "ICONS").
std::vector<std::string> Named() {
    // Requests with an empty name are left out and the order of asking is kept, so a test can
    // compare the first entry or the whole list.
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        if (r.name[0] && std::string(r.name) != "icons") names.push_back(r.name);
    return names;
}

// Unlike Named, this also sees the press click "icons". The comparison minds case, so "ICONS" does
// not count for it.
bool Asked(const char* name) {
    for (const SndRequest& r : SndRequests())
        if (std::string(r.name) == name) return true;
    return false;
}

bool Spoke(int number) {
    for (const SndRequest& r : SndRequests())
        if (r.number == number) return true;
    return false;
}

// The screen point of a picture point of the page shown in the room's page image.
POINT OnScreen(int x, int y) {
    // Picture coordinates are taken as client coordinates of the page control, which holds only
    // while the page is drawn unscaled from the control's top left corner.
    POINT p{x, y};
    ClientToScreen(GetDlgItem(RoomGetWindow(), kBookPageImage), &p);
    return p;
}

POINT MiddleOf(const PictureObject* o) {
    return OnScreen((o->rect.left + o->rect.right) / 2, (o->rect.top + o->rect.bottom) / 2);
}

void Click(POINT p) {
    winlayer::HeadlessMouseMove(p.x, p.y);
    winlayer::HeadlessClick(p.x, p.y);
}

// The walk asks for the object after the first one, so the document's first object is not in the
// list. The pointers belong to the current page's document and are not copies.
std::vector<PictureObject*> Overlays() {
    std::vector<PictureObject*> all;
    PictureDoc* doc = BookCurrentPage();
    for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
         o = DocNextObject(doc, o, 1, 0))
        all.push_back(o);
    return all;
}

// To the Jaunterly hub through the main room.
void ToJaunterlyHub() {
    // This only plans the two presses, at 1300 and 1500, so it must be called before RunProgram.
    // The tests go on from 2000, when the hub is expected to be open.
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5059); });
}

} // namespace

TEST_F(GameBooks, WhatsInAndOutFliesACoverPairAndPlaysAFoundToyAway) {
    ToJaunterlyHub();
    int room = 0;
    bool pairShown = false, awayDuringFlight = false, backHome = false;
    RECT second{};
    winlayer::HeadlessAt(2000, [] { e2e::ClickRegion(16032, 8015); });
    winlayer::HeadlessAt(2600, [&] {
        room = App().currentRoom;
        // The pair must be looked at before the press, since the flight takes both toys from their
        // places.
        pairShown = Shown(8802) && Shown(8831);
        e2e::ClickRegion(16024, 8802);
    });
    winlayer::HeadlessAt(2700, [&] { awayDuringFlight = !Shown(8802) && !Shown(8831); });
    winlayer::HeadlessAt(5000, [&] {
        // Measured long after the press at 2600, so the rectangle is the toy's resting place and
        // not a point of its flight.
        second = InRoom(8831);
        backHome = Shown(8802) && Shown(8831);
        e2e::ClickRegion(16024, 5006);
    });
    // Page 1: its first moving toy without a sound of its own.
    PictureObject* toy = nullptr;
    uint32_t before = 0, after = 0;
    int toyMarked = -1;
    std::vector<std::string> sounds;
    winlayer::HeadlessAt(5500, [&] {
        for (PictureObject* o : Overlays())
            if (o->kind == kObjectToy && !toy) toy = o;
        // Without a toy nothing is clicked, and the null pointer fails the assertion after the
        // run.
        if (!toy) return;
        const POINT p = MiddleOf(toy);
        before = e2e::Pixel(p.x, p.y);
        // The log is emptied between the pixel reading and the click, so the first name in it
        // afterwards belongs to the toy and not to the cover or the page change.
        SndClearRequests();
        Click(p);
    });
    winlayer::HeadlessAt(7500, [&] {
        sounds = Named();
        if (toy) {
            // The played away toy stays in the document with its rectangle and is only marked, so
            // the same point can be read again.
            const POINT p = MiddleOf(toy);
            after = e2e::Pixel(p.x, p.y);
            toyMarked = toy->marked;
        }
    });
    e2e::CloseAt(7800);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16024);
    EXPECT_TRUE(pairShown);
    EXPECT_TRUE(awayDuringFlight) << "both toys of the pair leave their places for the flight";
    EXPECT_TRUE(backHome);
    EXPECT_EQ(second.left, 338);
    EXPECT_EQ(second.top, 203);
    ASSERT_TRUE(toy);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0], "GOODANSWER1");
    EXPECT_EQ(toyMarked, 1) << "the toy found is out of the picture";
    EXPECT_NE(before, after) << "the toy no longer shows at its place";
}

TEST_F(GameBooks, WhereAmITakesTheRightCandidateAndTellsAFunFact) {
    int room = 0;
    std::vector<std::string> wrongSounds, rightSounds;
    bool clickSound = false;
    bool candidatesShown = false, candidatesHidden = false, rightShows = false;
    bool balloonWide = false, spoke = false, balloonGone = false;
    RECT balloon{}, roomRect{};
    std::string balloonText;
    PictureObject* right = nullptr;
    int rightBox = -1;
    uint32_t hiddenPixel = 0, shownPixel = 0;
    // The book chooser from the Daubel hub.
    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, 16033, 0); });
    // The way leads from room 16033 through 16002 and 16005 to the game in room 16026, with time
    // left between presses for each room to open.
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(16033, 5050); });
    winlayer::HeadlessAt(1900, [] { e2e::ClickRegion(16002, 6001); });
    winlayer::HeadlessAt(2300, [] { e2e::ClickRegion(16005, 6607); });
    winlayer::HeadlessAt(2900, [&] {
        room = App().currentRoom;
        e2e::ClickRegion(16026, 5026);
    });
    winlayer::HeadlessAt(3400, [&] {
        const std::vector<PictureObject*> objects = Overlays();
        if (objects.empty()) return;
        // The page's first overlay is taken as the object asked for. The loop below finds the
        // candidate box that holds it, and rightBox stays -1 if none does.
        right = objects[0];
        // Set to true only once there are objects, then lowered by any candidate that is not
        // visible, so an empty page leaves it false.
        candidatesShown = true;
        for (int i = 0; i < kWhereCandidates; ++i) {
            candidatesShown = candidatesShown && Shown(kWhereFirstCandidate + i);
            if (WhereSlotObject(i) == right) rightBox = i;
        }
        const POINT p = MiddleOf(right);
        // Read while the object is still hidden, to be compared with the same point after the
        // right answer.
        hiddenPixel = e2e::Pixel(p.x, p.y);
        SndClearRequests();
        // The box after the right one is certainly wrong, and the remainder wraps it round. With
        // three boxes and the right one in box 2, (2 + 1) % 3 gives box 0.
        e2e::ClickRegion(16026, kWhereFirstCandidate + (rightBox + 1) % kWhereCandidates);
    });
    winlayer::HeadlessAt(3700, [&] {
        wrongSounds = Named();
        // Cleared between the two answers, so that the wrong one can be checked as exactly one
        // sound and the right one by its first.
        SndClearRequests();
        e2e::ClickRegion(16026, kWhereFirstCandidate + rightBox);
    });
    winlayer::HeadlessAt(4100, [&] {
        rightSounds = Named();
        candidatesHidden = true;
        for (int i = 0; i < kWhereCandidates; ++i)
            candidatesHidden = candidatesHidden && !Shown(kWhereFirstCandidate + i);
        if (right) {
            const POINT p = MiddleOf(right);
            shownPixel = e2e::Pixel(p.x, p.y);
            // For this object a mark of 0 means it is shown, as a mark of 1 meant that the toy in
            // the test above was taken out of the picture.
            rightShows = right->marked == 0;
        }
        // The continents lie under the map: they are pressed on the cover.
        e2e::ClickRegion(16026, 5024);
    });
    winlayer::HeadlessAt(4500, [&] {
        // Emptied before the continent is pressed, so speech number 7213 can only have been asked
        // for after that press.
        SndClearRequests();
        e2e::ClickRegion(16026, 7206);
    });
    // The fact shows after its second of speech and waits for the click.
    winlayer::HeadlessAt(6100, [&] {
        // Everything about the balloon is read before the click below, because that click closes
        // it.
        balloonWide = HintGetBalloon().shown && HintGetBalloon().width >= 480;
        HintGetRect(&balloon);
        GetWindowRect(RoomGetWindow(), &roomRect);
        balloonText = HintGetBalloon().last;
        spoke = Spoke(7213);
        // The press click looked for at 6500 must come from closing the balloon, not from the
        // earlier press on the continent.
        SndClearRequests();
        winlayer::HeadlessMouseMove(320, 240);
        winlayer::HeadlessClick(320, 240);
    });
    winlayer::HeadlessAt(6500, [&] {
        clickSound = Asked("icons");
        balloonGone = !HintGetBalloon().shown;
    });
    e2e::CloseAt(6900);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16026);
    ASSERT_TRUE(right);
    EXPECT_TRUE(candidatesShown);
    ASSERT_GE(rightBox, 0);
    EXPECT_EQ(wrongSounds, std::vector<std::string>{"WRONGANSWER2"});
    ASSERT_FALSE(rightSounds.empty());
    EXPECT_EQ(rightSounds[0], "GOODANSWER3");
    EXPECT_TRUE(candidatesHidden);
    EXPECT_TRUE(rightShows);
    EXPECT_NE(hiddenPixel, shownPixel) << "the right object shows on the map";
    EXPECT_TRUE(balloonWide);
    // The tolerance of 1 allows for halves lost in whole number division: edges 80 and 561 give
    // 320, although the middle is 320.5.
    EXPECT_NEAR((balloon.left + balloon.right) / 2, (roomRect.left + roomRect.right) / 2, 1);
    EXPECT_NEAR((balloon.top + balloon.bottom) / 2, (roomRect.top + roomRect.bottom) / 2, 1);
    EXPECT_NE(balloonText.find("North America"), std::string::npos) << balloonText;
    EXPECT_TRUE(spoke);
    EXPECT_TRUE(clickSound);
    EXPECT_TRUE(balloonGone);
}

TEST_F(GameBooks, SillyScenesSwapsEverySillyThingOfPageOne) {
    ToJaunterlyHub();
    int room = 0;
    std::vector<PictureObject*> silly;
    std::vector<std::vector<std::string>> sounds;
    std::vector<bool> swapped;
    winlayer::HeadlessAt(2000, [] { e2e::ClickRegion(16032, 8014); });
    winlayer::HeadlessAt(2600, [&] {
        room = App().currentRoom;
        e2e::ClickRegion(16030, 5006);
    });
    winlayer::HeadlessAt(3100, [&] {
        // Only objects with tag 0 are kept, one for each pair, so every entry of the list stands
        // for one press.
        for (PictureObject* o : Overlays())
            if (SillyTagOf(o) == 0) silly.push_back(o);
    });
    // One press a pair, each looked at before the next.
    for (int k = 0; k < 8; ++k) {
        // Press k comes at 3200 + 300k and its look 200 later, 100 before the next press. The
        // eighth pair is pressed at 5300 and read at 5500, ahead of the close at 6000. k is
        // captured by value because the loop has ended when the step runs.
        winlayer::HeadlessAt(3200 + 300 * DWORD(k), [&, k] {
            // The steps are planned before the number of pairs is known, so those beyond the last
            // pair do nothing.
            if (size_t(k) >= silly.size()) return;
            SndClearRequests();
            Click(MiddleOf(silly[size_t(k)]));
        });
        winlayer::HeadlessAt(3400 + 300 * DWORD(k), [&, k] {
            if (size_t(k) >= silly.size()) return;
            sounds.push_back(Named());
            swapped.push_back(silly[size_t(k)]->marked == 1);
        });
    }
    e2e::CloseAt(6000);
    EXPECT_EQ(e2e::RunProgram(), 0);
    EXPECT_EQ(room, 16030);
    ASSERT_GE(silly.size(), 2u);
    // Equal sizes show that each pair had its turn and keep the indexes below in range. A page
    // with more than eight pairs would fail here.
    ASSERT_EQ(sounds.size(), silly.size());
    for (size_t k = 0; k < silly.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(swapped[k]);
        std::vector<std::string> expected = {"ICONS", "GOODANSWER1"};
        // Only the last pair adds the closing sound: with three pairs, k = 2 expects three names
        // and the others two.
        if (k + 1 == silly.size()) expected.push_back("GOODANSWER3");
        EXPECT_EQ(sounds[k], expected);
    }
}

#endif
