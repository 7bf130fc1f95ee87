/*
 * Runs the crayon's panel and its canvas strokes around one remembered style and mirror flag.
 * Panel actions change that state and the shared size and reapply the style to the painting room
 * brush. On the canvas a hit test selects the target and prepares the loop outline, a press begins
 * the undoable stroke, and each point goes either straight to the stroke image or through a
 * pattern generator. The pattern's anchor must be set before the first point is added.
 */
#include "tools/crayon_tool.h"

#include "core/app_state.h"
#include "core/settings_options.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_image.h"
#include "tools/crayon_patterns.h"
#include "tools/crayon_styles.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "tools/swatch_file.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

struct CrayonState {
    int style;
    int mirror;
};

CrayonState& Crayon() {
    static CrayonState state{};
    return state;
}

int Column() {
    return ToolModeColumn(App().paintingMode);
}

// Reads the shared size at each call; a patterned style at size 7 or less therefore takes the
// plain path in AddPoint.
bool Patterned() {
    const int style = Crayon().style;
    return (style == kCrayonZigZag || style == kCrayonLoops) &&
           PaintingRoomBrushValues.size >= kCrayonPatternMinSize;
}

void BuildBrush() {
    // The current brush is passed in and replaced by the result; the style must be applied
    // afterwards so that the returned brush carries it.
    PaintingRoomBrush = BrushCreateImage(PaintingRoomBrush);
    CrayonApplyStyle(PaintingRoomBrush, Crayon().style);
}

void InitPanel(HWND panel) {
    CrayonState& c = Crayon();
    CtlIconCheckRadio(panel, kCrayonFirstIcon, kCrayonLastIcon, CrayonStyleOf(c.style).icon);
    if (Column() == 0) {
        // Must precede BuildBrush, which takes the brush size from the shared values.
        PaintingRoomBrushValues.size = CrayonMode1Size();
        // The mirror button is shown and checked only in the other branch, so a flag left from
        // there is cleared.
        c.mirror = 0;
    } else {
        if (HWND mirror = GetDlgItem(panel, kCrayonMirror)) ShowWindow(mirror, SW_SHOW);
        CtlIconSetCheck(panel, kCrayonMirror, c.mirror);
    }
    BuildBrush();
    SwatchShowCurrent(panel);
}

int Command(HWND panel, int id, LPARAM lParam) {
    CrayonState& c = Crayon();
    if (id >= kCrayonFirstIcon && id <= kCrayonLastIcon) {
        CtlIconCheckRadio(panel, kCrayonFirstIcon, kCrayonLastIcon, id);
        // The icons are numbered in style order: 17004 gives 3, the star.
        c.style = id - kCrayonFirstIcon;
        CrayonApplyStyle(PaintingRoomBrush, c.style);
        return 1;
    }
    if (id == kCrayonMirror) {
        // Only the flag changes here; the brush receives it at the next press.
        c.mirror = !c.mirror;
        CtlIconSetCheck(panel, kCrayonMirror, c.mirror);
        return 1;
    }
    // The controls of both panels are tested, whichever one is open.
    if (id == kCrayonGrid[0] || id == kCrayonGrid[1] || id == kActiveColorControlMode1 ||
        id == kActiveColorControlMode2) {
        SwatchClick(panel, id, int(lParam));
        return 1;
    }
    return 0;
}

int HitTest(HWND canvas, int32_t argument) {
    POINT p{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &p);
    if (!doc) return 1;
    if (ToolHitSelect(doc, p.x, p.y, 1, 1, 0) && PaintingRoomBrush) {
        ToolGetState()->strokeActive = 1;
        // The outline depends on the size, so it is rebuilt at each accepted hit and follows
        // slider changes made between strokes.
        if (Crayon().style == kCrayonLoops) CrayonBuildLoopPath(PaintingRoomBrushValues.size);
    }
    return 1;
}

void AddPoint(int32_t argument) {
    const POINT p = ToolPicturePoint(argument);
    if (Patterned()) {
        if (Crayon().style == kCrayonZigZag)
            CrayonZigZag(p.x, p.y);
        else
            CrayonLoop(p.x, p.y);
        return;
    }
    // The window point is packed as two 16-bit halves. The signed casts keep positions left of or
    // above the window negative: 0xFFF6 becomes -10.
    const int32_t wx = int16_t(argument & 0xFFFF), wy = int16_t((uint32_t(argument) >> 16));
    StrokeImageAddPoint(p.x, p.y, wx, wy);
}

void Press(HWND canvas, int32_t argument) {
    ToolGetState()->strokeActive = 0;
    PictureDoc* doc = PicWndCurrentDoc();
    const POINT p = ToolPicturePoint(argument);
    PictureObject* target = DocCountSelected(doc, nullptr) == 1 ? DocNextSelected(doc, nullptr)
                                                                : DocHitSelected(doc, p.x, p.y, 0);
    // The undo copy is prepared before any pixel can change; without a target or undo the press
    // ends with strokeActive still 0.
    if (!target || !UndoPrepare(doc, kUndoScopeObject, kUndoPixels, target)) return;
    BrushSettings* brush = PaintingRoomBrush;
    // Zig-zag is left out so that its thin tip and the pattern height survive the press.
    if (Column() == 0 && Crayon().style != kCrayonZigZag) {
        PaintingRoomBrushValues.size = CrayonMode1Size();
        BrushImageSetSize(brush, PaintingRoomBrushValues.size);
    }
    if (!StrokeImageBegin(canvas, &target->image, target->rect.left, target->rect.top, brush))
        return;
    // Set at each press, so a toggle made since the last stroke takes effect now.
    BrushSetMirror(brush, Crayon().mirror);
    UndoRecordChange(doc, target, kUndoOpPaint, nullptr);
    ToolGetState()->strokeActive = StrokeImageIsActive();
    if (Patterned()) {
        // Without this the first movement would be measured from the end of the previous stroke.
        CrayonSetPatternPoint(p.x, p.y);
        // The zig-zag generator starts with its first corner and does not emit the anchor, so the
        // anchor is laid here. A loop needs no such point, its outline starting on the base line.
        if (Crayon().style == kCrayonZigZag) StrokeImageAddPoint(p.x, p.y, p.x, p.y);
    }
    // For a plain crayon this lays the first dot. For a pattern the distance from the anchor is 0,
    // so nothing is added yet.
    AddPoint(argument);
}

// The size slider goes through the shared behaviour first, then reshapes the brush.
int PanelCommand(HWND panel, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != kPanelSizeSlider) return Command(panel, LOWORD(wParam), lParam);
    INT_PTR ignored = 0;
    ToolPanelDefaultProc(panel, WM_COMMAND, wParam, lParam, kCrayonPanel[Column()], &ignored);
    // Also clamps the slider's size and, for the star, makes it even.
    CrayonApplyStyle(PaintingRoomBrush, Crayon().style);
    return 1;
}

} // namespace

int32_t CrayonMode1Size() {
    const int option = CfgOptions().jaunteBrush;
    return option == 0 ? 10 : option == 2 ? 20 : 15;
}

int CrayonCurrentStyle() {
    return Crayon().style;
}

int CrayonMirror() {
    return Crayon().mirror;
}

INT_PTR ToolCrayonPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // BuildBrush is passed separately as well as being called by InitPanel, so the brush can be
    // rebuilt without setting up the controls again.
    return ToolPanelRun({kCrayonPanel[Column()], InitPanel, PanelCommand, BuildBrush, nullptr},
                        panel, message, wParam, lParam);
}

int ToolCrayonCanvasProc(HWND canvas, int32_t argument, int event) {
    switch (event) {
    case kToolEventHitTest: return HitTest(canvas, argument);
    case kToolEventPress: Press(canvas, argument); break;
    case kToolEventMove: AddPoint(argument); break;
    case kToolEventEndStroke:
    case kToolEventRelease:
        // Reached even when the press was refused and no stroke was begun.
        StrokeImageEnd(0);
        ToolGetState()->strokeActive = 0;
        break;
    case kToolEventActivate:
        if (argument) {
            if (HWND panel = ToolGetState()->panelWindow)
                SendMessage(panel, kToolPanelRefreshBrush, 1, 0);
        } else {
            BrushFreeImage(PaintingRoomBrush);
            PaintingRoomBrush = nullptr;
        }
        break;
    case kToolEventSetCursor: ToolSetCursor(canvas, 0, kCursorToy); break;
    default: break;
    }
    return 1;
}
