#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/warnings.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "picture_fixture.h"
#include "program_module.h"

namespace {

// Everything of the picture that undo may change, for comparing whole states.
struct ObjectState {
    const PictureObject* object;
    std::vector<uint8_t> pixels, mask;
    std::vector<int32_t> rect, bounds; // left, top, right, bottom
    int32_t selected, hidden;
    bool operator==(const ObjectState&) const = default;
};

std::vector<uint8_t> FrameBytes(ImageFrame* f) {
    std::vector<uint8_t> out;
    if (!f) return out;
    for (int y = 0; y < f->height; ++y) {
        const uint8_t* row = FrameGetPixelPtr(f, 0, y, 0);
        out.insert(out.end(), row, row + f->rowBytes);
    }
    return out;
}

class UndoTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
    }
    std::vector<ObjectState> State() {
        std::vector<ObjectState> out;
        for (PictureObject* o = doc.objects.first; o; o = o->next) {
            const InclusiveRect& r = o->rect;
            ObjectState s{o,        FrameBytes(o->image.image),
                          {},       {r.left, r.top, r.right, r.bottom},
                          {},       o->selected,
                          o->hidden};
            if (o != page && o->mask) {
                const InclusiveRect& b = o->mask->bounds;
                s.mask = FrameBytes(o->mask->coverage.image);
                s.bounds = {b.left, b.top, b.right, b.bottom};
            }
            out.push_back(s);
        }
        return out;
    }
    // Paints rows of the object's image within rect (object coordinates) with value, as a brush
    // writes through the undoable image.
    static void Paint(PictureObject* o, InclusiveRect rect, uint8_t value) {
        for (int y = rect.top; y <= rect.bottom; ++y) {
            uint8_t* p = UndoImageRowForWrite(&o->image, 0, rect.left, y, 1);
            ASSERT_NE(p, nullptr);
            std::fill(p, p + (rect.right - rect.left + 1) * 3, value);
        }
    }
    // A stroke on one object: prepare, paint, record.
    void Stroke(PictureObject* o, InclusiveRect local, uint8_t value) {
        ASSERT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels, o));
        Paint(o, local, value);
        const InclusiveRect picture{local.left + o->rect.left, local.top + o->rect.top,
                                    local.right + o->rect.left, local.bottom + o->rect.top};
        UndoRecordChange(&doc, o, kUndoOpPaint, &picture);
    }
};

TEST_F(UndoTest, TwoStrokesOnThePageUndoTheSecondOnly) {
    Stroke(page, {0, 0, 4, 1}, 1);
    const auto afterFirst = State();
    Stroke(page, {2, 3, 9, 5}, 2);
    const auto afterSecond = State();
    UndoExecute(&doc);
    EXPECT_EQ(afterFirst, State());
    UndoExecute(&doc);
    EXPECT_EQ(afterSecond, State());
}

TEST_F(UndoTest, AnOperationOnOneStickerDiscardsEveryOtherStep) {
    PictureObject* a = Sticker({1, 1, 4, 4}, 10);
    PictureObject* b = Sticker({6, 1, 9, 4}, 20);
    Stroke(page, {0, 0, 3, 3}, 1);
    Stroke(a, {0, 0, 1, 1}, 2);
    EXPECT_EQ(0, page->imageOperation);
    EXPECT_EQ(nullptr, page->image.undoCopy) << "the page's copy is given up";
    const auto before = State();
    Stroke(b, {0, 0, 3, 3}, 3);
    EXPECT_EQ(0, a->imageOperation);
    EXPECT_EQ(nullptr, a->image.undoCopy);
    UndoExecute(&doc);
    EXPECT_EQ(before, State()) << "only b's stroke is undone";
}

TEST_F(UndoTest, WithoutUndoChangesAreMarkedButNotRecorded) {
    CfgOptions().noUndo = 1;
    PictureObject* a = Sticker({1, 1, 4, 4}, 10);
    EXPECT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels, a));
    Paint(a, {0, 0, 3, 3}, 1);
    UndoRecordChange(&doc, a, kUndoOpPaint, &a->rect);
    EXPECT_EQ(1, a->changed);
    EXPECT_EQ(0, a->imageOperation);
    const auto after = State();
    UndoExecute(&doc);
    EXPECT_EQ(after, State());
}

// Flattening hides the stickers and writes the page rows; undo shows them again with the old
// page rows, redo hides them again.
TEST_F(UndoTest, FlattenIsUndoneAndRedone) {
    PictureObject* a = Sticker({1, 1, 4, 4}, 10);
    PictureObject* b = Sticker({6, 2, 9, 5}, 20);
    const auto before = State();
    ASSERT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels | kUndoHidden, page));
    Paint(page, a->rect, 10);
    Paint(page, b->rect, 20);
    a->hidden = b->hidden = 1;
    const InclusiveRect r{1, 1, 9, 5};
    UndoRecordChange(&doc, page, kUndoOpPaint, &r);
    const auto flattened = State();
    UndoExecute(&doc);
    EXPECT_EQ(before, State());
    EXPECT_EQ(0, a->hidden);
    UndoExecute(&doc);
    EXPECT_EQ(flattened, State());
    // A later operation on the page gives the flattened objects up for good.
    Stroke(page, {0, 0, 0, 0}, 3);
    EXPECT_EQ(1u, State().size());
}

TEST_F(UndoTest, DeletingTheSelectionKeepsTheStepBeforeIt) {
    PictureObject* a = Sticker({1, 1, 4, 4}, 10);
    const auto before = State();
    Stroke(a, {0, 0, 3, 3}, 1);
    DocSetSelectionMask(&doc, MaskCreate(nullptr, kPageWidth, kPageHeight, 1, 0));
    DocDeleteSelection(&doc, 1);
    EXPECT_EQ(nullptr, DocSelectionMask(&doc));
    UndoExecute(&doc);
    EXPECT_EQ(before, State());
    EXPECT_EQ(nullptr, DocSelectionMask(&doc)) << "the selection stays deleted";
}

TEST_F(UndoTest, ImageAndMaskOfOneStepGoTogether) {
    PictureObject* a = Sticker({1, 1, 4, 4}, 10, 1, 255);
    const auto before = State();
    ASSERT_EQ(kUndoReady,
              UndoPrepare(&doc, kUndoScopeObject, kUndoPixels | kUndoMaskPixels | kUndoRect, a));
    Paint(a, {0, 0, 3, 3}, 1);
    std::fill_n(UndoImageRowForWrite(&a->mask->coverage, 0, 0, 2, 1), 4, uint8_t(0));
    a->mask->bounds = {0, 0, 3, 1};
    a->rect = {5, 5, 8, 8};
    UndoRecordChange(&doc, a, kUndoOpPaint, &a->rect);
    EXPECT_EQ(1, a->linked);
    const auto after = State();
    UndoExecute(&doc);
    EXPECT_EQ(before, State());
    UndoExecute(&doc);
    EXPECT_EQ(after, State());
}

TEST_F(UndoTest, SelectedObjectsAreSnapshotTogether) {
    PictureObject* a = Sticker({1, 1, 4, 4}, 10);
    PictureObject* b = Sticker({6, 1, 9, 4}, 20);
    a->selected = b->selected = 1;
    const auto before = State();
    ASSERT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeSelected, kUndoPixels | kUndoSelected, a));
    Paint(a, {0, 0, 3, 3}, 1);
    Paint(b, {0, 0, 3, 3}, 2);
    a->selected = 0;
    UndoRecordChange(&doc, a, kUndoOpPaint, &a->rect);
    UndoRecordChange(&doc, b, kUndoOpPaint, &b->rect);
    UndoExecute(&doc);
    EXPECT_EQ(before, State());
}

// A snapshot that cannot get memory: the first failure warns and reports it, a second one of
// the same object reports "no undo" quietly, and the operation's change is not recorded.
TEST_F(UndoTest, FailedSnapshotsWarnOnceAndSayNoUndo) {
    PictureObject* a = Sticker({1, 1, 4, 4}, 10);
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(kUndoFailed, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels, a));
    EXPECT_EQ(kUndoNone, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels, a));
    winlayer::SetMemoryLimit(0);
    ASSERT_EQ(1u, MsgShownBoxes().size());
    EXPECT_EQ(30112u, MsgShownBoxes()[0].id);
    EXPECT_EQ(1, a->undoUnavailable);
    Paint(a, {0, 0, 3, 3}, 1);
    UndoRecordChange(&doc, a, kUndoOpPaint, &a->rect);
    EXPECT_EQ(0, a->imageOperation);
    EXPECT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels, a));
    EXPECT_EQ(0, a->undoUnavailable);
}

// A replaced page of another size: undo brings the old page back with the document's size, and
// a selection that no longer fits the page is dropped (and freed).
TEST_F(UndoTest, ReplacedPageImageIsUndone) {
    doc.saveCode = 10719;
    const auto before = State();
    ASSERT_EQ(kUndoReady, UndoPrepare(&doc, kUndoScopeObject, kUndoPixels | kUndoPageWhole, page));
    UndoRecordReplace(&doc, page, kUndoOpPaint, nullptr, Filled(8, 6, 50), nullptr);
    doc.saveCode = 10714;
    EXPECT_EQ(8, doc.width);
    DocSetSelectionMask(&doc, MaskCreate(nullptr, 8, 6, 1, 0));
    UndoExecute(&doc);
    EXPECT_EQ(before, State());
    EXPECT_EQ(kPageWidth, doc.width);
    EXPECT_EQ(10719, doc.saveCode);
    EXPECT_EQ(nullptr, DocSelectionMask(&doc));
    UndoExecute(&doc);
    EXPECT_EQ(8, doc.width);
    EXPECT_EQ(10714, doc.saveCode);
}

// Property over seeded random operations: each operation prepares the objects it touches
// (one object or the selected ones), changes their pixels, masks, rects and flags, and records
// itself. Undo then restores every byte of the state before it, redo every byte after it, and
// the objects it did not touch keep no undo step.
TEST_F(UndoTest, RandomOperationsUndoAndRedoEveryByte) {
    std::mt19937 random(3);
    std::vector<PictureObject*> stickers = {Sticker({0, 0, 5, 5}, 1, 1), Sticker({4, 2, 9, 7}, 2),
                                            Sticker({10, 0, 19, 9}, 3, 1)};
    std::vector<PictureObject*> all = {page};
    all.insert(all.end(), stickers.begin(), stickers.end());
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        for (PictureObject* o : stickers) o->selected = random() % 2;
        const int scope = random() % 2 ? kUndoScopeSelected : kUndoScopeObject;
        PictureObject* target = all[random() % all.size()];
        // Mask bits with the page alone would make it a selection-only operation, which keeps
        // the other objects' steps.
        const bool pageAlone = scope == kUndoScopeObject && target == page;
        const int32_t flags = kUndoPixels | kUndoRect | kUndoSelected |
                              (!pageAlone && random() % 2 ? kUndoMaskPixels : 0);
        std::vector<PictureObject*> touched;
        for (PictureObject* o : all)
            if (scope == kUndoScopeSelected ? DocIsSelected(&doc, o) : o == target)
                touched.push_back(o);
        const auto before = State();
        ASSERT_EQ(kUndoReady, UndoPrepare(&doc, scope, flags, target));
        for (PictureObject* o : touched) {
            const int w = o->image.image->width, h = o->image.image->height;
            const int y0 = int(random() % h), y1 = std::min(h - 1, y0 + int(random() % 3));
            Paint(o, {0, y0, w - 1, y1}, uint8_t(random()));
            if (o != page && o->mask && (flags & kUndoMaskPixels)) {
                std::fill_n(UndoImageRowForWrite(&o->mask->coverage, 0, 0, y0, 1), w,
                            uint8_t(random()));
                o->mask->bounds.top = y0;
            }
            if (o != page) {
                o->rect.left += 1;
                o->rect.right += 1;
            }
            o->selected = !o->selected;
            UndoRecordChange(&doc, o, kUndoOpPaint, &o->rect);
        }
        const auto after = State();
        for (PictureObject* o : all) {
            const bool wasTouched = std::find(touched.begin(), touched.end(), o) != touched.end();
            if (!wasTouched) {
                EXPECT_EQ(0, o->imageOperation);
                EXPECT_EQ(0, o->maskOperation);
            }
        }
        UndoExecute(&doc);
        ASSERT_EQ(before, State());
        UndoExecute(&doc);
        ASSERT_EQ(after, State());
    }
}

} // namespace
