/*
 * Dispatches canvas events to the callbacks of the engine the tool passes in, with the painting
 * room brush and the tool state's strokeActive flag as shared state. The hit test has to come
 * first: it settles the selection, raises the flag and lets the tool adjust its brush. The press
 * then finds its target again, prepares undo, begins the stroke and lays the first point. Moves
 * only add points, and both ending events close the stroke and drop the flag.
 */
#include "tools/brush_tool_canvas.h"

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/object_tools.h"
#include "tools/tool_table.h"
#include "win/win32.h"

namespace {

void HitTest(const BrushToolEngine& engine, HWND canvas, int32_t argument) {
    POINT p{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &p);
    if (!doc) return;
    // The hit is tested before the brush, so the selection call is made even when no brush exists;
    // the flag is then left as it was.
    if (!ToolHitSelect(doc, p.x, p.y, 1, 1, 0) || !PaintingRoomBrush) return;
    ToolGetState()->strokeActive = 1;
    if (engine.accepted) engine.accepted(PaintingRoomBrush);
}

void AddPoint(const BrushToolEngine& engine, int32_t argument) {
    const POINT p = ToolPicturePoint(argument), w = ToolWindowPoint(argument);
    engine.addPoint(p.x, p.y, w.x, w.y);
}

void Press(const BrushToolEngine& engine, HWND canvas, int32_t argument) {
    // Cleared up front so that each early return below leaves the stroke inactive.
    ToolGetState()->strokeActive = 0;
    PictureDoc* doc = PicWndCurrentDoc();
    const POINT p = ToolPicturePoint(argument);
    // With exactly one object selected, that object is the target wherever the press fell;
    // otherwise the press point decides among the selected ones.
    PictureObject* target = DocCountSelected(doc, nullptr) == 1 ? DocNextSelected(doc, nullptr)
                                                                : DocHitSelected(doc, p.x, p.y, 0);
    if (!target || !UndoPrepare(doc, kUndoScopeObject, kUndoPixels, target)) return;
    BrushSettings* brush = PaintingRoomBrush;
    // The size goes to the shared values and to the brush, so both agree before the engine begins
    // with it.
    if (engine.mode1Size && ToolModeColumn(App().paintingMode) == 0) {
        PaintingRoomBrushValues.size = engine.mode1Size();
        BrushSetSize(brush, PaintingRoomBrushValues.size);
    }
    if (!engine.begin(canvas, &target->image, target->rect.left, target->rect.top, brush)) return;
    // Recorded only once the engine has begun, so a refused stroke adds no change.
    UndoRecordChange(doc, target, kUndoOpPaint, nullptr);
    ToolGetState()->strokeActive = engine.isActive();
    // A click without any move still lays this one point.
    AddPoint(engine, argument);
}

} // namespace

int BrushToolPrimaryIsWhite() {
    const uint8_t* rgb = ColorsPrimaryRgb(nullptr);
    return rgb && rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
}

int BrushToolCanvasProc(const BrushToolEngine& engine, HWND canvas, int32_t argument, int event) {
    switch (event) {
    case kToolEventHitTest: HitTest(engine, canvas, argument); break;
    case kToolEventPress: Press(engine, canvas, argument); break;
    case kToolEventMove: AddPoint(engine, argument); break;
    case kToolEventEndStroke:
    case kToolEventRelease:
        // strokeActive is not consulted here, so an engine's end must accept a call with no stroke
        // under way.
        engine.end(0);
        ToolGetState()->strokeActive = 0;
        break;
    case kToolEventActivate:
        // Without an open panel a non-zero argument does nothing. Zero frees the brush, and the
        // null pointer makes later hit tests refuse until a brush is built again.
        if (argument) {
            if (HWND panel = ToolGetState()->panelWindow)
                SendMessage(panel, kToolPanelRefreshBrush, 1, 0);
        } else {
            engine.freeBrush(PaintingRoomBrush);
            PaintingRoomBrush = nullptr;
        }
        break;
    case kToolEventSetCursor: ToolSetCursor(canvas, 0, kCursorToy); break;
    default: break;
    }
    return 1;
}
