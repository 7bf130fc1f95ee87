// Clicks on moving toys: which toy the point finds, which events play it, the play itself at the
// toy's place with the toy left out meanwhile, and a toy whose module is missing.
#include "document/toy_click.h"

#include <gtest/gtest.h>

#include <string>

#include "clip_fixture.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "toolkit/tool_state.h"
#include "win/live_objects.h"

using namespace clipfix;

namespace {

LRESULT CALLBACK PictureProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

struct ToyClick : ClipTest {
    PictureDoc doc{};
    HWND picture = nullptr;
    void SetUp() override {
        ClipTest::SetUp();
        DocAddPageObject(&doc, FrameCreate(kPixRgb, kHostWidth, kHostHeight, 75), nullptr, nullptr);
        // A picture window of its own: the document is found through its window word.
        WNDCLASS wc{};
        wc.lpfnWndProc = PictureProc;
        wc.cbWndExtra = kPicWndExtraBytes;
        wc.lpszClassName = "ToyPicture";
        RegisterClass(&wc);
        picture = CreateWindowEx(0, "ToyPicture", "", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth,
                                 kHostHeight, nullptr, nullptr, nullptr, nullptr);
        SetWindowLong(picture, kPicWndDocOffset, WinPtrToToken(&doc, picture));
    }
    void TearDown() override {
        DestroyWindow(picture);
        DocDeleteObjects(&doc, nullptr, 0);
        ClipTest::TearDown();
    }
    PictureObject* Toy(InclusiveRect rect, uint32_t number) {
        PictureObject* o = ObjCreate(
            1, FrameCreate(kPixRgb, rect.right - rect.left + 1, rect.bottom - rect.top + 1, 75),
            nullptr, &rect, 1);
        o->kind = kObjectToy;
        o->toyNumber = number;
        ObjListAppend(&doc.objects, o);
        return o;
    }
    // toy<number>.toy in the CD folder: a red clip that moves 40 pixels right.
    void ToyModule(const char* number) {
        ModuleFile(std::string("toy") + number, "TIF_1A BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1, "
                                                "\"SETSPEED 30\\rJUMP 0,0\\rMOVE 40,0\" END\n");
    }
    static LPARAM Point(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }
};

} // namespace

TEST_F(ToyClick, TheToyFoundIsTheFirstInTheWalkWhoseRectangleHoldsThePoint) {
    PictureObject* under = Toy({10, 10, 29, 29}, 1);
    PictureObject* over = Toy({20, 20, 39, 39}, 2);
    PictureObject* plain = ObjCreate(1, FrameCreate(kPixRgb, 5, 5, 75), nullptr, nullptr, 1);
    ObjListAppend(&doc.objects, plain); // at 0, 0: not a toy
    struct Case {
        int x, y, forward;
        PictureObject* found;
    } cases[] = {
        {25, 25, 1, under},  {25, 25, 0, over}, // the overlap, from either end
        {29, 29, 1, under},  {30, 30, 1, over}, // last pixel column and row included
        {9, 10, 1, nullptr}, {2, 2, 0, nullptr}, {40, 39, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocFindToyAt(&doc, c.x, c.y, c.forward, 1), c.found) << c.x << "," << c.y;
    // The page is never a toy, skipped or not; hidden toys are not met.
    EXPECT_EQ(DocFindToyAt(&doc, 100, 100, 1, 0), nullptr);
    over->hidden = 1;
    EXPECT_EQ(DocFindToyAt(&doc, 25, 25, 0, 1), under);
}

TEST_F(ToyClick, AClickPlaysTheTopmostToyAtItsPlace) {
    ToyModule("0042");
    ToyModule("0007");
    PictureObject* under = Toy({10, 10, 59, 59}, 7);
    PictureObject* over = Toy({30, 40, 79, 89}, 0x10000 + 42); // only the low 16 bits count
    int markedDuring = -1, underMarked = -1;
    RECT ink{};
    winlayer::HeadlessAt(kStart + 100, [&] {
        markedDuring = over->marked;
        underMarked = under->marked;
        ink = InkBounds(kRed);
    });
    winlayer::ClockSetAutoAdvance(1);
    EXPECT_EQ(DocHandleToyClick(picture, Point(40, 50), kToolEventPress), 1);
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(markedDuring, 1);
    EXPECT_EQ(underMarked, 0);
    EXPECT_EQ(ink.top, 40); // the clip starts at the toy's top-left corner
    EXPECT_GE(ink.left, 30);
    EXPECT_EQ(over->marked, 0);
    EXPECT_EQ(over->changed, 1);
    // Other events do nothing; a toy already playing is left alone.
    EXPECT_EQ(DocHandleToyClick(picture, Point(40, 50), kToolEventMove), 0);
    EXPECT_EQ(DocHandleToyClick(picture, Point(40, 50), kToolEventRelease), 0);
    over->marked = 1;
    EXPECT_EQ(DocHandleToyClick(picture, Point(40, 50), kToolEventHitTest), 0);
    EXPECT_EQ(DocHandleToyClick(picture, Point(150, 140), kToolEventPress), 0);
}

TEST_F(ToyClick, AToyWithoutItsModulePlaysNothingAndLeavesNothing) {
    PictureObject* toy = Toy({10, 10, 29, 29}, 99);
    const winlayer::LiveObjects before = winlayer::LiveObjectCounts();
    EXPECT_EQ(ObjPlayToyOnClick(&doc, picture, toy), 0);
    EXPECT_EQ(DocHandleToyClick(picture, Point(15, 15), kToolEventHitTest), 0);
    const winlayer::LiveObjects after = winlayer::LiveObjectCounts();
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.modules, before.modules);
    EXPECT_EQ(toy->marked, 0);
}
