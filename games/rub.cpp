/*
 * Lets the mouse erase the top object of a book page by painting into its mask, and draws the
 * brush outline itself by inverting screen pixels. Mouse events reach RubPictureHook, which starts
 * a stroke and feeds it points; the stroke engine calls back into RubStrokeRectHook to repaint the
 * touched areas. Brush, cursor, stroke and outline live in one static state that the dialog
 * procedure sets up and tears down. The outline has to be taken off before the pixels under it
 * change, and a stroke has to end before its page or brush goes away.
 */
#include "games/rub.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "document/undo.h"
#include "games/book.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/book_pages.h"
#include "toolkit/colors.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "tools/toys_tool.h"
#include "win/win32.h"

namespace {

constexpr int kCoverPicture = 7300, kInstruction = 7301;
constexpr char kRubSound[] = "Happy01";

RubState& State() {
    static RubState state{};
    return state;
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void Repaint(HWND control) {
    if (!control) return;
    ShowWindow(control, SW_SHOW);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

// The cover: the topmost visible object, never the page itself.
PictureObject* Cover(const PictureDoc* doc) {
    PictureObject* last = DocNextObject(doc, nullptr, 0, 0);
    return last && last != DocFirstObject(doc) ? last : nullptr;
}

// Inverting is its own undo: a second call with the same rectangle restores the pixels, provided
// nothing repainted them in between. The null brush leaves the inside of the ellipse alone.
void DrawOutline(HWND window, const InclusiveRect& r) {
    HDC dc = GetDC(window);
    if (!dc) return;
    const int mode = SetROP2(dc, R2_NOT);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, brush);
    SetROP2(dc, mode);
    ReleaseDC(window, dc);
}

void OnPage(HWND room, PictureDoc*, int) {
    HWND page = GetDlgItem(room, kBookPageImage);
    RubSetBlankCursor(page, 1);
    Repaint(page);
}

// Flips the cover's marked flag, which hides it when set. The toys start only after the page has
// been repainted without the cover, and with rub mode off later clicks begin no stroke.
void OnAnswer(HWND room) {
    SndPlayNamed(kRubSound, 0);
    HWND page = GetDlgItem(room, kBookPageImage);
    if (PictureObject* cover = Cover(BookCurrentPage())) {
        const int wasMarked = cover->marked;
        cover->marked = !wasMarked;
        if (wasMarked) ToolStopToys();
        RubSetBlankCursor(page, 0);
        Repaint(page);
        if (cover->marked) ToolStartToys(page);
    }
    ShowItem(room, BookSide(App().paintingMode).answer, SW_HIDE);
    ShowItem(room, kInstruction, SW_HIDE);
}

// The toys stop before the document's objects change, and the cover goes before flattening so that
// it isn't merged into the picture.
void OnPaint(HWND, PictureDoc* doc) {
    ToolStopToys();
    if (!doc) return;
    if (PictureObject* cover = Cover(doc)) DocRemoveObject(doc, cover);
    DocFlattenExceptToys(doc, 1, 0, 1);
}

const BookGameRow& Row() {
    static const BookGameRow row{kRoomRub, 26008,  kBookPageImage, kCoverPicture,  kInstruction,
                                 nullptr,  0,      nullptr,        RubPictureHook, OnPage,
                                 OnAnswer, OnPaint};
    return row;
}

// Begins a stroke into the cover's mask: 1 when it runs.
int BeginStroke(HWND control) {
    RubState& s = State();
    PictureDoc* doc = BookCurrentPage();
    PictureObject* cover = Cover(doc);
    if (!cover || !cover->mask) return 0;
    // The mask's pixels are handed to undo before the stroke can alter them; the change is
    // recorded only once the stroke has begun.
    if (UndoPrepare(doc, kUndoScopeObject, kUndoMaskPixels, cover) == kUndoFailed) return 0;
    BrushSetDensity(s.brush, 255);
    // The stroke paints straight into the mask's coverage, with the cover's top left corner as its
    // origin on the page.
    if (!StrokeBeginEx(control, &cover->mask->coverage, cover->rect.left, cover->rect.top, s.brush,
                       0, 1, RubStrokeRectHook, nullptr))
        return 0;
    UndoRecordChange(doc, cover, kUndoOpRoomChange, nullptr);
    s.stroke = StrokeIsActive();
    SndPlayNamed(kRubSound, kSndLoop);
    return 1;
}

void EndStroke() {
    StrokeEnd(0);
    SndStopAll();
    State().stroke = 0;
}

} // namespace

const RubState& RubGetState() {
    return State();
}

void RubSetBlankCursor(HWND control, int on) {
    RubState& s = State();
    if (on) {
        if (!control) return;
        // Pages can turn this on repeatedly; without the test a second call would save the blank
        // cursor as the one to restore.
        if (!s.cursorSaved) {
            s.savedCursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(control, GCLP_HCURSOR));
            s.cursorSaved = 1;
        }
        HCURSOR blank = LoadCursor(ResProgramModule(), MAKEINTRESOURCE(IDCUR_BLANK));
        // A class cursor applies to every window of the control's class, so it has to be put back
        // when the room closes.
        SetClassLongPtr(control, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(blank));
        s.rubMode = 1;
        return;
    }
    if (s.cursorSaved && control)
        SetClassLongPtr(control, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(s.savedCursor));
    s.cursorSaved = 0;
    s.rubMode = 0;
}

int RubShowOutline(HWND window, int x, int y, int show) {
    RubState& s = State();
    // Asking for the state already in place draws nothing, since a second inversion would flip the
    // outline the wrong way.
    if (!s.brush || (show != 0) == (s.outlineShown != 0)) return 0;
    if (!show) {
        // Hiding ignores the arguments and uses the stored window and bounds. The state is cleared
        // first, so a window that has since been destroyed doesn't leave the outline counted as
        // shown.
        s.outlineShown = 0;
        HWND shownIn = s.outlineWindow;
        s.outlineWindow = nullptr;
        if (!IsWindow(shownIn)) return 0;
        DrawOutline(shownIn, s.outline);
        return 1;
    }
    if (!IsWindow(window)) return 0;
    if (x != kRubLastPoint) s.lastPoint = POINT{x, y};
    // Centres the brush on the point: with size 48 and x = 100, left is 76 and right is 123.
    const int d = BrushGetSize(s.brush);
    const int left = s.lastPoint.x - d / 2, top = s.lastPoint.y - d / 2;
    s.outline = InclusiveRect{left, top, left + d - 1, top + d - 1};
    s.outlineWindow = window;
    s.outlineShown = 1;
    DrawOutline(window, s.outline);
    return 1;
}

void RubStrokeRectHook(HWND control, const InclusiveRect* area, int flag) {
    if (!area) return;
    if (flag == 1) {
        RubShowOutline(control, 0, 0, 0);
        RubShowOutline(control, area->left, area->top, 1);
        return;
    }
    PictureObject* cover = Cover(BookCurrentPage());
    if (!control || !cover) return;
    const int shown = RubShowOutline(control, 0, 0, 0);
    // The area is in mask coordinates and inclusive, the RECT in page coordinates and exclusive: 5
    // to 20 under a cover at left 10 becomes 15 to 31.
    RECT r{area->left + cover->rect.left, area->top + cover->rect.top,
           area->right + cover->rect.left + 1, area->bottom + cover->rect.top + 1};
    InvalidateRect(control, &r, FALSE);
    // A move has taken the outline away already and shows the page once all its rectangles
    // are in; an outline drawn again here must have the page under it first.
    if (!shown) return;
    UpdateWindow(control);
    RubShowOutline(control, kRubLastPoint, 0, 1);
}

void RubPictureHook(HWND control, LPARAM value, UINT event) {
    RubState& s = State();
    if (event == WM_LBUTTONUP || event == 2) {
        EndStroke();
        return;
    }
    if (event != WM_LBUTTONDOWN && event != WM_MOUSEMOVE) return;
    if (event == WM_LBUTTONDOWN && s.rubMode && !s.stroke && s.brush && !BeginStroke(control))
        return;
    if (!s.rubMode) return;
    // The casts keep the sign, so a point left of or above the control stays negative: 0xFFFF is
    // -1.
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    // The outline comes off before the mask is painted and is drawn again last, over the updated
    // page.
    RubShowOutline(control, 0, 0, 0);
    if (s.stroke) {
        StrokeAddPoint(x, y, x, y, x, y);
        UpdateWindow(control);
    } else
        SndStopNamed(kRubSound); // the spoken instruction plays on
    RubShowOutline(control, x, y, 1);
}

INT_PTR CALLBACK BookRubDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    RubState& s = State();
    switch (message) {
    case WM_INITDIALOG: {
        // Reads the old brush pointer before the state is reset, then the new brush is put back
        // into the cleared state.
        BrushSettings* brush = BrushCreate(s.brush);
        s = RubState{};
        s.brush = brush;
        if (brush) {
            // The zeroed colour is gray level 0, so each stroke writes 0, the hidden value, into
            // the mask.
            ColorRecord black{};
            black.model = kColorModelGray;
            ColorsConvert(&black, &black, kColorModelGray);
            BrushSetColor(brush, &black);
            BrushSetSize(brush, kRubBrushSize);
        }
        break;
    }
    case WM_SETCURSOR:
        // Once the pointer is over anything but the page, no mouse move there would take the
        // outline off.
        if (reinterpret_cast<HWND>(wParam) != GetDlgItem(room, kBookPageImage))
            RubShowOutline(s.outlineWindow, 0, 0, 0);
        if (AppGetHooks().setCursorHint)
            if (int handled =
                    AppGetHooks().setCursorHint(reinterpret_cast<HWND>(wParam), lParam, 0))
                return handled;
        break;
    case WM_DESTROY:
        ToolStopToys();
        // The stroke still uses the brush, so it ends before the brush is freed.
        if (s.stroke) EndStroke();
        RubSetBlankCursor(GetDlgItem(room, kBookPageImage), 0);
        BrushFree(s.brush);
        s.brush = nullptr;
        break;
    case WM_COMMAND:
        // A stroke never outlives the page it rubs.
        if ((BookIsCover(wParam) || BookPageNumber(wParam)) && s.stroke) EndStroke();
        if (BookIsCover(wParam)) {
            ToolStopToys();
        } else if (BookPageNumber(wParam)) {
            ToolStopToys();
            const INT_PTR result = BookGameDlgProc(Row(), room, message, wParam, lParam);
            SndPlayId(kInstruction, 0);
            return result;
        }
        break;
    default: break;
    }
    return BookGameDlgProc(Row(), room, message, wParam, lParam);
}
