/*
 * Checks undo on two levels: the planning of the flight that a figure makes across the window, and
 * the order in which undoing a step calls the redraw, animation and sound services. The planning
 * test gives a rectangle and a window size and compares numbers and scripts. The command tests
 * replace the services with functions that append a line to one shared list, so a whole sequence
 * can be compared at once. A step is made by preparing it, changing the document and recording the
 * change; only then does executing it have something to undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/undo.h"
#include "document/undo_command.h"
#include "picture_fixture.h"
#include "win/win32.h"

namespace {

TEST(UndoFigure, EntersFromTheNearerSideAndComesBack) {
    struct Case {
        InclusiveRect rect;
        // The bitmap follows the direction of flight: 10051 when moving right, 10050 when moving
        // left. A figure that enters from the right therefore uses the two in the opposite order.
        int startX, endX, y, first, back;
    };
    // The figure is 71 wide and 75 high and is centred on the rectangle's height: (100 + 200 - 75)
    // / 2 = 112. In the second case that would be negative and becomes 0; in the third it would be
    // 312 and is held at 360 - 75 = 285. The right-hand flight ends at 300 - 71 = 229.
    const Case cases[] = {
        // Left half (centre 60 < 480 - 60 + 1): from x = -71 to the rect's right and back.
        {{10, 100, 110, 200}, -71, 110, 112, 10051, 10050},
        // Right half: from the window's right edge to the rect's left less the figure's width.
        {{300, 0, 400, 20}, 480, 229, 0, 10050, 10051},
        // Near the bottom the figure stays inside the window (360 - 75).
        {{0, 340, 20, 359}, -71, 20, 285, 10051, 10050},
    };
    for (const Case& c : cases) {
        UndoFigurePlan plan;
        UndoFigurePlanFor(&c.rect, 480, 360, &plan);
        EXPECT_EQ(c.startX, plan.startX);
        EXPECT_EQ(c.endX, plan.endX);
        EXPECT_EQ(c.y, plan.y);
        EXPECT_EQ(c.first, plan.firstBitmap);
        EXPECT_EQ(c.back, plan.returnBitmap);
    }
    UndoFigurePlan plan;
    const InclusiveRect rect{10, 100, 110, 200};
    UndoFigurePlanFor(&rect, 480, 360, &plan);
    EXPECT_STREQ("SETSPEED 35\rJUMP -71,112\rMOVE 110,112\r", plan.goScript);
    // The way back is the same line with its ends swapped.
    EXPECT_STREQ("SETSPEED 35\rJUMP 110,112\rMOVE -71,112\r", plan.backScript);
}

// What the undo command asked of the windows and media, in order.
std::vector<std::string> calls;
// A null rectangle is logged as a redraw of everything, so the two kinds of request stay distinct
// in the list.
int Redraw(PictureDoc*, const InclusiveRect* r) {
    calls.push_back(r ? "redraw " + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                            std::to_string(r->right) + "," + std::to_string(r->bottom)
                      : "redraw all");
    return 1;
}
void Script(HWND, int bitmap, const char* script) {
    calls.push_back("bitmap " + std::to_string(bitmap) + " " + script);
}
void Loop(int id) {
    calls.push_back("sound " + std::to_string(id));
}
void Stop() {
    calls.push_back("stop");
}
void Refresh(PictureDoc*) {
    calls.push_back("refresh");
}

class UndoCommandTest : public PictureFixture {
protected:
    HWND window = nullptr;
    void SetUp() override {
        PictureFixture::SetUp();
        // The list is global, so calls left by an earlier test would otherwise show up in this
        // one.
        calls.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "UndoTestPicture";
        RegisterClass(&wc);
        // The window has the same 480 x 360 size as in the planning test, so the numbers there
        // hold for the flights here as well.
        window = CreateWindowEx(0, "UndoTestPicture", "", WS_POPUP, 0, 0, 480, 360, nullptr,
                                nullptr, nullptr, nullptr);
        doc.window = window;
        DocServices& s = DocGetServices();
        s.redrawRect = Redraw;
        s.playBitmapScript = Script;
        s.soundPlayLoop = Loop;
        s.soundStopAll = Stop;
        s.refreshDoc = Refresh;
    }
    void TearDown() override {
        DestroyWindow(window);
        PictureFixture::TearDown();
    }
};

TEST_F(UndoCommandTest, RedrawsTheChangedAreaWhileTheFigureRuns) {
    PictureObject* a = Sticker({2, 3, 9, 8}, 10);
    ASSERT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels, a));
    // The pixels change after UndoPrepare has seen the old ones and before the change is recorded.
    std::fill_n(UndoImageRowForWrite(&a->image, 0, 0, 1, 1), 9, uint8_t(1));
    const InclusiveRect changed{3, 4, 5, 4}; // picture coordinates
    UndoRecordChange(&doc, a, kUndoOpPaint, &changed);
    UndoExecute(&doc);
    // The redraw falls between the two flights, so the area changes when the figure has reached
    // it, and the sound runs from before the first flight until after the second. The changed area
    // has its centre at x 4, so the figure enters from the left and stops at the right edge, 5.
    // Its y would be negative and becomes 0.
    EXPECT_EQ((std::vector<std::string>{
                  "sound 10050", "bitmap 10051 SETSPEED 35\rJUMP -71,0\rMOVE 5,0\r",
                  "redraw 3,4,5,4", "bitmap 10050 SETSPEED 35\rJUMP 5,0\rMOVE -71,0\r", "stop"}),
              calls);
}

TEST_F(UndoCommandTest, NothingToUndoDoesNothing) {
    UndoExecute(&doc);
    EXPECT_TRUE(calls.empty());
}

TEST_F(UndoCommandTest, AWholePageOfAnotherSizeRefitsTheWindows) {
    ASSERT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels | kUndoPageWhole, page));
    UndoRecordReplace(&doc, page, kUndoOpPaint, nullptr, Filled(8, 6, 50), nullptr);
    UndoExecute(&doc);
    // Replacing the whole page leads to one refresh and nothing else: no figure, no sound and no
    // redraw of a part.
    EXPECT_EQ((std::vector<std::string>{"refresh"}), calls);
}

} // namespace
