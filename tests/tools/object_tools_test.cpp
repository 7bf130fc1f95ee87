/*
 * Runs the object tools on a document holding a page, stickers and toys, and checks what they
 * return and what they leave behind: the selection, the stacking order, the cursor, the hidden
 * flags and pixels on the screen. The base fixture builds the window and document first, then each
 * test places its own objects and calls the tool functions directly. Playing a toy is replaced by
 * a counter, so a test can tell a toy that was played from one that was selected.
 */
#include "tools/object_tools.h"

#include <gtest/gtest.h>

#include "core/picture_cursor.h"
#include "core/settings_options.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "tools/object_fixture.h"

namespace {

int plays = 0;
// Counts calls and ignores the arguments, so a test learns that a clip was started but not which
// one.
void CountPlay(HWND, const char*, int, int, int) {
    ++plays;
}

class ObjectTools : public ObjectWindowTest {
protected:
    void SetUp() override {
        // The base setup comes first, so nothing it does to the services can undo the replacement
        // made below.
        ObjectWindowTest::SetUp();
        plays = 0;
        DocGetServices().playToyClip = CountPlay;
    }
};

// The hidden sticker and the playing toy are ordinary objects with the hidden or the marked flag
// set by the test.
enum Under { kNothing, kPage, kSticker, kHiddenSticker, kToy, kPlayingToy };
enum Result { kNone, kPageResult, kTarget };

struct HitCase {
    int page, objects, toys;
    Under under;
    // kNone stands for a null return with the old selection left as it was, even when a toy was
    // played.
    Result result;
    bool played;
};

TEST_F(ObjectTools, HitSelectByWhatLiesUnderThePoint) {
    // An object blocks what is below it: a sticker with objects off gives nothing, although the
    // page is allowed. A hidden sticker is looked through, so the page is found. With toys off, a
    // press on a toy plays it and returns null; with toys and objects on, the toy is selected
    // silently. A marked toy is neither chosen nor played again.
    const HitCase cases[] = {
        {1, 1, 1, kNothing, kNone, false},
        {1, 1, 1, kPage, kPageResult, false},
        {0, 1, 1, kPage, kNone, false},
        {1, 1, 0, kSticker, kTarget, false},
        {1, 0, 0, kSticker, kNone, false},
        {0, 1, 1, kSticker, kTarget, false},
        {1, 1, 0, kHiddenSticker, kPageResult, false},
        {0, 1, 1, kHiddenSticker, kNone, false},
        {1, 1, 0, kToy, kNone, true},
        {0, 1, 1, kToy, kTarget, false},
        {0, 0, 1, kToy, kNone, false},
        {1, 1, 1, kPlayingToy, kNone, false},
        {0, 1, 0, kPlayingToy, kNone, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << c.objects << c.toys << " under " << c.under);
        ClearObjects();
        plays = 0;
        PictureObject* target = nullptr;
        if (c.under == kToy || c.under == kPlayingToy)
            target = Toy({100, 100, 149, 149}, 101);
        else if (c.under == kSticker || c.under == kHiddenSticker)
            target = Sticker({100, 100, 149, 149});
        if (target) target->hidden = c.under == kHiddenSticker;
        if (target) target->marked = c.under == kPlayingToy;
        // This object starts both selected and topmost. A miss must leave it so, while a hit on
        // the target has to change the selection and the order, which makes the two outcomes easy
        // to tell apart.
        PictureObject* above = Sticker({300, 10, 339, 49}); // elsewhere, on top
        DocSelectObject(doc, above, 1, 0);
        // (120, 120) lies inside the target's 100 to 149 square and well away from the object at
        // 300 to 339.
        const int x = c.under == kNothing ? 500 : 120, y = c.under == kNothing ? 380 : 120;
        PictureObject* got = ToolHitSelect(doc, x, y, c.page, c.objects, c.toys);
        PictureObject* page = DocFirstObject(doc);
        EXPECT_EQ(plays, c.played ? 1 : 0);
        if (c.result == kNone) {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(Selected(), std::vector<PictureObject*>{above});
            EXPECT_EQ(Stack().back(), above);
        } else if (c.result == kPageResult) {
            EXPECT_EQ(got, page);
            EXPECT_EQ(Selected(), std::vector<PictureObject*>{page});
        } else {
            EXPECT_EQ(got, target);
            EXPECT_EQ(Selected(), std::vector<PictureObject*>{target});
            EXPECT_EQ(Stack().back(), target) << "the chosen object goes to the top";
        }
    }
}

TEST_F(ObjectTools, CursorByWhatLiesUnderTheMouse) {
    Sticker({100, 100, 149, 149});
    Toy({200, 100, 249, 149}, 101);
    // The pending cursor is the fallback: it is expected over empty places and wherever the cursor
    // number passed for that kind of object is 0.
    ToolGetState()->pending.cursorId = 500;
    struct Case {
        int overObject, overToy, x, y, cursor;
    };
    const Case cases[] = {
        {543, 540, 120, 120, 543}, {543, 540, 220, 120, 540}, {543, 540, 10, 300, 500},
        {0, 540, 120, 120, 500},   {543, 0, 220, 120, 500},   {0, 0, 220, 120, 500},
        {543, 540, 470, 355, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overObject << "/" << c.overToy << " at " << c.x);
        // ToolSetCursor takes no point, so the real mouse position has to be moved, and that is in
        // screen coordinates.
        POINT screen = PaintingRoomStandIn::OnScreen(c.x, c.y);
        SetCursorPos(screen.x, screen.y);
        // 541 is not the answer in any case, so a call that leaves the cursor unchanged fails.
        UiSetPictureCursor(541);
        EXPECT_EQ(ToolSetCursor(window, c.overObject, c.overToy), 1);
        EXPECT_EQ(UiPictureCursor(), LoadCursor(instance, MAKEINTRESOURCE(c.cursor)));
    }
}

// A press counts only inside the picture the view shows; its point comes back in picture
// coordinates.
TEST_F(ObjectTools, APressTargetsThePictureOnlyInsideTheView) {
    // The rectangle is inclusive: its right and bottom pixels still count, and one pixel further
    // does not.
    const InclusiveRect in = PicWndViewOf(window)->windowRect;
    struct Case {
        int32_t x, y;
        bool target;
    };
    const Case cases[] = {{in.left, in.top, true},         {in.right, in.bottom, true},
                          {in.left - 1, in.top, false},    {in.right + 1, in.bottom, false},
                          {in.left, in.bottom + 1, false}, {-5, -5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        POINT picture{-1, -1};
        // The point travels as two 16-bit halves. A coordinate of -5 becomes 0xFFFB and has to be
        // read back as signed, or it would look like a point far to the right.
        const int32_t argument = int32_t(MAKELONG(uint16_t(c.x), uint16_t(c.y)));
        EXPECT_EQ(ToolPressTarget(window, argument, &picture) == doc, c.target);
        if (!c.target) continue;
        int32_t x = c.x, y = c.y;
        ViewWindowToPicture(&x, &y);
        EXPECT_EQ(picture.x, x);
        EXPECT_EQ(picture.y, y);
    }
}

TEST_F(ObjectTools, DeleteIsOneUndoStep) {
    // Undo can be switched off by this option, and the test depends on a recorded step.
    CfgOptions().noUndo = 0;
    PictureObject* a = Sticker({100, 100, 149, 149});
    PictureObject* b = Sticker({200, 100, 249, 149});
    DocSelectObject(doc, a, 1, 0);
    // The last argument of 1 adds to the selection, where the 0 above replaces it.
    DocSelectObject(doc, b, 1, 1);
    ToolDeleteSelected(doc);
    // Deleting only hides the objects. They stay allocated, so the pointers remain good and undo
    // can show them again.
    EXPECT_TRUE(a->hidden && b->hidden);
    // Repainting waits in the message queue, so it has to be dispatched before the screen is read.
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(At(120, 120), 0xFFFFFFu);
    UndoExecute(doc);
    EXPECT_FALSE(a->hidden || b->hidden);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(At(120, 120), 0xFF0000u);
}

TEST_F(ObjectTools, DeleteLeavesThePageAlone) {
    // The page is itself the first object and can be selected like a sticker, so the delete has to
    // skip it explicitly.
    DocSelectObject(doc, DocFirstObject(doc), 1, 0);
    ToolDeleteSelected(doc);
    EXPECT_FALSE(DocFirstObject(doc)->hidden);
}

} // namespace
