/*
 * Checks the exact corner lists made for the flat shapes and the enlarging of drags that are too
 * short. A rectangle keeps the direction of its drag, and the lists show which side each shape
 * takes from it. The last checks chain both steps for a click: first the snap, then the points.
 */
#include "tools/shape_flat.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/mask_polygon.h"
#include "point_lists.h"

namespace {

// Not a corner but a marker: the y of 4 says that the next four points form one curve. Two runs in
// a row repeat the point where they meet, such as (100, 25) in the half-round.
constexpr POINT M{kPolyCurveRun, 4};

std::vector<POINT> Points(int32_t kind, InclusiveRect r) {
    POINT out[kShapeFlatMaxPoints];
    // A kind without a list returns 0, which gives an empty vector.
    const int32_t n = ShapeFlatPoints(kind, &r, out);
    return {out, out + n};
}

// Rectangles as the drag outline leaves them: kinds 7 and 8 as dragged, 11 with top and bottom
// in order, 12 with left and right in order, the others fully ordered.
TEST(ShapeFlatPoints, GoldenTable) {
    struct Case {
        const char* name;
        int32_t kind;
        InclusiveRect rect;
        std::vector<POINT> points;
    };
    // The hexagon's corners sit at a quarter of the width, the octagon's at 30 percent of each
    // side: 30 of 100 and 15 of 50. The curves' inner points lie 22 percent in, so 22 and 11. Kind
    // 7 has its base at the rectangle's left and its tip at the right; kind 8 has its base at the
    // bottom. Swapped sides therefore turn the triangle round.
    const Case cases[] = {
        {"rectangle", 5, {0, 0, 100, 50}, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"hexagon", 9, {0, 0, 100, 50}, {{0, 25}, {25, 50}, {75, 50}, {100, 25}, {75, 0}, {25, 0}}},
        {"octagon",
         10,
         {0, 0, 100, 50},
         {{0, 15}, {0, 35}, {30, 50}, {70, 50}, {100, 35}, {100, 15}, {70, 0}, {30, 0}}},
        {"triangle along, right", 7, {0, 0, 100, 50}, {{0, 0}, {0, 50}, {100, 25}}},
        {"triangle along, left", 7, {100, 0, 0, 50}, {{100, 0}, {100, 50}, {0, 25}}},
        {"triangle along, up-left", 7, {100, 50, 0, 0}, {{100, 50}, {100, 0}, {0, 25}}},
        {"triangle along, up", 7, {0, 50, 100, 0}, {{0, 50}, {0, 0}, {100, 25}}},
        {"triangle base, down", 8, {0, 0, 100, 50}, {{0, 50}, {100, 50}, {50, 0}}},
        {"triangle base, up", 8, {0, 50, 100, 0}, {{0, 0}, {100, 0}, {50, 50}}},
        {"triangle base, left", 8, {100, 0, 0, 50}, {{100, 50}, {0, 50}, {50, 0}}},
        {"triangle base, up-left", 8, {100, 50, 0, 0}, {{100, 0}, {0, 0}, {50, 50}}},
        {"half-round, right",
         11,
         {0, 0, 100, 50},
         {M, {0, 0}, {78, 0}, {100, 11}, {100, 25}, M, {100, 25}, {100, 39}, {78, 50}, {0, 50}}},
        {"half-round, left (and up-left)",
         11,
         {100, 0, 0, 50},
         {M, {100, 0}, {22, 0}, {0, 11}, {0, 25}, M, {0, 25}, {0, 39}, {22, 50}, {100, 50}}},
        {"arch, down (and down-left)",
         12,
         {0, 0, 100, 50},
         {M, {0, 50}, {0, 11}, {22, 0}, {50, 0}, M, {50, 0}, {78, 0}, {100, 11}, {100, 50}}},
        {"arch, up (and up-left): a bowl",
         12,
         {0, 50, 100, 0},
         {M, {0, 0}, {0, 39}, {22, 50}, {50, 50}, M, {50, 50}, {78, 50}, {100, 39}, {100, 0}}},
        {"ellipse has no list", 6, {0, 0, 100, 50}, {}},
        {"not a flat kind", 13, {0, 0, 100, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Points(c.kind, c.rect), c.points);
    }
}

TEST(ShapeFlatPoints, ShortDragsBecomeSnapSizedRightAndDown) {
    struct Case {
        InclusiveRect dragged;
        int32_t snap;
        InclusiveRect snapped;
    };
    // Each direction is judged by its absolute length. From 50 to 45 is 5, less than 12, so the
    // right side becomes 50 + 12 = 62 even though the drag went left. From 40 to 0 is long enough
    // and stays reversed.
    const Case cases[] = {
        {{10, 20, 10, 20}, 12, {10, 20, 22, 32}}, // a click
        {{50, 20, 45, 20}, 12, {50, 20, 62, 32}}, // 5 pixels to the left
        {{50, 20, 45, 80}, 12, {50, 20, 62, 80}}, // long enough down
        {{0, 0, 19, 25}, 20, {0, 0, 20, 25}},     // the "snap" setting
        {{0, 40, 30, 0}, 12, {0, 40, 30, 0}},     // long enough both ways
    };
    for (const Case& c : cases) {
        InclusiveRect r = c.dragged;
        ShapeSnapRect(&r, c.snap);
        EXPECT_EQ(r.left, c.snapped.left);
        EXPECT_EQ(r.top, c.snapped.top);
        EXPECT_EQ(r.right, c.snapped.right);
        EXPECT_EQ(r.bottom, c.snapped.bottom);
    }
    // A click gives a triangle along the drag pointing right, one with a base pointing up.
    InclusiveRect click{10, 20, 10, 20};
    ShapeSnapRect(&click, 12);
    // The click grew to 10 to 22 across and 20 to 32 down, so the tip is halfway down at (20 + 32)
    // / 2 = 26.
    EXPECT_EQ(Points(7, click), (std::vector<POINT>{{10, 20}, {10, 32}, {22, 26}}));
    EXPECT_EQ(Points(8, click), (std::vector<POINT>{{10, 32}, {22, 32}, {16, 20}}));
}

} // namespace
