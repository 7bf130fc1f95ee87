// The affine matrix. Products of two Fixed values that the transforms compute in floating point
// are truncated and wrapped to 32 bits.
#include "core/affine.h"

#include <algorithm>
#include <cmath>

namespace {

// trunc(f / 65536 x v / 65536 x 65536), wrapped to 32 bits.
Fixed product(Fixed f, Fixed v) {
    double p = std::trunc(f / 65536.0 * v / 65536.0 * 65536.0);
    return Fixed(uint32_t(int64_t(p)));
}

Fixed wrapSum(Fixed a, Fixed b) {
    return Fixed(uint32_t(a) + uint32_t(b));
}
Fixed wrapDiff(Fixed a, Fixed b) {
    return Fixed(uint32_t(a) - uint32_t(b));
}
Fixed wrapTimes(int32_t i, Fixed f) {
    return Fixed(uint32_t(i) * uint32_t(f));
}

int32_t rounded(Fixed v) {
    return int32_t(uint32_t(v) + 0x8000u) >> 16;
}

bool isIdentity(const AffineMatrix* m) {
    return m->a == kFixedOne && m->b == 0 && m->c == 0 && m->d == kFixedOne && m->tx == 0 &&
           m->ty == 0;
}

} // namespace

AffineMatrix* MatIdentity(AffineMatrix* m) {
    *m = {kFixedOne, 0, 0, kFixedOne, 0, 0};
    return m;
}

void MatTranslate(AffineMatrix* m, int32_t dx, int32_t dy) {
    m->tx = wrapSum(m->tx, wrapTimes(dx, kFixedOne));
    m->ty = wrapSum(m->ty, wrapTimes(dy, kFixedOne));
}

void MatTranslateFix(AffineMatrix* m, Fixed dx, Fixed dy) {
    m->tx = wrapSum(m->tx, dx);
    m->ty = wrapSum(m->ty, dy);
}

void MatScale(AffineMatrix* m, Fixed sx, Fixed sy) {
    if (sx != 0 && sx != kFixedOne) {
        m->a = product(sx, m->a);
        m->c = product(sx, m->c);
        m->tx = product(sx, m->tx);
    }
    if (sy != 0 && sy != kFixedOne) {
        m->b = product(sy, m->b);
        m->d = product(sy, m->d);
        m->ty = product(sy, m->ty);
    }
}

void MatRotate(AffineMatrix* m, Fixed angleX, Fixed angleY) {
    Fixed sinA, cosA, sinB, cosB;
    FixSinCos(angleX, &sinA, &cosA);
    FixSinCos(angleY, &sinB, &cosB);
    const AffineMatrix old = *m;
    if (sinB != 0 || cosA != 0) {
        m->a = wrapDiff(product(cosA, old.a), product(sinB, old.b));
        m->c = wrapDiff(product(cosA, old.c), product(sinB, old.d));
        m->tx = wrapDiff(product(cosA, old.tx), product(sinB, old.ty));
    }
    if (cosB != 0 || sinA != 0) {
        m->b = wrapSum(product(cosB, old.b), product(sinA, old.a));
        m->d = wrapSum(product(cosB, old.d), product(sinA, old.c));
        m->ty = wrapSum(product(cosB, old.ty), product(sinA, old.tx));
    }
}

void MatMapPointFix(const AffineMatrix* m, const POINT* point, Fixed* x, Fixed* y) {
    *x = wrapSum(wrapSum(wrapTimes(point->x, m->a), wrapTimes(point->y, m->c)), m->tx);
    *y = wrapSum(wrapSum(wrapTimes(point->x, m->b), wrapTimes(point->y, m->d)), m->ty);
}

void MatMapPoint(const AffineMatrix* m, const POINT* point, int32_t* x, int32_t* y) {
    Fixed fx, fy;
    MatMapPointFix(m, point, &fx, &fy);
    *x = rounded(fx);
    *y = rounded(fy);
}

void MatMapRect(const AffineMatrix* m, const InclusiveRect* rect, InclusiveRect* out) {
    if (isIdentity(m)) {
        *out = *rect;
        return;
    }
    const POINT corners[4] = {{rect->left, rect->top},
                              {rect->right, rect->top},
                              {rect->right, rect->bottom},
                              {rect->left, rect->bottom}};
    InclusiveRect bounds;
    RectSetEmpty(&bounds);
    for (const POINT& corner : corners) {
        int32_t x, y;
        MatMapPoint(m, &corner, &x, &y);
        bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                  std::max(bounds.bottom, y)};
    }
    *out = bounds;
}
