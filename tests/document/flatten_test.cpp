/*
 * Flattens small one-colour objects into a page and checks the page's pixels, the objects' hidden
 * flags and the selection mask afterwards. Flattened objects are hidden, not freed, so the tests
 * go on reading them through the pointers they hold, and undo can show them again. The fixture
 * plugs a counting callback into the document services and puts back the settings that would
 * outlive a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/warnings.h"
#include "document/flatten.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "toolkit/protect_black.h"
#include "win/memory.h"

namespace {

// At file scope because the callback is a plain function that is handed only the document; SetUp
// zeroes it so that counts don't carry over between tests.
int outlineInvalidations = 0;
void CountOutlines(PictureDoc*) {
    ++outlineInvalidations;
}

class FlattenTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        PaintSetProtectBlack(0);
        outlineInvalidations = 0;
        DocGetServices().invalidateObjectOutlines = CountOutlines;
    }
    void TearDown() override {
        // Lifted here too, so that a test that ends early can't leave later ones short of memory.
        winlayer::SetMemoryLimit(0);
        PaintSetProtectBlack(1);
        PictureFixture::TearDown();
    }
    uint8_t PageRed(int x, int y) { return FrameGetPixelPtr(page->image.image, x, y, 0)[0]; }
};

// The object hangs over the page's right and bottom edges: only its part inside is written.
TEST_F(FlattenTest, ObjectsGoIntoThePageAndUndoBringsThemBack) {
    PictureObject* s = Sticker({17, 8, 22, 12}, 7);
    // Rectangles include their last row and column: this one covers (0, 0) and (1, 0), so (0, 1)
    // just below must keep the page's 100.
    PictureObject* half = Sticker({0, 0, 1, 0}, 200);
    half->opacity = 128;
    ASSERT_EQ(DocFlattenObjects(&doc, 0, 0, 0), 1);
    EXPECT_EQ(PageRed(17, 8), 7);
    EXPECT_EQ(PageRed(19, 9), 7);
    EXPECT_EQ(PageRed(16, 8), 100);
    // Opacity 128 weighs the object 129 and the page 127, together 256: (12700 + 25800 + 128) >> 8
    // = 150.
    EXPECT_EQ(PageRed(0, 0), (100 * 127 + 200 * 129 + 128) >> 8);
    EXPECT_EQ(PageRed(0, 1), 100);
    EXPECT_EQ(s->hidden, 1);
    EXPECT_EQ(half->hidden, 1);
    EXPECT_EQ(DocCountOverlays(&doc), 0);
    // Two objects went, but the outlines are invalidated once for the whole operation.
    EXPECT_EQ(outlineInvalidations, 1);
    UndoExecute(&doc);
    EXPECT_EQ(PageRed(19, 9), 100);
    EXPECT_EQ(PageRed(0, 0), 100);
    EXPECT_EQ(s->hidden, 0);
    EXPECT_EQ(DocCountOverlays(&doc), 2);
    // Nothing above the page: nothing to flatten.
    DocDeleteObjects(&doc, s, 0);
    EXPECT_EQ(DocFlattenObjects(&doc, 0, 0, 0), 0);
}

TEST_F(FlattenTest, MarkedObjectsStayObjects) {
    PictureObject* marked = Sticker({2, 2, 3, 3}, 7);
    PictureObject* plain = Sticker({5, 2, 6, 3}, 9);
    marked->marked = 1;
    ASSERT_EQ(DocFlattenObjects(&doc, 1, 0, 0), 1);
    EXPECT_EQ(PageRed(2, 2), 100);
    EXPECT_EQ(PageRed(5, 2), 9);
    EXPECT_EQ(marked->hidden, 0);
    EXPECT_EQ(plain->hidden, 1);
    // Without undo the page is only marked changed.
    EXPECT_EQ(page->changed, 1);
    EXPECT_EQ(page->imageOperation, 0);
}

// With build mask the objects' masks are ORed into the selection, made now when there was none.
TEST_F(FlattenTest, BuildMaskJoinsTheObjectMasksIntoTheSelection) {
    // The mask starts out all 0. Its pixel (1, 0), set to 0x30 below, is page pixel (3, 1) because
    // the object begins at (2, 1).
    PictureObject* s = Sticker({2, 1, 4, 2}, 7, 1, 0);
    *FrameGetPixelPtr(s->mask->coverage.image, 1, 0, 1) = 0x30;
    Sticker({3, 1, 5, 1}, 9, 1, 0x05);
    ASSERT_EQ(DocFlattenObjects(&doc, 0, 1, 0), 1);
    MaskImage* selection = DocSelectionMask(&doc);
    ASSERT_NE(selection, nullptr);
    const uint8_t* row = FrameGetPixelPtr(selection->coverage.image, 0, 1, 0);
    // Column 3 lies under both masks: 0x30 | 0x05 = 0x35. Columns 4 and 5 get only the second
    // mask's 5.
    EXPECT_EQ(std::vector<uint8_t>(row, row + 7), (std::vector<uint8_t>{0, 0, 0, 0x35, 5, 5, 0}));
    // The bounds fit the nonzero coverage, not the objects' rectangles: the first object begins at
    // column 2 and reaches row 2, but its mask is 0 there.
    EXPECT_EQ(selection->bounds.left, 3);
    EXPECT_EQ(selection->bounds.right, 5);
    EXPECT_EQ(selection->bounds.top, 1);
    EXPECT_EQ(selection->bounds.bottom, 1);
}

TEST_F(FlattenTest, MemoryShortChangesNothing) {
    PictureObject* s = Sticker({2, 2, 3, 3}, 7);
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(DocFlattenObjects(&doc, 0, 0, 0), 0);
    EXPECT_EQ(PageRed(2, 2), 100);
    EXPECT_EQ(s->hidden, 0);
    winlayer::SetMemoryLimit(0);
}

TEST_F(FlattenTest, ToysStayObjects) {
    PictureObject* toy = Sticker({2, 2, 3, 3}, 7);
    toy->kind = kObjectToy;
    PictureObject* marked = Sticker({8, 2, 9, 3}, 8);
    marked->marked = 1;
    PictureObject* plain = Sticker({5, 2, 6, 3}, 9);
    ASSERT_EQ(DocFlattenExceptToys(&doc, 1, 0, 1), 1);
    EXPECT_EQ(PageRed(2, 2), 100);
    EXPECT_EQ(PageRed(5, 2), 9);
    EXPECT_EQ(toy->hidden, 0);
    EXPECT_EQ(toy->marked, 0);
    EXPECT_EQ(plain->hidden, 1);
    EXPECT_EQ(marked->hidden, 1); // marked objects that are not toys go
    // Hidden without being painted: the page keeps its 100 where the marked object lay.
    EXPECT_EQ(PageRed(8, 2), 100);
}

} // namespace
