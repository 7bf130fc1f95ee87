// Drag-feedback outlines in XOR over the picture window.
#include "tools/drag_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app_hooks.h"
#include "document/mask_polygon.h"
#include "document/picture_window.h"
#include "win/win32.h"

namespace {

constexpr int32_t kDefaultScale = 12;
// Size of the fixed point arrays on the stack; a curve that flattens to more points than this is
// not drawn at all.
constexpr int kMaxPoints = 256;

// The outline now on screen and the drag that made it. Drawing inverts pixels, so the stored shape
// must match what was last drawn, or a repaint would leave marks.
struct OutlineState {
    // Set from OutlineBegin until one of the end functions; null tells the overlay there is no
    // outline to draw.
    HWND window = nullptr;
    // Also the front face while a solid is shown, with its back face in back.
    InclusiveRect rect{};
    int32_t kind = 0;
    // Mouse point of the previous step, from which the next movement is measured.
    POINT last{};
    POINT centre{};
    // The overlay the window had before the drag, called after the outline and put back at the
    // end.
    OutlineOverlayFn chained = nullptr;
    InclusiveRect back{};
    int32_t kind3D = 0; // non-zero while the stored outline is a solid's
};
OutlineState& Outline() {
    static OutlineState state;
    return state;
}

// The device context to draw with: the given one, or the window's (released by Release).
struct DrawContext {
    HWND window;
    HDC dc;
    // True when the context was fetched here and must be released here.
    bool owned;
    int oldRop = 0;
    HGDIOBJ oldBrush = nullptr;
    DrawContext(HWND w, HDC given) : window(w), dc(given), owned(!given) {
        if (owned) dc = GetDC(window);
        if (!dc) return;
        // Inverting makes drawing its own undo: the same outline drawn a second time restores the
        // pixels. The null brush keeps closed figures hollow, so their inside is not inverted.
        oldRop = SetROP2(dc, R2_NOT);
        oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    }
    ~DrawContext() {
        if (!dc) return;
        // A context passed in belongs to the caller, so its mode and brush are put back even when
        // it is not released.
        SetROP2(dc, oldRop);
        SelectObject(dc, oldBrush);
        if (owned) ReleaseDC(window, dc);
    }
};

void ClosedPolyline(HDC dc, const POINT* points, int n) {
    if (n < 2) return;
    // One slot more than the limit, for the first point repeated at the end. Points past the limit
    // are cut off.
    POINT closed[kMaxPoints + 1];
    n = std::min(n, kMaxPoints);
    std::copy(points, points + n, closed);
    closed[n] = points[0];
    Polyline(dc, closed, n + 1);
}

void Line(HDC dc, POINT a, POINT b) {
    const POINT line[2] = {a, b};
    Polyline(dc, line, 2);
}

// Curves given as runs of four points, expanded and drawn as one closed polyline.
void ClosedCurves(HDC dc, const POINT* curvePoints, int runs, const POINT* tail, int tailCount) {
    // Room for four runs of one mark and four points, plus four tail points; callers must keep 5 *
    // runs + tailCount within 24.
    POINT entries[5 * 4 + 4];
    int n = 0;
    for (int r = 0; r < runs; ++r) {
        entries[n++] = POINT{kPolyCurveRun, 4};
        for (int i = 0; i < 4; ++i) entries[n++] = curvePoints[4 * r + i];
    }
    for (int i = 0; i < tailCount; ++i) entries[n++] = tail[i];
    POINT out[kMaxPoints];
    // A first pass without output counts the points, so a result too long for the array is dropped
    // before anything is written.
    const int32_t count = MaskExpandSegment(entries, nullptr, n, nullptr, nullptr, nullptr);
    if (count <= 0 || count > kMaxPoints) return;
    MaskExpandSegment(entries, out, n, nullptr, nullptr, nullptr);
    ClosedPolyline(dc, out, count);
}

// Four quarter curves, clockwise from the middle of the top. The control points sit 2/9 of the
// width or height in from the corners: a width of 90 puts them 20 pixels in. A caller passing
// outline gets the flattened points as well and must supply outlineCount and room for kMaxPoints.
void RoundedOval(HDC dc, const InclusiveRect& r, POINT* outline, int* outlineCount) {
    const int32_t a = (r.right - r.left) * 2 / 9, b = (r.bottom - r.top) * 2 / 9;
    const int32_t c = (r.left + r.right) / 2, m = (r.top + r.bottom) / 2;
    const POINT p[16] = {
        {c, r.top},    {r.right - a, r.top},    {r.right, r.top + b},    {r.right, m},
        {r.right, m},  {r.right, r.bottom - b}, {r.right - a, r.bottom}, {c, r.bottom},
        {c, r.bottom}, {r.left + a, r.bottom},  {r.left, r.bottom - b},  {r.left, m},
        {r.left, m},   {r.left, r.top + b},     {r.left + a, r.top},     {c, r.top}};
    ClosedCurves(dc, p, 4, nullptr, 0);
    if (outline) {
        POINT entries[20];
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            entries[n++] = POINT{kPolyCurveRun, 4};
            for (int i = 0; i < 4; ++i) entries[n++] = p[4 * k + i];
        }
        const int32_t count = MaskExpandSegment(entries, nullptr, n, nullptr, nullptr, nullptr);
        *outlineCount = 0;
        if (count > 0 && count <= kMaxPoints) {
            MaskExpandSegment(entries, outline, n, nullptr, nullptr, nullptr);
            *outlineCount = count;
        }
    }
}

// The apex is on the top edge and the base on the bottom edge, so a rectangle with top greater
// than bottom gives a triangle pointing down.
void Triangle8(HDC dc, const InclusiveRect& r) {
    const POINT p[3] = {{r.left, r.bottom}, {r.right, r.bottom}, {(r.left + r.right) / 2, r.top}};
    ClosedPolyline(dc, p, 3);
}

// The 2D outline of the kind's low byte over r (as it stands: callers order it as the kind needs).
void DrawShape(HDC dc, const InclusiveRect& dragged, int32_t kind) {
    InclusiveRect r = dragged, both;
    // both has its edges in order, while r keeps the drag direction; each case takes the one whose
    // orientation it needs.
    OutlineOrderRect(&dragged, &both);
    const int32_t k = kind & 0xFF;
    // The solid kinds share the flat outline of their face, for example 13 and 19 the rectangle of
    // 5.
    switch (k) {
    case 5:
    case 13:
    case 19: {
        const POINT p[4] = {{both.left, both.top},
                            {both.right, both.top},
                            {both.right, both.bottom},
                            {both.left, both.bottom}};
        ClosedPolyline(dc, p, 4);
        return;
    }
    case 6:
    case 14:
    case 20: Ellipse(dc, both.left, both.top, both.right, both.bottom); return;
    // Uses the edges as dragged: the apex follows the right edge, so a drag to the left points the
    // triangle left.
    case 7: {
        const POINT p[3] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, (r.top + r.bottom) / 2}};
        ClosedPolyline(dc, p, 3);
        return;
    }
    case 8: Triangle8(dc, r); return;
    case 15:
    case 16:
    case 21:
    case 22:
        // Only left and right are ordered; top and bottom stay as dragged, so the triangle can
        // still stand on its head.
        OutlineOrderX(&dragged, &r);
        Triangle8(dc, r);
        return;
    case 9: {
        r = both;
        // The slanted corners lie at a quarter and three quarters of the width: 10 and 30 for a
        // width of 40.
        const int32_t w = r.right - r.left, m = (r.top + r.bottom) / 2;
        const POINT p[6] = {
            {r.left, m},  {r.left + w / 4, r.bottom},  {r.left + 3 * w / 4, r.bottom},
            {r.right, m}, {r.left + 3 * w / 4, r.top}, {r.left + w / 4, r.top}};
        ClosedPolyline(dc, p, 6);
        return;
    }
    case 10: {
        r = both;
        // Corners are cut by 3/10 of each side. dyb and dxr are the same lengths with a negative
        // sign: a height of 20 gives 6 and -6.
        const int32_t dy = (r.bottom - r.top) * 3 / 10, dyb = (r.top - r.bottom) * 3 / 10;
        const int32_t dx = (r.right - r.left) * 3 / 10, dxr = (r.left - r.right) * 3 / 10;
        const POINT p[8] = {{r.left, r.top + dy},      {r.left, r.bottom + dyb},
                            {r.left + dx, r.bottom},   {r.right + dxr, r.bottom},
                            {r.right, r.bottom + dyb}, {r.right, r.top + dy},
                            {r.right + dxr, r.top},    {r.left + dx, r.top}};
        ClosedPolyline(dc, p, 8);
        return;
    }
    case 11: {
        // The straight side is at left and the curve bulges toward right. Left and right are not
        // ordered, so after a drag to the left a is negative and the figure is mirrored.
        OutlineOrderY(&dragged, &r);
        const int32_t a = (r.right - r.left) * 2 / 9, b = (r.bottom - r.top) * 2 / 9;
        const int32_t m = (r.top + r.bottom) / 2;
        const POINT p[8] = {
            {r.left, r.top}, {r.right - a, r.top},    {r.right, r.top + b},    {r.right, m},
            {r.right, m},    {r.right, r.bottom - b}, {r.right - a, r.bottom}, {r.left, r.bottom}};
        ClosedCurves(dc, p, 2, nullptr, 0);
        return;
    }
    case 12: {
        // The same idea turned: a flat bottom and a curve toward top, which bulges downward when
        // the drag went up.
        OutlineOrderX(&dragged, &r);
        const int32_t a = (r.right - r.left) * 2 / 9, b = (r.bottom - r.top) * 2 / 9;
        const int32_t c = (r.left + r.right) / 2;
        const POINT p[8] = {{r.left, r.bottom},   {r.left, r.top + b}, {r.left + a, r.top},
                            {c, r.top},           {c, r.top},          {r.right - a, r.top},
                            {r.right, r.top + b}, {r.right, r.bottom}};
        ClosedCurves(dc, p, 2, nullptr, 0);
        return;
    }
    case 17:
    case 18: RoundedOval(dc, both, nullptr, nullptr); return;
    default: return;
    }
}

POINT Centre(const InclusiveRect& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The cone's silhouette: the two points of the base outline at the widest angles on either side
// of the axis from the apex toward the base (the base lies wholly on one side of the apex, so
// every angle is within a quarter turn of the axis and its sine orders them).
void ConeSides(HDC dc, POINT apex, POINT axis, const POINT* outline, int n) {
    if (n < 2) return;
    int lo = 0, hi = 0;
    // Start values outside the range of a sine, so the first usable point replaces both.
    double loSine = 2, hiSine = -2;
    for (int i = 0; i < n; ++i) {
        const double bx = outline[i].x - apex.x, by = outline[i].y - apex.y;
        const double length = std::sqrt(bx * bx + by * by);
        // A base point on the apex has no direction, and dividing by its length must be avoided.
        if (length == 0) continue;
        // The cross product with a unit axis over the length is the sine. For axis (1, 0), a point
        // 3 across and 4 down gives 0.8, and one 4 up gives -0.8.
        const double sine = (axis.x * by - axis.y * bx) / length;
        if (sine < loSine) loSine = sine, lo = i;
        if (sine > hiSine) hiSine = sine, hi = i;
    }
    Line(dc, apex, outline[lo]);
    Line(dc, apex, outline[hi]);
}

void DrawSolid(HDC dc, const InclusiveRect& front, const InclusiveRect& backIn, int32_t kind) {
    const int32_t k = kind & 0xFF;
    // Widened in a copy for drawing only; the caller's back face stays as dragged, so repeated
    // redraws do not make it grow.
    InclusiveRect back = backIn;
    OutlineWidenBack(k, &front, &back, kDefaultScale);
    switch (k) {
    case 13:
    case 19: {
        DrawShape(dc, front, 5);
        DrawShape(dc, back, 5);
        Line(dc, {front.left, front.top}, {back.left, back.top});
        Line(dc, {front.right, front.top}, {back.right, back.top});
        Line(dc, {front.right, front.bottom}, {back.right, back.bottom});
        Line(dc, {front.left, front.bottom}, {back.left, back.bottom});
        return;
    }
    case 14:
    case 20: {
        DrawShape(dc, front, 6);
        DrawShape(dc, back, 6);
        const POINT f = Centre(front), b = Centre(back);
        // The side lines join the ends across the direction of depth: top and bottom for a tall
        // face, left and right otherwise. OutlineDepthDrag uses the same test to choose the axis
        // along which the back may move.
        if (front.right - front.left < front.bottom - front.top) {
            Line(dc, {f.x, front.top}, {b.x, back.top});
            Line(dc, {f.x, front.bottom}, {b.x, back.bottom});
        } else {
            Line(dc, {front.left, f.y}, {back.left, b.y});
            Line(dc, {front.right, f.y}, {back.right, b.y});
        }
        return;
    }
    case 15:
    case 21: {
        // The apex stands over the middle of both base edges. A front from 0 to 40 and a back from
        // 20 to 60 give (0 + 40 + 20 + 60) / 4 = 30.
        const POINT apex{(front.left + front.right + back.left + back.right) / 4,
                         (front.top + back.top) / 2};
        const POINT fl{front.left, front.bottom}, fr{front.right, front.bottom};
        const POINT bl{back.left, back.bottom}, br{back.right, back.bottom};
        Line(dc, fl, fr);
        Line(dc, bl, br);
        Line(dc, fl, apex);
        Line(dc, fr, apex);
        Line(dc, bl, apex);
        Line(dc, br, apex);
        Line(dc, fl, bl);
        Line(dc, fr, br);
        return;
    }
    case 16:
    case 22: {
        // Two triangles of the same form, with three lines joining their matching corners.
        Triangle8(dc, front);
        Triangle8(dc, back);
        Line(dc, {front.left, front.bottom}, {back.left, back.bottom});
        Line(dc, {front.right, front.bottom}, {back.right, back.bottom});
        Line(dc, {(front.left + front.right) / 2, front.top},
             {(back.left + back.right) / 2, back.top});
        return;
    }
    case 17:
    case 18: {
        POINT outline[kMaxPoints];
        int n = 0;
        // Here the back face is the base, and its flattened outline is kept for finding the sides;
        // the front contributes only its centre, the apex.
        RoundedOval(dc, back, outline, &n);
        const POINT apex = Centre(front);
        const POINT b = Centre(back);
        // The sides show once the base lies wholly beside (17) or above or below (18) the apex.
        const bool apart = k == 17 ? (back.left > apex.x || back.right < apex.x)
                                   : (back.top > apex.y || back.bottom < apex.y);
        // Length 1 along the direction from apex to base, so ConeSides need not scale its sines.
        const POINT axis =
            k == 17 ? POINT{b.x > apex.x ? 1 : -1, 0} : POINT{0, b.y > apex.y ? 1 : -1};
        // While the apex is level with part of the base, only the oval is shown.
        if (apart) ConeSides(dc, apex, axis, outline, n);
        return;
    }
    default: return;
    }
}

void Clamp(HWND window, int32_t* x, int32_t* y) {
    // The upper limits are raised to the lower ones, because std::clamp requires ordered limits
    // and an empty client area would give a right edge of -1.
    const InclusiveRect b = OutlineBounds(window);
    *x = std::clamp(*x, b.left, std::max(b.left, b.right));
    *y = std::clamp(*y, b.top, std::max(b.top, b.bottom));
}

} // namespace

InclusiveRect OutlineBounds(HWND window) {
    AppCurrentPicture current{};
    // The picture's view is used only when it belongs to this window; its edges are shifted to
    // start at 0.
    if (AppCurrentPictureGet(&current) && current.window == window)
        return InclusiveRect{0, 0, current.view.right - current.view.left,
                             current.view.bottom - current.view.top};
    RECT client{};
    GetClientRect(window, &client);
    // The client rectangle excludes its right and bottom edges, so a width of 200 becomes 0..199.
    return InclusiveRect{0, 0, client.right - 1, client.bottom - 1};
}

void OutlineOrderX(const InclusiveRect* source, InclusiveRect* destination) {
    // Copied first so that source and destination may be the same rectangle, as OutlineOrderRect
    // and OutlineEnd rely on.
    const InclusiveRect s = *source;
    *destination = s;
    destination->left = std::min(s.left, s.right);
    destination->right = std::max(s.left, s.right);
}

void OutlineOrderY(const InclusiveRect* source, InclusiveRect* destination) {
    const InclusiveRect s = *source;
    *destination = s;
    destination->top = std::min(s.top, s.bottom);
    destination->bottom = std::max(s.top, s.bottom);
}

void OutlineOrderRect(const InclusiveRect* source, InclusiveRect* destination) {
    OutlineOrderX(source, destination);
    OutlineOrderY(destination, destination);
}

// Shifts the rectangle without changing its size or the order of its edges. With bounds 0..99, the
// span 90..110 moves by -11 to 79..99. At most one shift is made per axis, so a rectangle larger
// than the bounds still sticks out.
void OutlineKeepInside(InclusiveRect* rect, const InclusiveRect* bounds) {
    const int32_t lowX = std::min(rect->left, rect->right),
                  highX = std::max(rect->left, rect->right);
    int32_t dx = 0, dy = 0;
    if (lowX < bounds->left)
        dx = bounds->left - lowX;
    else if (highX > bounds->right)
        dx = bounds->right - highX;
    const int32_t lowY = std::min(rect->top, rect->bottom),
                  highY = std::max(rect->top, rect->bottom);
    if (lowY < bounds->top)
        dy = bounds->top - lowY;
    else if (highY > bounds->bottom)
        dy = bounds->bottom - highY;
    rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
}

void OutlineDraw(HWND window, HDC dc, const InclusiveRect* rect, int32_t kind) {
    OutlineState& s = Outline();
    // A null rect means the stored outline is drawn again; anything else is stored first, so that
    // a later repaint knows what is on screen.
    if (!rect) {
        if (s.kind3D) {
            // A stored solid is redrawn through the 3D function, where the null back likewise
            // means the stored faces.
            OutlineDraw3D(window, dc, &s.rect, nullptr, s.kind3D);
            return;
        }
        rect = &s.rect;
        kind = s.kind;
    } else {
        s.rect = *rect;
        s.kind = kind;
        // The flat outline now replaces any solid, so repaints must not take the 3D path.
        s.kind3D = 0;
    }
    DrawContext context(window, dc);
    if (context.dc) DrawShape(context.dc, *rect, kind);
}

void OutlineDraw3D(HWND window, HDC dc, const InclusiveRect* front, const InclusiveRect* back,
                   int32_t kind) {
    OutlineState& s = Outline();
    // With a null back the front and kind arguments are ignored and the stored ones used.
    if (!back) {
        front = &s.rect;
        back = &s.back;
        kind = s.kind3D;
    } else {
        s.rect = *front;
        s.back = *back;
        s.kind3D = kind;
    }
    DrawContext context(window, dc);
    if (context.dc) DrawSolid(context.dc, *front, *back, kind);
}

void OutlineOverlay(HDC dc, const InclusiveRect* rect) {
    OutlineState& s = Outline();
    // Passing no rectangle redraws without altering the state. The chained overlay runs even when
    // no outline is active.
    if (s.window) OutlineDraw(s.window, dc, nullptr, 0);
    if (s.chained) s.chained(dc, rect);
}

// Returns the previous overlay so the caller can restore it later.
OutlineOverlayFn OutlineSetChainedOverlay(OutlineOverlayFn overlay) {
    const OutlineOverlayFn old = Outline().chained;
    Outline().chained = overlay;
    return old;
}

void OutlineBegin(HWND window, HDC dc, InclusiveRect* rect, int32_t kind, int32_t x, int32_t y) {
    OutlineState& s = Outline();
    // The clamp comes before anything is stored, so the anchor, centre and last point all lie
    // inside.
    if (!(kind & kOutlineUnbounded)) Clamp(window, &x, &y);
    s.window = window;
    // Every paint of the view redraws the outline, then whatever the view drew over before.
    s.chained = PicWndSetOverlay(window, OutlineOverlay);
    *rect = InclusiveRect{x, y, x, y};
    // The one-point outline is really drawn, so the first OutlineDrag has something to erase. The
    // mask strips option bits such as kOutlineUnbounded.
    OutlineDraw(window, dc, rect, kind & 0xFF);
    s.centre = POINT{x, y};
    s.last = POINT{x, y};
}

// Erases the old outline, changes the rectangle, then draws the new one. The rectangle and kind
// must be those of the previous draw, or the inversion would not cancel. Left and top are the
// anchor when resizing, so the edges may be out of order until OutlineEnd.
void OutlineDrag(HWND window, HDC dc, InclusiveRect* rect, int32_t kind, int32_t x, int32_t y,
                 int aspect, int32_t aspectWidth, int32_t aspectHeight, int move, int centred) {
    OutlineState& s = Outline();
    const bool bounded = !(kind & kOutlineUnbounded);
    if (bounded) Clamp(window, &x, &y);
    // One context serves both the erasing and the new drawing, and is released only if it was
    // fetched here.
    HDC own = dc ? dc : GetDC(window);
    OutlineDraw(window, own, rect, kind & 0xFF);
    if (move) {
        // Measured between clamped points when bounded, so mouse travel outside the window does
        // not move the outline.
        const int32_t dx = x - s.last.x, dy = y - s.last.y;
        rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
        s.centre.x += dx, s.centre.y += dy;
    } else {
        rect->right = x;
        rect->bottom = y;
    }
    if (aspect && aspectWidth > 0 && aspectHeight > 0) {
        // The edges are inclusive, hence the 1: left 10 and right 19 are 10 pixels wide.
        int32_t w = std::abs(rect->right - rect->left) + 1,
                h = std::abs(rect->bottom - rect->top) + 1;
        RectFitSize(&w, &h, aspectWidth, aspectHeight);
        // Turns the size back into an edge on the side the drag went: a width of 10 dragged
        // leftward gives right = left - 9.
        rect->right = rect->left + (rect->right >= rect->left ? w - 1 : 1 - w);
        rect->bottom = rect->top + (rect->bottom >= rect->top ? h - 1 : 1 - h);
    }
    if (centred) {
        // The width and height stay signed, so centring does not undo the drag direction.
        const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
        rect->left = s.centre.x - w / 2;
        rect->top = s.centre.y - h / 2;
        rect->right = rect->left + w;
        rect->bottom = rect->top + h;
    }
    // Adds half the signed width to left, the amount centring took off, so rounding cannot make
    // the centre drift: a width of 25 subtracts 12 and adds 12.
    s.centre = POINT{rect->left + (rect->right - rect->left) / 2,
                     rect->top + (rect->bottom - rect->top) / 2};
    // Clamping the mouse point is not enough, since moving, fitting the ratio and centring can
    // push other edges out.
    if (bounded) {
        const InclusiveRect bounds = OutlineBounds(window);
        OutlineKeepInside(rect, &bounds);
    }
    OutlineDraw(window, own, rect, kind & 0xFF);
    s.last = POINT{x, y};
    if (!dc) ReleaseDC(window, own);
}

void OutlineEnd(HWND window, HDC dc, InclusiveRect* rect, int32_t kind, int erase) {
    OutlineState& s = Outline();
    // A second drawing removes the outline, and it must use the rectangle before its edges are put
    // in order below.
    if (erase) OutlineDraw(window, dc, rect, kind & 0xFF);
    // Cleared so that a later paint reaching the overlay does not bring the outline back.
    s.window = nullptr;
    PicWndSetOverlay(window, s.chained);
    // Puts the edges in order only where direction carries no meaning. Kinds 7 and 8 keep both, 11
    // keeps left and right, and the triangles and 12 keep top and bottom, in line with what
    // DrawShape reads.
    switch (kind & 0xFF) {
    case 7:
    case 8: break;
    case 11: OutlineOrderY(rect, rect); break;
    case 12:
    case 15:
    case 16:
    case 21:
    case 22: OutlineOrderX(rect, rect); break;
    default: OutlineOrderRect(rect, rect); break;
    }
}

// Moves only the back face and leaves the front fixed, with the same erase, change and redraw
// steps as OutlineDrag.
void OutlineDepthDrag(HWND window, HDC dc, const InclusiveRect* front, InclusiveRect* back,
                      int32_t kind, int32_t x, int32_t y) {
    OutlineState& s = Outline();
    const int32_t k = kind & 0xFF;
    HDC own = dc ? dc : GetDC(window);
    OutlineDraw3D(window, own, front, back, k);
    int32_t dx = x - s.last.x, dy = y - s.last.y;
    const bool tall = front->bottom - front->top > front->right - front->left;
    // Kinds 17 and 18 move only sideways or only up and down. For 14 and 20 the depth runs across
    // the shorter side of the face: a tall face moves its back sideways, any other up and down.
    if (k == 17 || ((k == 14 || k == 20) && tall)) dy = 0;
    if (k == 18 || ((k == 14 || k == 20) && !tall)) dx = 0;
    back->left += dx, back->right += dx, back->top += dy, back->bottom += dy;
    s.centre.x += dx, s.centre.y += dy;
    const InclusiveRect bounds = OutlineBounds(window);
    // The mouse point is not clamped here; the back face is what is kept inside.
    OutlineKeepInside(back, &bounds);
    OutlineDraw3D(window, own, front, back, k);
    s.last = POINT{x, y};
    if (!dc) ReleaseDC(window, own);
}

void OutlineEnd3D(HWND window, HDC dc, const InclusiveRect* front, const InclusiveRect* back,
                  int32_t kind, int erase) {
    if (erase) OutlineDraw3D(window, dc, front, back, kind & 0xFF);
    Outline().window = nullptr;
    // From here a redraw without a rectangle uses the flat outline again.
    Outline().kind3D = 0;
    PicWndSetOverlay(window, Outline().chained);
}

void OutlineWidenBack(int32_t kind, const InclusiveRect* front, InclusiveRect* back,
                      int32_t scale) {
    kind &= 0xFF;
    // Other kinds keep a back face of the size it was dragged to.
    if (kind < 19 || kind > 22) return;
    const int32_t dx = (back->left + back->right) / 2 - (front->left + front->right) / 2;
    const int32_t dy = (back->top + back->bottom) / 2 - (front->top + front->bottom) / 2;
    // The growth follows the larger offset between the two centres: an offset of 50 at scale 12
    // gives 600, later divided by 100.
    const int32_t s = std::max(std::abs(dx), std::abs(dy)) * scale;
    if (kind == 20) {
        const int32_t w = front->right - front->left, h = front->bottom - front->top;
        if (w == 0) return; // a face with no width has no proportions to keep
        const float ratio = float(h) / float(w);
        if (h > w) {
            // The longer side grows by s / 100 at each end and the shorter in proportion. A 40 by
            // 80 face with s 600 adds 6 above and below but 3 at each side, keeping 1 to 2.
            const int32_t a = int32_t(float(s) / (ratio * 100.0f));
            back->left -= a, back->right += a, back->top -= s / 100, back->bottom += s / 100;
        } else {
            const int32_t a = int32_t((ratio / 100.0f) * float(s));
            back->left -= s / 100, back->right += s / 100, back->top -= a, back->bottom += a;
        }
        return;
    }
    back->left -= 2 * s / 100;
    // For an upside-down triangle the top edge lies below the bottom one, so growing outward means
    // adding.
    if ((kind == 21 || kind == 22) && back->top > back->bottom)
        back->top += 2 * s / 100;
    else
        back->top -= 2 * s / 100;
}
