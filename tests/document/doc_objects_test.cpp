/*
 * Exercises the document's object list: walking, counting, bounds, hit tests, the selection mask,
 * outlines, adding and removing, and playing toys. Tests put stickers on the fixture's page, set
 * flags such as hidden, skipWord or selected directly, then check which object a call returns.
 * Several calls fall back to the page when no object is selected. Effects outside the document are
 * caught by a panel window and by functions put into DocGetServices(), which append to the file's
 * vectors; these are cleared before each test that counts their entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/object_transform.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "toolkit/tool_state.h"
#include "win/win32.h"

namespace {

using DocObjectsTest = PictureFixture;

TEST_F(DocObjectsTest, NothingSelectedMeansThePage) {
    Sticker({2, 2, 5, 5}, 1);
    EXPECT_EQ(page, DocNextSelected(&doc, nullptr));
    EXPECT_EQ(nullptr, DocNextSelected(&doc, page));
    EXPECT_EQ(1, DocCountSelected(&doc, nullptr));
    EXPECT_EQ(1, DocIsSelected(&doc, page));
    InclusiveRect r;
    // With 1 as the last argument the page does not stand in for selected objects: the result is 0
    // and the rectangle stays inside out, left 32767 and right -32767. With 0 the page's own
    // rectangle comes back.
    EXPECT_EQ(0, DocSelectedBounds(&doc, &r, 1));
    EXPECT_EQ(32767, r.left);
    EXPECT_EQ(-32767, r.right);
    EXPECT_EQ(1, DocSelectedBounds(&doc, &r, 0));
    EXPECT_EQ(kPageWidth - 1, r.right);
}

TEST_F(DocObjectsTest, WalksSkipHiddenAndSkippedObjects) {
    PictureObject* a = Sticker({0, 0, 1, 1}, 1);
    PictureObject* hidden = Sticker({0, 0, 1, 1}, 2);
    PictureObject* skipped = Sticker({0, 0, 1, 1}, 3);
    PictureObject* top = Sticker({0, 0, 1, 1}, 4);
    hidden->hidden = 1;
    skipped->skipWord = 1;
    // The last two arguments are direction (1 is up the list) and wrapping. DocNextObjectEx adds
    // one that lets hidden objects through.
    EXPECT_EQ(top, DocNextObject(&doc, a, 1, 0));
    EXPECT_EQ(hidden, DocNextObjectEx(&doc, a, 1, 0, 1));
    EXPECT_EQ(top, DocNextObjectEx(&doc, hidden, 1, 0, 1)) << "the skip word always hides";
    EXPECT_EQ(nullptr, DocNextObject(&doc, top, 1, 0));
    EXPECT_EQ(page, DocNextObject(&doc, top, 1, 1)) << "wrap from the topmost gives the page";
    // Wrapping honours the skip word too: with the page skipped, the walk from the top comes round
    // to a.
    page->skipWord = 1;
    EXPECT_EQ(a, DocNextObject(&doc, top, 1, 1));
    page->skipWord = 0;
    // A null start going down begins at the topmost object.
    EXPECT_EQ(top, DocNextObject(&doc, nullptr, 0, 0));
    // The page, a and top are counted; the hidden and the skipped sticker are not. The overlay
    // count also leaves out the page.
    EXPECT_EQ(3, DocCountObjects(&doc));
    EXPECT_EQ(2, DocCountOverlays(&doc));
    EXPECT_EQ(1, DocHasSeveralObjects(&doc));
    top->selected = a->selected = 1;
    EXPECT_EQ(a, DocNextSelected(&doc, nullptr));
    EXPECT_EQ(top, DocNextSelected(&doc, a));
    EXPECT_EQ(top, DocNextSelectedDir(&doc, nullptr, 0));
    EXPECT_EQ(2, DocCountSelected(&doc, nullptr));
    // The page counts as selected only while nothing else is.
    EXPECT_EQ(0, DocIsSelected(&doc, page));
}

TEST_F(DocObjectsTest, BoundsOfOverlaysAndSelections) {
    InclusiveRect r;
    EXPECT_EQ(0, DocOverlayBounds(&doc, &r));
    PictureObject* a = Sticker({2, 3, 5, 6}, 1);
    Sticker({8, 1, 9, 2}, 2);
    // The union takes left 2 and bottom 6 from a, top 1 and right 9 from the other sticker.
    EXPECT_EQ(1, DocOverlayBounds(&doc, &r));
    EXPECT_EQ(2, r.left);
    EXPECT_EQ(1, r.top);
    EXPECT_EQ(9, r.right);
    EXPECT_EQ(6, r.bottom);
    a->selected = 1;
    EXPECT_EQ(1, DocSelectedBounds(&doc, &r, 1));
    EXPECT_EQ(5, r.right);
    // This asks for the selection mask, not for selected objects, so selecting a changes nothing.
    // Without a mask the result is 0, yet the rectangle is still filled with the page's.
    EXPECT_EQ(0, DocSelectionBounds(&doc, &r));
    EXPECT_EQ(kPageWidth - 1, r.right);
}

// Coordinates count from the mask's own corner, not the page's: (2, 2) in the mask of a sticker
// placed at (2, 2) is page pixel (4, 4).
void SetMask(PictureObject* o, int x, int y, uint8_t v) {
    FrameGetPixelPtr(o->mask->coverage.image, x, y, 1)[0] = v;
}

// Hits: edges included, the mask decides for objects with one, the page is hit everywhere.
TEST_F(DocObjectsTest, HitTests) {
    PictureObject* below = Sticker({0, 0, 9, 9}, 1);
    PictureObject* masked = Sticker({2, 2, 6, 6}, 2, 1, 0);
    PictureObject* plain = Sticker({10, 0, 12, 3}, 3);
    SetMask(masked, 2, 2, 255);
    // The three flags after the point are direction (0 searches from the top down), leaving out
    // the page, and skipping marked objects.
    EXPECT_EQ(masked, DocObjectAt(&doc, 4, 4, 0, 0, 0));
    EXPECT_EQ(below, DocObjectAt(&doc, 5, 5, 0, 0, 0)) << "mask 0: the object below";
    EXPECT_EQ(plain, DocObjectAt(&doc, 12, 3, 0, 0, 0)) << "right and bottom edges hit";
    EXPECT_EQ(page, DocObjectAt(&doc, 13, 3, 0, 0, 0));
    EXPECT_EQ(nullptr, DocObjectAt(&doc, 13, 3, 0, 1, 0));
    EXPECT_EQ(page, DocObjectAt(&doc, 4, 4, 1, 0, 0)) << "forward starts at the page";
    below->marked = 1;
    EXPECT_EQ(page, DocObjectAt(&doc, 5, 5, 0, 0, 1));
    below->marked = 2;
    EXPECT_EQ(below, DocObjectAt(&doc, 5, 5, 0, 0, 1)) << "only a marked flag of 1 is skipped";
    // Selected objects only: with nothing selected that is the page.
    EXPECT_EQ(page, DocHitSelected(&doc, 4, 4, 0));
    masked->selected = 1;
    EXPECT_EQ(masked, DocHitSelected(&doc, 4, 4, 0));
    // Only selected objects are candidates, so a point where the mask is 0 gives null even though
    // an unselected sticker lies there.
    EXPECT_EQ(nullptr, DocHitSelected(&doc, 5, 5, 0));
}

// A transformed object is hit where its mask, seen through the transform, is not 0.
TEST_F(DocObjectsTest, TransformedObjectsAreHitThroughTheTransform) {
    Sticker({0, 0, 9, 9}, 1);
    PictureObject* masked = Sticker({2, 2, 6, 6}, 2, 1, 0);
    SetMask(masked, 0, 0, 255);
    masked->transformed = 1;
    // The transform's rectangle and box both equal the sticker's rectangle, so nothing is shifted
    // or scaled: page (2, 2) reads mask (0, 0), the one covered pixel, and (3, 3) reads 0.
    masked->transformRect = masked->rect;
    XformSetBox(&masked->rect);
    EXPECT_EQ(masked, DocObjectAt(&doc, 2, 2, 0, 0, 0));
    EXPECT_NE(masked, DocObjectAt(&doc, 3, 3, 0, 0, 0));
}

// Records what a tool panel is told.
std::vector<UINT> panelMessages;
// Only brush refreshes with both parameters 0 are recorded, so the messages a window gets on
// creation don't disturb the counts.
LRESULT CALLBACK PanelProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kToolPanelRefreshBrush && wp == 0 && lp == 0) panelMessages.push_back(m);
    return DefWindowProc(w, m, wp, lp);
}

// Gives the tool state a real but unshown window as its panel, so that tests can count the
// refreshes sent to it.
class DocPanelTest : public PictureFixture {
protected:
    HWND panel = nullptr;
    void SetUp() override {
        PictureFixture::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = "DocTestPanel";
        RegisterClass(&wc);
        panel = CreateWindowEx(0, "DocTestPanel", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        ToolGetState()->panelWindow = panel;
        UseProgramModule();
        panelMessages.clear();
        MsgClearShownBoxes();
    }
    void TearDown() override {
        // The tool state lets go of the window before it is destroyed, so no refresh can be sent
        // to a dead handle.
        ToolGetState()->panelWindow = nullptr;
        DestroyWindow(panel);
        PictureFixture::TearDown();
    }
};

TEST_F(DocPanelTest, EnsureSelectionMaskMakesOneOnce) {
    int created = -1;
    // The third argument is the initial content: 1 covers the whole page with 255, 0 starts with
    // nothing selected.
    MaskImage* mask = DocEnsureSelectionMask(&doc, 1, 0, &created);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(1, created);
    EXPECT_EQ(mask, DocSelectionMask(&doc));
    EXPECT_EQ(kPageWidth, mask->coverage.image->width);
    EXPECT_EQ(255, MaskHitTest(mask, 19, 9));
    EXPECT_EQ(1u, panelMessages.size());
    // An existing mask is returned as it is: the 0 for its content is ignored, created becomes 0
    // and the panel gets no second message.
    EXPECT_EQ(mask, DocEnsureSelectionMask(&doc, 0, 0, &created));
    EXPECT_EQ(0, created);
    EXPECT_EQ(1u, panelMessages.size());
    DocSetSelectionMask(&doc, nullptr);
    MaskImage* empty = DocEnsureSelectionMask(&doc, 0, 0, nullptr);
    EXPECT_EQ(0, MaskHitTest(empty, 0, 0));
}

TEST_F(DocPanelTest, EnsureSelectionMaskWarnsWhenMemoryRunsOut) {
    doc.objects.first->image.image->width = 40000; // beyond any frame's side
    int created = -1;
    EXPECT_EQ(nullptr, DocEnsureSelectionMask(&doc, 1, 0, &created));
    // The true width goes back at once, because the frame's pixels were never enlarged to match
    // 40000.
    doc.objects.first->image.image->width = kPageWidth;
    EXPECT_EQ(0, created);
    ASSERT_EQ(1u, MsgShownBoxes().size());
    EXPECT_EQ(32503u, MsgShownBoxes()[0].id);
    EXPECT_TRUE(panelMessages.empty());
}

// Replacing the selection frees the old one (the sanitizer reports a leak otherwise).
TEST_F(DocPanelTest, ReplacedAndDeletedSelectionsAreFreed) {
    DocSetSelectionMask(&doc, MaskCreate(nullptr, 4, 4, 1, 0));
    DocSetSelectionMask(&doc, MaskCreate(nullptr, 4, 4, 0, 0));
    DocDeleteSelection(&doc, 0);
    EXPECT_EQ(nullptr, DocSelectionMask(&doc));
    // Two replacements and one deletion together send a single refresh.
    EXPECT_EQ(1u, panelMessages.size());
}

TEST_F(DocObjectsTest, MarqueeOutlinesTheSelectionUnlessStopped) {
    EXPECT_EQ(0, DocNeedsMarquee(&doc)) << "no selection";
    EXPECT_EQ(page, DocOutlinedMaskObject(&doc));
    DocSetSelectionMask(&doc, MaskCreate(nullptr, 4, 4, 1, 0));
    EXPECT_EQ(1, DocNeedsMarquee(&doc));
    EXPECT_EQ(DocSelectionMask(&doc), DocOutlinedMask(&doc));
    EXPECT_EQ(1, DocMaskEditRect(&doc, 0, 0, nullptr));
    InclusiveRect r;
    EXPECT_EQ(0, DocMaskEditRect(&doc, 1, 0, &r));
    doc.flags |= kDocMarqueeStopped;
    EXPECT_EQ(nullptr, DocOutlinedMaskObject(&doc));
    EXPECT_EQ(0, DocNeedsMarquee(&doc));
    // This assignment also clears the stop bit, so the page is outlined again.
    doc.flags = 1; // the other bits say nothing about the marquee
    EXPECT_EQ(page, DocOutlinedMaskObject(&doc));
    EXPECT_EQ(nullptr, DocOutlinedObjects(&doc));
    // Object outlines have a switch of their own, separate from the marquee's.
    doc.objectOutlines = 1;
    EXPECT_EQ(page, DocOutlinedObjects(&doc));
    page->drawWord = 1;
    EXPECT_EQ(nullptr, DocDisplayPage(&doc));
}

TEST_F(DocObjectsTest, ModifiedMarksEveryVisibleObject) {
    PictureObject* a = Sticker({0, 0, 1, 1}, 1);
    PictureObject* hidden = Sticker({0, 0, 1, 1}, 2);
    hidden->hidden = 1;
    DocSetModified(&doc, 1);
    EXPECT_EQ(1, doc.modified);
    EXPECT_EQ(1, page->changed);
    EXPECT_EQ(1, a->changed);
    EXPECT_EQ(0, hidden->changed);
}

std::vector<InclusiveRect> redrawn;
// A null rectangle is recorded as all -1 to tell it from a real one. The return value 7 is
// arbitrary but recognisable, so a test can see it passed on.
int RecordRedraw(PictureDoc*, const InclusiveRect* rect) {
    redrawn.push_back(rect ? *rect : InclusiveRect{-1, -1, -1, -1});
    return 7;
}

TEST_F(DocObjectsTest, AddingRemovingAndPurging) {
    redrawn.clear();
    DocGetServices().redrawRect = RecordRedraw;
    PictureObject* a = Sticker({0, 0, 1, 1}, 1);
    a->selected = 1;
    const InclusiveRect rect{3, 3, 4, 4};
    PictureObject* added = ObjCreate(1, nullptr, nullptr, &rect, 0);
    // Adding deselects a, selects the new object and returns what the redraw hook returned, here
    // 7.
    EXPECT_EQ(7, DocAddObjectSelected(&doc, added));
    EXPECT_EQ(added, doc.objects.last);
    EXPECT_EQ(0, a->selected);
    EXPECT_EQ(1, added->selected);
    ASSERT_EQ(1u, redrawn.size());
    EXPECT_EQ(3, redrawn[0].left);
    PictureObject* hidden = Sticker({0, 0, 1, 1}, 2);
    hidden->hidden = 1;
    DocPurgeHidden(&doc);
    EXPECT_EQ((std::vector<PictureObject*>{page, a, added}), Order());
    // The start object a stays; added, which lies above it, is deleted.
    DocDeleteObjects(&doc, a, 1);
    EXPECT_EQ((std::vector<PictureObject*>{page, a}), Order());
    EXPECT_EQ(1, DocRemoveObject(&doc, a));
    // With a gone the page is last, so page->next is null, and removing null gives 0.
    EXPECT_EQ(0, DocRemoveObject(&doc, a == page ? nullptr : page->next));
}

TEST_F(DocObjectsTest, ReplacePageImageFreesTheOldFrame) {
    ImageFrame* next = Filled(4, 4, 9);
    DocReplacePageImage(&doc, next);
    EXPECT_EQ(next, DocPageImage(&doc));
    InclusiveRect r;
    DocPageRect(&doc, &r);
    EXPECT_EQ(3, r.right);
    // A null frame is ignored and the current image stays in place.
    DocReplacePageImage(&doc, nullptr);
    EXPECT_EQ(next, DocPageImage(&doc));
}

struct ToyCall {
    std::string path;
    int x, y, wait;
    // Taken while the clip plays, since the mark is cleared again before ObjPlayToyInPlace
    // returns.
    int markedDuringPlay;
};
std::vector<ToyCall> toyCalls;
// RecordToy reads this object, so it must be set before a toy is played.
PictureObject* playing = nullptr;
void RecordToy(HWND, const char* path, int x, int y, int wait) {
    toyCalls.push_back({path, x, y, wait, playing->marked});
}

TEST_F(DocObjectsTest, ToysPlayInPlaceHiddenFromThePicture) {
    toyCalls.clear();
    redrawn.clear();
    DocGetServices().playToyClip = RecordToy;
    DocGetServices().redrawRect = RecordRedraw;
    PictureObject* toy = Sticker({4, 5, 8, 9}, 1);
    playing = toy;
    // Only the low 16 bits reach the file name: 0x10000 + 42 gives 42, padded to toy0042.toy.
    toy->toyNumber = 0x10000 + 42;
    ObjPlayToyInPlace(&doc, toy, 1);
    EXPECT_TRUE(toyCalls.empty()) << "only moving toys play";
    toy->kind = kObjectToy;
    ObjPlayToyInPlace(&doc, toy, 1);
    ASSERT_EQ(1u, toyCalls.size());
    EXPECT_NE(std::string::npos, toyCalls[0].path.find("toy0042.toy")) << toyCalls[0].path;
    EXPECT_EQ(4, toyCalls[0].x);
    EXPECT_EQ(5, toyCalls[0].y);
    EXPECT_EQ(1, toyCalls[0].wait);
    EXPECT_EQ(1, toyCalls[0].markedDuringPlay);
    EXPECT_EQ(0, toy->marked);
    EXPECT_EQ(1, toy->changed);
    EXPECT_EQ(2u, redrawn.size());
}

} // namespace
