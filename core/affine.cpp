// The affine matrix. Products of two Fixed values that the transforms compute in floating point
// are truncated and wrapped to 32 bits.
#include "core/affine.h"

#include <algorithm>
#include <cmath>

namespace {

// trunc(f / 65536 x v / 65536 x 65536), wrapped to 32 bits.
Fixed Product(Fixed f, Fixed v) {
    // Truncation goes toward zero, unlike a shift: -1 x 0.5 gives 0, not -1. The int64_t step
    // holds any product of two Fixed values, and the unsigned cast then keeps its low 32 bits.
    double p = std::trunc(f / 65536.0 * v / 65536.0 * 65536.0);
    return Fixed(uint32_t(int64_t(p)));
}

// Added as unsigned, because signed overflow is undefined in C++.
Fixed WrapSum(Fixed a, Fixed b) {
    return Fixed(uint32_t(a) + uint32_t(b));
}
Fixed WrapDiff(Fixed a, Fixed b) {
    return Fixed(uint32_t(a) - uint32_t(b));
}
// An integer times a Fixed is already a Fixed, so no shift is needed.
Fixed WrapTimes(int32_t i, Fixed f) {
    return Fixed(uint32_t(i) * uint32_t(f));
}

int32_t Rounded(Fixed v) {
    // Halves go up: 1.5 gives 2 and -1.5 gives -1.
    return int32_t(uint32_t(v) + 0x8000u) >> 16;
}

bool IsIdentity(const AffineMatrix* m) {
    return m->a == kFixedOne && m->b == 0 && m->c == 0 && m->d == kFixedOne && m->tx == 0 &&
           m->ty == 0;
}

} // namespace

AffineMatrix* MatIdentity(AffineMatrix* m) {
    *m = {kFixedOne, 0, 0, kFixedOne, 0, 0};
    return m;
}

// The offset is added after the mapping, so the matrix's scale and rotation do not affect it.
void MatTranslate(AffineMatrix* m, int32_t dx, int32_t dy) {
    m->tx = WrapSum(m->tx, WrapTimes(dx, kFixedOne));
    m->ty = WrapSum(m->ty, WrapTimes(dy, kFixedOne));
}

void MatTranslateFix(AffineMatrix* m, Fixed dx, Fixed dy) {
    m->tx = WrapSum(m->tx, dx);
    m->ty = WrapSum(m->ty, dy);
}

void MatScale(AffineMatrix* m, Fixed sx, Fixed sy) {
    if (sx != 0 && sx != kFixedOne) {
        // The translation is scaled too, because the factor applies to the finished x output.
        m->a = Product(sx, m->a);
        m->c = Product(sx, m->c);
        m->tx = Product(sx, m->tx);
    }
    if (sy != 0 && sy != kFixedOne) {
        m->b = Product(sy, m->b);
        m->d = Product(sy, m->d);
        m->ty = Product(sy, m->ty);
    }
}

void MatRotate(AffineMatrix* m, Fixed angleX, Fixed angleY) {
    Fixed sinA, cosA, sinB, cosB;
    FixSinCos(angleX, &sinA, &cosA);
    FixSinCos(angleY, &sinB, &cosB);
    // The second block needs the x row as it was before the first block changed it.
    const AffineMatrix old = *m;
    // A row whose two factors are both 0 is left alone instead of being wiped out. With sine 1 and
    // cosine 0 for both angles, the identity becomes a = 0, b = 1, c = -1, d = 0, so (x, y) maps
    // to (-y, x).
    if (sinB != 0 || cosA != 0) {
        m->a = WrapDiff(Product(cosA, old.a), Product(sinB, old.b));
        m->c = WrapDiff(Product(cosA, old.c), Product(sinB, old.d));
        m->tx = WrapDiff(Product(cosA, old.tx), Product(sinB, old.ty));
    }
    if (cosB != 0 || sinA != 0) {
        m->b = WrapSum(Product(cosB, old.b), Product(sinA, old.a));
        m->d = WrapSum(Product(cosB, old.d), Product(sinA, old.c));
        m->ty = WrapSum(Product(cosB, old.ty), Product(sinA, old.tx));
    }
}

void MatMapPointFix(const AffineMatrix* m, const POINT* point, Fixed* x, Fixed* y) {
    *x = WrapSum(WrapSum(WrapTimes(point->x, m->a), WrapTimes(point->y, m->c)), m->tx);
    *y = WrapSum(WrapSum(WrapTimes(point->x, m->b), WrapTimes(point->y, m->d)), m->ty);
}

void MatMapPoint(const AffineMatrix* m, const POINT* point, int32_t* x, int32_t* y) {
    Fixed fx, fy;
    MatMapPointFix(m, point, &fx, &fy);
    *x = Rounded(fx);
    *y = Rounded(fy);
}

void MatMapRect(const AffineMatrix* m, const InclusiveRect* rect, InclusiveRect* out) {
    // Besides saving work, this keeps coordinates beyond the 16-bit range, which would wrap when
    // turned into Fixed.
    if (IsIdentity(m)) {
        *out = *rect;
        return;
    }
    const POINT corners[4] = {{rect->left, rect->top},
                              {rect->right, rect->top},
                              {rect->right, rect->bottom},
                              {rect->left, rect->bottom}};
    InclusiveRect bounds;
    RectSetEmpty(&bounds);
    // After a rotation any corner can be the extreme one, so two opposite corners would not do.
    for (const POINT& corner : corners) {
        int32_t x, y;
        MatMapPoint(m, &corner, &x, &y);
        bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                  std::max(bounds.bottom, y)};
    }
    *out = bounds;
}
