/*
 * Selects objects on the canvas and drags them by an outline, moving the objects themselves only
 * on release. The hit test selects and marks the stroke active, the press records the start and
 * installs the overlay, and moves update a shared DragState that MoveDrawFeedback draws from. The
 * outline is XOR-drawn, so it has to be erased with the same offsets and object positions it was
 * drawn with before either changes. Ending the stroke early takes the outline away and leaves the
 * objects where they were.
 */
#include "tools/move_tool.h"

#include <vector>

#include "core/busy.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "toolkit/tool_state.h"
#include "tools/object_tools.h"
#include "tools/toys_tool.h"
#include "win/win32.h"

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyDelete = 46;

// While a drag runs, dragged equals the selected bounds at the press shifted by offsetX and
// offsetY, so Press and Move change them together.
struct DragState {
    int32_t lastX, lastY;
    InclusiveRect dragged; // the selected bounds as they move
    int32_t offsetX, offsetY;
    HWND window;
    ViewOverlayProc previous;
};

DragState& Drag() {
    static DragState state{};
    return state;
}

// Moves the rectangle back until it touches the page; the shift it took.
POINT KeepTouchingPage(InclusiveRect* r, const InclusiveRect& page) {
    // Edges are inclusive, so one shared column or row counts as touching. With a page of 0..99
    // and a rectangle of 120..150, the shift is 99 - 120 = -21 and the result is 99..129.
    POINT shift{0, 0};
    if (r->left > page.right)
        shift.x = page.right - r->left;
    else if (r->right < page.left)
        shift.x = page.left - r->right;
    if (r->top > page.bottom)
        shift.y = page.bottom - r->top;
    else if (r->bottom < page.top)
        shift.y = page.top - r->bottom;
    r->left += shift.x, r->right += shift.x;
    r->top += shift.y, r->bottom += shift.y;
    return shift;
}

void DrawOutline() {
    MoveDrawFeedback(nullptr, nullptr);
}

void RemoveFeedback() {
    DragState& d = Drag();
    // The erasing draw needs the current offsets and the unmoved objects, so it comes before
    // anything is reset.
    DrawOutline();
    if (d.window) PicWndSetOverlay(d.window, d.previous);
    d.window = nullptr;
    d.previous = nullptr;
}

int Hit(HWND canvas, int32_t argument) {
    POINT p{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &p);
    // Only a successful selection marks the stroke active; a press on the bare page leaves it
    // unset.
    if (doc && ToolHitSelect(doc, p.x, p.y, 0, 1, 1)) ToolGetState()->strokeActive = 1;
    return 1;
}

void Press(HWND canvas, int32_t argument) {
    DragState& d = Drag();
    PictureDoc* doc = PicWndCurrentDoc();
    POINT p = ToolWindowPoint(argument);
    int32_t x = p.x, y = p.y;
    ViewWindowToPicture(&x, &y);
    d.lastX = x, d.lastY = y;
    d.offsetX = d.offsetY = 0;
    DocSelectedBounds(doc, &d.dragged, 1);
    // Repaints still pending from the selection change are done now, before the overlay is
    // installed, so the first XOR draw lands on an up-to-date picture.
    UpdateWindow(canvas);
    d.window = canvas;
    d.previous = PicWndSetOverlay(canvas, MoveDrawFeedback);
    DrawOutline();
}

void Move(int32_t argument) {
    DragState& d = Drag();
    ToysForgetPending();
    PictureDoc* doc = PicWndCurrentDoc();
    POINT p = ToolWindowPoint(argument);
    int32_t x = p.x, y = p.y;
    ViewWindowToPicture(&x, &y);
    if (x == d.lastX && y == d.lastY) return;
    // Erases the outline at the old offsets; the call at the end draws it at the new ones.
    DrawOutline();
    const int32_t dx = x - d.lastX, dy = y - d.lastY;
    d.dragged.left += dx, d.dragged.right += dx;
    d.dragged.top += dy, d.dragged.bottom += dy;
    d.offsetX += dx, d.offsetY += dy;
    d.lastX = x, d.lastY = y;
    InclusiveRect page;
    DocPageRect(doc, &page);
    // The correction goes into the offsets but not into lastX and lastY. If the mouse runs 50
    // pixels past the limit and then comes back 10, the outline moves back 10 at once.
    const POINT shift = KeepTouchingPage(&d.dragged, page);
    d.offsetX += shift.x, d.offsetY += shift.y;
    DrawOutline();
}

void MoveObject(PictureDoc* doc, PictureObject* o, int32_t dx, int32_t dy) {
    const InclusiveRect old = o->rect;
    o->rect.left += dx, o->rect.right += dx;
    o->rect.top += dy, o->rect.bottom += dy;
    const bool same = old.left == o->savedRect.left && old.top == o->savedRect.top &&
                      old.right == o->savedRect.right && old.bottom == o->savedRect.bottom;
    // savedRect follows the move only if it matched the rectangle beforehand and image.whole is
    // not 1; otherwise it keeps its earlier value.
    if (same && o->image.whole != 1) o->savedRect = o->rect;
    o->changed = 1;
    PicWndRedrawDocRect(doc, &old, 0, 1, 1);
    PicWndRedrawDocRect(doc, &o->rect, 0, 1, 1);
}

void Release() {
    DragState& d = Drag();
    ToolGetState()->strokeActive = 0;
    PictureDoc* doc = PicWndCurrentDoc();
    BusyPushWaitCursor();
    // Has to precede the moves below, because the outline is computed from the objects' present
    // positions plus the offset.
    RemoveFeedback();
    InclusiveRect bounds;
    DocSelectedBounds(doc, &bounds, 1);
    // The distance comes from the page-limited rectangle, not from the mouse: bounds.left 40 and
    // dragged.left 65 give dx 25. A drag that returns to its start gives 0 and counts as a click.
    const int32_t dx = d.dragged.left - bounds.left, dy = d.dragged.top - bounds.top;
    // The selection is gathered first, so that moving or playing an object cannot disturb the walk
    // through it.
    std::vector<PictureObject*> selected;
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o))
        selected.push_back(o);
    for (PictureObject* o : selected) {
        if (dx == 0 && dy == 0) {
            if (o->kind != kObjectToy) continue;
            ToysShowPlaying(1);
            ObjPlayToyInPlace(doc, o, 0);
            ToysShowPlaying(0);
        } else if (o != DocFirstObject(doc)) {
            MoveObject(doc, o, dx, dy);
        }
    }
    DocNotifyToolPanel();
    BusyPopWaitCursor();
}

void KeyDown(int32_t key) {
    PictureDoc* doc = PicWndCurrentDoc();
    // Keys are ignored during a drag, whose outline depends on the selection staying the same.
    if (!doc || ToolGetState()->strokeActive) return;
    if (key != kKeyBackspace && key != kKeyDelete) return;
    ToolEndStroke();
    ToolDeleteSelected(doc);
    PictureObject* top = DocNextObject(doc, nullptr, 0, 0);
    if (top) DocSelectObject(doc, top, 1, 0);
}

} // namespace

int ToolMoveCanvasProc(HWND canvas, int32_t argument, int event) {
    switch (event) {
    case kToolEventHitTest: return Hit(canvas, argument);
    case kToolEventPress: Press(canvas, argument); break;
    case kToolEventMove: Move(argument); break;
    case kToolEventRelease: Release(); break;
    case kToolEventEndStroke:
        // Without an active stroke there is no outline to erase, and an extra XOR draw would put
        // one on the screen.
        if (ToolGetState()->strokeActive) {
            RemoveFeedback();
            ToolGetState()->strokeActive = 0;
        }
        break;
    case kToolEventKeyDown: KeyDown(argument); break;
    case kToolEventSetCursor: ToolSetCursor(canvas, kCursorMove, kCursorToy); break;
    default: break;
    }
    return 1;
}

void MoveDrawFeedback(HDC dc, const InclusiveRect* rect) {
    DragState& d = Drag();
    // The previous overlay draws only during a repaint. The calls without a context toggle this
    // outline alone.
    if (dc && d.previous) d.previous(dc, rect);
    PictureDoc* doc = PicWndCurrentDoc();
    if (!dc) dc = PicWndKeptDC();
    if (!doc || !dc) return;
    PictureObject* first = DocNextSelected(doc, nullptr);
    InclusiveRect bounds;
    if (!first || !DocSelectedBounds(doc, &bounds, 1)) return;
    // The shifted bounds grown by one pixel on each side: bounds 10..20 with offset 5 give 14..26.
    InclusiveRect area{bounds.left + d.offsetX - 1, bounds.top + d.offsetY - 1,
                       bounds.right + d.offsetX + 1, bounds.bottom + d.offsetY + 1};
    InclusiveRect windowArea;
    ViewPictureRectToWindow(&area, &windowArea);
    MarqDrawOutline(doc, dc, first, nullptr, &windowArea, kMarqBlack, kMarqBlack, d.offsetX,
                    d.offsetY);
}
