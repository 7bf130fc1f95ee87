/*
 * Exercises rectangles whose right and bottom edges belong to them, and their conversion to and
 * from the exclusive form that Windows uses. The cases also fix how the empty rectangle behaves,
 * what a failed intersection leaves behind and how fixed-point scaling rounds.
 */
#include "core/rect.h"

#include <gtest/gtest.h>

namespace {

bool same(const InclusiveRect& a, const InclusiveRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Rect, EmptySentinelVanishesInUnions) {
    InclusiveRect empty, r{3, 4, 5, 6}, out;
    RectSetEmpty(&empty);
    EXPECT_TRUE(RectIsEmpty(&empty));
    EXPECT_FALSE(RectIsEmpty(&r));
    RectUnion(&out, &empty, &r);
    EXPECT_TRUE(same(out, r));
    InclusiveRect other{-1, 10, 2, 12};
    RectUnion(&r, &r, &other); // out may be an operand
    EXPECT_TRUE(same(r, {-1, 4, 5, 12}));
}

TEST(Rect, IntersectTouchingEdgesOverlap) {
    const InclusiveRect a{0, 0, 9, 9};
    // Sharing the single pixel (9, 9) counts as overlap, but a rectangle starting at 10 does not
    // touch one ending at 9. Without overlap the output is left untouched, which the -7 filling
    // makes visible.
    const struct {
        InclusiveRect b;
        int result;
        InclusiveRect out;
    } cases[] = {
        {{9, 9, 20, 20}, 1, {9, 9, 9, 9}},     {{10, 0, 20, 9}, 0, {-7, -7, -7, -7}},
        {{0, 10, 9, 20}, 0, {-7, -7, -7, -7}}, {{-5, 2, 3, 4}, 1, {0, 2, 3, 4}},
        {{2, 2, 3, 3}, 1, {2, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        InclusiveRect out{-7, -7, -7, -7};
        EXPECT_EQ(RectIntersect(&out, &a, &c.b), c.result);
        EXPECT_TRUE(same(out, c.out)) << c.b.left << "," << c.b.top;
    }
}

TEST(Rect, ConversionsAtTheWindowBoundary) {
    InclusiveRect r{0, 0, 9, 9};
    RectToExclusive(&r);
    EXPECT_TRUE(same(r, {0, 0, 10, 10}));
    RectToInclusive(&r);
    EXPECT_TRUE(same(r, {0, 0, 9, 9}));

    RectSetEmpty(&r);
    RectToExclusive(&r);
    EXPECT_TRUE(same(r, {0, 0, 0, 0}));

    // Equal left and right mean zero width in the exclusive form, so the result is the empty
    // sentinel, not {5, 5, 4, 8}.
    InclusiveRect flat{5, 5, 5, 9};
    RectToInclusive(&flat);
    EXPECT_TRUE(RectIsEmpty(&flat));
    EXPECT_EQ(flat.left, kRectEmptyLow);
    EXPECT_EQ(flat.right, kRectEmptyHigh);

    const RECT win{1, 2, 4, 8};
    const InclusiveRect in = RectInclusiveOf(&win);
    EXPECT_TRUE(same(in, {1, 2, 3, 7}));
    const RECT back = RectExclusiveOf(&in);
    EXPECT_EQ(back.right, 4);
    EXPECT_EQ(back.bottom, 8);
}

TEST(Rect, ClampScaleAndFit) {
    InclusiveRect r{-10, 5, 700, 400};
    RectClamp(&r, 0, 0, 479, 359);
    EXPECT_TRUE(same(r, {0, 5, 479, 359}));

    InclusiveRect s{1, 2, 9, 19};
    // 0x8000 is one half in 16.16 fixed point. The bottom edge follows the same rule as the right
    // one: (19 + 1) x 0.5 - 1 = 9.
    RectScale(&s, 0x8000);
    EXPECT_TRUE(same(s, {1, 1, 4, 9})); // left 0.5 and right (10 x 0.5) - 1, rounded half up

    int32_t w = 200, h = 200;
    // w and h pass in the space available and come back as the fitted size. For 400 by 100 in 200
    // by 200 the ratios are 0.5 and 2; the smaller one wins, giving 200 by 50.
    const Fixed scale = RectFitSize(&w, &h, 400, 100);
    EXPECT_EQ(scale, 0x8000);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 50);
}

} // namespace
