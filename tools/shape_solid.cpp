// The canvas handler of the solids.
#include "tools/shape_solid.h"

#include <algorithm>

#include "core/ui_window.h"
#include "document/doc_objects.h"
#include "document/mask_polygon.h"
#include "document/undo.h"
#include "toolkit/tool_state.h"
#include "tools/drag_outline.h"
#include "tools/shape_flat.h"
#include "tools/shape_render.h"
#include "tools/shapes_panel.h"
#include "win/user.h"
#include "win/user_input.h"

namespace {

// Runs a two-phase drag on one static state. In phase 1 a press, moves and a release drag out the
// first rectangle; EndFirstRectangle copies it to second and switches to phase 2, where moves
// slide the second rectangle and the next release calls Draw. Draw prepares undo once, paints the
// faces in order through ShapeRenderFace, which records no undo itself, and then records the
// change for each selected object the solid touches. Both Draw and an ended stroke go back to
// phase 1.
struct SolidDrag {
    InclusiveRect first, second;
    int32_t kind;
    int phase;    // 1 the first rectangle, 2 the depth
    int dragging; // the first rectangle's outline lives
};

SolidDrag& Solid() {
    // The phase has to start at 1, because a press is ignored in any other phase.
    static SolidDrag drag{{}, {}, 0, 1, 0};
    return drag;
}

bool Held(int key) {
    return GetKeyState(key) < 0;
}

// The picture area the faces cover, with room for the outline brush.
InclusiveRect FacesBounds(const ShapeSolid& solid, int32_t brushSize) {
    InclusiveRect r;
    RectSetEmpty(&r);
    for (int i = 0; i < solid.faceCount; ++i)
        for (int32_t j = 0; j < solid.faces[i].count; ++j) {
            const POINT& p = solid.faces[i].points[j];
            // Such an entry marks a curve and is not a position. The four curve points after it do
            // count: a Bezier arc stays within their hull, so the bounds may come out too large
            // but not too small.
            if (p.x == kPolyCurveRun) continue;
            const InclusiveRect one{p.x, p.y, p.x, p.y};
            RectUnion(&r, &r, &one);
        }
    return ShapeWidenedBounds(&r, brushSize);
}

void Draw(HWND canvas) {
    SolidDrag& d = Solid();
    ShapeToolState& s = ShapeToolGetState();
    ToolGetState()->strokeActive = 0;
    OutlineEnd3D(canvas, nullptr, &d.first, &d.second, d.kind, 1);
    // Reset before the early returns, so a solid that cannot be drawn still leaves the tool ready
    // for a new first rectangle.
    d.phase = 1;
    PictureDoc* doc = ShapeDocOf(canvas);
    if (!doc || UndoPrepare(doc, kUndoScopeSelected, kUndoPixels, nullptr) == kUndoFailed) return;
    static ShapeSolid solid;
    if (!ShapeSolidFaces(d.kind, &d.first, &d.second, s.hollow, s.scale, &solid)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    for (int i = 0; i < solid.faceCount; ++i) {
        const int32_t counts[1] = {solid.faces[i].count};
        PolyPath* path = MaskBuildPolygon(solid.faces[i].points, counts, 1, kMaskSet, 1, nullptr);
        if (!path) {
            MessageBeep(0xFFFFFFFF);
            // A face that cannot be built is skipped; the faces after it are still painted and the
            // undo record is still made.
            continue;
        }
        ShapeRenderFace(path, kShapeUndoCode, d.kind);
        MaskFreePolygon(path);
    }
    // Every object the faces painted takes the change, over the whole solid.
    const InclusiveRect area = FacesBounds(solid, s.brush ? BrushGetSize(s.brush) : 0);
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o)) {
        InclusiveRect inside;
        if (RectIntersect(&inside, &area, &o->rect))
            UndoRecordChange(doc, o, kShapeUndoCode, &inside);
    }
}

void EndFirstRectangle(HWND canvas) {
    SolidDrag& d = Solid();
    d.dragging = 0;
    OutlineEnd(canvas, nullptr, &d.first, d.kind, 1);
    ShapeSnapRect(&d.first, ShapeToolGetState().snap);
    // The depth starts at zero from the snapped rectangle, so the snap has to come before this
    // copy.
    d.second = d.first;
    if (d.kind == kShapeKindConeLying || d.kind == kShapeKindConeStanding)
        OutlineDraw3D(canvas, nullptr, &d.first, &d.second, d.kind);
    d.phase = 2;
}

} // namespace

int ShapeSolid3DProc(HWND canvas, int32_t argument, int event) {
    SolidDrag& d = Solid();
    const POINT p = AppPointFromLParam(LPARAM(argument));
    switch (event) {
    case kToolEventHitTest: {
        int32_t x = 0, y = 0;
        ShapeAcceptPress(canvas, argument, &x, &y);
        break;
    }
    case kToolEventPress:
        // In phase 2 the press of the closing click does nothing; its release draws the solid.
        if (d.phase != 1) break;
        RectSetEmpty(&d.first);
        d.kind = ShapeDispatchOf(ShapeToolGetState().shape, 1).kind;
        d.dragging = 1;
        OutlineBegin(canvas, nullptr, &d.first, d.kind | kOutlineStart, p.x, p.y);
        break;
    case kToolEventMove:
        if (d.phase == 2)
            OutlineDepthDrag(canvas, nullptr, &d.first, &d.second, d.kind, p.x, p.y);
        else if (d.dragging)
            OutlineDrag(canvas, nullptr, &d.first, d.kind, p.x, p.y, Held(VK_CONTROL), 1, 1,
                        Held(VK_RBUTTON), Held(VK_SHIFT));
        break;
    case kToolEventRelease:
        if (d.phase == 2)
            Draw(canvas);
        else if (d.dragging)
            EndFirstRectangle(canvas);
        break;
    case kToolEventEndStroke:
        // Ending the stroke here ends the outline of the current phase and paints nothing,
        // whatever the argument.
        if (!ToolGetState()->strokeActive) break;
        ToolGetState()->strokeActive = 0;
        if (d.phase == 2)
            OutlineEnd3D(canvas, nullptr, &d.first, &d.second, d.kind, 1);
        else if (d.dragging)
            OutlineEnd(canvas, nullptr, &d.first, d.kind, 1);
        d.phase = 1;
        d.dragging = 0;
        break;
    case kToolEventActivate: ShapeActivate(argument); break;
    case kToolEventSetCursor: return ShapeSetCursor(canvas);
    default: break;
    }
    return 1;
}
