// What's in, what's out: a press on a moving toy of the page plays it away and marks it, a second
// press on its place or a press on nothing is wrong, an ordinary object is silent, a toy without
// its clip is marked all the same; the cover's pairs fly and leave their second toy at the
// pair's target, a held button ends the flights at once; the answer plays the topmost toy found
// or not; painting merges what is shown and drops the toys found.
#include "games/in_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_res.h"
#include "document/doc_objects.h"
#include "rooms/book_fixture.h"
#include "rooms/book_pages.h"
#include "toy_module_fixture.h"
#include "ui/image.h"

namespace {

// Keeps the order of the requests and leaves out those with an empty name, so a case can compare
// the whole list: an empty result means no named sound was asked for.
std::vector<std::string> Named() {
    std::vector<std::string> names;
    for (const SndRequest& r : SndRequests())
        if (r.name[0]) names.push_back(r.name);
    return names;
}

// A page object's pixel byte at a picture point (the page's first channel).
int PagePixel(PictureDoc* doc, int x, int y) {
    // A point without a pixel gives -1, which no byte can equal, so a wrong coordinate fails the
    // comparison instead of matching by chance.
    const uint8_t* p = FrameGetPixelPtr(DocPageImage(doc), x, y, 0);
    return p ? p[0] : -1;
}

// Each test runs on a manual clock and an empty sound log. Playing is measured as clock time spent
// inside a call, and callbacks set with HeadlessAt look at the state halfway through it.
struct InOut : bookfix::BookWorld {
    HMODULE pictures = nullptr;

    void SetUp() override {
        BookWorld::SetUp();
        winlayer::ClockUseManual(5000);
        char background[256];
        // The file name comes from the string resource, so the background is written under the
        // name the resource holds and not under a second copy of it here.
        ResLoadStringTo(kRoomInOut, background);
        bookfix::WriteBackground(cd + "/" + background, 33);
        App().paintingMode = 1;
        SndClearRequests();
    }
    void TearDown() override {
        // Releases the button that the flight test leaves held at this same point, so that it
        // isn't still down when the next test starts.
        winlayer::HeadlessMouseUp(630, 470);
        BookWorld::TearDown();
        // Freed only after the base has been torn down, so the pictures stay loaded until then;
        // the handle in App() is cleared next so that nothing later looks into an unloaded module.
        if (pictures) FreeLibrary(pictures);
        App().dataModule = nullptr;
        winlayer::ClockUseReal();
    }
    // The flying toys' pictures in a data module of their own.
    void UsePairPictures() {
        std::string folder = testsupport::MakeTempFolder("in_out_pairs");
        bmpfix::Write(folder + "/fly.bmp",
                      bmpfix::Rgb24(30, 30, [](int, int) { return 0x3366CCu; }));
        std::string script;
        // Writes one resource line for each toy number, all naming the same 30 x 30 bitmap,
        // because the tests look at places and visibility and not at what a toy looks like.
        for (int id = kInOutFirstPairToy; id <= kInOutLastPairToy; ++id)
            script += std::to_string(id) + " BITMAP \"fly.bmp\"\n";
        modfix::Compiled c = modfix::Compile(folder, "pairs", script);
        ASSERT_EQ(c.status, 0) << c.errors;
        // Loaded as a data file: its resources can be read, but none of its code is run.
        pictures = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(pictures);
        App().dataModule = pictures;
    }
    HWND Open() { return OpenRoom(kRoomInOut, BookInOutDlgProc); }
    static RECT PlaceOf(HWND room, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(room, id), &r);
        // GetWindowRect answers in screen coordinates. The RECT is passed as two points, so both
        // corners are converted to the room's client area, where the targets are given.
        MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The document's first object is the page itself, so even n = 0 takes one step past it. The
    // result is null when there are fewer overlays than asked for.
    static PictureObject* Overlay(PictureDoc* doc, int n) {
        PictureObject* o = DocFirstObject(doc);
        for (int i = 0; i <= n && o; ++i) o = DocNextObject(doc, o, 1, 0);
        return o;
    }
};

} // namespace

TEST_F(InOut, APressPlaysAToyAwayOnceAndLeavesEverythingElse) {
    ASSERT_FALSE(toyfix::ToyModule(cd, 801).empty());
    // Each entry is a rectangle with its last row and column included, the byte that fills it and
    // its toy number, with 0 for an ordinary object.
    ASSERT_TRUE(bookfix::WritePage(cd + "/subset01.art", 200,
                                   {{{10, 10, 49, 49}, 1, 0},
                                    {{100, 100, 139, 139}, 2, 801},
                                    {{200, 100, 239, 139}, 3, 802}})); // no clip for 802
    HWND room = Open();
    ASSERT_TRUE(room);
    Command(room, 5006);
    PictureDoc* doc = BookCurrentPage();
    ASSERT_TRUE(doc);
    HWND image = GetDlgItem(room, kBookPageImage);
    // The presses below call the hook directly, so this check is what ties it to the page's
    // picture control.
    ASSERT_EQ(CtlImageGetHook(image), InOutPictureHook);
    PictureObject* plain = Overlay(doc, 0);
    PictureObject* toy = Overlay(doc, 1);
    PictureObject* clipless = Overlay(doc, 2);
    ASSERT_TRUE(plain && toy && clipless);

    // The rows share one open page and depend on their order: (139, 139) is wrong only because the
    // first row has already found the toy there. That row also sends event 1, which must count as
    // a press just as WM_LBUTTONDOWN does.
    struct Case {
        int x, y;
        UINT event;
        std::vector<std::string> sounds;
        PictureObject* found; // marked after the press
        bool plays;
    } cases[] = {
        {120, 120, WM_LBUTTONDOWN, {"GOODANSWER1"}, toy, true},
        {139, 139, 1, {"WRONGANSWER3"}, nullptr, false},              // its place again
        {20, 20, WM_LBUTTONDOWN, {}, nullptr, false},                 // an ordinary object
        {300, 300, WM_LBUTTONDOWN, {"WRONGANSWER3"}, nullptr, false}, // nothing there
        {220, 120, WM_LBUTTONUP, {}, nullptr, false},                 // not a press
        {220, 120, WM_LBUTTONDOWN, {"GOODANSWER1"}, clipless, false},
        {239, 100, WM_LBUTTONDOWN, {"WRONGANSWER3"}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        SndClearRequests();
        // Stays -1 if the callback never runs, so a toy that doesn't play fails the check as
        // surely as one that is still unmarked.
        int markedWhilePlaying = -1;
        const DWORD start = winlayer::ClockPeek();
        // The hook returns only when the toy has finished, so the state during play has to be read
        // by a callback, here 5 ticks in.
        if (c.plays) winlayer::HeadlessAt(start + 5, [&] { markedWhilePlaying = c.found->marked; });
        InOutPictureHook(image, MAKELPARAM(c.x, c.y), c.event);
        EXPECT_EQ(Named(), c.sounds);
        if (c.found) {
            EXPECT_EQ(c.found->marked, 1);
            EXPECT_EQ(c.found->changed, 1);
        }
        if (c.plays) {
            EXPECT_EQ(markedWhilePlaying, 1) << "the toy is out of the picture while it plays";
            EXPECT_GT(winlayer::ClockPeek() - start, 5u);
        }
    }
    EXPECT_EQ(plain->marked, 0);
    EXPECT_EQ(DocCountOverlays(doc), 3) << "found toys stay objects of the page";
}

TEST_F(InOut, ThePairsFlyOnTheCoverAndLeaveTheirSecondToyAtItsTarget) {
    UsePairPictures();
    ASSERT_TRUE(bookfix::WritePage(cd + "/subset01.art", 200, {}));
    // The pairs: first toy, second toy, home, target.
    struct Pair {
        // The first toys run from 8802 to 8818 and the second from 8819 to 8835, each in exactly
        // one pair, so the loop over this table tries every one of them.
        int first, second, homeX, homeY, targetX, targetY;
    } const pairs[] = {
        {8802, 8831, 61, 25, 338, 203},   {8803, 8820, 28, 77, 202, 94},
        {8804, 8833, 85, 132, 225, 257},  {8805, 8829, 29, 150, 245, 203},
        {8806, 8822, 89, 179, 287, 95},   {8807, 8835, 31, 255, 315, 257},
        {8808, 8828, 46, 316, 204, 203},  {8809, 8825, 214, 315, 246, 149},
        {8810, 8821, 140, 315, 245, 94},  {8811, 8824, 294, 305, 205, 149},
        {8812, 8834, 368, 314, 269, 258}, {8813, 8819, 408, 313, 152, 94},
        {8814, 8823, 405, 249, 338, 94},  {8815, 8826, 423, 209, 291, 149},
        {8816, 8827, 360, 90, 153, 203},  {8817, 8832, 361, 25, 183, 256},
        {8818, 8830, 441, 97, 289, 203},
    };
    HWND room = Open();
    ASSERT_TRUE(room);
    auto pairsShown = [&](bool on) {
        for (int id = kInOutFirstPairToy; id <= kInOutLastPairToy; ++id)
            EXPECT_EQ(Visible(room, id), on) << id;
    };
    pairsShown(true);
    Command(room, 5006);
    pairsShown(false);
    EXPECT_FALSE(Visible(room, kInOutCover));
    Command(room, 5004);
    pairsShown(true);
    EXPECT_TRUE(Visible(room, kInOutCover));
    EXPECT_FALSE(Visible(room, kInOutInstruction));
    EXPECT_FALSE(Visible(room, kBookPageImage));

    // A whole flight: both toys are away while the first one flies out.
    const RECT firstAt = PlaceOf(room, 8802), secondAt = PlaceOf(room, 8831);
    bool awayDuring = false;
    const DWORD start = winlayer::ClockPeek();
    winlayer::HeadlessAt(start + 20,
                         [&] { awayDuring = !Visible(room, 8802) && !Visible(room, 8831); });
    Command(room, 8802);
    EXPECT_TRUE(awayDuring);
    EXPECT_GT(winlayer::ClockPeek() - start, 20u);
    RECT moved = PlaceOf(room, 8831);
    EXPECT_EQ(moved.left, 338);
    EXPECT_EQ(moved.top, 203);
    EXPECT_EQ(moved.right - moved.left, secondAt.right - secondAt.left);
    EXPECT_EQ(moved.bottom - moved.top, secondAt.bottom - secondAt.top);
    EXPECT_TRUE(Visible(room, 8802) && Visible(room, 8831));
    const RECT firstAfter = PlaceOf(room, 8802);
    EXPECT_TRUE(EqualRect(&firstAt, &firstAfter)) << "the first toy is back home";

    // A held button ends every flight at once; either member starts its pair's flight, and a
    // second toy already at its target stays there.
    winlayer::HeadlessMouseDown(630, 470);
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.first);
        // The second toy goes first, so its press makes the move and the first toy's press finds
        // it already there. For 8803, the press on 8820 brings that toy to (202, 94) and the press
        // on 8803 must leave it there.
        for (int id : {p.second, p.first}) {
            const DWORD before = winlayer::ClockPeek();
            Command(room, id);
            // The unhindered flight above took more than 20 ticks, so fewer than 5 shows that it
            // was cut short.
            EXPECT_LT(winlayer::ClockPeek() - before, 5u);
            const RECT r = PlaceOf(room, p.second);
            EXPECT_EQ(r.left, p.targetX);
            EXPECT_EQ(r.top, p.targetY);
            EXPECT_TRUE(Visible(room, p.first) && Visible(room, p.second));
        }
    }
}

TEST_F(InOut, TheAnswerPlaysTheTopmostToyFoundOrNot) {
    ASSERT_FALSE(toyfix::ToyModule(cd, 801).empty());
    ASSERT_FALSE(toyfix::ToyModule(cd, 803).empty());
    // Later entries lie higher. The last one is topmost of all but has toy number 0, so the answer
    // must pass over it and choose 803, not 801.
    ASSERT_TRUE(bookfix::WritePage(cd + "/subset01.art", 200,
                                   {{{10, 10, 49, 49}, 2, 801},
                                    {{100, 100, 139, 139}, 3, 803},
                                    {{300, 200, 339, 239}, 4, 0}}));
    ASSERT_TRUE(bookfix::WritePage(cd + "/subset02.art", 200, {{{10, 10, 49, 49}, 2, 0}}));
    HWND room = Open();
    Command(room, 5006);
    EXPECT_TRUE(Visible(room, 5005));
    EXPECT_TRUE(Visible(room, kInOutInstruction));
    PictureDoc* doc = BookCurrentPage();
    PictureObject* lower = Overlay(doc, 0);
    PictureObject* upper = Overlay(doc, 1);
    // Finds the upper toy first, so the answer has to choose a toy that is already marked. This
    // play is over before the clock is read below.
    InOutPictureHook(GetDlgItem(room, kBookPageImage), MAKELPARAM(120, 120), WM_LBUTTONDOWN);
    ASSERT_EQ(upper->marked, 1);
    int playing = -1;
    const DWORD start = winlayer::ClockPeek();
    winlayer::HeadlessAt(start + 5, [&] { playing = upper->marked; });
    Command(room, 5005);
    // The toy was marked before the command, so 1 means both that the callback ran during the
    // replay and that the toy stayed out of the picture.
    EXPECT_EQ(playing, 1);
    EXPECT_GT(winlayer::ClockPeek() - start, 5u) << "the topmost toy plays again";
    EXPECT_EQ(lower->marked, 0) << "the toy below is left for the child";
    EXPECT_FALSE(Visible(room, 5005));
    EXPECT_FALSE(Visible(room, kInOutInstruction));

    // A page without toys: the answer plays nothing.
    Command(room, 5007);
    const DWORD quiet = winlayer::ClockPeek();
    Command(room, 5005);
    EXPECT_LT(winlayer::ClockPeek() - quiet, 5u);
    EXPECT_FALSE(Visible(room, 5005));
}

TEST_F(InOut, PaintingMergesWhatShowsAndDropsTheToysFound) {
    // The three areas have different fill bytes, 1, 2 and 3 on a page of 200, so one pixel in each
    // tells afterwards whether it was merged or dropped.
    ASSERT_TRUE(bookfix::WritePage(cd + "/subset03.art", 200,
                                   {{{10, 10, 49, 49}, 1, 0},
                                    {{100, 100, 139, 139}, 2, 802},
                                    {{200, 100, 239, 139}, 3, 804}}));
    HWND room = Open();
    Command(room, 5008);
    PictureDoc* doc = BookCurrentPage();
    ASSERT_TRUE(doc);
    InOutPictureHook(GetDlgItem(room, kBookPageImage), MAKELPARAM(120, 120), WM_LBUTTONDOWN);
    Command(room, 5003);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], std::string(App().cdFolder) + "subset03.art");
    // The pointer was taken before the painting command and is read after it: the merge must
    // change this same document, not replace it.
    EXPECT_EQ(DocCountOverlays(doc), 0) << "only the page is left";
    EXPECT_EQ(PagePixel(doc, 20, 20), 1);
    EXPECT_EQ(PagePixel(doc, 220, 120), 3) << "the toy not found is part of the page";
    EXPECT_EQ(PagePixel(doc, 120, 120), 200) << "the toy found is gone";
}

TEST_F(InOut, APageThatCannotBeOpenedStillShowsTheAnswerAndSpeaks) {
    HWND room = Open();
    // Drops whatever opening the room asked for, so the list compared below holds only what the
    // page command caused.
    SndClearRequests();
    // This test writes no page file, so the command has nothing to open. The picture must stay
    // hidden, while the answer button and the spoken instruction come as usual.
    Command(room, 5010);
    EXPECT_TRUE(Visible(room, 5005));
    EXPECT_EQ(bookfix::Played(), std::vector<int>{kInOutInstruction});
    EXPECT_FALSE(Visible(room, kBookPageImage));
}
