/*
 * Turns each mouse movement into zig-zag or loop points and feeds them to the stroke image. A
 * pattern is first computed as if the movement ran straight to the right, then a matrix turns it
 * about the last pattern point to the real direction. The last point and the loop outline live in
 * one static state, so the point must be set when a stroke starts and the outline built before
 * loops are laid. The final point produced becomes the start of the next movement, which keeps the
 * pattern continuous.
 */
#include "tools/crayon_patterns.h"

#include <cmath>
#include <vector>

#include "core/affine.h"
#include "document/mask_polygon.h"
#include "toolkit/painting_room_state.h"
#include "tools/brush/stroke_image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Points a move may lay: a move across the whole page at the smallest pattern size.
constexpr int kMaxLaid = 4096;

struct PatternState {
    POINT last;
    POINT outline[kCrayonLoopMaxPoints];
    int count;
};

PatternState& Pattern() {
    static PatternState state{};
    return state;
}

// The number of teeth or loops of the move, and its matrix about the last pattern point.
int Steps(int32_t x, int32_t y, int32_t s, AffineMatrix* m) {
    const POINT last = Pattern().last;
    if (x == last.x && y == last.y) return 0;
    const int32_t dx = x - last.x, dy = last.y - y;
    const int32_t half = s / 2;
    if (half <= 0) return 0;
    // Whole half-sizes in the distance, truncated: size 20 and a movement of 35 give 35 / 10 = 3.
    // The remaining 5 pixels are not lost, because the next movement is measured from where the
    // pattern ended.
    const int n = int(std::sqrt(double(dx) * dx + double(dy) * dy)) / half;
    if (n <= 0) return 0;
    const Fixed angle = Fixed(CrayonAngle(dx, dy)) * kFixedOne;
    MatIdentity(m);
    // Shift to the origin, rotate, shift back: in this order the last pattern point stays fixed.
    MatTranslate(m, -last.x, -last.y);
    MatRotate(m, angle, angle);
    MatTranslate(m, last.x, last.y);
    return n;
}

POINT Map(const AffineMatrix& m, int32_t h, int32_t v) {
    const POINT p{h, v};
    POINT out{};
    int32_t x = 0, y = 0;
    MatMapPoint(&m, &p, &x, &y);
    out.x = x, out.y = y;
    return out;
}

void Lay(const POINT* points, int n) {
    for (int i = 0; i < n; ++i)
        StrokeImageAddPoint(points[i].x, points[i].y, points[i].x, points[i].y);
}

} // namespace

int CrayonAngle(int32_t dx, int32_t dy) {
    // Settled before the division by dx; straight up is given as 270 here, not -90.
    if (dx == 0) return dy > 0 ? 270 : 90;
    if (dy == 0) return dx < 0 ? 180 : 0;
    const int t = int(std::atan(double(dy) / double(dx)) * 180.0 / kPi);
    // Angles under one degree truncate to 0 and lose their sign. Without this line dx -100 with dy
    // 1 would reach the last return and give 0, pointing right, not 180.
    if (t == 0) return dx > 0 ? 0 : 180;
    if (t < 0) return dx < 0 ? -(t + 180) : -t;
    return dy < 0 ? 180 - t : -t;
}

void CrayonSetPatternPoint(int32_t x, int32_t y) {
    Pattern().last = POINT{x, y};
}

POINT CrayonPatternPoint() {
    return Pattern().last;
}

int CrayonZigZagPoints(int32_t x, int32_t y, int32_t s, POINT* out, int max) {
    AffineMatrix m;
    const int n = Steps(x, y, s, &m);
    int laid = 0;
    int32_t h = Pattern().last.x, v = Pattern().last.y;
    for (int tooth = 0; tooth < n; ++tooth)
        for (int corner = 0; corner < 2; ++corner) {
            // Each tooth rises by s and falls back by s, so it ends on the movement's line. With s
            // 20 the corners lie at (5, -20) and (10, 0), an advance of half the size, as Steps
            // counted.
            v += corner == 0 ? -s : s;
            h += s / 4;
            if (laid < max) out[laid++] = Map(m, h, v);
        }
    // Taken after the matrix, so the next pattern starts at the point really laid.
    if (laid) Pattern().last = out[laid - 1];
    return laid;
}

int CrayonLoopPoints(int32_t x, int32_t y, int32_t s, const POINT* outline, int count, POINT* out,
                     int max) {
    PatternState& p = Pattern();
    if (!outline || count < 2) return 0;
    AffineMatrix m;
    const int n = Steps(x, y, s, &m);
    // Thins the outline: 20 points give int(4.36 - 1) = 3, so points 0, 3, up to 18 are used. The
    // minimum of 1 keeps the loop below advancing for short outlines.
    int step = int(std::sqrt(double(count - 1)) - 1.0);
    if (step < 1) step = 1;
    int laid = 0;
    int32_t baseX = p.last.x;
    const int32_t baseY = p.last.y;
    for (int loop = 0; loop < n; ++loop) {
        int k = 0;
        // The outline stands on y = s, so subtracting s puts its ends on the base line.
        for (; k < count; k += step)
            if (laid < max) out[laid++] = Map(m, baseX + outline[k].x, baseY + outline[k].y - s);
        // A stride may skip the outline's end (18 of 0..19 above); adding it lets the next loop
        // join on.
        if (k - step < count - 1 && laid < max)
            out[laid++] = Map(m, baseX + outline[count - 1].x, baseY + outline[count - 1].y - s);
        // One loop is s / 2 wide, so the next begins where this one ended.
        baseX += s / 2;
    }
    if (laid) p.last = out[laid - 1];
    return laid;
}

void CrayonZigZag(int32_t x, int32_t y) {
    std::vector<POINT> points(kMaxLaid);
    Lay(points.data(),
        CrayonZigZagPoints(x, y, PaintingRoomBrushValues.size, points.data(), kMaxLaid));
}

void CrayonLoop(int32_t x, int32_t y) {
    std::vector<POINT> points(kMaxLaid);
    const PatternState& p = Pattern();
    Lay(points.data(), CrayonLoopPoints(x, y, PaintingRoomBrushValues.size, p.outline, p.count,
                                        points.data(), kMaxLaid));
}

int CrayonBuildLoopPath(int32_t s) {
    const int32_t h = s, w = s / 2;
    const int32_t a = 2 * w / 9, b = 2 * h / 9, c = h / 2, d = w / 2;
    // Each mark announces a run of four curve points, and each arc starts where the one before it
    // ended.
    const POINT mark{kPolyCurveRun, 4};
    const POINT path[20] = {
        mark, {0, h}, {w - a, h}, {w, h - b}, {w, c}, //
        mark, {w, c}, {w, b},     {w - a, 0}, {d, 0}, //
        mark, {d, 0}, {a, 0},     {0, b},     {0, c}, //
        mark, {0, c}, {0, h - b}, {a, h},     {w, h},
    };
    PatternState& p = Pattern();
    AffineMatrix identity;
    MatIdentity(&identity);
    // The first call has no output array and only counts; the second fills a vector of exactly
    // that size.
    const int32_t n = MaskExpandSegment(path, nullptr, 20, &identity, nullptr, nullptr);
    std::vector<POINT> all(size_t(n > 0 ? n : 0));
    if (n > 0) MaskExpandSegment(path, all.data(), 20, &identity, nullptr, nullptr);
    // A failed or empty expansion leaves a count of 0, for which CrayonLoopPoints lays nothing.
    p.count = n < kCrayonLoopMaxPoints ? (n > 0 ? n : 0) : kCrayonLoopMaxPoints;
    for (int i = 0; i < p.count; ++i) p.outline[i] = all[size_t(i)];
    return p.count;
}

const POINT* CrayonLoopOutline(int* count) {
    if (count) *count = Pattern().count;
    return Pattern().outline;
}
