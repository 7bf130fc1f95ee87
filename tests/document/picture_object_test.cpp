/*
 * Checks the life of a picture object and of the list that links objects. An object gets its
 * rectangle from the image or from the caller, and freeing it releases its images and masks along
 * with it. The list tests build a chain of three, walk it both ways and take it apart until both
 * ends are null.
 */
#include <gtest/gtest.h>

#include "document/picture_object.h"
#include "frame_fixture.h"

namespace {

using ObjectTest = FrameTest;

TEST_F(ObjectTest, CreateTakesTheImageSizeOrTheRect) {
    // Without an image and without a rectangle there is no size to take, so nothing is created.
    EXPECT_EQ(nullptr, ObjCreate(1, nullptr, nullptr, nullptr, 0));
    PictureObject* o = ObjCreate(1, FrameCreate(kPixRgb, 6, 4, 75), nullptr, nullptr, 1);
    ASSERT_NE(o, nullptr);
    // Rectangles are inclusive: an image of 6 x 4 pixels covers columns 0 to 5 and rows 0 to 3.
    EXPECT_EQ(0, o->rect.left);
    EXPECT_EQ(5, o->rect.right);
    EXPECT_EQ(3, o->rect.bottom);
    EXPECT_EQ(255, o->opacity);
    EXPECT_EQ(1, o->originWord);
    EXPECT_EQ(1, o->undoUnavailable);
    EXPECT_EQ(1, o->imageUndoSide);
    EXPECT_EQ(1, o->maskUndoSide);
    EXPECT_EQ(nullptr, o->image.undoCopy);
    EXPECT_TRUE(RectIsEmpty(&o->savedRect));
    EXPECT_TRUE(RectIsEmpty(&o->transformRect));
    ObjFree(o);
    const InclusiveRect rect{5, 6, 7, 8};
    PictureObject* bare = ObjCreate(0, nullptr, nullptr, &rect, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(8, bare->rect.bottom);
    EXPECT_EQ(nullptr, ObjImage(bare));
    ObjFree(bare);
    // With the memory limit at 1 the allocation fails and the result is null. The limit goes back
    // to 0 at once, so that it does not reach other allocations.
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(nullptr, ObjCreate(0, nullptr, nullptr, &rect, 0));
    winlayer::SetMemoryLimit(0);
}

// An object read from a file with a skip word still owns its image, its mask and its undo copy
// (the sanitizer reports a leak otherwise).
TEST_F(ObjectTest, FreeReleasesWhatTheObjectOwnsWhateverItsSkipWord) {
    PictureObject* o =
        ObjCreate(0, FrameCreate(kPixRgb, 6, 4, 75), MaskCreate(nullptr, 6, 4, 1, 0), nullptr, 0);
    o->skipWord = 5;
    // This gives the object an undo copy of its image and the next line a saved mask, so ObjFree
    // has four things to release.
    ASSERT_EQ(1, UndoImageBegin(&o->image));
    o->savedMask = MaskCreate(nullptr, 2, 2, 0, 0);
    ObjFree(o);
    ObjFree(nullptr);
}

TEST_F(ObjectTest, ListLinksAndEnds) {
    ObjectList list{};
    const InclusiveRect r{0, 0, 1, 1};
    PictureObject* a = ObjCreate(0, nullptr, nullptr, &r, 0);
    PictureObject* b = ObjCreate(0, nullptr, nullptr, &r, 0);
    PictureObject* c = ObjCreate(0, nullptr, nullptr, &r, 0);
    ObjListAppend(&list, b);
    // The last argument chooses the side of the neighbour, 0 before and 1 after, which makes the
    // order a, b, c.
    ObjListInsert(&list, b, a, 0); // before the first
    ObjListInsert(&list, b, c, 1); // after the last
    EXPECT_EQ(a, list.first);
    EXPECT_EQ(c, list.last);
    EXPECT_EQ(b, ObjListStep(&list, a, 1));
    EXPECT_EQ(a, ObjListStep(&list, b, 0));
    // From null, a step starts at an end: forward gives the first object, backward the last.
    EXPECT_EQ(a, ObjListStep(&list, nullptr, 1));
    EXPECT_EQ(c, ObjListStep(&list, nullptr, 0));
    // Unlinking leaves the object alive with its links cleared, so the test still has to free c
    // itself.
    ObjListUnlink(&list, c);
    EXPECT_EQ(b, list.last);
    EXPECT_EQ(nullptr, b->next);
    EXPECT_EQ(nullptr, c->prev);
    EXPECT_EQ(0, ObjListRemove(&list, c)) << "not in the list";
    ObjFree(c);
    ObjSetSelected(a, 1);
    ObjSetSelected(b, 1);
    b->hidden = 1;
    // Two objects were selected, one of them hidden; the result is 1, yet the flag is cleared on
    // both.
    EXPECT_EQ(1, ObjListClearSelected(&list));
    EXPECT_EQ(0, a->selected + b->selected);
    // After its removal a is not read again; only the list and b are checked.
    EXPECT_EQ(1, ObjListRemove(&list, a));
    EXPECT_EQ(b, list.first);
    EXPECT_EQ(nullptr, b->prev);
    EXPECT_EQ(1, ObjListRemove(&list, b));
    EXPECT_EQ(nullptr, list.first);
    EXPECT_EQ(nullptr, list.last);
}

} // namespace
