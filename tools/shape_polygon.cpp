// The free-form shape and the polyline.
#include "tools/shape_polygon.h"

#include <cstdlib>

#include "core/fixed.h"
#include "core/ui_draw.h"
#include "document/mask_polygon.h"
#include "document/picture_window.h"
#include "toolkit/tool_state.h"
#include "tools/shape_render.h"
#include "tools/shapes_panel.h"
#include "win/user.h"
#include "win/user_input.h"

namespace {

// Collects the corners of one path in a single static state and shows them with NOT lines, where
// drawing a line a second time takes it off again. ShapePolygonProc starts a path on an accepted
// hit test, feeds presses and moves to ShapePolygonAddPoint, and ends it through Finish, which
// renders the path, or Cancel, which just clears the screen. In between, the overlay set by Start
// redraws the same lines, so a change of anchor or current has to erase the old band and draw the
// new one.
constexpr int32_t kCloseDistance = 3;

struct PolygonState {
    int underway;
    int closed;
    HWND window;
    ViewOverlayProc previousOverlay;
    POINT points[kShapePolygonMaxPoints]; // its own room: it lives across many messages
    int32_t count;
    // The rubber band runs from anchor, the last fixed corner, to current, the last mouse
    // position. Start sets all three to the same point.
    POINT first, anchor, current;
};

PolygonState& Polygon() {
    static PolygonState state{};
    return state;
}

// A NOT line between two picture points.
void InvertLine(HDC dc, POINT a, POINT b) {
    int32_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    ViewPictureToWindow(&x1, &y1);
    ViewPictureToWindow(&x2, &y2);
    UiInvertLine(dc, x1, y1, x2, y2);
}

// The window point of the argument clamped to the view, in picture coordinates.
POINT PicturePoint(HWND canvas, int32_t argument) {
    // The signed casts keep positions left of or above the window negative: 0xFFFB reads as -5 and
    // is clamped to the near edge of the view, not the far one.
    int32_t x = int16_t(LOWORD(argument)), y = int16_t(HIWORD(argument));
    if (PictureDoc* doc = ShapeDocOf(canvas); doc && doc->view) {
        const InclusiveRect& v = doc->view->windowRect;
        x = FixClamp(x, v.left, v.right);
        y = FixClamp(y, v.top, v.bottom);
    }
    ViewWindowToPicture(&x, &y);
    return {x, y};
}

void Start(HWND canvas, int32_t x, int32_t y) {
    PolygonState& s = Polygon();
    s.underway = 1;
    s.closed = ShapeToolGetState().shape == kShapeFreeForm;
    s.window = canvas;
    s.count = 0;
    s.first = s.anchor = s.current = {x, y};
    InvertLine(nullptr, s.anchor, s.current);
    s.previousOverlay = PicWndSetOverlay(canvas, ShapePolygonOverlay);
}

// Takes the lines off the screen and ends the path's life.
void Stop() {
    PolygonState& s = Polygon();
    ToolGetState()->strokeActive = 0;
    s.underway = 0;
    PicWndSetOverlay(s.window, s.previousOverlay);
    InvertLine(nullptr, s.anchor, s.current);
}

void Finish() {
    PolygonState& s = Polygon();
    // Stop leaves count and points alone, so the path can still be built from them below.
    Stop();
    if (s.count < 2) return;
    if (s.closed) InvertLine(nullptr, s.anchor, s.first);
    const int32_t counts[1] = {s.count};
    PolyPath* path = MaskBuildPolygon(s.points, counts, 1, kMaskSet, 0, nullptr);
    if (!path) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if (s.closed)
        ShapeRenderPath(path, kShapeUndoCode);
    else
        ShapeRenderPolyline(path, kShapeUndoCode);
    MaskFreePolygon(path);
}

void Cancel() {
    PolygonState& s = Polygon();
    Stop();
    // ShapePolygonDrawPath inverts the closing edge again, so with two or more corners and
    // points[0] equal to first the two passes cancel out.
    if (s.closed) InvertLine(nullptr, s.anchor, s.first);
    const int32_t counts[1] = {s.count};
    ShapePolygonDrawPath(nullptr, s.points, counts, 1, s.closed);
}

} // namespace

int ShapePolygonAddPoint(int32_t x, int32_t y, int fix) {
    PolygonState& s = Polygon();
    const POINT p{x, y};
    if (!fix) {
        if (p.x == s.current.x && p.y == s.current.y) return 1;
        InvertLine(nullptr, s.anchor, s.current);
        s.current = p;
        InvertLine(nullptr, s.anchor, s.current);
        return 1;
    }
    if (s.count >= kShapePolygonMaxPoints) return 0;
    // Swaps the band for a lasting segment from anchor to p, then starts a zero-length band at p.
    // The order matters, since the old band can be erased only while anchor and current still hold
    // its ends.
    InvertLine(nullptr, s.anchor, s.current);
    InvertLine(nullptr, s.anchor, p);
    s.points[s.count++] = p;
    s.anchor = s.current = p;
    InvertLine(nullptr, s.anchor, s.current);
    return 1;
}

void ShapePolygonDrawPath(HDC dc, const POINT* points, const int32_t* counts, int32_t polygons,
                          int closed) {
    for (int32_t k = 0; k < polygons; ++k) {
        const int32_t n = counts[k];
        for (int32_t i = 0; i + 1 < n; ++i) InvertLine(dc, points[i], points[i + 1]);
        if (closed && n > 1) InvertLine(dc, points[n - 1], points[0]);
        points += n > 0 ? n : 0;
    }
}

void ShapePolygonOverlay(HDC dc, const InclusiveRect*) {
    PolygonState& s = Polygon();
    const int32_t counts[1] = {s.count};
    ShapePolygonDrawPath(dc, s.points, counts, 1, s.closed);
    InvertLine(dc, s.anchor, s.current);
}

const POINT* ShapePolygonPoints(int32_t* count) {
    *count = Polygon().count;
    return Polygon().points;
}

int ShapePolygonProc(HWND canvas, int32_t argument, int event) {
    PolygonState& s = Polygon();
    switch (event) {
    case kToolEventHitTest: {
        int32_t x = 0, y = 0;
        if (ShapeAcceptPress(canvas, argument, &x, &y)) Start(canvas, x, y);
        break;
    }
    case kToolEventPress: {
        if (!s.underway) break;
        const POINT p = PicturePoint(canvas, argument);
        // The count test keeps the first click from ending the polyline, as anchor then still
        // equals the start point. With the last corner at (100, 100), a click at (103, 97) ends
        // the path and one at (104, 100) adds a corner.
        if (!s.closed && s.count > 0 && std::abs(p.x - s.anchor.x) <= kCloseDistance &&
            std::abs(p.y - s.anchor.y) <= kCloseDistance) {
            Finish();
            break;
        }
        ShapePolygonAddPoint(p.x, p.y, 1);
        break;
    }
    case kToolEventMove: {
        if (!s.underway) break;
        const POINT p = PicturePoint(canvas, argument);
        // With the left button down each move fixes a corner, which is how the free-form outline
        // grows; with it up the band alone follows.
        ShapePolygonAddPoint(p.x, p.y, GetKeyState(VK_LBUTTON) < 0);
        break;
    }
    case kToolEventRelease:
        if (s.underway && s.closed) Finish();
        break;
    case kToolEventDoubleClick:
        if (s.underway) Finish();
        break;
    case kToolEventEndStroke:
        if (!s.underway) break;
        if (argument == 1)
            Cancel();
        else
            Finish();
        break;
    case kToolEventSetCursor: return ShapeSetCursor(canvas);
    default: break;
    }
    return 1;
}
