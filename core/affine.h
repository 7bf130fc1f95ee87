// The affine matrix of stickers, shapes and transforms: x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once

#include "core/fixed.h"
#include "core/rect.h"
#include "win/types.h"

struct AffineMatrix {
    Fixed a, b, c, d, tx, ty;
};

AffineMatrix* MatIdentity(AffineMatrix* m);
// Integer offsets.
void MatTranslate(AffineMatrix* m, int32_t dx, int32_t dy);
// Fixed offsets.
void MatTranslateFix(AffineMatrix* m, Fixed dx, Fixed dy);
// Scales the mapped x by sx and the mapped y by sy; 0 or 1.0 leaves that axis as it is.
void MatScale(AffineMatrix* m, Fixed sx, Fixed sy);
// Rotates the mapping by angleX for the x output and angleY for the y output (Fixed degrees).
void MatRotate(AffineMatrix* m, Fixed angleX, Fixed angleY);
// Maps an integer point to Fixed coordinates (not rounded), or to rounded integers.
void MatMapPointFix(const AffineMatrix* m, const POINT* point, Fixed* x, Fixed* y);
void MatMapPoint(const AffineMatrix* m, const POINT* point, int32_t* x, int32_t* y);
// The bounding rectangle of the rectangle's four mapped corners.
void MatMapRect(const AffineMatrix* m, const InclusiveRect* rect, InclusiveRect* out);
