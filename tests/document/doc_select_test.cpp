/*
 * Checks how clicks, drags and groups change the selected flags, and how selected objects move
 * through the stacking order. Each test starts from the page with stickers a to d above it in that
 * order. It then calls one of the selecting or moving functions and compares the result with
 * Flags() or Order(), both listed from the page up. Later steps within a test build on the flags
 * or order left by earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/doc_select.h"
#include "picture_fixture.h"

namespace {

class DocSelectTest : public PictureFixture {
protected:
    PictureObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    // Four stickers from the page up; b is masked with 0 at its centre.
    void SetUp() override {
        PictureFixture::SetUp();
        a = Sticker({0, 0, 9, 9}, 1);
        b = Sticker({2, 2, 6, 6}, 2, 1, 255);
        // Mask pixel (2, 2) is page pixel (4, 4), as b starts at (2, 2).
        FrameGetPixelPtr(b->mask->coverage.image, 2, 2, 1)[0] = 0;
        c = Sticker({12, 0, 15, 3}, 3);
        d = Sticker({16, 5, 18, 8}, 4);
    }
    std::vector<int> Flags() {
        return {page->selected, a->selected, b->selected, c->selected, d->selected};
    }
};

TEST_F(DocSelectTest, AClickSelectsTheTopmostObjectHitThere) {
    // A rectangle whose corners coincide is a click on that one pixel.
    const InclusiveRect click{3, 3, 3, 3};
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &click, 0, 1));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), Flags());
    // Where b's mask is 0 the click goes through to a.
    const InclusiveRect hole{4, 4, 4, 4};
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &hole, 0, 1));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 0}), Flags());
    // Outside every sticker: the page, unless it is skipped.
    const InclusiveRect bare{11, 9, 11, 9};
    // The last argument 1 leaves out the page, so nothing is hit and the result is 0; with 0 the
    // page is selected and a loses its flag.
    EXPECT_EQ(0, DocSelectAt(&doc, nullptr, &bare, 0, 1));
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &bare, 0, 0));
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0}), Flags());
}

TEST_F(DocSelectTest, ADragSelectsWhatLiesWhollyInside) {
    // Touching the edge still counts as inside: c starts in row 0, just as the drag does. The hole
    // in b's mask plays no part here.
    const InclusiveRect drag{1, 0, 19, 9};
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &drag, 0, 1));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 1}), Flags()) << "a reaches out to column 0";
}

TEST_F(DocSelectTest, AddingDeselectsASelectedObjectWithItsGroup) {
    b->group = c->group = 5;
    const InclusiveRect onB{3, 3, 3, 3};
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &onB, 0, 1));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 0}), Flags()) << "c comes with its group";
    const InclusiveRect onD{17, 6, 17, 6};
    // The fourth argument 1 adds to the selection, so b and c keep their flags; a click on an
    // object already selected takes it out instead.
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &onD, 1, 1));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 1}), Flags());
    EXPECT_NE(0, DocSelectAt(&doc, nullptr, &onB, 1, 1));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1}), Flags()) << "b and its group deselected";
}

TEST_F(DocSelectTest, AClickFromAStartWrapsRoundTheOthers) {
    // Starting at b (the one under the point), the walk down meets a first.
    b->selected = 1;
    const InclusiveRect point{3, 3, 3, 3};
    EXPECT_EQ(1, DocMarkObjects(&doc, b, &point, 1, 0, 1));
    EXPECT_EQ(1, a->selected);
    // A start that is hidden is never met again: the walk still ends.
    c->hidden = 1;
    const InclusiveRect none{30, 30, 30, 30};
    EXPECT_EQ(0, DocMarkObjects(&doc, c, &none, 1, 0, 1));
}

TEST_F(DocSelectTest, SelectObjectSyncsGroups) {
    a->group = d->group = 2;
    DocSelectObject(&doc, a, 1, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 1}), Flags());
    // The last argument 1 keeps the others selected, so a and d stay while b joins them.
    DocSelectObject(&doc, b, 1, 1);
    EXPECT_EQ((std::vector<int>{0, 1, 1, 0, 1}), Flags());
    // Deselecting d takes a along, as both are in group 2; b has no part in it and stays.
    DocSelectObject(&doc, d, 0, 1);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), Flags());
}

TEST_F(DocSelectTest, OneStepMovesPastOneUnselectedObject) {
    a->selected = b->selected = 1;
    // The arguments are direction (1 is up) and single step. The neighbours a and b move as a
    // block past c and keep their order.
    DocMoveSelectedZ(&doc, 1, 1);
    EXPECT_EQ((std::vector<PictureObject*>{page, c, a, b, d}), Order());
    DocMoveSelectedZ(&doc, 1, 1);
    EXPECT_EQ((std::vector<PictureObject*>{page, c, d, a, b}), Order());
    DocMoveSelectedZ(&doc, 1, 1);
    EXPECT_EQ((std::vector<PictureObject*>{page, c, d, a, b}), Order()) << "already on top";
    DocMoveSelectedZ(&doc, 0, 1);
    EXPECT_EQ((std::vector<PictureObject*>{page, c, a, b, d}), Order());
}

TEST_F(DocSelectTest, OneStepDownAboveThePageStays) {
    a->selected = 1;
    // Only the page lies below a, and no object may pass under it.
    DocMoveSelectedZ(&doc, 0, 1);
    EXPECT_EQ((std::vector<PictureObject*>{page, a, b, c, d}), Order());
}

TEST_F(DocSelectTest, ToTheEndKeepsTheOrderOfTheMoved) {
    b->selected = d->selected = 1;
    // Without the single step the selected objects go right to the end: b and d land just above
    // the page, with b still below d.
    DocMoveSelectedZ(&doc, 0, 0);
    EXPECT_EQ((std::vector<PictureObject*>{page, b, d, a, c}), Order());
    DocMoveSelectedZ(&doc, 1, 0);
    EXPECT_EQ((std::vector<PictureObject*>{page, a, c, b, d}), Order());
    page->selected = 1; // the page never moves
    DocMoveSelectedZ(&doc, 1, 0);
    EXPECT_EQ(page, Order()[0]);
}

} // namespace
