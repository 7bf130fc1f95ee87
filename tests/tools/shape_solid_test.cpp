#include "tools/shape_solid.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/mask_polygon.h"
#include "point_lists.h"

namespace {

std::vector<POINT> Face(const ShapeSolid& s, int i) {
    return {s.faces[i].points, s.faces[i].points + s.faces[i].count};
}

using Faces = std::vector<std::vector<POINT>>;

Faces Solid(int32_t kind, InclusiveRect f1, InclusiveRect f2, int hollow, int32_t scale = 12) {
    ShapeSolid s{};
    EXPECT_EQ(ShapeSolidFaces(kind, &f1, &f2, hollow, scale, &s), 1);
    Faces faces;
    for (int i = 0; i < s.faceCount; ++i) faces.push_back(Face(s, i));
    return faces;
}

// The ellipse of a rectangle as four arcs, clockwise from the top middle.
std::vector<POINT> Ellipse(InclusiveRect f) {
    const int32_t L = f.left, T = f.top, R = f.right, B = f.bottom;
    const int32_t h = 2 * (R - L) / 9, v = 2 * (B - T) / 9, cx = (L + R) / 2, cy = (T + B) / 2;
    const POINT m{kPolyCurveRun, 4};
    return {m,          {cx, T},    {R - h, T}, {R, T + v}, {R, cy},    m,          {R, cy},
            {R, B - v}, {R - h, B}, {cx, B},    m,          {cx, B},    {L + h, B}, {L, B - v},
            {L, cy},    m,          {L, cy},    {L, T + v}, {L + h, T}, {cx, T}};
}

TEST(ShapeSolidDirection, Classes) {
    const InclusiveRect f1{0, 0, 60, 40};
    struct Case {
        int32_t dx, dy;
        ShapeDirection d;
    };
    const Case cases[] = {{0, 0, kShapeMoveNone}, {0, -5, kShapeMoveA}, {5, 0, kShapeMoveA},
                          {5, -5, kShapeMoveA},   {5, 5, kShapeMoveB},  {0, 5, kShapeMoveC},
                          {-5, 5, kShapeMoveC},   {-5, 0, kShapeMoveD}, {-5, -5, kShapeMoveD}};
    for (const Case& c : cases) {
        const InclusiveRect f2{c.dx, c.dy, 60 + c.dx, 40 + c.dy};
        EXPECT_EQ(ShapeSolidDirection(&f1, &f2), c.d) << c.dx << "," << c.dy;
    }
}

TEST(ShapeSolidFaces, BoxesInDrawingOrder) {
    const InclusiveRect f1{0, 0, 60, 40}, f2{30, 40, 90, 80};
    const std::vector<POINT> nearFace{{30, 40}, {90, 40}, {90, 80}, {30, 80}};
    const std::vector<POINT> top{{30, 40}, {90, 40}, {60, 0}, {0, 0}};
    const std::vector<POINT> bottom{{30, 80}, {90, 80}, {60, 40}, {0, 40}};
    const std::vector<POINT> left{{30, 80}, {30, 40}, {0, 0}, {0, 40}};
    const std::vector<POINT> right{{90, 80}, {90, 40}, {60, 0}, {60, 40}};
    EXPECT_EQ(Solid(kShapeKindBox, f1, f2, 0), (Faces{left, top, nearFace}));
    EXPECT_EQ(Solid(kShapeKindBox, f1, f2, 1), (Faces{bottom, right, left, top, nearFace}));
    // Moved left and up: class D.
    const InclusiveRect up{-30, -40, 30, 0};
    EXPECT_EQ(Solid(kShapeKindBox, f1, up, 0), (Faces{{{30, 0}, {30, -40}, {60, 0}, {60, 40}},
                                                      {{-30, 0}, {30, 0}, {60, 40}, {0, 40}},
                                                      {{-30, -40}, {30, -40}, {30, 0}, {-30, 0}}}));
    // Not moved: the near face only.
    EXPECT_EQ(Solid(kShapeKindBox, f1, f1, 1), (Faces{{{0, 0}, {60, 0}, {60, 40}, {0, 40}}}));
    // Widening, scale 12, moved (30, 40): the near face's left and top move out by 9.
    const Faces wide = Solid(kShapeKindWideBox, f1, f2, 0);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[2], (std::vector<POINT>{{21, 31}, {90, 31}, {90, 80}, {21, 80}}));
    EXPECT_EQ(wide[0], (std::vector<POINT>{{21, 80}, {21, 31}, {0, 0}, {0, 40}}));
}

TEST(ShapeSolidFaces, PyramidsAndPrisms) {
    const InclusiveRect f1{0, 0, 60, 40};
    // Not moved: the near face only.
    EXPECT_EQ(Solid(kShapeKindPyramid, f1, f1, 1), (Faces{{{0, 40}, {60, 40}, {30, 0}}}));
    EXPECT_EQ(Solid(kShapeKindPrism, f1, f1, 0), (Faces{{{0, 40}, {60, 40}, {30, 0}}}));
    // Upright, moved down-right: base, far, right, left, near.
    const InclusiveRect f2{30, 40, 90, 80};
    // Apex ((60 + 30 + 0 + 90) / 4, (40 + 0) / 2).
    const POINT p{45, 20};
    EXPECT_EQ(Solid(kShapeKindPyramid, f1, f2, 0), (Faces{{{30, 80}, {90, 80}, {60, 40}, {0, 40}},
                                                          {{60, 40}, {0, 40}, p},
                                                          {{90, 80}, {60, 40}, p},
                                                          {{0, 40}, {30, 80}, p},
                                                          {{30, 80}, {90, 80}, p}}));
    // Dragged upward, so upside down, and moved down-right.
    const InclusiveRect u1{0, 40, 60, 0}, u2{30, 80, 90, 40};
    const POINT q{45, 60};
    EXPECT_EQ(Solid(kShapeKindPyramid, u1, u2, 0), (Faces{{{60, 0}, {0, 0}, q},
                                                          {{90, 40}, {60, 0}, q},
                                                          {{0, 0}, {30, 40}, q},
                                                          {{30, 40}, {90, 40}, q},
                                                          {{30, 40}, {90, 40}, {60, 0}, {0, 0}}}));
    // The prism's ridge runs from (30, 40) to (60, 80): left, near, base.
    EXPECT_EQ(Solid(kShapeKindPrism, u1, u2, 1), (Faces{{{30, 40}, {0, 0}, {30, 40}, {60, 80}},
                                                        {{30, 40}, {90, 40}, {60, 80}},
                                                        {{30, 40}, {90, 40}, {60, 0}, {0, 0}}}));
    // Upright prism moved up-right (class A): left, near, base.
    const InclusiveRect a2{30, -40, 90, 0};
    EXPECT_EQ(Solid(kShapeKindPrism, f1, a2, 0).size(), 3u);
    // Widening, upside down: the near face grows downward, 9 at the top and the left.
    const Faces wide = Solid(kShapeKindWidePyramid, u1, u2, 0);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[3], (std::vector<POINT>{{21, 40}, {90, 40}, {42, 64}}));
}

TEST(ShapeSolidFaces, Cylinders) {
    // A 90 x 45 ellipse moved 40 down.
    const InclusiveRect f1{0, 0, 90, 45}, f2{0, 40, 90, 85};
    const Faces plain = Solid(kShapeKindCylinder, f1, f2, 1);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1], Ellipse(f1));
    EXPECT_EQ(plain[2], Ellipse(f2));
    // The body: RB and BL of the far ellipse, then LB and BR of the near one.
    const POINT m{kPolyCurveRun, 4};
    EXPECT_EQ(plain[0], (std::vector<POINT>{m, {90, 62}, {90, 75}, {70, 85}, {45, 85},
                                            m, {45, 85}, {20, 85}, {0, 75},  {0, 62},
                                            m, {0, 22},  {0, 35},  {20, 45}, {45, 45},
                                            m, {45, 45}, {70, 45}, {90, 35}, {90, 22}}));
    // Widening: K = 0.5, s = 480: 4 more left and right, 2 more up and down.
    const Faces wide = Solid(kShapeKindWideCylinder, f1, f2, 1);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[2], Ellipse({-4, 38, 94, 87}));
    EXPECT_EQ(Solid(kShapeKindWideCylinder, f1, f2, 0).size(), 2u);
}

TEST(ShapeSolidFaces, Cones) {
    const InclusiveRect f1{0, 0, 60, 40};
    // Lying, the apex (30, 20) within the base's width: the base ellipse only.
    const InclusiveRect within{20, 0, 80, 40};
    EXPECT_EQ(Solid(kShapeKindConeLying, f1, within, 0), (Faces{Ellipse(within)}));
    EXPECT_EQ(Solid(kShapeKindConeLying, f1, within, 1), (Faces{Ellipse(within), Ellipse(within)}));
    // Standing, the apex above the base: the base ellipse only when hollow.
    const InclusiveRect below{0, 60, 60, 100};
    const Faces above = Solid(kShapeKindConeStanding, f1, below, 0);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(above[0].back(), (POINT{30, 20}));
    const Faces aboveHollow = Solid(kShapeKindConeStanding, f1, below, 1);
    ASSERT_EQ(aboveHollow.size(), 2u);
    EXPECT_EQ(aboveHollow[1], Ellipse(below));
    // The apex below the base: the base is always seen.
    const InclusiveRect over{0, -60, 60, -20};
    const Faces under = Solid(kShapeKindConeStanding, f1, over, 0);
    ASSERT_EQ(under.size(), 2u);
    EXPECT_EQ(under[0].back(), (POINT{30, 20}));
    EXPECT_EQ(under[1], Ellipse(over));
    // Lying, the apex left and right of the base: the outline ends at the apex.
    for (InclusiveRect side : {InclusiveRect{70, 0, 130, 40}, InclusiveRect{-100, 0, -40, 40}}) {
        const Faces cone = Solid(kShapeKindConeLying, f1, side, 0);
        ASSERT_EQ(cone.size(), 1u);
        EXPECT_EQ(cone[0].back(), (POINT{30, 20}));
        EXPECT_LT(cone[0].size(), Ellipse(side).size() * 4);
    }
}

TEST(ShapeSolidFaces, NotASolid) {
    const InclusiveRect f{0, 0, 10, 10};
    ShapeSolid s{};
    EXPECT_EQ(ShapeSolidFaces(5, &f, &f, 0, 12, &s), 0);
    EXPECT_EQ(s.faceCount, 0);
}

} // namespace
