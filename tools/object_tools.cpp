/*
 * Gives the canvas tools their common handling of presses, cursors and deletion. A press is
 * decoded from the event argument, tested against the visible picture in window coordinates and
 * only then converted to picture coordinates for the object search. Selecting also invalidates the
 * old outline and raises the object. Deleting hides objects between an undo snapshot and its
 * record, so their data stays in the document.
 */
#include "tools/object_tools.h"

#include <vector>

#include "core/picture_cursor.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "toolkit/tool_state.h"
#include "win/win32.h"

namespace {

// The selection outline's window area is invalidated when the selection changes, so that no
// ants of the old selection stay on the screen.
void InvalidateOutline(PictureDoc* doc, const InclusiveRect& area) {
    if (!doc->window) return;
    RECT r = RectExclusiveOf(&area);
    InvalidateRect(doc->window, &r, FALSE);
}

} // namespace

PictureObject* ToolHitSelect(PictureDoc* doc, int32_t x, int32_t y, int pageAllowed,
                             int objectsAllowed, int toysSelectable) {
    if (!doc) return nullptr;
    PictureObject* object = DocObjectAt(doc, x, y, 0, !pageAllowed, 0);
    // A marked toy refuses the press before the selectable test, so it is not started a second
    // time.
    if (!object || (object->kind == kObjectToy && object->marked)) return nullptr;
    if (object->kind == kObjectToy && !toysSelectable) {
        ObjPlayToyInPlace(doc, object, 1);
        return nullptr;
    }
    const bool page = object == DocFirstObject(doc);
    if ((page && !pageAllowed) || (!page && !objectsAllowed)) return nullptr;
    InclusiveRect outline{};
    // The old outline's area must be read before DocSelectAt changes the selection it is derived
    // from.
    const int hadOutline = MarqOutlineArea(doc, &outline);
    MarqInvalidateObjects(doc, 0);
    const InclusiveRect point{x, y, x, y};
    // The press becomes a one-pixel inclusive rectangle. The old area is invalidated only if
    // DocSelectAt reports success and an outline existed.
    if (DocSelectAt(doc, nullptr, &point, 0, !pageAllowed) && hadOutline)
        InvalidateOutline(doc, outline);
    DocMoveSelectedZ(doc, 1, 0);
    return DocNextSelected(doc, nullptr);
}

int ToolSetCursor(HWND window, int overObject, int overToy) {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return 0;
    const int toolCursor = ToolGetState()->pending.cursorId;
    int cursor = toolCursor;
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    PictureView* view = PicWndViewOf(window);
    int32_t x = at.x, y = at.y;
    const InclusiveRect* in = view ? &view->windowRect : nullptr;
    // The comparison is in window coordinates with inclusive edges, so it has to come before x and
    // y are converted. Outside the picture the tool's own cursor stays.
    if (in && x >= in->left && x <= in->right && y >= in->top && y <= in->bottom) {
        ViewWindowToPicture(&x, &y);
        if (const PictureObject* object = DocObjectAt(doc, x, y, 0, 1, 0)) {
            const int wanted = object->kind == kObjectToy ? overToy : overObject;
            cursor = wanted ? wanted : toolCursor;
        }
    }
    UiSetPictureCursor(cursor);
    return 1;
}

POINT ToolWindowPoint(int32_t argument) {
    // Each half is sign-extended, because the mouse can be left of or above the window: 0x0005FFFE
    // gives x = -2 and y = 5, not x = 65534.
    return POINT{int16_t(argument & 0xFFFF), int16_t((uint32_t(argument) >> 16) & 0xFFFF)};
}

POINT ToolPicturePoint(int32_t argument) {
    const POINT w = ToolWindowPoint(argument);
    int32_t x = w.x, y = w.y;
    ViewWindowToPicture(&x, &y);
    return POINT{x, y};
}

PictureDoc* ToolPressTarget(HWND canvas, int32_t argument, POINT* picture) {
    PictureDoc* doc = PicWndDocOf(canvas);
    if (!doc) doc = PicWndCurrentDoc();
    const PictureView* view = PicWndViewOf(canvas);
    // A canvas without a view of its own borrows the document's view; without either, the press
    // has no target.
    if (!view && doc) view = doc->view;
    if (!doc || !view) return nullptr;
    const POINT w = ToolWindowPoint(argument);
    const InclusiveRect& in = view->windowRect;
    if (w.x < in.left || w.x > in.right || w.y < in.top || w.y > in.bottom) return nullptr;
    if (picture) *picture = ToolPicturePoint(argument);
    return doc;
}

void ToolDeleteSelected(PictureDoc* doc) {
    PictureObject* page = DocFirstObject(doc);
    // The page is the document's first object and cannot be deleted, so a selection that starts
    // with it ends the call.
    if (!page || DocNextSelected(doc, nullptr) == page) return;
    InclusiveRect bounds;
    if (!DocSelectedBounds(doc, &bounds, 1)) return;
    // The snapshot must be taken while the objects are still visible; if it fails, nothing has
    // been changed yet.
    if (!UndoPrepare(doc, kUndoScopeObject, kUndoHidden, page)) return;
    // Gathered before any flag is set, so that hiding an object cannot affect the search for the
    // next selected one.
    std::vector<PictureObject*> selected;
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o))
        selected.push_back(o);
    for (PictureObject* o : selected) o->hidden = 1;
    UndoRecordChange(doc, page, kUndoOpDelete, nullptr);
    PicWndRedrawDocRect(doc, &bounds, 0, 1, 1);
    DocNotifyToolPanel();
}
