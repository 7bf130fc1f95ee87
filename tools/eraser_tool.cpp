/*
 * Works in one of two ways, set by the icon chosen in the panel: a stroke with a white square
 * brush, or an explosion that clears in one go. The hit test selects what was hit and then either
 * runs the whole explosion or just sets strokeActive; for a stroke, the press opens it, moves add
 * points and the release closes it. The choice and strokeActive live in the shared tool state, the
 * brush in PaintingRoomBrush. Where black lines must be painted over, protection is saved and
 * switched off first and restored afterwards, so those calls have to stay paired.
 */
#include "tools/eraser_tool.h"

#include <cstdio>

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "document/doc_objects.h"
#include "document/paint_op.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "media/sound.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/protect_black.h"
#include "toolkit/tool_state.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "tools/erase_anim.h"
#include "tools/fill_ops.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

struct EraserState {
    int all;
    int protectionSaved; // the plain eraser's stroke switched black-line protection off
};

EraserState& Eraser() {
    static EraserState state{};
    return state;
}

int Column() {
    return ToolModeColumn(App().paintingMode);
}

// A reference, so that the panel code writes the choice straight into the shared tool state.
int& Chosen() {
    return ToolGetState()->eraserExplosion;
}

ColorRecord White() {
    ColorRecord white{};
    white.gray = 255;
    ColorsConvert(&white, &white, kColorModelGray);
    return white;
}

void BuildBrush() {
    BrushSettings* brush = BrushCreate(PaintingRoomBrush);
    // Stored even when null; HitTest then does not start a stroke.
    PaintingRoomBrush = brush;
    if (!brush) return;
    const ColorRecord white = White();
    BrushSetColor(brush, &white);
    BrushSetShape(brush, kBrushShapeSquare, nullptr);
    BrushSetSize(brush, PaintingRoomBrushValues.size);
}

void PlayExplosion(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "eraser%d", n);
    SndPlayNamed(name, 0);
}

void InitPanel(HWND panel) {
    EraserState& e = Eraser();
    Chosen() = 0;
    const int first = kEraserFirstIcon[Column()];
    CtlIconCheckRadio(panel, first, first + kEraserExplosions, first);
    // Column 0 works as ALL throughout, while column 1 starts at SOME each time the panel opens
    // and has a button to change it.
    if (Column() == 0) {
        e.all = 1;
    } else {
        e.all = 0;
        CtlIconSetCheck(panel, IDC_ERASER_ALL, 0);
    }
    BuildBrush();
}

int Command(HWND panel, int id) {
    EraserState& e = Eraser();
    const int first = kEraserFirstIcon[Column()];
    // The range holds 20 ids, both ends included: first is the plain eraser and first + 7 is
    // explosion 7.
    if (id >= first && id <= first + kEraserExplosions) {
        CtlIconCheckRadio(panel, first, first + kEraserExplosions, id);
        Chosen() = id - first;
        if (Chosen()) PlayExplosion(Chosen());
        return 1;
    }
    // In column 0 the id is left unhandled, which keeps the flag at 1.
    if (id == IDC_ERASER_ALL && Column() == 1) {
        e.all = !e.all;
        CtlIconSetCheck(panel, IDC_ERASER_ALL, e.all);
        return 1;
    }
    return 0;
}

// The page cleared to white and every object above it hidden, as one undo step: undo brings back
// both the page and the objects.
int ClearPageAndObjects(PictureDoc* doc) {
    PictureObject* page = DocFirstObject(doc);
    // The snapshot has to come before any change; if it fails, nothing has been hidden or painted
    // yet.
    if (!page || UndoPrepare(doc, kUndoScopeObject, kUndoPixels | kUndoHidden, page) == kUndoFailed)
        return 0;
    InclusiveRect objects;
    // Measured before the loop hides the objects, because the redraw needs the area they covered.
    const int hadObjects = DocOverlayBounds(doc, &objects);
    for (PictureObject* o = DocNextObject(doc, page, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        o->hidden = 1;
    if (hadObjects) PicWndRedrawDocRect(doc, &objects, 1, 1, 1);
    const ColorRecord white = White();
    PaintOperation op;
    PaintOpInitColor(&op, &white, 255, 0);
    // Keeps the fill from making an undo step of its own; the record below covers the page and the
    // hidden objects together.
    op.noUndo = 1;
    const int done = PaintOpApply(doc, &op, kUndoOpPaint);
    InclusiveRect whole;
    DocPageRect(doc, &whole);
    UndoRecordChange(doc, page, kUndoOpPaint, &whole);
    DocNotifyToolPanel();
    return done;
}

void Explode(HWND canvas, PictureDoc* doc, int32_t argument) {
    // The animation draws in client coordinates, hence the window point and not the picture point.
    // It returns only when it is done, so the picture changes after the last frame.
    const POINT w = ToolWindowPoint(argument);
    PlayExplosion(Chosen());
    EraseExplodeAnim(canvas, Chosen(), w.x, w.y);
    EraserRemove(doc, Eraser().all);
    // The animation left the window white; it shows the picture again.
    InvalidateRect(canvas, nullptr, FALSE);
    UpdateWindow(canvas);
}

int HitTest(HWND canvas, int32_t argument) {
    POINT p{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &p);
    if (!doc) return 1;
    if (!ToolHitSelect(doc, p.x, p.y, 1, 1, 1)) return 1;
    // An explosion is over before this returns and does not set strokeActive; only the plain
    // eraser does, and only with a brush.
    if (Chosen())
        Explode(canvas, doc, argument);
    else if (PaintingRoomBrush)
        ToolGetState()->strokeActive = 1;
    return 1;
}

void AddPoint(int32_t argument) {
    const POINT p = ToolPicturePoint(argument), w = ToolWindowPoint(argument);
    StrokeAddPoint(p.x, p.y, p.x, p.y, w.x, w.y);
}

void Press(HWND canvas, int32_t argument) {
    // Cleared first, so that each early return below leaves no stroke running.
    ToolGetState()->strokeActive = 0;
    PictureDoc* doc = PicWndCurrentDoc();
    const POINT p = ToolPicturePoint(argument);
    // A single selected object is erased even if the point lies outside it; otherwise the selected
    // object under the point is taken.
    PictureObject* target = DocCountSelected(doc, nullptr) == 1 ? DocNextSelected(doc, nullptr)
                                                                : DocHitSelected(doc, p.x, p.y, 0);
    // The snapshot must hold the pixels from before the stroke starts to change them.
    if (!target || !UndoPrepare(doc, kUndoScopeObject, kUndoPixels, target)) return;
    if (!StrokeBegin(canvas, &target->image, target->rect.left, target->rect.top,
                     PaintingRoomBrush))
        return;
    UndoRecordChange(doc, target, kUndoOpPaint, nullptr);
    ToolGetState()->strokeActive = StrokeIsActive();
    if (ToolGetState()->strokeActive && Eraser().all) {
        PaintSaveProtectBlack();
        PaintSetProtectBlack(0);
        // Tells EndStroke that there is a saved setting to restore.
        Eraser().protectionSaved = 1;
    }
    AddPoint(argument);
}

void EndStroke() {
    // The stroke ends before protection returns, so anything StrokeEnd still paints follows the
    // stroke's setting. Clearing the flag lets a second end event pass without another restore.
    StrokeEnd(0);
    if (Eraser().protectionSaved) {
        PaintRestoreProtectBlack();
        Eraser().protectionSaved = 0;
    }
    ToolGetState()->strokeActive = 0;
}

void SetCursor(HWND canvas) {
    const int cursor = Chosen() ? IDCUR_EXPLOSION : IDCUR_ERASER;
    ToolGetState()->pending.cursorId = cursor;
    UiSetPictureCursor(cursor);
    if (Chosen())
        ToolSetCursor(canvas, IDCUR_EXPLOSION, IDCUR_EXPLOSION);
    else
        ToolSetCursor(canvas, 0, 0);
}

int PanelCommand(HWND panel, WPARAM wParam, LPARAM) {
    return Command(panel, LOWORD(wParam));
}

} // namespace

int EraserChosenExplosion() {
    return Chosen();
}

int EraserAllFlag() {
    return Eraser().all;
}

int EraserRemove(PictureDoc* doc, int all) {
    PictureObject* page = DocFirstObject(doc);
    if (!page) return 0;
    // The page is the first object. If the first selected object is another one, the selection is
    // deleted and protection is not touched; with the page selected, control goes on to the fill.
    if (!all && DocNextSelected(doc, nullptr) != page) {
        ToolDeleteSelected(doc);
        return 1;
    }
    // Neither branch returns before the restore below, so the saved setting is put back even when
    // the clear fails.
    PaintSaveProtectBlack();
    PaintSetProtectBlack(0);
    int done;
    if (all) {
        done = ClearPageAndObjects(doc);
    } else {
        const ColorRecord white = White();
        done = PaintFillColor(doc, &white, 255, 0, kUndoOpPaint);
    }
    PaintRestoreProtectBlack();
    return done;
}

INT_PTR ToolEraserPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun({kEraserPanel[Column()], InitPanel, PanelCommand, BuildBrush, nullptr},
                        panel, message, wParam, lParam);
}

int ToolEraserCanvasProc(HWND canvas, int32_t argument, int event) {
    switch (event) {
    case kToolEventHitTest: return HitTest(canvas, argument);
    case kToolEventPress: Press(canvas, argument); break;
    case kToolEventMove: AddPoint(argument); break;
    case kToolEventEndStroke:
    case kToolEventRelease: EndStroke(); break;
    case kToolEventActivate:
        if (argument) {
            if (HWND panel = ToolGetState()->panelWindow)
                SendMessage(panel, kToolPanelRefreshBrush, 1, 0);
        } else {
            // On deactivation the brush is freed and the pointer cleared, so HitTest finds no
            // brush until BuildBrush makes a new one.
            BrushFree(PaintingRoomBrush);
            PaintingRoomBrush = nullptr;
        }
        break;
    case kToolEventSetCursor: SetCursor(canvas); break;
    default: break;
    }
    return 1;
}
