/*
 * Runs the picture windows: their list, documents, views, zoom, scrolling, palettes and painting.
 * Opening a picture builds a document and a view and creates an MDI child, whose creation message
 * stores both in the window's extra bytes; later messages reach the window procedure, which offers
 * them to the input handler first. Much of the code works on one shared current document, so a
 * function that needs another window makes it current, does its work and puts the earlier one
 * back. Several windows can show one document, each with its own view, and the last one destroyed
 * frees the document.
 */
#include "document/picture_window.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "core/picture_names.h"
#include "core/ui_units.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/marquee.h"
#include "document/picture_input.h"
#include "document/view_render.h"
#include "image/display.h"
#include "image/frame.h"
#include "resources/resource.h"
#include "toolkit/colors.h"
#include "toolkit/tool_hooks.h"
#include "toolkit/tool_state.h"
#include "win/win32.h"

namespace {

struct WindowNode {
    HWND window;
    WindowNode* next;
};

// The current document and window are what the work is aimed at and may change for the length of
// one call; the active window is the one in front and owns keptDC. The two can differ, so keptDC
// may be used for a document only after comparing activeWindow with its window.
struct WindowsState {
    WindowNode* windows = {};
    PictureDoc* currentDoc = {};
    HWND currentWindow = {};
    HWND activeWindow = {};
    HDC keptDC = {};
    int scrolling = {};
    ViewOverlayProc scrollOverlay = {};
    int scrollMarqueeRan = {}; // the marquee ran when the scroll began
};

// The state is built on first use, so it does not depend on the order in which other static
// objects are initialised.
WindowsState& Windows() {
    static WindowsState state;
    return state;
}
char gDisplayTitle[260];

constexpr int kCommandClosePicture = 20007;
constexpr int kPictureCursorId = 517;
constexpr int32_t kViewWidth = 480, kViewHeight = 360;

// The message is sent, not posted, so the panel has handled it before the caller goes on. A panel
// that does not exist or was destroyed is skipped.
void SendToPanel(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND panel = ToolGetState()->panelWindow;
    if (panel && IsWindow(panel)) SendMessage(panel, message, wParam, lParam);
}

int IsMinimized(HWND window) {
    return window && IsIconic(window);
}

void ResetView(PictureView* view) {
    view->scaleIn = kFixedOne;
    view->windowRect = InclusiveRect{0, 0, kViewWidth - 1, kViewHeight - 1};
    view->pictureRect = InclusiveRect{0, 0, kViewWidth - 1, kViewHeight - 1};
}

void InvalidateAll(HWND window, BOOL erase) {
    InvalidateRect(window, nullptr, erase);
}

// GDI leaves the right and bottom edges out, so inclusive columns 0..479 have to be passed as
// 0..480 or the last column would stay unpainted.
void InvalidateInclusive(HWND window, const InclusiveRect* rect, BOOL erase) {
    RECT r = RectExclusiveOf(rect);
    InvalidateRect(window, &r, erase);
}

// Shared state of a scroll: the overlay is off the window and the marquee stopped meanwhile.
void BeginScroll(HWND window) {
    // Scroll messages repeat during one scroll and only the first does the work. A second pass
    // would store the null overlay set below over the real one, and EndScroll could not bring it
    // back.
    if (Windows().scrolling) return;
    Windows().scrolling = 1;
    const ToolHooks& tools = ToolGetHooks();
    if (tools.brushOutlineUpdate && Windows().currentDoc && Windows().currentDoc->window == window)
        tools.brushOutlineUpdate(window, 0, 0, 0, nullptr);
    Windows().scrollOverlay = PicWndSetOverlay(window, nullptr);
    if (Windows().scrollOverlay && Windows().keptDC)
        Windows().scrollOverlay(Windows().keptDC, nullptr);
    Windows().scrollMarqueeRan = MarqFreeze(0);
    MarqErase();
    // dirtyRect is in window coordinates, so what is pending must be painted before the content
    // under it moves.
    PicWndUpdate(window);
}

int EndScroll(HWND window) {
    // Without a scroll under way there is no stored overlay, and going on would replace the
    // window's overlay with null.
    if (!Windows().scrolling) return 0;
    Windows().scrolling = 0;
    if (Windows().scrollOverlay && Windows().keptDC)
        Windows().scrollOverlay(Windows().keptDC, nullptr);
    PicWndSetOverlay(window, Windows().scrollOverlay);
    Windows().scrollOverlay = nullptr;
    // A scroll inside a stroke leaves the marquee stopped for the rest of the stroke.
    if (Windows().scrollMarqueeRan) MarqFreeze(1);
    return 1;
}

// Returns -1 when no document or view came with the creation data. PicWndProc passes that on,
// Windows then gives up the window, and PicWndOpen frees the document and the view.
int OnCreate(HWND window, LPARAM lParam) {
    // An MDI child gets the MDICREATESTRUCT; its lParam is the creation parameter.
    auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
    auto* mdi = static_cast<MDICREATESTRUCT*>(create->lpCreateParams);
    PictureDoc* doc = mdi ? reinterpret_cast<PictureDoc*>(mdi->lParam) : nullptr;
    if (!doc || !doc->newView) return -1;
    // A window long has 32 bits, so the pointers are stored as tokens, which PicWndDocOf and
    // PicWndViewOf turn back into pointers.
    SetWindowLong(window, kPicWndDocOffset, WinPtrToToken(doc, window));
    SetWindowLong(window, kPicWndViewOffset, WinPtrToToken(doc->newView, window));
    if (HCURSOR cursor = UiPictureCursor())
        SetClassLongPtr(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    // Listing comes before the switch below, because PicWndMakeCurrent refuses a window that is
    // not in the list.
    if (!AppImageWndAdd(window)) MsgWarning(IDS_NO_MEMORY_OPERATION);
    HWND previous = nullptr;
    if (PicWndMakeCurrent(window, &previous)) {
        // ViewSavePrevious copies screenRect, so the rectangle has to be read first.
        GetWindowRect(window, &doc->newView->screenRect);
        ViewSavePrevious();
        // For the first window previous is null; the call then returns 0 without changing anything
        // and the new window stays current.
        PicWndMakeCurrent(previous, nullptr);
    }
    return 1;
}

// The window leaves the list first, so the search for other windows of the document below does not
// count this one. Document and view are freed here, so whoever called something that may destroy a
// window must check the list before using them again.
void OnDestroy(HWND window) {
    AppImageWndRemove(window);
    if (!Windows().windows) SendToPanel(kPanelActivation, 0, 1);
    PictureDoc* doc = PicWndDocOf(window);
    PictureView* view = PicWndViewOf(window);
    if (window == Windows().activeWindow) {
        // The kept DC was taken from the active window and is given back while that window still
        // exists.
        if (Windows().keptDC) ReleaseDC(window, Windows().keptDC);
        Windows().keptDC = nullptr;
        Windows().activeWindow = nullptr;
    }
    if (window == Windows().currentWindow) Windows().currentWindow = nullptr;
    // The window and the document both drop the view before it is freed, so a later lookup gives
    // null and not a dangling pointer.
    SetWindowLong(window, kPicWndViewOffset, 0);
    if (doc && doc->view == view) doc->view = nullptr;
    std::free(view);
    int shown = 0;
    // With two windows on one document, destroying the first finds the second here and the
    // document stays; destroying the second finds none and frees it.
    for (WindowNode* n = Windows().windows; n; n = n->next)
        if (PicWndDocOf(n->window) == doc) shown = 1;
    if (doc && !shown) {
        DocDeleteObjects(doc, nullptr, 0);
        if (doc == Windows().currentDoc) Windows().currentDoc = nullptr;
        std::free(doc);
    }
    SetWindowLong(window, kPicWndDocOffset, 0);
    HWND panel = ToolGetState()->panelWindow;
    SendToPanel(kPanelPictureChanged, reinterpret_cast<WPARAM>(panel), 0);
}

// Minimizing stores the zoom and place of the view, and the first other size message after it
// swaps them back. The caller's current window is restored at the end.
void OnSize(HWND window, WPARAM type) {
    HWND previous = nullptr;
    if (!PicWndMakeCurrent(window, &previous)) return;
    PictureView* view = Windows().currentDoc->view;
    if (type == SIZE_MINIMIZED) {
        // screenRect still holds the normal place here: it is refreshed only further down, and
        // OnMove ignores minimized windows. That is the place the restore returns to.
        ViewSavePrevious();
        view->scaleIn = 1;
        ResetView(view);
    } else if (view->lastSizeType == SIZE_MINIMIZED) {
        // The swap may call MoveWindow, which sends another WM_SIZE before it returns. With the
        // type changed first, that inner call takes the plain branch and does not swap a second
        // time.
        view->lastSizeType = type; // no longer minimized for the swap
        ViewSwapPrevious();
        GetWindowRect(window, &view->screenRect);
        ViewSavePrevious();
    } else {
        ResetView(view);
    }
    view->lastSizeType = type;
    GetWindowRect(window, &view->screenRect);
    PicWndMakeCurrent(previous, nullptr);
    InvalidateAll(window, TRUE);
}

// Moves both stored rectangles to the new corner and keeps their sizes, so that ViewSwapPrevious
// does not throw the window back to where it was before a drag. A stored (10, 10)-(110, 60) with
// the window now at (30, 40) becomes (30, 40)-(130, 90). Minimized and maximized positions are not
// places to return to and are skipped.
void OnMove(HWND window) {
    PictureView* view = PicWndViewOf(window);
    if (!view || IsIconic(window) || IsZoomed(window)) return;
    RECT now;
    GetWindowRect(window, &now);
    for (RECT* r : {&view->screenRect, &view->previousWindowRect}) {
        LONG w = r->right - r->left, h = r->bottom - r->top;
        *r = RECT{now.left, now.top, now.left + w, now.top + h};
    }
}

} // namespace

int PicWndRegisterClass(HINSTANCE instance) {
    WNDCLASS wc{};
    // Without this style Windows sends no double-click messages to the windows of the class.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PicWndProc;
    // The extra bytes hold the document and view tokens that OnCreate writes.
    wc.cbWndExtra = kPicWndExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(instance, MAKEINTRESOURCE(kPictureCursorId));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPicWndClass;
    return RegisterClass(&wc) != 0;
}

// Adds at the end, so the list runs from the oldest window to the newest. Duplicates are not
// looked for; 0 means that memory ran out.
int AppImageWndAdd(HWND window) {
    auto* node = static_cast<WindowNode*>(std::calloc(1, sizeof(WindowNode)));
    if (!node) return 0;
    node->window = window;
    // Walking the links themselves, not the nodes, lets an empty list take the same path as a full
    // one.
    WindowNode** tail = &Windows().windows;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    return 1;
}

int AppImageWndRemove(HWND window) {
    // The pointer addresses the link that leads to the node, so removing the first node needs no
    // case of its own.
    for (WindowNode** at = &Windows().windows; *at; at = &(*at)->next) {
        if ((*at)->window != window) continue;
        WindowNode* gone = *at;
        *at = gone->next;
        std::free(gone);
        return 1;
    }
    return 0;
}

// Only handles are compared, so the call also works for a window that has already been destroyed.
int AppImageWndIsListed(HWND window) {
    for (WindowNode* n = Windows().windows; n; n = n->next)
        if (n->window == window) return 1;
    return 0;
}

int AppImageWndCount() {
    int count = 0;
    for (WindowNode* n = Windows().windows; n; n = n->next) ++count;
    return count;
}

// Counts from 0 in list order and gives null past the end. Removing a window moves the later ones
// down by one, which the loops in PicWndCloseDocuments depend on.
HWND AppImageWndAt(int n) {
    if (n < 0) return nullptr;
    WindowNode* node = Windows().windows;
    for (; node && n > 0; --n) node = node->next;
    return node ? node->window : nullptr;
}

PictureDoc* PicWndCurrentDoc() {
    return Windows().currentDoc;
}

PictureView* PicWndCurrentView() {
    return Windows().currentDoc ? Windows().currentDoc->view : nullptr;
}

HWND PicWndCurrentWindow() {
    return Windows().currentWindow;
}

HWND PicWndActiveWindow() {
    return Windows().activeWindow;
}

HDC PicWndKeptDC() {
    return Windows().keptDC;
}

PictureDoc* PicWndDocOf(HWND window) {
    return window ? static_cast<PictureDoc*>(WinTokenToPtr(GetWindowLong(window, kPicWndDocOffset)))
                  : nullptr;
}

// This is the window's own view; the document's view field points at the view of whichever of its
// windows was made current last.
PictureView* PicWndViewOf(HWND window) {
    return window
               ? static_cast<PictureView*>(WinTokenToPtr(GetWindowLong(window, kPicWndViewOffset)))
               : nullptr;
}

// Fills out only when it returns 1. The DC is lent from the active window and must not be released
// by the caller; it is null when the document's window is not the active one.
int PicWndCurrentPicture(AppCurrentPicture* out) {
    if (!Windows().currentDoc || !Windows().currentDoc->window || !Windows().currentDoc->view)
        return 0;
    out->window = Windows().currentDoc->window;
    out->viewDC =
        Windows().activeWindow == Windows().currentDoc->window ? Windows().keptDC : nullptr;
    out->view = Windows().currentDoc->view->windowRect;
    const ImageFrame* page = DocPageImage(Windows().currentDoc);
    out->dpi = page ? page->dpi : 0;
    return 1;
}

// Points the document's view and window fields at this window, along with the shared state. A
// failure returns 0 and leaves everything as it was, but previous is filled in either case, so
// test the result before restoring from it.
int PicWndMakeCurrent(HWND window, HWND* previous) {
    if (previous) *previous = Windows().currentWindow;
    if (!window || !AppImageWndIsListed(window)) return 0;
    PictureDoc* doc = PicWndDocOf(window);
    if (!doc) return 0;
    PictureDoc* oldDoc = Windows().currentDoc;
    // Kept so that the document gets its old view back when the window turns out to have none.
    PictureView* oldView = doc->view;
    Windows().currentDoc = doc;
    doc->view = PicWndViewOf(window);
    if (!doc->view) {
        doc->view = oldView;
        Windows().currentDoc = oldDoc;
        return 0;
    }
    doc->window = window;
    FrameSelectCurrent(DocPageImage(doc));
    Windows().currentWindow = window;
    return 1;
}

// With a null doc this creates a document, a view and a window; with an existing one it loads the
// page into the document's view and keeps the window. Failures while creating undo the steps made
// so far and return 0.
int PicWndOpen(PictureDoc* doc, const char* title, ImageFrame* page, int32_t fileType,
               int32_t saveCode, int32_t kind) {
    if (!page) return 0;
    const bool refresh = doc != nullptr;
    PictureView* view = nullptr;
    if (!refresh) {
        doc = static_cast<PictureDoc*>(std::calloc(1, sizeof(PictureDoc)));
        if (!doc) return 0;
        view = static_cast<PictureView*>(std::calloc(1, sizeof(PictureView)));
        if (!view) {
            std::free(doc);
            return 0;
        }
        // OnCreate picks the view up from here when the window is created.
        doc->newView = view;
    } else {
        view = doc->view;
        if (!view) return 0;
    }
    FrameSelectCurrent(page);
    if (!refresh) {
        if (!DocAddPageObject(doc, page, nullptr, nullptr)) {
            std::free(view);
            std::free(doc);
            return 0;
        }
        doc->objectOutlines = 0; // the option of outlining the selected objects is off
    }
    doc->untitled = 1;
    // PicWndRefreshDoc passes the document's own title, and strncpy must not copy a buffer onto
    // itself, hence the comparison of addresses. A null title gets the next untitled name.
    if (title != doc->title) {
        const char* name = title ? title : AppNextUntitledName();
        std::strncpy(doc->title, name ? name : "", sizeof(doc->title) - 1);
        doc->title[sizeof(doc->title) - 1] = 0;
    }
    // Only the capture half runs, since a new document has no window to realise a palette in yet.
    // The page object must already exist.
    PicWndSelectPalette(doc, 1, 0);
    doc->saveCode = saveCode;
    doc->width = page->width;
    doc->height = page->height;
    doc->fileType = fileType;
    doc->kind = kind;
    // This is the raw value 1, not kFixedOne: PicWndFitWindow takes anything below 2 as a request
    // to fit the window to pictureRect. A zoom percentage of 0 means not known yet and is worked
    // out from scaleOut at the next paint.
    view->scaleIn = 1;
    view->zoomPercent = 0;
    view->pictureRect = InclusiveRect{0, 0, page->width - 1, page->height - 1};
    RectSetEmpty(&view->dirtyRect);
    if (refresh) {
        // ViewSavePrevious works on the current view, so a document being refreshed has to be
        // current already.
        ViewSavePrevious();
        PicWndFitWindow(doc->window, 1);
        SendToPanel(kPanelPictureChanged, reinterpret_cast<WPARAM>(doc->window), 0);
        return 1;
    }
    const AppState& app = App();
    // Sent, not posted, so the command is finished before the new window is created.
    if (app.mainWindow) SendMessage(app.mainWindow, WM_COMMAND, kCommandClosePicture, 0);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    HWND window = nullptr;
    // Both ways carry the document in the lParam of an MDICREATESTRUCT, where OnCreate looks for
    // it.
    if (AppIsWin32s()) {
        MDICREATESTRUCT mdi{kPicWndClass,
                            "",
                            app.instance,
                            0,
                            0,
                            kViewWidth,
                            kViewHeight,
                            style,
                            reinterpret_cast<LPARAM>(doc)};
        window = reinterpret_cast<HWND>(
            SendMessage(app.canvasHost, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
    } else {
        window = CreateMDIWindow(kPicWndClass, "", style, 0, 0, kViewWidth, kViewHeight,
                                 app.canvasHost, app.instance, reinterpret_cast<LPARAM>(doc));
    }
    if (!window) {
        DocDeleteObjects(doc, nullptr, 0);
        std::free(view);
        std::free(doc);
        return 0;
    }
    if (Windows().currentDoc)
        SendToPanel(kPanelPictureChanged, reinterpret_cast<WPARAM>(Windows().currentDoc->window),
                    0);
    return 1;
}

// Reloads the page in the document's own window, then in each other window that shows it.
// PicWndOpen works through the document's current view, so each window has to be made current
// before its turn.
void PicWndRefreshDoc() {
    PictureDoc* doc = Windows().currentDoc;
    if (!doc) return;
    // Read up front, because PicWndMakeCurrent changes the document's window field inside the
    // loop.
    HWND self = doc->window;
    PicWndOpen(doc, doc->title, DocPageImage(doc), doc->fileType, doc->saveCode, doc->kind);
    HWND previous = nullptr;
    for (WindowNode* n = Windows().windows; n; n = n->next) {
        if (n->window == self || PicWndDocOf(n->window) != doc) continue;
        HWND keep = nullptr;
        if (!PicWndMakeCurrent(n->window, &keep)) continue;
        // Only the first switch reports the window that was current before the loop; later ones
        // would report windows the loop itself made current.
        if (!previous) previous = keep;
        if (IsIconic(n->window)) {
            ResetView(doc->view);
            InvalidateAll(n->window, TRUE);
        } else {
            PicWndOpen(doc, doc->title, DocPageImage(doc), doc->fileType, doc->saveCode, doc->kind);
        }
    }
    if (previous) PicWndMakeCurrent(previous, nullptr);
}

// Takes the DC and the current document over to the window, or drops them when window is null. The
// result is the window that was active before, or the argument itself when there was none.
HWND PicWndActivate(HWND window) {
    HWND previous = Windows().activeWindow ? Windows().activeWindow : window;
    // The DC goes back to the window it came from, so this has to happen before activeWindow
    // changes.
    if (Windows().keptDC && Windows().activeWindow)
        ReleaseDC(Windows().activeWindow, Windows().keptDC);
    Windows().keptDC = nullptr;
    if (window) {
        Windows().activeWindow = window;
        Windows().keptDC = GetDC(window);
        if (PicWndMakeCurrent(window, nullptr)) {
            PicWndSelectPalette(Windows().currentDoc, 0, 1);
            MarqSetActive(Windows().currentDoc, 1);
            PicWndSyncZoomPercent(window);
            UiSetUnitResolution(0);
        }
        return previous;
    }
    if (Windows().activeWindow) {
        // The stroke and the marquee end while the document is still current; after the lines
        // below it could no longer be reached.
        ToolEndStroke();
        if (Windows().currentDoc) MarqSetActive(Windows().currentDoc, 0);
        Windows().activeWindow = nullptr;
    }
    Windows().currentDoc = nullptr;
    UiSetUnitResolution(0);
    return previous;
}

// The two flags are separate steps: capture copies the display's palette into the document, and
// realise selects the stored palette into the window's DC, so realising alone uses what an earlier
// capture left.
void PicWndSelectPalette(PictureDoc* doc, int capture, int realise) {
    if (!doc) return;
    DisplayContext* context = ViewDisplayContext();
    if (capture && context && DocDisplayPage(doc)) {
        ImageFrame* page = DocPageImage(doc);
        // Pages of one byte per pixel or less take the gray palette, the others and a missing page
        // the display palette.
        const DisplayPaletteSlot& slot =
            page && page->bytesPerPixel <= 1 ? context->gray : context->display;
        doc->displayPalette = slot.palette;
        doc->displayPaletteCount = slot.count;
        // A logical palette: version, count, then the entries.
        static_assert(sizeof(doc->displayPaletteEntries) == 4 + sizeof(slot.entries));
        const uint16_t head[2] = {0x300, uint16_t(slot.count)};
        std::memcpy(doc->displayPaletteEntries, head, sizeof(head));
        std::memcpy(doc->displayPaletteEntries + 4, slot.entries, sizeof(slot.entries));
    }
    if (realise && doc->window) {
        if (context) context->current.palette = doc->displayPalette;
        if (doc->displayPalette) {
            // A DC fetched here is released again below, while the kept one stays with the active
            // window.
            HDC dc = Windows().keptDC && Windows().activeWindow == doc->window ? Windows().keptDC
                                                                               : GetDC(doc->window);
            SelectPalette(dc, doc->displayPalette, FALSE);
            RealizePalette(dc);
            if (dc != Windows().keptDC) ReleaseDC(doc->window, dc);
        }
    }
    ColorsRefreshControl();
}

void PicWndUpdate(HWND window) {
    HWND previous = nullptr;
    if (!PicWndMakeCurrent(window, &previous)) return;
    // The area is copied and emptied, and the earlier window made current again, before
    // UpdateWindow, which runs the whole paint inside the call.
    InclusiveRect taken = Windows().currentDoc->view->dirtyRect;
    RectSetEmpty(&Windows().currentDoc->view->dirtyRect);
    PicWndMakeCurrent(previous, nullptr);
    if (!RectIsEmpty(&taken)) InvalidateInclusive(window, &taken, FALSE);
    UpdateWindow(window);
}

int PicWndRedrawRect(const InclusiveRect* rect, int invalidateOnly) {
    return PicWndRedrawDocRect(Windows().currentDoc, rect, invalidateOnly, 1, 1);
}

// Redraws a picture area, or everything when rect is null, in the document's own window, its other
// windows or both. Areas are either only invalidated, to be painted with the next WM_PAINT, or
// rendered at once.
int PicWndRedrawDocRect(PictureDoc* doc, const InclusiveRect* rect, int invalidateOnly,
                        int thisView, int otherViews) {
    if (!Windows().currentDoc || !doc) return 0;
    // Read before the loop below, where PicWndMakeCurrent changes the document's window and view.
    HWND self = doc->window;
    if (thisView && doc->view) {
        InclusiveRect area = doc->view->windowRect;
        if (rect) ViewPictureRectToWindow(rect, &area);
        // Rendering at once needs the kept DC of this very window; in any other case the area is
        // left to WM_PAINT.
        if (invalidateOnly || !Windows().keptDC || Windows().activeWindow != self) {
            InvalidateInclusive(self, &area, FALSE);
        } else if (ViewBeginRender(doc)) {
            // The brush outline is drawn by inverting: take it off where the rows change.
            const ToolHooks& tools = ToolGetHooks();
            // The tests stop at the first that fails, so the outline is touched only under the
            // brush cursor. The result is remembered so that it is put back only if it was taken
            // off.
            const int hidden = UiBrushCursorIsCurrent() && tools.brushOutlineUpdate &&
                               tools.brushOutlineUpdate(self, 0, 0, 0, &area);
            ViewRenderRows(doc, Windows().keptDC, &area);
            if (hidden) tools.brushOutlineUpdate(self, 0x7FFF, 0, 1, nullptr);
        }
    }
    if (otherViews) {
        HWND previous = nullptr, keep = nullptr;
        for (WindowNode* n = Windows().windows; n; n = n->next) {
            if (n->window == self || PicWndDocOf(n->window) != doc) continue;
            if (!PicWndMakeCurrent(n->window, &keep)) continue;
            // Keeps the window that was current before the loop, not one of those visited in it.
            if (!previous) previous = keep;
            InclusiveRect area = doc->view->windowRect;
            if (rect) ViewPictureRectToWindow(rect, &area);
            if (invalidateOnly) {
                InvalidateInclusive(n->window, &area, FALSE);
            } else if (HDC dc = GetDC(n->window)) {
                if (ViewBeginRender(doc)) ViewRenderRows(doc, dc, &area);
                ReleaseDC(n->window, dc);
            }
        }
        if (previous) PicWndMakeCurrent(previous, nullptr);
    }
    return 1;
}

// Only exchanges the pointer and draws nothing. The old overlay is returned so that the caller can
// put it back, as EndScroll does.
ViewOverlayProc PicWndSetOverlay(HWND window, ViewOverlayProc overlay) {
    PictureView* view = PicWndViewOf(window);
    if (!view) return nullptr;
    ViewOverlayProc old = view->overlay;
    view->overlay = overlay;
    return old;
}

ViewOverlayProc PicWndGetOverlay(HWND window) {
    PictureView* view = PicWndViewOf(window);
    return view ? view->overlay : nullptr;
}

// Sizes the window to its picture within the host's client area, then resets the view. Minimized
// windows are left alone, and maximized ones keep their size and only get the reset.
void PicWndFitWindow(HWND window, int noEnlarge) {
    PictureView* view = PicWndViewOf(window);
    PictureDoc* doc = PicWndDocOf(window);
    if (!view || !doc || IsMinimized(window)) return;
    if (!IsZoomed(window)) {
        HWND main = App().mainWindow;
        HWND host = main && IsIconic(main) ? main : GetParent(window);
        RECT client{};
        if (host) GetClientRect(host, &client);
        // At least 20 pixels a side are assumed, so an empty or missing host area cannot give a
        // size of zero or less.
        int32_t availW = client.right > 20 ? client.right : 20;
        int32_t availH = client.bottom > 20 ? client.bottom : 20;
        int barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
        int32_t width, height;
        if (view->scaleIn < 2) {
            const int32_t pw = view->pictureRect.right - view->pictureRect.left + 1;
            const int32_t ph = view->pictureRect.bottom - view->pictureRect.top + 1;
            // When only part of the picture is in view the window will need scroll bars, so their
            // room is taken off before fitting and added back afterwards.
            const bool part = pw != doc->width || ph != doc->height;
            if (part) availW -= barW, availH -= barH;
            width = availW;
            height = availH;
            RectFitSize(&width, &height, pw, ph);
            // With noEnlarge a picture of 100 by 50 in a larger room keeps a window of 100 by 50.
            if (noEnlarge && width >= pw && height >= ph) width = pw, height = ph;
            if (part) width += barW, height += barH;
        } else {
            Fixed zoom = FixDiv(kFixedOne, view->scaleIn);
            int32_t needW = FixMul(doc->width, zoom), needH = FixMul(doc->height, zoom);
            // A scroll bar on one side takes room from the other. At 200 percent a picture of 300
            // by 200 needs 600 by 400; with 500 by 450 available and bars of 16 the height grows
            // to 416, which still fits, so the window becomes 500 by 416.
            if (needW > availW && needH < availH) needH += barH;
            if (needH > availH) needW += barW;
            width = needW < availW ? needW : availW;
            height = needH < availH ? needH : availH;
        }
        MoveWindow(window, 0, 0, width, height, TRUE);
    }
    ResetView(view);
    InvalidateAll(window, TRUE);
}

// Sets an absolute percentage, or steps up or down by the sign of amount when relative is set. A
// value out of range, or no further step, only beeps and leaves the view and its stored previous
// state unchanged.
void PicWndSetZoom(int32_t amount, int relative, int resize) {
    PictureView* view = PicWndCurrentView();
    if (!view || IsMinimized(Windows().currentDoc->window)) return;
    int32_t current = view->zoomPercent ? view->zoomPercent : FixMul(100, view->scaleOut);
    int32_t next = 0; // 0: invalid
    if (!relative) {
        next = amount >= 1 && amount <= 32699 ? amount : 0;
    } else if (amount < 0) {
        if (current > 100) {
            // Above 100 the zoom goes down to the next lower hundred: 250 gives 200, and 200 gives
            // 100.
            next = current % 100 ? current / 100 * 100 : current - 100;
        } else if (current >= 2) {
            // Halving with rounding up gives 100, 50, 25, 13, 7, 4, 2, 1, and the first step below
            // the current zoom is taken, so 60 gives 50. Halving 1 gives 1 again, so the loop has
            // to break there.
            for (int32_t step = 100; step >= 1; step = (step + 1) / 2) {
                if (step < current) {
                    next = step;
                    break;
                }
                if (step == 1) break;
            }
        }
    } else if (amount > 0) {
        if (current > 32600) {
            next = 0;
        } else if (current >= 50) {
            // From 50 upward the zoom goes to the next higher hundred: 50 gives 100, and 150 gives
            // 200.
            next = (current + 100) / 100 * 100;
        } else if (current >= 1) {
            next = 100;
            for (int32_t step = 100; step >= 1; step = (step + 1) / 2) {
                // Finds the way back up the same steps. The added 1 makes up for the rounding:
                // from 25 the limit is 51 and the step 50, from 13 it is 27 and the step 25.
                if (step <= 2 * current + 1) {
                    next = step;
                    break;
                }
                if (step == 1) break;
            }
        } else {
            next = 1;
        }
    } else {
        next = current;
    }
    Fixed scaleIn = 0, zoom = 0;
    if (next) {
        scaleIn = FixDiv(100, next);
        zoom = FixDiv(next, 100);
        int32_t w = FixMul(Windows().currentDoc->width, zoom),
                h = FixMul(Windows().currentDoc->height, zoom);
        // Neither side of the zoomed picture may vanish or pass 30000: a width of 16000 at 200
        // percent would be 32000 and is refused.
        if (w <= 0 || w > 30000 || h <= 0 || h > 30000) next = 0;
    }
    if (!next) {
        MessageBeep(MB_OK);
        return;
    }
    ViewSavePrevious();
    view->zoomPercent = next;
    view->scaleIn = scaleIn;
    if (resize) {
        PicWndFitWindow(Windows().currentDoc->window, 1);
    } else {
        ResetView(view);
        InvalidateAll(Windows().currentDoc->window, TRUE);
    }
}

void PicWndFitZoom() {
    PictureView* view = PicWndCurrentView();
    if (!view) return;
    HWND window = Windows().currentDoc->window;
    RECT client{};
    GetClientRect(window, &client);
    // Resizing windows on zoom is off here, so an empty client area stays as it is.
    if (IsMinimized(window) || client.right <= 0 || client.bottom <= 0) return;
    ViewSavePrevious();
    view->pictureRect =
        InclusiveRect{0, 0, Windows().currentDoc->width - 1, Windows().currentDoc->height - 1};
    view->scaleIn = 1;
    view->zoomPercent = 0;
    ResetView(view);
    InvalidateAll(window, TRUE);
}

// Keeps a single earlier state, so each call overwrites the last one. It works on the current
// view, and the callers therefore make their window current first.
void ViewSavePrevious() {
    PictureView* view = PicWndCurrentView();
    if (!view) return;
    view->previousWindowRect = view->screenRect;
    view->previousPictureRect = view->pictureRect;
    view->previousScaleIn = view->scaleIn;
    view->previousZoomPercent = view->zoomPercent;
}

// Exchanges the view with its stored state, so a second call goes back again.
void ViewSwapPrevious() {
    PictureView* view = PicWndCurrentView();
    if (!view) return;
    HWND window = Windows().currentDoc->window;
    if (IsMinimized(window)) return;
    std::swap(view->pictureRect, view->previousPictureRect);
    std::swap(view->scaleIn, view->previousScaleIn);
    std::swap(view->zoomPercent, view->previousZoomPercent);
    ResetView(view);
    RECT now{};
    GetWindowRect(window, &now);
    const RECT& was = view->previousWindowRect;
    if (IsZoomed(window) || std::memcmp(&now, &was, sizeof(RECT)) == 0) {
        InvalidateAll(window, TRUE);
        return;
    }
    POINT origin{was.left, was.top};
    // GetWindowRect gives screen coordinates, but MoveWindow places a child relative to its
    // parent's client area.
    if (HWND parent = GetParent(window)) ScreenToClient(parent, &origin);
    MoveWindow(window, origin.x, origin.y, was.right - was.left, was.bottom - was.top, TRUE);
    // Stored only after the move: was refers to this same field, and OnMove shifts it while
    // MoveWindow runs.
    view->previousWindowRect = now;
}

// A percentage already set is kept; only 0 is replaced, a scaleOut of 2.0 giving 200. The display
// title comes from the current document, whichever window is passed.
void PicWndSyncZoomPercent(HWND window) {
    PictureView* view = PicWndViewOf(window);
    if (view && view->zoomPercent == 0) view->zoomPercent = FixMul(100, view->scaleOut);
    // The title is the picture's path and is written to: only a copy is lower-cased.
    const char* title = Windows().currentDoc ? Windows().currentDoc->title : "";
    size_t i = 0;
    // Titles are cut at 259 characters to leave room for the closing zero. The cast is needed
    // because tolower is undefined for negative char values.
    for (; title[i] && i + 1 < sizeof(gDisplayTitle); ++i)
        gDisplayTitle[i] = char(std::tolower(static_cast<unsigned char>(title[i])));
    gDisplayTitle[i] = 0;
}

const char* PicWndDisplayTitle() {
    return gDisplayTitle;
}

// Draws on the DC of the whole screen, across other windows too, so the picture stays dimmed until
// they repaint. The old brush is selected back before the DC is released.
void PicWndDimScreen() {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, App().patternBrush);
    PatBlt(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0xA000C9);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

// A null window handle makes Windows invalidate and redraw all windows, which also clears what
// PicWndDimScreen drew.
void PicWndRepaintAll() {
    InvalidateRect(nullptr, nullptr, FALSE);
}

void ViewWindowToPicture(int32_t*, int32_t*) {}

void ViewPictureToWindowEx(int32_t*, int32_t*, int) {}

void ViewPictureToWindow(int32_t* x, int32_t* y) {
    ViewPictureToWindowEx(x, y, 0);
}

void ViewPictureRectToWindow(const InclusiveRect* in, InclusiveRect* out) {
    if (Windows().currentDoc && in && out) *out = *in;
}

void ViewWindowRectToPicture(const InclusiveRect* in, InclusiveRect* out) {
    if (in && out) *out = *in;
}

// Works out the scales, paints the invalid area and restores the window that was current before.
// The result is 0 when the window is not a usable picture window or went away while painting.
int PicWndPaint(HWND window) {
    HWND previous = nullptr;
    if (!PicWndMakeCurrent(window, &previous)) {
        // Validate anyway so that the window does not ask again and again.
        ValidateRect(window, nullptr);
        return 0;
    }
    PictureDoc* doc = Windows().currentDoc;
    PictureView* view = doc->view;
    const int32_t ww = view->windowRect.right - view->windowRect.left + 1;
    const int32_t wh = view->windowRect.bottom - view->windowRect.top + 1;
    const int32_t pw = view->pictureRect.right - view->pictureRect.left + 1;
    const int32_t ph = view->pictureRect.bottom - view->pictureRect.top + 1;
    // The longer side of the window sets both scales. With 480 window pixels showing 960 picture
    // pixels, scaleIn is 2, the picture pixels per window pixel, and scaleOut is a half.
    if (ww > wh) {
        view->scaleIn = FixDiv(pw, ww);
        view->scaleOut = FixDiv(ww, pw);
    } else {
        view->scaleIn = FixDiv(ph, wh);
        view->scaleOut = FixDiv(wh, ph);
    }
    // Comes after the scales because an unknown percentage is derived from scaleOut.
    PicWndSyncZoomPercent(window);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SetMapMode(dc, MM_TEXT);
    InclusiveRect area = RectInclusiveOf(&ps.rcPaint);
    if (!RectIsEmpty(&area)) ViewPaint(doc, dc, &area);
    // If the window was destroyed during the paint, OnDestroy has freed the view and perhaps the
    // document, so neither may be read from here on.
    if (!AppImageWndIsListed(window)) {
        EndPaint(window, &ps);
        MessageBeep(MB_OK);
        return 0;
    }
    // Painting may have made another window current, so this one is selected again if needed.
    if (Windows().currentDoc != doc || doc->window != window) PicWndMakeCurrent(window, nullptr);
    EndPaint(window, &ps);
    RectSetEmpty(&view->dirtyRect);
    PicWndMakeCurrent(previous, nullptr);
    return 1;
}

// Moves the visible part by one step and shifts the pixels already on the window, so only the
// strip that comes into view is repainted. Returns 1 when the view moved.
int PicWndScroll(HWND window, UINT message, int code, LPARAM) {
    PictureDoc* doc = PicWndDocOf(window);
    PictureView* view = PicWndViewOf(window);
    if (!doc || !view || IsMinimized(window)) return 0;
    const bool horizontal = message == WM_HSCROLL;
    // References let the same steps below move either the left and right or the top and bottom
    // edges.
    int32_t& low = horizontal ? view->pictureRect.left : view->pictureRect.top;
    int32_t& high = horizontal ? view->pictureRect.right : view->pictureRect.bottom;
    const int32_t size = horizontal ? doc->width : doc->height;
    // The end of a scroll reports whether the view had scrolled.
    if (code == SB_ENDSCROLL) return EndScroll(window);
    // A side that is already wholly visible has nowhere to scroll to.
    if (size <= high - low + 1) return 0;
    if (code == SB_TOP || code == SB_BOTTOM) {
        MessageBeep(MB_OK);
        return 0;
    }
    int32_t windowStep;
    bool back; // toward the left or the top
    switch (code) {
    case SB_LINEUP: windowStep = 10, back = true; break;
    case SB_PAGEUP: windowStep = 100, back = true; break;
    case SB_LINEDOWN: windowStep = 10, back = false; break;
    case SB_PAGEDOWN: windowStep = 100, back = false; break;
    default: return 0;
    }
    // The step is given in window pixels: 10 of them at a scaleIn of 2 are 20 picture pixels. When
    // zoomed in far the product can round to 0, so at least one picture pixel is used.
    int32_t distance = FixMul(windowStep, view->scaleIn);
    if (distance < 1) distance = 1;
    // With a width of 1000 and the right edge at 979 there are 20 pixels left, so a longer step is
    // cut to 20.
    const int32_t room = back ? low : size - 1 - high;
    if (distance > room) distance = room;
    if (distance <= 0) return 0;
    // Converted back from the clamped distance, so that the pixels move as far as the picture
    // does. A shift that rounds to 0 is dropped before anything has changed.
    int32_t windowDistance = FixMul(distance, view->scaleOut);
    if (windowDistance == 0) return 0;
    // Only a scroll that will really move gets here, so a refused one does not stop the marquee.
    // It must run before the edges change, since it paints what is pending at the old position.
    BeginScroll(window);
    const int32_t signedPicture = back ? -distance : distance;
    low += signedPicture;
    high += signedPicture;
    const int32_t shift = back ? windowDistance : -windowDistance; // the content moves opposite
    RECT area = RectExclusiveOf(&view->windowRect);
    if (horizontal) {
        ScrollWindow(window, shift, 0, &area, &area);
        view->ditherX -= shift;
    } else {
        ScrollWindow(window, 0, shift, &area, &area);
        view->ditherY -= shift;
    }
    // ScrollWindow invalidates the strip it uncovers; this paints it at once.
    PicWndUpdate(window);
    return 1;
}

// Closes all windows, those of doc, or just the current one. The first two return how many picture
// windows remain, the last the result of the destroy call.
int PicWndCloseDocuments(int all, PictureDoc* doc) {
    if (!Windows().currentDoc) return 0;
    HWND client = App().canvasHost;
    auto destroy = [client](HWND window) {
        // An MDI child has to be destroyed through its client window, which keeps its own record
        // of the children.
        return client ? SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0)
                      : LRESULT(DestroyWindow(window));
    };
    if (all) {
        while (HWND window = AppImageWndAt(0)) {
            const int before = AppImageWndCount();
            destroy(window);
            if (AppImageWndCount() >= before) break; // a window that would not go
        }
        return AppImageWndCount();
    }
    if (doc) {
        for (int i = 0; HWND window = AppImageWndAt(i);) {
            // The index stays put after a removal, because the next window moves into its place.
            // The document is only compared by address, since destroying its last window frees it.
            if (PicWndDocOf(window) != doc) {
                ++i;
                continue;
            }
            const int before = AppImageWndCount();
            destroy(window);
            if (AppImageWndCount() >= before) ++i;
        }
        return AppImageWndCount();
    }
    return int(destroy(Windows().currentDoc->window));
}

LRESULT CALLBACK PicWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Input messages that were handled end here with their own result and do not reach the default
    // procedure.
    if (PicWndHandleInput(window, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_CREATE: return OnCreate(window, lParam) < 0 ? -1 : 0;
    case WM_DESTROY: OnDestroy(window); break;
    case WM_SIZE: OnSize(window, wParam); break;
    case WM_MOVE: OnMove(window); break;
    case WM_PAINT: PicWndPaint(window); return 0;
    case WM_ERASEBKGND: break;
    case WM_PALETTECHANGED: InvalidateAll(window, FALSE); return 0;
    case WM_CLOSE: PicWndCloseDocuments(0, nullptr); return 1;
    case WM_MDIACTIVATE: {
        // lParam is the child coming to the front. Windows sends this message to the child that
        // loses activation as well as to the one that gains it, so PicWndActivate must cope with
        // the same window twice in a row.
        SendToPanel(kPanelActivation, wParam, lParam);
        // Another kind of MDI child coming to the front leaves no picture window active.
        HWND next = reinterpret_cast<HWND>(lParam);
        PicWndActivate(AppImageWndIsListed(next) ? next : nullptr);
        return 1;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: return PicWndScroll(window, message, LOWORD(wParam), lParam);
    }
    // MDI children need this default procedure in place of DefWindowProc; the cases above that
    // only break rely on it as well.
    return DefMDIChildProc(window, message, wParam, lParam);
}
