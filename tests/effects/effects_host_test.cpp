/*
 * Runs effects on a small document and checks what surrounds them: which object and pixels change,
 * how soft selections and black protection act, and what a failed run leaves behind. All but the
 * last test rest on the negative, whose result can be worked out by hand: gray 100 becomes 155. A
 * test selects objects or an area, calls Run, then reads the returned 0 or 1, the pixels, the
 * object's imageOperation and the undo history. Tests that need another page call Reset(false)
 * first and build their own.
 */
#include "effects/effects_host.h"

#include <gtest/gtest.h>

#include "document/undo.h"
#include "effect_fixture.h"
#include "resources/resource.h"
#include "win/memory.h"

namespace {

constexpr int32_t kNegative = 9;

// A gray page of 40 x 30 at 100 with a sticker at the origin (60) and one away from it (200).
class EffectsHostTest : public EffectFixture {
protected:
    PictureObject* near = nullptr;
    PictureObject* away = nullptr;
    void SetUp() override {
        EffectFixture::SetUp();
        Page(Image(kPixGray, 40, 30, Flat({100})));
        near = Sticker({0, 0, 9, 9}, Image(kPixGray, 10, 10, Flat({60})));
        // Rectangles include both corners, so columns 20 to 31 and rows 12 to 19 hold the 12 x 8
        // image one to one.
        away = Sticker({20, 12, 31, 19}, Image(kPixGray, 12, 8, Flat({200})));
    }
};

TEST_F(EffectsHostTest, TargetAndAreaFollowTheSelection) {
    struct Case {
        const char* name;
        bool selectNear, selectAway;
        bool mask;
        InclusiveRect maskRect;
        int result;
        // Compared only when the run returns 1; the refused case leaves it empty.
        InclusiveRect changed;
        uint8_t page, nearValue, awayValue; // the objects' first pixels after the run
    };
    const Case cases[] = {
        {"nothing selected: the page", false, false, false, {}, 1, {0, 0, 39, 29}, 155, 60, 200},
        {"two selected: the first", true, true, false, {}, 1, {0, 0, 9, 9}, 100, 195, 200},
        {"selection beside the sticker", false, true, true, {0, 0, 5, 5}, 0, {}, 100, 60, 200},
        {"selection on the page", false, false, true, {0, 0, 5, 3}, 1, {0, 0, 5, 3}, 155, 60, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects 100, 60 and 200 wherever its run did not write, so the picture has to
        // be back in its first state before the next selection is made.
        Reset();
        near->selected = c.selectNear;
        away->selected = c.selectAway;
        if (c.mask) Select(c.maskRect);
        InclusiveRect changed{};
        EXPECT_EQ(Run(kNegative, 1000, &changed), c.result);
        if (c.result) {
            EXPECT_EQ(changed.left, c.changed.left);
            EXPECT_EQ(changed.top, c.changed.top);
            EXPECT_EQ(changed.right, c.changed.right);
            EXPECT_EQ(changed.bottom, c.changed.bottom);
        } else {
            // A refused run must mark none of the three objects, not just the selected one.
            for (PictureObject* o : {page, near, away}) EXPECT_EQ(o->imageOperation, 0);
        }
        EXPECT_EQ(Pixel(page, 0, 0)[0], c.page);
        EXPECT_EQ(Pixel(near, 0, 0)[0], c.nearValue);
        EXPECT_EQ(Pixel(away, 0, 0)[0], c.awayValue);
    }
}

TEST_F(EffectsHostTest, SelectionOnThePageLimitsTheArea) {
    Select({3, 2, 5, 4});
    ASSERT_EQ(Run(kNegative), 1);
    EXPECT_EQ(Pixel(page, 3, 2)[0], 155);
    EXPECT_EQ(Pixel(page, 5, 4)[0], 155);
    EXPECT_EQ(Pixel(page, 2, 2)[0], 100);
    EXPECT_EQ(Pixel(page, 6, 4)[0], 100);
    EXPECT_EQ(Pixel(page, 3, 5)[0], 100);
}

TEST_F(EffectsHostTest, ChangedIsInPictureCoordinatesForAnOffsetSticker) {
    away->selected = 1;
    Select({25, 0, 39, 14});
    // The changed area is where the selection and the sticker overlap: columns 25 to 39 against 20
    // to 31 give 25 to 31, rows 0 to 14 against 12 to 19 give 12 to 14.
    InclusiveRect changed{};
    ASSERT_EQ(Run(kNegative, 1000, &changed), 1);
    EXPECT_EQ(changed.left, 25);
    EXPECT_EQ(changed.top, 12);
    EXPECT_EQ(changed.right, 31);
    EXPECT_EQ(changed.bottom, 14);
    // Sticker pixel (5, 0) lies at picture (25, 12): inside; (4, 0) at (24, 12): outside.
    EXPECT_EQ(Pixel(away, 5, 0)[0], 55);
    EXPECT_EQ(Pixel(away, 4, 0)[0], 200);
    // Row 3 of the sticker is picture row 15, one below the selection's last row.
    EXPECT_EQ(Pixel(away, 5, 3)[0], 200);
}

TEST_F(EffectsHostTest, SoftSelectionBlendsResultAndSource) {
    for (int coverage : {0, 128, 255}) {
        SCOPED_TRACE(coverage);
        Reset();
        Select({0, 0, 39, 29}, uint8_t(coverage));
        ASSERT_EQ(Run(kNegative), 1);
        // The source weight runs from 0 to 256, and u >> 7 lifts 255 to 256 so that coverage 0
        // gives back the source exactly. Coverage 128 gives w = 127 and (155 x 129 + 100 x 127 +
        // 128) >> 8 = 128; coverage 255 gives w = 0 and the full 155.
        const int u = 255 - coverage, w = u + (u >> 7);
        const int d = 155, s = 100;
        EXPECT_EQ(Pixel(page, 7, 7)[0], (d * (256 - w) + s * w + 128) >> 8);
    }
}

TEST_F(EffectsHostTest, ProtectionKeepsPureBlack) {
    struct Case {
        int32_t type;
        std::vector<uint8_t> black, other, otherAfter;
    };
    // Only exact black is kept: RGB (0, 0, 1) is already inverted, and its 255 and 254 are both
    // limited to 251. In CMYK black means K 255 without other inks.
    const Case cases[] = {
        {kPixGray, {0}, {128}, {127}},
        {kPixRgb, {0, 0, 0}, {0, 0, 1}, {251, 251, 251}},
        {kPixCmyk, {0, 0, 0, 255}, {0, 0, 0, 0}, {251, 251, 251, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Reset(false);
        Page(Image(c.type, 8, 4, [&](int x, int, uint8_t* p) {
            // Columns 0 to 3 are black and 4 to 7 are not, so one run shows both outcomes.
            const auto& v = x < 4 ? c.black : c.other;
            std::memcpy(p, v.data(), v.size());
        }));
        PaintSetProtectBlack(1);
        ASSERT_EQ(Run(kNegative), 1);
        EXPECT_EQ(Pixel(page, 1, 1), c.black);
        EXPECT_EQ(Pixel(page, 5, 1), c.otherAfter);
    }
}

TEST_F(EffectsHostTest, FailedApplyLeavesImageAndUndoHistory) {
    ASSERT_EQ(Run(kNegative), 1);
    // Kept as a pointer: the failed runs below must leave this very frame in place, not an equal
    // copy.
    ImageFrame* after = ObjImage(page);
    // A number without an effect: bound, applied, nothing made.
    EXPECT_EQ(Run(17), 0);
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(ObjImage(page), after);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 155);
    EXPECT_NE(page->imageOperation, 0);
    // One swap reaches the picture from before the good run, which shows that the two failed runs
    // added no undo step in between.
    UndoSwapObject(&doc, page, 1, 0);
    EXPECT_EQ(Pixel(page, 0, 0)[0], 100);
    // The run is unbound again: its callbacks are gone.
    EXPECT_EQ(FxHostContext()->getRow, nullptr);
    EXPECT_EQ(FxHostContext()->rowBuffer, nullptr);
}

TEST_F(EffectsHostTest, RefusedDestinationShowsTheImageMessage) {
    Reset(false);
    Page(Image(kPixRgb, 600, 600, Flat({1, 2, 3})));
    winlayer::SetMemoryLimit(1);
    EXPECT_EQ(Run(kNegative), 0);
    // Lifted before the checks, since the limit would otherwise outlive this test and refuse later
    // allocations.
    winlayer::SetMemoryLimit(0);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, UINT(IDS_CANNOT_COMPLETE));
    EXPECT_EQ(Pixel(page, 0, 0), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(page->imageOperation, 0);
}

TEST_F(EffectsHostTest, EverySourceType) {
    struct Case {
        int32_t type;
        std::vector<uint8_t> before, after;
        int result;
    };
    const Case cases[] = {
        {kPix1Bit, {0}, {255}, 1}, // 251 packs to a white bit
        {kPixGray, {10}, {245}, 1},
        {kPixPalette, {3}, {3}, 0}, // indices are no colours: refused
        {kPixRgb, {10, 128, 255}, {245, 127, 4}, 1},
        {kPixCmyk, {10, 20, 30, 0}, {245, 235, 225, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Reset(false);
        Page(Image(c.type, 9, 3, Flat(c.before)));
        ImageFrame* before = ObjImage(page);
        EXPECT_EQ(Run(kNegative), c.result);
        EXPECT_EQ(FrameGetType(ObjImage(page)), c.type);
        EXPECT_EQ(Pixel(page, 8, 2), c.after);
        if (!c.result) {
            EXPECT_EQ(ObjImage(page), before);
            EXPECT_EQ(page->imageOperation, 0);
        }
    }
}

TEST_F(EffectsHostTest, EveryEffectChangesThePictureAndUndoGivesItBack) {
    Reset(false);
    // Edges, ramps and a disc on RGB, so that every effect finds something to change.
    Page(Image(kPixRgb, 64, 48, [](int x, int y, uint8_t* p) {
        // The factors keep the ramps within a byte, 63 x 4 = 252 and 47 x 5 = 235, so neither
        // wraps round to dark.
        const int dx = x - 30, dy = y - 22;
        const bool disc = dx * dx + dy * dy < 150;
        p[0] = uint8_t(disc ? 250 : x * 4);
        p[1] = uint8_t((x / 8 + y / 8) % 2 ? 200 : 30);
        p[2] = uint8_t(disc ? 10 : y * 5);
    }));
    for (int32_t n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        // Read again on each turn; because the undo below restores the page, every effect starts
        // from the same picture.
        const std::vector<uint8_t> before = Bytes(ObjImage(page));
        ASSERT_EQ(Run(n), 1);
        EXPECT_NE(Bytes(ObjImage(page)), before);
        UndoSwapObject(&doc, page, 1, 0);
        EXPECT_EQ(Bytes(ObjImage(page)), before);
    }
}

} // namespace
