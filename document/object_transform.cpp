#include "document/object_transform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "document/picture_object.h"

namespace {

struct TransformState {
    InclusiveRect box;
    AffineMatrix matrix;
    TransformQuad quad; // kept in step with box and matrix
};

TransformState& State() {
    static TransformState state = [] {
        TransformState s{};
        MatIdentity(&s.matrix);
        return s;
    }();
    return state;
}

void RefreshQuad() {
    TransformState& s = State();
    const InclusiveRect& b = s.box;
    const POINT corners[4] = {
        {b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    s.quad.source = b;
    InclusiveRect bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < 4; ++i) {
        POINT& q = s.quad.q[i];
        MatMapPoint(&s.matrix, &corners[i], &q.x, &q.y);
        bounds.left = std::min(bounds.left, q.x);
        bounds.top = std::min(bounds.top, q.y);
        bounds.right = std::max(bounds.right, q.x);
        bounds.bottom = std::max(bounds.bottom, q.y);
    }
    s.quad.bounds = bounds;
}

POINT Along(const POINT& from, const POINT& to, Fixed fraction) {
    return {from.x + FixMul(to.x - from.x, fraction), from.y + FixMul(to.y - from.y, fraction)};
}

// A plane the row sampler writes: a frame sampled into row, or (frame null) the full coverage
// of an object without a mask.
struct Plane {
    ImageFrame* frame;
    uint8_t* row;
    int bytes;       // per pixel in row
    bool clear;      // clear the run first
    uint8_t outside; // byte of pixels mapped outside the frame (and of the clearing)
    bool inverted;   // a mask read as 255 - the stored value
};

Plane ImagePlane(ImageFrame* frame, uint8_t* row, int bytes, int fill) {
    return {frame, row, bytes, fill != 0, uint8_t(bytes == 4 ? 0xFF : 0), false};
}

Plane MaskPlane(const MaskImage* mask, uint8_t* row, int bytes) {
    return {mask ? mask->coverage.image : nullptr,
            row,
            bytes,
            true,
            uint8_t(bytes == 4 ? 0xFF : 0),
            mask && mask->inverted};
}

void WriteSample(const Plane& p, const ImageFrame* image, int32_t column, int32_t line,
                 uint8_t* out) {
    const ImageFrame* f = p.frame ? p.frame : image;
    const bool inside = f && column >= 0 && column < f->width && line >= 0 && line < f->height;
    if (!p.frame) {
        std::memset(out, inside ? 0xFF : 0, p.bytes);
        return;
    }
    if (!inside) {
        std::memset(out, p.outside, p.bytes);
        return;
    }
    const uint8_t* pixel = FrameGetPixelPtr(p.frame, column, line, 0);
    const int frameBytes = PixUnpackedBytes(p.frame->type);
    const int n = std::min(p.bytes, frameBytes);
    for (int b = 0; b < n; ++b) out[b] = p.inverted ? uint8_t(255 - pixel[b]) : pixel[b];
}

// A plane whose frame is read in place: its rows at base, stride apart, n bytes a pixel, and
// the end of its pixel bytes.
struct InPlace {
    const uint8_t* base;
    ptrdiff_t stride;
    uint8_t outside;
    uint8_t* out;
    const uint8_t* end;
};

// Moves one sample of N bytes; with Wide, three bytes move as four, the byte after both the
// source pixel and the written one touched too.
template <int N, bool Wide> void MoveSample(uint8_t* to, const uint8_t* from) {
    if constexpr (N == 3 && Wide) {
        uint32_t four;
        std::memcpy(&four, from, 4);
        std::memcpy(to, &four, 4);
    } else {
        std::memcpy(to, from, N);
    }
}

// Samples from to to of a run from the rounded source point (u, v), stepping by (du, dv), all
// inside the frame; (u, v) is left at sample to. The planes are copied to locals so that the
// byte stores cannot be taken to change them.
template <int N1, int N2, bool Wide>
void MoveSamples(const InPlace& p, const InPlace& q, int64_t from, int64_t to, int64_t* uAt,
                 int64_t* vAt, int64_t du, int64_t dv) {
    const uint8_t *pBase = p.base, *qBase = q.base;
    const ptrdiff_t pStride = p.stride, qStride = q.stride;
    uint8_t *pOut = p.out + N1 * from, *qOut = N2 > 0 ? q.out + N2 * from : nullptr;
    int64_t u = *uAt, v = *vAt;
    if (dv == 0) { // a run along one line of the sticker: grown, shrunk or mirrored
        const uint8_t* line = pBase + (v >> 16) * pStride;
        const uint8_t* also = N2 > 0 ? qBase + (v >> 16) * qStride : nullptr;
        for (int64_t k = from; k < to; ++k, u += du, pOut += N1) {
            const int64_t column = u >> 16;
            MoveSample<N1, Wide>(pOut, line + column * N1);
            if constexpr (N2 > 0) {
                std::memcpy(qOut, also + column * N2, N2);
                qOut += N2;
            }
        }
    } else {
        for (int64_t k = from; k < to; ++k, u += du, v += dv, pOut += N1) {
            const int64_t column = u >> 16, line = v >> 16;
            MoveSample<N1, Wide>(pOut, pBase + line * pStride + column * N1);
            if constexpr (N2 > 0) {
                std::memcpy(qOut, qBase + line * qStride + column * N2, N2);
                qOut += N2;
            }
        }
    }
    *uAt = u;
    *vAt = v;
}

// Nearest-neighbour samples from source point (u, v) stepping by (du, dv) into one plane of n1
// bytes a pixel, or two planes of frames of the same size (n2 > 0), lines lo.. of them
// readable; a sample outside the frame gets the outside byte. Column and line both move one way
// along the run, so the samples inside the frame are one stretch of it: the ends outside are
// filled first and the stretch is copied without tests. Three-byte pixels move as four bytes
// (the extra one overwritten by the next sample) but for the last, wherever the byte after the
// farthest pixel read still lies in the frame.
template <int N1, int N2>
void SampleRows(InPlace p, InPlace q, int64_t lo, int64_t lines, int64_t width, int64_t u,
                int64_t v, int64_t du, int64_t dv, int64_t samples) {
    auto inside = [&](int64_t k) {
        const int64_t column = (u + du * k + 32768) >> 16;
        const int64_t line = ((v + dv * k + 32768) >> 16) - lo;
        return uint64_t(column) < uint64_t(width) && uint64_t(line) < uint64_t(lines);
    };
    auto outside = [&](int64_t k) {
        std::memset(p.out + N1 * k, p.outside, N1);
        if constexpr (N2 > 0) std::memset(q.out + N2 * k, q.outside, N2);
    };
    int64_t first = 0, end = samples;
    while (first < end && !inside(first)) outside(first++);
    while (end > first && !inside(end - 1)) outside(--end);
    if (first >= end) return;
    // Rounded to the nearest pixel once: the steps then only add.
    u += du * first + 32768;
    v += dv * first + 32768;
    if constexpr (N1 == 3) {
        const int64_t lastU = u + du * (end - 1 - first), lastV = v + dv * (end - 1 - first);
        const int64_t farthest = std::max(v, lastV) >> 16, rightmost = std::max(u, lastU) >> 16;
        if (end - first > 1 && p.base + farthest * p.stride + rightmost * 3 + 4 <= p.end) {
            MoveSamples<N1, N2, true>(p, q, first, end - 1, &u, &v, du, dv);
            MoveSamples<N1, N2, false>(p, q, end - 1, end, &u, &v, du, dv);
            return;
        }
    }
    MoveSamples<N1, N2, false>(p, q, first, end, &u, &v, du, dv);
}

// The lines of frame f a run from line v stepping by dv reads, clamped to the frame, each made
// readable in place (rows are filled when first touched).
void RunLines(ImageFrame* f, int64_t v, int64_t dv, int64_t samples, int64_t* lo, int64_t* lines) {
    const int64_t firstLine = (v + 32768) >> 16, lastLine = (v + dv * (samples - 1) + 32768) >> 16;
    *lo = std::max<int64_t>(0, std::min(firstLine, lastLine));
    const int64_t hi = std::min<int64_t>(f->height - 1, std::max(firstLine, lastLine));
    if (f->fillValue != 1)
        for (int64_t line = *lo; line <= hi; ++line) {
            const void* unfilled = std::memchr(f->rowFilled + line, 0, size_t(hi - line + 1));
            if (!unfilled) break;
            line = static_cast<const uint8_t*>(unfilled) - f->rowFilled;
            FrameGetRowRaw(f, 0, int32_t(line));
        }
    *lines = std::max<int64_t>(hi - *lo + 1, 0);
}

// Whether the plane's frame can be read in place: a frame of 1, 3 or 4 bytes a pixel, read into
// a row of the same pixels and not inverted.
bool ReadsInPlace(const Plane& p) {
    const ImageFrame* f = p.frame;
    return f && f->bytesPerPixel != 0 && !p.inverted && p.bytes == f->bytesPerPixel &&
           (p.bytes == 1 || p.bytes == 3 || p.bytes == 4);
}

InPlace InPlaceOf(const Plane& p, uint8_t* out) {
    const ImageFrame* f = p.frame;
    return InPlace{f->pixels, f->rowBytes, p.outside, out,
                   f->pixels + size_t(f->rowBytes) * size_t(f->height)};
}

// The run of samples into one plane, or into two planes of frames of the same size at once.
void SamplePlanes(const Plane* planes, int count, const ImageFrame* image, int64_t u, int64_t v,
                  int64_t du, int64_t dv, int64_t samples, int64_t start) {
    const Plane& p = planes[0];
    uint8_t* out = p.row + start * p.bytes;
    int used = 1;
    if (!ReadsInPlace(p)) { // full coverage, 1-bit frames, inverted masks: sample by sample
        for (int64_t k = 0; k < samples; ++k, out += p.bytes)
            WriteSample(p, image, int32_t((u + du * k + 32768) >> 16),
                        int32_t((v + dv * k + 32768) >> 16), out);
    } else {
        const bool paired = count > 1 && planes[1].bytes == 1 && ReadsInPlace(planes[1]) &&
                            planes[1].frame->width == p.frame->width &&
                            planes[1].frame->height == p.frame->height;
        int64_t lo = 0, lines = 0;
        RunLines(p.frame, v, dv, samples, &lo, &lines);
        if (paired) RunLines(planes[1].frame, v, dv, samples, &lo, &lines);
        const InPlace a = InPlaceOf(p, out);
        const InPlace b = paired ? InPlaceOf(planes[1], planes[1].row + start) : InPlace{};
        const int64_t w = p.frame->width;
        switch (p.bytes * (paired ? 10 : 1)) {
        case 1: SampleRows<1, 0>(a, b, lo, lines, w, u, v, du, dv, samples); break;
        case 3: SampleRows<3, 0>(a, b, lo, lines, w, u, v, du, dv, samples); break;
        case 4: SampleRows<4, 0>(a, b, lo, lines, w, u, v, du, dv, samples); break;
        case 10: SampleRows<1, 1>(a, b, lo, lines, w, u, v, du, dv, samples); break;
        case 30: SampleRows<3, 1>(a, b, lo, lines, w, u, v, du, dv, samples); break;
        default: SampleRows<4, 1>(a, b, lo, lines, w, u, v, du, dv, samples); break;
        }
        used = paired ? 2 : 1;
    }
    if (count > used)
        SamplePlanes(planes + used, count - used, image, u, v, du, dv, samples, start);
}

// The run of a row of a transformed object that the quadrilateral covers: its first column
// relative to the object's rectangle, its samples, and the box point (relative to the box) at its
// first column with the step from column to column, all 16.16.
struct RowRun {
    int64_t start, samples, u, v, du, dv;
};

bool RowRunOf(const PictureObject* object, int32_t y, RowRun* out) {
    const InclusiveRect& rect = object->rect;
    Fixed leftX, rightX;
    FixedPoint leftSource, rightSource;
    if (!XformScanline(y + rect.top, &leftX, &rightX, &leftSource, &rightSource)) return false;
    const InclusiveRect& box = object->transformRect;
    const int64_t u = int64_t(leftSource.x) - (int64_t(box.left) << 16);
    const int64_t v = int64_t(leftSource.y) - (int64_t(box.top) << 16);
    const int64_t ru = int64_t(rightSource.x) - (int64_t(box.left) << 16);
    const int64_t rv = int64_t(rightSource.y) - (int64_t(box.top) << 16);
    const int32_t xs = (leftX + 32768) >> 16;
    const int32_t xe = (rightX + 32768) >> 16;
    const int32_t n = xe - xs;
    *out = RowRun{int64_t(xs) - rect.left,  int64_t(n) + 1,           u, v,
                  n ? (ru - u) / n : 65536, n ? (rv - v) / n : -65536};
    return true;
}

int SampleRun(const PictureObject* object, int32_t x, int32_t y, int32_t count, Plane* planes,
              int planeCount) {
    if (!object || count <= 0 || planeCount == 0) return 0;
    const InclusiveRect& rect = object->rect;
    const int64_t width = int64_t(rect.right) - rect.left + 1;
    const int64_t height = int64_t(rect.bottom) - rect.top + 1;
    if (y < 0 || y >= height || x < 0 || x >= width) return 0;
    count = int32_t(std::min<int64_t>(count, width - x));

    for (int i = 0; i < planeCount; ++i)
        if (planes[i].clear)
            std::memset(planes[i].row, planes[i].outside, size_t(count) * planes[i].bytes);

    RowRun run;
    if (!RowRunOf(object, y, &run)) return 1;
    int64_t start = run.start - x, samples = run.samples, u = run.u, v = run.v;
    if (start >= count) return 1;
    if (start < 0) {
        if (-start >= samples) return 1;
        u += run.du * -start;
        v += run.dv * -start;
        samples += start;
        start = 0;
    }
    samples = std::min<int64_t>(samples, count - start);

    SamplePlanes(planes, planeCount, object->image.image, u, v, run.du, run.dv, samples, start);
    return 1;
}

} // namespace

void XformSetBox(const InclusiveRect* box) {
    TransformState& s = State();
    s.box = *box;
    MatIdentity(&s.matrix);
    RefreshQuad();
}

void XformGetMatrix(AffineMatrix* out) {
    *out = State().matrix;
}

void XformSetMatrix(const AffineMatrix* matrix) {
    State().matrix = *matrix;
    RefreshQuad();
}

void XformBounds(InclusiveRect* out) {
    MatMapRect(&State().matrix, &State().box, out);
}

void XformGetQuad(TransformQuad* out) {
    *out = State().quad;
}

void XformQuadPoint(const TransformQuad* quad, const POINT* point, POINT* out) {
    const InclusiveRect& r = quad->source;
    const POINT* q = quad->q;
    POINT top, bottom, right, left;
    if (point->x == r.right)
        top = q[1], bottom = q[2];
    else if (point->x == r.left)
        top = q[0], bottom = q[3];
    else {
        const Fixed fx = FixDiv(point->x - r.left, r.right - r.left);
        top = Along(q[0], q[1], fx);
        bottom = Along(q[2], q[3], kFixedOne - fx);
    }
    if (point->y == r.bottom)
        right = q[2], left = q[3];
    else if (point->y == r.top)
        right = q[1], left = q[0];
    else {
        const Fixed fy = FixDiv(point->y - r.top, r.bottom - r.top);
        right = Along(q[1], q[2], fy);
        left = Along(q[3], q[0], kFixedOne - fy);
    }
    XformIntersect(top.x, top.y, bottom.x, bottom.y, right.x, right.y, left.x, left.y, out);
}

void XformIntersect(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                    int32_t h, POINT* out) {
    // The first line is made the flatter one.
    if (std::min(std::abs(h - f), std::abs(c - a)) < std::min(std::abs(g - e), std::abs(d - b))) {
        std::swap(a, e), std::swap(b, f), std::swap(c, g), std::swap(d, h);
    }
    *out = {a, b};
    if (a == c || f == h) return;
    const Fixed s1 = FixDiv(d - b, c - a); // rise of line 1 per unit of x
    const Fixed s2 = FixDiv(g - e, h - f); // run of line 2 per unit of y
    const int64_t divisor = 65536 - int64_t(FixMul(s1, s2));
    if (divisor == 0) return; // parallel lines (a degenerate quadrilateral)
    const int64_t v = ((int64_t(e - a) << 16) - FixMul((f - b) << 16, s2)) / divisor;
    *out = {int32_t(a + v), b + FixMul(int32_t(v), s1)};
}

void XformMapRect(const TransformQuad* quad, const InclusiveRect* rect, InclusiveRect* out) {
    const POINT corners[4] = {{rect->left, rect->top},
                              {rect->right, rect->top},
                              {rect->right, rect->bottom},
                              {rect->left, rect->bottom}};
    InclusiveRect r = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const POINT& corner : corners) {
        POINT p;
        XformQuadPoint(quad, &corner, &p);
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    *out = r;
}

int XformEdgeCross(int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Fixed* x,
                   Fixed* fraction) {
    if ((y < y1 && y < y2) || (y > y1 && y > y2) || y1 == y2) return 0;
    const Fixed p = y2 > y1 ? FixDiv(y - y1, y2 - y1) : kFixedOne - FixDiv(y - y2, y1 - y2);
    *x = Fixed((int64_t(x1) << 16) + int64_t(x2 - x1) * p);
    *fraction = p;
    return 1;
}

int XformScanline(int32_t y, Fixed* leftX, Fixed* rightX, FixedPoint* leftSource,
                  FixedPoint* rightSource) {
    const TransformQuad& quad = State().quad;
    const InclusiveRect& r = quad.source;
    const int64_t left = int64_t(r.left) << 16, top = int64_t(r.top) << 16;
    const int64_t right = int64_t(r.right) << 16, bottom = int64_t(r.bottom) << 16;
    struct Crossing {
        Fixed x;
        FixedPoint source;
    } crossings[4];
    int found = 0;
    for (int edge = 0; edge < 4; ++edge) {
        const POINT& from = quad.q[edge];
        const POINT& to = quad.q[(edge + 1) & 3];
        Fixed x, p;
        if (!XformEdgeCross(y, from.x, from.y, to.x, to.y, &x, &p)) continue;
        int64_t u, v;
        switch (edge) {
        case 0: u = left + int64_t(r.right - r.left) * p, v = top; break;
        case 1: u = right, v = top + int64_t(r.bottom - r.top) * p; break;
        case 2: u = right + int64_t(r.left - r.right) * p, v = bottom; break;
        default: u = left, v = bottom + int64_t(r.top - r.bottom) * p; break;
        }
        crossings[found++] = {x, {Fixed(u), Fixed(v)}};
    }
    int first = 0, second = 0;
    switch (found) {
    case 0:
        *leftX = *rightX = 0;
        *leftSource = *rightSource = {0, 0};
        return 0;
    case 1: break;
    case 2: second = 1; break;
    case 3: second = crossings[0].x == crossings[1].x ? 2 : 1; break;
    default:
        for (int i = 1; i < 4; ++i) {
            if (crossings[i].x < crossings[first].x) first = i;
            if (crossings[i].x > crossings[second].x) second = i;
        }
        break;
    }
    if (crossings[second].x < crossings[first].x) std::swap(first, second);
    *leftX = crossings[first].x;
    *rightX = crossings[second].x;
    *leftSource = crossings[first].source;
    *rightSource = crossings[second].source;
    return 1;
}

int XformRowSpan(const PictureObject* object, int32_t y, int32_t* first, int32_t* count) {
    if (!object || !first || !count) return 0;
    const int64_t height = int64_t(object->rect.bottom) - object->rect.top + 1;
    const int64_t width = int64_t(object->rect.right) - object->rect.left + 1;
    RowRun run;
    if (y < 0 || y >= height || !RowRunOf(object, y, &run)) return 0;
    const int64_t from = std::max<int64_t>(run.start, 0);
    const int64_t to = std::min<int64_t>(run.start + run.samples, width);
    if (from >= to) return 0;
    *first = int32_t(from);
    *count = int32_t(to - from);
    return 1;
}

int XformGetRows(const PictureObject* object, int32_t x, int32_t y, int32_t count,
                 uint8_t* imageRow, int imageBytesPerPixel, uint8_t* maskRow, int maskBytesPerPixel,
                 int fill) {
    if (!object) return 0;
    Plane planes[2];
    int n = 0;
    if (imageRow) planes[n++] = ImagePlane(object->image.image, imageRow, imageBytesPerPixel, fill);
    if (maskRow) planes[n++] = MaskPlane(object->mask, maskRow, maskBytesPerPixel);
    return SampleRun(object, x, y, count, planes, n);
}

int XformGetPlaneRow(const PictureObject* object, int32_t x, int32_t y, int32_t count,
                     ImageFrame* plane, uint8_t* row, int bytesPerPixel, int fill) {
    if (!object || !plane || !row) return 0;
    const bool isMask = object->mask && plane == object->mask->coverage.image;
    Plane p = ImagePlane(plane, row, bytesPerPixel, fill);
    p.inverted = isMask && object->mask->inverted;
    return SampleRun(object, x, y, count, &p, 1);
}
