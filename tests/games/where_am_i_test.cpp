// Where am I: the right object lands in any candidate slot alike and the wrong ones fill the
// rest; a page hides its objects and offers the candidates (unused boxes empty and hidden); a
// wrong press changes nothing, the right one solves the page; painting an unsolved page keeps
// only the page; the fun facts show in the wide balloon centred in the room, are spoken, and
// wait for a click or for the program to lose activation; a fact with a part missing does
// nothing at all, and one too long is cut.
#include "games/where_am_i.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/string_res.h"
#include "document/doc_objects.h"
#include "image/frame.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "rooms/phone_jokes.h"
#include "ui/hint_balloon.h"
#include "ui/image.h"

namespace {

// Requests with an empty name are left out, so the list holds just the sounds asked for by name;
// those asked for by number are read with Played.
std::vector<std::string> Named() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        if (r.name[0]) names.push_back(r.name);
    return names;
}

// What the balloon showed, seen from inside the click wait.
struct Moment {
    // These are copies, since the balloon is hidden again by the time a test reads them.
    std::string text;
    RECT balloon;
    int wide, blocked;
    std::vector<int> spoken;
};

// A timer callback gets no pointer to the fixture, so what it records lies in a static. That
// outlives each test, and SetUp has to clear it.
std::vector<Moment>& Moments() {
    static std::vector<Moment> moments;
    return moments;
}

// InTheWait runs this once the moment is recorded. It has to end the wait, or the next tick
// records a second moment.
std::function<void()>& During() {
    static std::function<void()> action;
    return action;
}

void CALLBACK InTheWait(HWND, UINT, UINT_PTR, DWORD) {
    // Ticks before the balloon is up are passed over, so that a test can count on exactly one
    // moment.
    if (!HintGetBalloon().shown) return;
    Moments().push_back({HintGetBalloon().last, HintGetBalloon().rect, HintGetState().wide,
                         HintGetState().blocked, bookfix::Played()});
    if (During()) During()();
}

std::string Text(UINT id) {
    char text[256];
    ResLoadStringTo(id, text);
    return text;
}

// A fun fact holds up the room's procedure until its wait ends. A timer is therefore started
// before the call: InTheWait runs inside the wait, records the balloon and lets the test's action
// end it.
struct WhereAmI : bookfix::BookWorld {
    HMODULE pictures = nullptr;
    HWND room = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        winlayer::ClockUseManual(5000);
        char background[256];
        ResLoadStringTo(kRoomWhereAmI, background);
        bookfix::WriteBackground(cd + "/" + background, 33);
        App().paintingMode = 2;
        App().instance = program;
        // The wide balloon's pictures, asked of the program module, come from the data module.
        std::string folder = testsupport::MakeTempFolder("where_balloon");
        bmpfix::Write(folder + "/colour.bmp",
                      bmpfix::Rgb24(480, 320, [](int, int) { return 0xFFFFFFu; }));
        bmpfix::Write(folder + "/mask.bmp", bmpfix::Rgb24(480, 320, [](int, int) { return 0u; }));
        modfix::Compiled c = modfix::Compile(
            folder, "balloon", "13302 BITMAP \"mask.bmp\"\n13303 BITMAP \"colour.bmp\"\n");
        ASSERT_EQ(c.status, 0) << c.errors;
        pictures = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
        App().dataModule = pictures;
        Moments().clear();
        During() = nullptr;
        FunFactWaitSet();
        RoomClickWaitsSet(1);
        // The tour guide's next hint puts the balloon back to its usual form.
        HintShow(kWhereFirstContinent, 0);
        HintHide();
    }
    void TearDown() override {
        if (room) KillTimer(room, 77);
        HintEnable(1);
        HintShow(0, 0);
        HintFree();
        // An assertion that fails in the last test returns before its own reset and leaves a test
        // module's strings in use; this puts the program's back.
        ResUseProgramStrings();
        // The slots hold bare pointers to objects they do not own, so they are emptied before the
        // base fixture tears the rest down.
        WhereEmptySlots();
        BookWorld::TearDown();
        // Freed after HintFree and the base teardown, because the wide balloon takes its bitmaps
        // from this module.
        if (pictures) FreeLibrary(pictures);
        winlayer::ClockUseReal();
    }
    HWND Open() {
        room = OpenRoom(kRoomWhereAmI, BookWhereAmIDlgProc);
        return room;
    }
    // A continent button pressed with the room's procedure; a click ends the wait.
    INT_PTR Continent(int k) {
        SetTimer(room, 77, 100, InTheWait);
        SetActiveWindow(room);
        // Called directly for its result: 1 when a fact was shown, 0 when a part was missing. It
        // returns only once the wait is over, so set During first.
        INT_PTR result = BookWhereAmIDlgProc(room, WM_COMMAND, WPARAM(k), 0);
        KillTimer(room, 77);
        return result;
    }
    // Posted, not sent, so the click lies in the queue until the callback has returned and the
    // wait fetches it.
    static void Click() { PostMessage(App().mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0); }
    HWND Box(int i) const { return GetDlgItem(room, kWhereFirstCandidate + i); }
    ImageFrame* BoxImage(int i) const { return CtlImageSource(Box(i), nullptr); }
    static std::vector<PictureObject*> Overlays(PictureDoc* doc) {
        std::vector<PictureObject*> all;
        // Starts at the page and goes upwards, hidden objects included, so index 0 is the first
        // object given to WritePage, the right answer.
        for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
             o = DocNextObject(doc, o, 1, 0))
            all.push_back(o);
        return all;
    }
};

PictureObject* Loose(uint8_t value) {
    return ObjCreate(1, bookfix::Filled(8, 8, value), nullptr, nullptr, 0);
}

} // namespace

TEST_F(WhereAmI, TheRightAnswerLandsInEverySlotAlikeAndTheOthersFillTheRest) {
    PictureObject* objects[5] = {Loose(1), Loose(2), Loose(3), Loose(4), Loose(5)};
    int landed[kWhereCandidates] = {};
    constexpr int kSeeds = 400;
    for (int k = 0; k < kSeeds; ++k) {
        // A new second for each round gives a new seed. The 400 seeds are the same in each run, so
        // the counts do not vary between runs.
        winlayer::ClockUseManual(1000 * DWORD(k + 1)); // the seed is the time in seconds
        WhereEmptySlots();
        for (int n = 0; n < 5; ++n) WhereAddAnswer(n, objects[n]); // the fifth finds no room
        std::set<PictureObject*> placed;
        for (int i = 0; i < kWhereCandidates; ++i) {
            placed.insert(WhereSlotObject(i));
            if (WhereSlotObject(i) == objects[0]) ++landed[i];
        }
        // Four different objects in four slots: no slot is empty, none holds a duplicate, and the
        // fifth object has pushed nothing out.
        EXPECT_EQ(placed, std::set<PictureObject*>(objects, objects + 4)) << k;
    }
    for (int i = 0; i < kWhereCandidates; ++i) {
        // An even spread gives 400 / 4 = 100 for each slot, and 71 to 129 is accepted. A right
        // answer stuck in one slot would count 400 there and 0 elsewhere.
        EXPECT_GT(landed[i], kSeeds / 4 - 30) << i;
        EXPECT_LT(landed[i], kSeeds / 4 + 30) << i;
    }
    // The same time gives the same boxes.
    std::vector<PictureObject*> first, again;
    for (auto* boxes : {&first, &again}) {
        winlayer::ClockUseManual(77000);
        WhereEmptySlots();
        for (int n = 0; n < 4; ++n) WhereAddAnswer(n, objects[n]);
        for (int i = 0; i < kWhereCandidates; ++i) boxes->push_back(WhereSlotObject(i));
    }
    EXPECT_EQ(first, again);
    EXPECT_EQ(WhereSlotObject(-1), nullptr);
    EXPECT_EQ(WhereSlotObject(kWhereCandidates), nullptr);
    // The slots do not own the objects, which is why the rounds can empty and refill them; the
    // test frees all five itself.
    for (PictureObject* o : objects) ObjFree(o);
}

TEST_F(WhereAmI, APageOffersItsCandidatesAndTheRightOneSolvesIt) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/world_01.art", 200,
                                   {{{100, 100, 139, 129}, 5, 0}, // the right one
                                    {{10, 10, 49, 39}, 6, 0},     // three wrong ones
                                    {{300, 10, 339, 39}, 7, 0},
                                    {{300, 300, 339, 329}, 8, 0},
                                    {{200, 250, 259, 299}, 9, 0}})); // scenery
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Visible(room, kWhereCover));
    for (int i = 0; i < kWhereCandidates; ++i)
        EXPECT_FALSE(Visible(room, kWhereFirstCandidate + i));
    SndClearRequests();
    Command(room, 5026);
    PictureDoc* doc = BookCurrentPage();
    ASSERT_TRUE(doc);
    const std::vector<PictureObject*> objects = Overlays(doc);
    ASSERT_EQ(objects.size(), 5u);
    for (PictureObject* o : objects) EXPECT_EQ(o->marked, 1) << "hidden during the game";
    EXPECT_EQ(bookfix::Played(), std::vector<int>{kWhereInstruction});
    EXPECT_TRUE(Visible(room, kBookPageImage));
    EXPECT_EQ(CtlImageGetHook(GetDlgItem(room, kBookPageImage)), BookToyClickHook);
    EXPECT_FALSE(Visible(room, kWhereCover));
    EXPECT_TRUE(Visible(room, kWhereInstruction));
    EXPECT_TRUE(Visible(room, 5025));
    std::set<ImageFrame*> offered;
    int right = -1;
    for (int i = 0; i < kWhereCandidates; ++i) {
        EXPECT_TRUE(Visible(room, kWhereFirstCandidate + i));
        EXPECT_EQ(CtlImageGetHook(Box(i)), WhereAnswerHook);
        // A box holds the object's own frame, not a copy, so comparing pointers tells which object
        // it shows.
        offered.insert(BoxImage(i));
        if (BoxImage(i) == ObjImage(objects[0])) right = i;
    }
    EXPECT_EQ(offered, (std::set<ImageFrame*>{ObjImage(objects[0]), ObjImage(objects[1]),
                                              ObjImage(objects[2]), ObjImage(objects[3])}));
    ASSERT_GE(right, 0);

    // Any box but the right one will do; the remainder wraps the last to the first, 3 + 1 giving
    // 0.
    const int wrong = (right + 1) % kWhereCandidates;
    // Pressed twice because the first wrong press must leave the box in place and still answering.
    for (int press = 0; press < 2; ++press) {
        SndClearRequests();
        WhereAnswerHook(Box(wrong), 0, WM_LBUTTONDOWN);
        EXPECT_EQ(Named(), std::vector<std::string>{"WRONGANSWER2"});
        EXPECT_TRUE(Visible(room, kWhereFirstCandidate + wrong));
        EXPECT_EQ(DocCountOverlays(doc), 5);
    }
    SndClearRequests();
    WhereAnswerHook(Box(right), 0, WM_LBUTTONUP); // not a press
    EXPECT_TRUE(Named().empty());
    WhereAnswerHook(Box(right), 0, WM_LBUTTONDOWN);
    EXPECT_EQ(Named(), std::vector<std::string>{"GOODANSWER3"});
    for (int i = 0; i < kWhereCandidates; ++i) {
        EXPECT_FALSE(Visible(room, kWhereFirstCandidate + i));
        EXPECT_EQ(BoxImage(i), nullptr);
    }
    // The list is read again because objects 1 to 3 have left the document; their old pointers
    // must not be followed, so only 0 and 4 are looked at below.
    EXPECT_EQ(Overlays(doc), (std::vector<PictureObject*>{objects[0], objects[4]}))
        << "the wrong objects are gone";
    EXPECT_EQ(objects[0]->marked, 0);
    EXPECT_EQ(objects[4]->marked, 0);
    EXPECT_TRUE(Visible(room, kBookPageImage));
    EXPECT_FALSE(Visible(room, kWhereInstruction));
    EXPECT_FALSE(Visible(room, 5025));
}

TEST_F(WhereAmI, APageWithFewObjectsLeavesNothingOfTheLastOneInTheBoxes) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/world_01.art", 200,
                                   {{{100, 100, 139, 129}, 5, 0},
                                    {{10, 10, 49, 39}, 6, 0},
                                    {{300, 10, 339, 39}, 7, 0},
                                    {{300, 300, 339, 329}, 8, 0}}));
    ASSERT_TRUE(bookfix::WritePage(cd + "/world_02.art", 200,
                                   {{{100, 100, 139, 129}, 5, 0}, {{10, 10, 49, 39}, 6, 0}}));
    ASSERT_TRUE(Open());
    Command(room, 5026);
    // Opened straight over a page that filled all four boxes, so two of them would still show old
    // pictures if they were not emptied.
    Command(room, 5027);
    const std::vector<PictureObject*> objects = Overlays(BookCurrentPage());
    ASSERT_EQ(objects.size(), 2u);
    std::set<ImageFrame*> shown;
    int hidden = 0;
    for (int i = 0; i < kWhereCandidates; ++i) {
        // Which boxes stay empty depends on the seed, so the test counts them: two shown and two
        // hidden.
        if (Visible(room, kWhereFirstCandidate + i)) {
            shown.insert(BoxImage(i));
        } else {
            ++hidden;
            EXPECT_EQ(BoxImage(i), nullptr) << "box " << i << " keeps a picture of a closed page";
        }
    }
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(shown, (std::set<ImageFrame*>{ObjImage(objects[0]), ObjImage(objects[1])}));
    // A map without objects offers nothing, and its answer finds nothing to remove.
    ASSERT_TRUE(bookfix::WritePage(cd + "/world_03.art", 200, {}));
    Command(room, 5028);
    for (int i = 0; i < kWhereCandidates; ++i) {
        EXPECT_FALSE(Visible(room, kWhereFirstCandidate + i));
        EXPECT_EQ(BoxImage(i), nullptr);
    }
    Command(room, 5025);
    EXPECT_FALSE(Visible(room, 5025));
    EXPECT_TRUE(Visible(room, kBookPageImage));
    // The cover empties the boxes too; a page that cannot be opened changes nothing.
    Command(room, 5024);
    for (int i = 0; i < kWhereCandidates; ++i)
        EXPECT_FALSE(Visible(room, kWhereFirstCandidate + i));
    EXPECT_FALSE(Visible(room, kBookPageImage));
    EXPECT_TRUE(Visible(room, kWhereCover));
    EXPECT_FALSE(Visible(room, kWhereInstruction));
    SndClearRequests();
    // 5026 opens world_01, so 5030 counts on to world_05, which does not exist here. The
    // instruction is spoken even so.
    Command(room, 5030);
    EXPECT_EQ(bookfix::Played(), std::vector<int>{kWhereInstruction});
}

TEST_F(WhereAmI, PaintingAnUnsolvedPageLeavesOnlyThePage) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/world_03.art", 200,
                                   {{{100, 100, 139, 129}, 5, 0},
                                    {{10, 10, 49, 39}, 6, 0},
                                    {{300, 10, 339, 39}, 7, 0},
                                    {{300, 300, 339, 329}, 8, 0},
                                    {{200, 250, 259, 299}, 9, 0}}));
    ASSERT_TRUE(Open());
    Command(room, 5028);
    PictureDoc* doc = BookCurrentPage();
    Command(room, 5023);
    // All five objects go, the scenery and the right answer too, since all of them are hidden
    // until the page is solved.
    EXPECT_EQ(DocCountOverlays(doc), 0);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], std::string(App().cdFolder) + "world_03.art");
    // The slots must let go as well, or they would still point at objects that have left the
    // document.
    for (int i = 0; i < kWhereCandidates; ++i) EXPECT_EQ(WhereSlotObject(i), nullptr);
}

TEST_F(WhereAmI, AFunFactShowsCentredInTheWideBalloonIsSpokenAndWaitsForAClick) {
    ASSERT_TRUE(Open());
    During() = Click;
    SndClearRequests();
    EXPECT_EQ(Continent(7206), 1);
    ASSERT_EQ(Moments().size(), 1u);
    const Moment& m = Moments()[0];
    // For button number k the parts are k + 7 and k + 14: 7206 takes 7213 and 7220, and 30006
    // closes the text. The balloon keeps at most 255 characters, so the expected text is cut
    // alike.
    const std::string fact = Text(7213) + Text(7220) + Text(30006);
    EXPECT_EQ(m.text, fact.substr(0, 255));
    EXPECT_EQ(m.wide, 1);
    EXPECT_EQ(m.blocked, 1) << "no other balloon while the fact shows";
    EXPECT_EQ(m.spoken, std::vector<int>{7213});
    EXPECT_EQ(m.balloon.right - m.balloon.left, 480);
    RECT r{};
    GetWindowRect(room, &r);
    EXPECT_EQ((m.balloon.left + m.balloon.right) / 2, (r.left + r.right) / 2);
    EXPECT_EQ((m.balloon.top + m.balloon.bottom) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(Named(), std::vector<std::string>{"icons"});
    EXPECT_EQ(HintGetBalloon().shown, 0);
    EXPECT_EQ(HintGetState().blocked, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // Another program taking the screen ends the wait.
    Moments().clear();
    SndClearRequests();
    // No click comes here: clearing the wait flag from inside the timer is what ends the wait.
    During() = FunFactWaitClear;
    EXPECT_EQ(Continent(7212), 1);
    ASSERT_EQ(Moments().size(), 1u);
    EXPECT_EQ(Moments()[0].spoken, std::vector<int>{7219});
    EXPECT_EQ(HintGetBalloon().shown, 0);
    EXPECT_EQ(HintGetState().blocked, 0);
}

TEST_F(WhereAmI, AFactWithAPartMissingDoesNothingAndALongOneIsCut) {
    // Each part alone is longer than 255 characters, so the first fills the whole text and no b
    // may appear.
    const std::string longPart(400, 'a'), otherPart(400, 'b');
    HMODULE strings = modfix::CompileAndLoad(
        "where_facts", "STRINGTABLE\nBEGIN\n    7213 \"" + longPart + "\"\n    7220 \"" +
                           otherPart +
                           "\"\n    7214 \"Only the first part.\"\n    30006 \"(Click)\"\nEND\n");
    ASSERT_TRUE(strings);
    ASSERT_TRUE(Open());
    // Switched once the room is open; from here lookups find just the four strings above. Button
    // 7207 has its first part, 7214, but not its second, 7207 + 14 = 7221.
    ResSetStringModule(strings);
    // Cleared first so that the check below can tell whether the refused call set it. No action is
    // given either, as no wait may begin.
    FunFactWaitClear();
    SndClearRequests();
    EXPECT_EQ(Continent(7207), 0); // 7221 is missing
    EXPECT_EQ(FunFactWaitGet(), 0) << "nothing is set before the strings are read";
    EXPECT_EQ(HintGetState().wide, 0);
    EXPECT_TRUE(Moments().empty());
    EXPECT_TRUE(SndRequests().empty());

    FunFactWaitSet();
    During() = Click;
    EXPECT_EQ(Continent(7206), 1);
    ASSERT_EQ(Moments().size(), 1u);
    EXPECT_EQ(Moments()[0].text, longPart.substr(0, 255));
    // Comes before FreeLibrary, as strings are read from that module until this call.
    ResUseProgramStrings();
    FreeLibrary(strings);
}
