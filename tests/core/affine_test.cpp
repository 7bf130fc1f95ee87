#include "core/affine.h"

#include <gtest/gtest.h>

namespace {

POINT pt(LONG x, LONG y) {
    return POINT{x, y};
}

TEST(Affine, IdentityTranslateAndScale) {
    AffineMatrix m;
    MatIdentity(&m);
    MatTranslate(&m, 3, -2);
    MatTranslateFix(&m, 0x8000, 0);
    EXPECT_EQ(m.tx, 0x38000);
    EXPECT_EQ(m.ty, -0x20000);

    MatIdentity(&m);
    MatScale(&m, 0x8000, 0);
    EXPECT_EQ(m.a, 0x8000);
    EXPECT_EQ(m.d, 0x10000); // a factor of 0 leaves its axis
    POINT p = pt(10, 0);
    int32_t x, y;
    MatMapPoint(&m, &p, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
}

TEST(Affine, MapPointRoundsWithArithmeticShift) {
    AffineMatrix m;
    MatIdentity(&m);
    MatTranslateFix(&m, -0x8001, 0x8000);
    POINT p = pt(0, 0);
    Fixed fx, fy;
    MatMapPointFix(&m, &p, &fx, &fy);
    EXPECT_EQ(fx, -0x8001);
    int32_t x, y;
    MatMapPoint(&m, &p, &x, &y);
    EXPECT_EQ(x, -1); // (-0x8001 + 0x8000) >> 16
    EXPECT_EQ(y, 1);
}

TEST(Affine, RotateByNinetyDegrees) {
    AffineMatrix m;
    MatIdentity(&m);
    MatRotate(&m, 90 * 65536, 90 * 65536);
    // x' = cos x - sin y, y' = sin x + cos y with cos 0 and sin 1.
    EXPECT_EQ(m.a, 0);
    EXPECT_EQ(m.c, -0x10000);
    EXPECT_EQ(m.b, 0x10000);
    EXPECT_EQ(m.d, 0);
    POINT p = pt(4, 1);
    int32_t x, y;
    MatMapPoint(&m, &p, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 4);
}

TEST(Affine, RotateLeavesARowWhoseFactorsAreBothZero) {
    const struct {
        Fixed angleX, angleY;
        AffineMatrix expected;
    } cases[] = {
        // x row: cos A and sin B both 0; y row: b + a, d + c.
        {90 * 65536, 0, {0x10000, 0x10000, 0, 0x10000, 0x30000, 0x50000}},
        // y row: cos B and sin A both 0; x row: a - b, c - d.
        {0, 90 * 65536, {0x10000, 0, -0x10000, 0x10000, 0x10000, 0x20000}},
    };
    for (const auto& c : cases) {
        AffineMatrix m;
        MatIdentity(&m);
        MatTranslate(&m, 3, 2);
        MatRotate(&m, c.angleX, c.angleY);
        EXPECT_EQ(m.a, c.expected.a);
        EXPECT_EQ(m.b, c.expected.b);
        EXPECT_EQ(m.c, c.expected.c);
        EXPECT_EQ(m.d, c.expected.d);
        EXPECT_EQ(m.tx, c.expected.tx);
        EXPECT_EQ(m.ty, c.expected.ty);
    }
}

TEST(Affine, MapRectBoundsTheCorners) {
    AffineMatrix m;
    MatIdentity(&m);
    const InclusiveRect r{0, 0, 9, 4};
    InclusiveRect out;
    MatMapRect(&m, &r, &out);
    EXPECT_EQ(out.right, 9);
    MatRotate(&m, 90 * 65536, 90 * 65536);
    MatTranslate(&m, 100, 0);
    MatMapRect(&m, &r, &out);
    EXPECT_EQ(out.left, 96);
    EXPECT_EQ(out.right, 100);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.bottom, 9);
}

} // namespace
