// The flat shapes: their geometry and their canvas handler.
#include "tools/shape_flat.h"

#include <cstdlib>

#include "core/ui_window.h"
#include "document/mask_polygon.h"
#include "toolkit/tool_state.h"
#include "tools/drag_outline.h"
#include "tools/shape_render.h"
#include "tools/shapes_panel.h"
#include "win/user.h"
#include "win/user_input.h"

namespace {

// One drag from press to release. The kind is fixed at the press, so choosing another shape during
// the drag does not change the one being drawn.
struct FlatDrag {
    InclusiveRect rect;
    int32_t kind;
    int dragging;
};

FlatDrag& Drag() {
    static FlatDrag drag{};
    return drag;
}

bool Held(int key) {
    // GetKeyState reports a key that is down in the top bit of its 16-bit result, which makes the
    // value negative.
    return GetKeyState(key) < 0;
}

void Finish(HWND canvas) {
    FlatDrag& d = Drag();
    ToolGetState()->strokeActive = 0;
    d.dragging = 0;
    // The outline is ended with the rectangle it was drawn with, before snapping can enlarge that
    // rectangle.
    OutlineEnd(canvas, nullptr, &d.rect, d.kind, 1);
    ShapeSnapRect(&d.rect, ShapeToolGetState().snap);
    // An ellipse is rendered straight from its rectangle; the other kinds go through a point list
    // and a polygon path.
    if (d.kind == kShapeKindEllipse) {
        ShapeRenderEllipse(&d.rect, kShapeUndoCode);
        return;
    }
    POINT points[kShapeFlatMaxPoints];
    const int32_t counts[1] = {ShapeFlatPoints(d.kind, &d.rect, points)};
    // The path belongs to this function and is freed after rendering. A null path only beeps.
    PolyPath* path = MaskBuildPolygon(points, counts, 1, kMaskSet, 1, nullptr);
    if (!path) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    ShapeRenderPath(path, kShapeUndoCode);
    MaskFreePolygon(path);
}

} // namespace

void ShapeSnapRect(InclusiveRect* r, int32_t snap) {
    // Grows from the top, and from the left below. With snap 8, top 10 and bottom 12 give bottom
    // 18; an upward drag to bottom 7 also ends at 18, on the other side of top.
    if (std::abs(r->bottom - r->top) < snap) r->bottom = r->top + snap;
    if (std::abs(r->right - r->left) < snap) r->right = r->left + snap;
}

int32_t ShapeFlatPoints(int32_t kind, const InclusiveRect* rect, POINT* out) {
    const int32_t L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
    const int32_t W = R - L, H = B - T;
    // A marker entry says that the next four points form a curve. It occupies a place in out and
    // in the returned count, so the half round and the arch return 10 for 8 real points.
    const POINT marker{kPolyCurveRun, 4};
    int32_t n = 0;
    auto put = [&](int32_t x, int32_t y) { out[n++] = {x, y}; };
    switch (kind) {
    case kShapeKindRectangle: put(L, T), put(R, T), put(R, B), put(L, B); break;
    case kShapeKindTriangleAlong: put(L, T), put(L, B), put(R, (T + B) / 2); break;
    case kShapeKindTriangleBase: put(L, B), put(R, B), put((R + L) / 2, T); break;
    case kShapeKindHexagon: {
        // Corners lie at a quarter and three quarters of the width: with L = 0 and W = 80, at x =
        // 20 and x = 60.
        const int32_t m = (T + B) / 2;
        put(L, m), put(L + W / 4, B), put(L + 3 * W / 4, B);
        put(R, m), put(L + 3 * W / 4, T), put(L + W / 4, T);
        break;
    }
    case kShapeKindOctagon: {
        // Three tenths are cut from each end of a side: a height of 100 leaves a straight edge
        // from T + 30 to B - 30.
        const int32_t a = 3 * H / 10, b = 3 * W / 10;
        put(L, T + a), put(L, B - a), put(L + b, B), put(R - b, B);
        put(R, B - a), put(R, T + a), put(R - b, T), put(L + b, T);
        break;
    }
    case kShapeKindHalfRound: {
        // Control points sit two ninths of the span in from the corners, so a width of 90 gives h
        // = 20. The first curve ends at (R, m), where the second starts.
        const int32_t h = 2 * W / 9, v = 2 * H / 9, m = (T + B) / 2;
        out[n++] = marker, put(L, T), put(R - h, T), put(R, T + v), put(R, m);
        out[n++] = marker, put(R, m), put(R, B - v), put(R - h, B), put(L, B);
        break;
    }
    case kShapeKindArch: {
        // The half round's construction turned upward: the two curves meet at the top centre (c,
        // T) and end at the bottom corners.
        const int32_t h = 2 * W / 9, v = 2 * H / 9, c = (L + R) / 2;
        out[n++] = marker, put(L, B), put(L, T + v), put(L + h, T), put(c, T);
        out[n++] = marker, put(c, T), put(R - h, T), put(R, T + v), put(R, B);
        break;
    }
    // An unlisted kind, the ellipse included, writes no points and returns 0.
    default: break;
    }
    return n;
}

int ShapeRect2DProc(HWND canvas, int32_t argument, int event) {
    FlatDrag& d = Drag();
    const POINT p = AppPointFromLParam(LPARAM(argument));
    switch (event) {
    case kToolEventHitTest: {
        int32_t x = 0, y = 0;
        ShapeAcceptPress(canvas, argument, &x, &y);
        break;
    }
    case kToolEventPress:
        RectSetEmpty(&d.rect);
        // The kind must be set before OutlineBegin, which gets it combined with kOutlineStart;
        // later calls pass the plain kind.
        d.kind = ShapeDispatchOf(ShapeToolGetState().shape, 0).kind;
        d.dragging = 1;
        OutlineBegin(canvas, nullptr, &d.rect, d.kind | kOutlineStart, p.x, p.y);
        break;
    case kToolEventMove:
        if (d.dragging)
            OutlineDrag(canvas, nullptr, &d.rect, d.kind, p.x, p.y, Held(VK_CONTROL), 1, 1,
                        Held(VK_RBUTTON), Held(VK_SHIFT));
        break;
    case kToolEventRelease:
        if (d.dragging) Finish(canvas);
        break;
    case kToolEventEndStroke:
        // Abandons the drag: the outline is ended but nothing is rendered. Clearing dragging makes
        // a later release do nothing.
        if (ToolGetState()->strokeActive) {
            ToolGetState()->strokeActive = 0;
            if (d.dragging) OutlineEnd(canvas, nullptr, &d.rect, d.kind, 1);
            d.dragging = 0;
        }
        break;
    case kToolEventActivate: ShapeActivate(argument); break;
    case kToolEventSetCursor: return ShapeSetCursor(canvas);
    default: break;
    }
    return 1;
}
