/*
 * Transforms one sticker at a time in steps of mirroring, scaling or turning. A press picks the
 * sticker, XformBegin opens the transform, and XformApplyKind adds a step to the shared matrix.
 * Until the end only the object's rectangle follows the matrix; XformEnd then resamples the image
 * and mask once, with an undo step, and redraws. TransformToolState holds the current sticker, the
 * chosen kind and the active flag, and XformBegin and XformEnd must come in pairs because they
 * save and restore the protect-black setting. In paste mode the canvas handler passes its events
 * to the stickers handler instead.
 */
#include "tools/transform_tool.h"

#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/picture_cursor.h"
#include "core/ui_window.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/flatten.h"
#include "document/mask_image.h"
#include "document/object_transform.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "image/pixel_types.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "tools/stickers_tool.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

constexpr int kKindFirst = IDC_XFORM_FIRST, kKindLast = IDC_XFORM_LAST;
// Bounds that have reached either limit refuse a further growing step, even one that would stretch
// the other direction only.
constexpr int32_t kWidestGrowth = 480, kHighestGrowth = 360;
constexpr int32_t kNarrowest = 2; // a shrinking step keeps the bounds at least this wide and high
constexpr Fixed kTurn = 15 * kFixedOne;
constexpr UINT kPanelQuiet = 1030;

// One step of a transform. A nonzero angle makes it a turn and sx and sy are ignored; otherwise
// they scale, and a negative value mirrors. The two flags choose which size limit is checked.
struct Step {
    Fixed sx, sy, angle;
    bool grows, shrinks;
};

// The growing factor 10/9 and the shrinking factor 9/10 are reciprocal, so one step each way takes
// a width of 90 to 100 and back to 90, apart from rounding. Kinds 0 and 5 mirror, and kind 9 falls
// to the default because XformApplyKind lets through 0 to 9 only.
Step StepOf(int32_t kind) {
    const Fixed up = FixDiv(10, 9), down = FixDiv(9, 10);
    switch (kind) {
    case 0: return {-kFixedOne, kFixedOne, 0, false, false};
    case 1: return {up, up, 0, true, false};
    case 2: return {up, kFixedOne, 0, true, false};
    case 3: return {kFixedOne, up, 0, true, false};
    case 4: return {0, 0, kTurn, false, false};
    case 5: return {kFixedOne, -kFixedOne, 0, false, false};
    case 6: return {down, down, 0, false, true};
    case 7: return {down, kFixedOne, 0, false, true};
    case 8: return {kFixedOne, down, 0, false, true};
    default: return {0, 0, -kTurn, false, false};
    }
}

void Refuse() {
    SndPlayNamed("WRONGANSWER3", 0);
}

HWND DocWindow(PictureDoc* doc) {
    return doc && doc->window ? doc->window : PicWndCurrentWindow();
}

// The sticker under the point: the page never, a moving toy is played instead.
PictureObject* HitSticker(PictureDoc* doc, int32_t x, int32_t y) {
    PictureObject* o = DocObjectAt(doc, x, y, 0, 1, 0);
    // A marked toy is already on the player's stage, so it is neither selected nor started again.
    if (!o || (o->kind == kObjectToy && o->marked)) return nullptr;
    if (o->kind == kObjectToy) {
        ObjPlayToyInPlace(doc, o, 0);
        return nullptr;
    }
    const InclusiveRect point{x, y, x, y};
    DocSelectAt(doc, nullptr, &point, 0, 0);
    return o;
}

// The object under the point for Copy, the page included.
PictureObject* HitAny(PictureDoc* doc, int32_t x, int32_t y) {
    PictureObject* o = DocObjectAt(doc, x, y, 0, 0, 0);
    if (!o) return nullptr;
    const InclusiveRect point{x, y, x, y};
    DocSelectAt(doc, nullptr, &point, 0, 0);
    return o;
}

// Ends the open transform, if there is one. It has to run before another sticker is begun, because
// XformUpdate refuses mode 1 while a transform is active.
void EndCurrent() {
    TransformToolState& s = TransformToolGetState();
    if (s.current) XformEnd(s.current);
    s.current = nullptr;
}

void MainCommand(int id) {
    if (App().mainWindow) SendMessage(App().mainWindow, WM_COMMAND, WPARAM(id), 0);
}

// Handles the panel's buttons and returns FALSE for an id it does not know. Every branch that
// completes sets pasteMode, which decides whether canvas events go to this tool or to the stickers
// tool.
INT_PTR Command(HWND panel, int id) {
    TransformToolState& s = TransformToolGetState();
    PictureDoc* doc = PicWndCurrentDoc();
    if (id >= kKindFirst && id <= kKindLast) {
        s.pasteMode = 0;
        CtlIconCheckRadio(panel, kKindFirst, kKindLast, id);
        s.kind = id - kKindFirst;
        UiSetPictureCursor(IDCUR_EFFECTS_OVER_OBJECT);
    } else if (id == IDC_XFORM_TACK) {
        if (!doc) return TRUE;
        s.pasteMode = 0;
        // The open transform is resampled first, so that flattening takes the sticker in its final
        // form.
        EndCurrent();
        if (DocCountOverlays(doc) > 0) {
            DocFlattenExceptToys(doc, 0, 0, 0);
            UiSetPictureCursor(IDCUR_EFFECTS_OVER_OBJECT);
        } else {
            SndPlayNamed("WrongAnswer2", 0);
        }
    } else if (id == IDC_XFORM_COPY) {
        if (!doc || DocCountOverlays(doc) == 0) {
            SndPlayNamed("WrongAnswer2", 0);
            return TRUE;
        }
        // Pressing Copy twice must not store the copy kind as the one to go back to, or Press
        // could never leave copying.
        if (s.kind != kXformCopyKind) s.kindBeforeCopy = s.kind;
        s.pasteMode = 0;
        s.kind = kXformCopyKind;
        UiSetPictureCursor(IDCUR_XFORM_COPY);
    } else if (id == IDC_XFORM_PASTE) {
        if (!doc || DocCountOverlays(doc) == 0) {
            SndPlayNamed("WrongAnswer2", 0);
            return TRUE;
        }
        // SendMessage returns after the paste command has been handled, so the switch to paste
        // mode comes after the paste.
        MainCommand(IDM_PASTE);
        UiSetPictureCursor(IDCUR_EFFECTS_OVER_OBJECT);
        // Canvas presses no longer apply the chosen kind in paste mode, so its button is
        // unchecked. The kind itself is kept.
        if (s.kind >= 0 && s.kind <= 9) CtlIconSetCheck(panel, kKindFirst + s.kind, 0);
        s.pasteMode = 1;
    } else {
        return FALSE;
    }
    return TRUE;
}

// Copying is a single action: a hit copies the object and brings back the kind chosen before,
// while a miss leaves copying armed. For the other kinds the press first changes to the sticker
// under the point, if it is a new one, and then applies a step.
void Press(HWND canvas, int32_t argument) {
    TransformToolState& s = TransformToolGetState();
    POINT at{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &at);
    if (!doc) return;
    const int32_t x = at.x, y = at.y;
    if (s.kind == kXformCopyKind) {
        if (!HitAny(doc, x, y)) return;
        UiSetPictureCursor(IDCUR_EFFECTS_OVER_OBJECT);
        MainCommand(IDM_COPY);
        s.kind = s.kindBeforeCopy;
        // The hit test has set strokeActive, but a copy leaves nothing to finish.
        ToolGetState()->strokeActive = 0;
        return;
    }
    // When no other sticker is hit the current one is kept, so repeated presses add steps to the
    // same transform.
    if (PictureObject* target = HitSticker(doc, x, y); target && target != s.current) {
        EndCurrent();
        s.current = XformBegin(target);
    }
    if (s.current) XformApplyKind(s.current, s.kind);
    // The stroke stays active for as long as a sticker has an open transform. ToolEndStroke calls
    // the handler only while this flag is set, and that call is what commits the sticker when the
    // user goes on to something else.
    ToolGetState()->strokeActive = s.current ? 1 : 0;
}

// The copy cursor wins over whatever lies under the pointer. Otherwise the pointer is converted
// from screen to window to picture coordinates before the object is looked up, and a toy gets its
// own cursor.
void SetCanvasCursor(HWND canvas) {
    if (TransformToolGetState().kind == kXformCopyKind) {
        UiSetPictureCursor(IDCUR_XFORM_COPY);
        return;
    }
    PictureDoc* doc = PicWndDocOf(canvas);
    if (!doc) doc = PicWndCurrentDoc();
    int id = IDCUR_XFORM;
    POINT p{};
    if (doc && GetCursorPos(&p) && ScreenToClient(canvas, &p)) {
        int32_t x = p.x, y = p.y;
        ViewWindowToPicture(&x, &y);
        if (PictureObject* o = DocObjectAt(doc, x, y, 0, 1, 0))
            if (o->kind == kObjectToy) id = IDCUR_OVER_TOY;
    }
    UiSetPictureCursor(id);
}

} // namespace

TransformToolState& TransformToolGetState() {
    static TransformToolState state{};
    return state;
}

// The table starts with the real stickers handler and delete operation. Callers check an entry
// before using it, so either may be set to null.
TransformToolHooks& TransformToolGetHooks() {
    static TransformToolHooks hooks{ToolStickersCanvasProc, ToolDeleteSelected};
    return hooks;
}

void XformSetInPlace(int on) {
    TransformToolGetState().inPlace = on;
}

// Opens a transform and returns the object, or null for the page, a null object or no document; in
// those cases nothing was saved and XformEnd must not follow. Protect-black is saved and turned
// off here and comes back in XformEnd.
PictureObject* XformBegin(PictureObject* object) {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!object || !doc || object == DocFirstObject(doc)) return nullptr;
    BusySetCursor(IDC_WAIT);
    PaintSaveProtectBlack();
    PaintSetProtectBlack(0);
    XformSetBox(&object->rect);
    XformUpdate(object, 1);
    BusySetCursor(nullptr);
    return object;
}

// Works out the new matrix on a copy, sets it, and measures the bounds that result. Returns 1 when
// the step was taken and 0 when it was refused, in which case the shared matrix is as it was
// before.
int XformApplyKind(PictureObject* object, int32_t kind) {
    if (!object || kind < 0 || kind > 9) return 0;
    AffineMatrix m{};
    XformGetMatrix(&m);
    InclusiveRect b{};
    XformBounds(&b);
    const Step step = StepOf(kind);
    const int32_t w = b.right - b.left, h = b.bottom - b.top;
    // The size is tested before the step, not after it, so a width of 479 may still grow to about
    // 532.
    if (step.grows && (w >= kWidestGrowth || h >= kHighestGrowth)) {
        Refuse();
        return 0;
    }
    BusySetCursor(IDC_WAIT);
    // Multiplying the sum of the edges by half of one keeps the half pixel: edges 10 and 21 give a
    // centre of 15.5. Moving the centre to the origin and back makes the sticker scale or turn in
    // place instead of drifting.
    const Fixed cx = (b.left + b.right) * (kFixedOne / 2),
                cy = (b.top + b.bottom) * (kFixedOne / 2);
    MatTranslateFix(&m, -cx, -cy);
    if (step.angle)
        MatRotate(&m, step.angle, step.angle);
    else
        MatScale(&m, step.sx, step.sy);
    MatTranslateFix(&m, cx, cy);
    // The copy in m has already been changed, so the old matrix is read again from the shared
    // state. The new one has to be set before its bounds can be measured.
    AffineMatrix before{};
    XformGetMatrix(&before);
    XformSetMatrix(&m);
    // A shrinking step that would leave the sticker thinner than two pixels is refused.
    InclusiveRect after{};
    XformBounds(&after);
    if (step.shrinks &&
        (after.right - after.left < kNarrowest || after.bottom - after.top < kNarrowest)) {
        XformSetMatrix(&before);
        BusySetCursor(nullptr);
        Refuse();
        return 0;
    }
    XformUpdate(object, 2);
    BusySetCursor(nullptr);
    return 1;
}

// Mode 1 opens the transform, mode 2 shows a further step and mode 3 closes it. Returns 0 without
// drawing when there is no document or the mode does not fit the active flag.
int XformUpdate(PictureObject* object, int mode) {
    TransformToolState& s = TransformToolGetState();
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return 0;
    if ((mode == 1 && s.active) || (mode != 1 && !s.active)) return 0;
    if (mode == 1) s.active = 1;
    if (mode == 3) s.active = 0;
    BusySetCursor(IDC_WAIT);
    HWND window = DocWindow(doc);
    // The bounds of the previous step are kept before they are overwritten, because the place the
    // sticker leaves must be redrawn as well as the one it moves to.
    InclusiveRect first = s.lastBounds, second{};
    const bool two = mode == 2;
    if (mode == 1 || mode == 2) {
        XformBounds(&s.lastBounds);
        XformApplyQuad(object, 1);
        if (mode == 1) {
            // On opening there is no earlier step, so the old bounds would belong to another
            // transform and are replaced.
            first = s.lastBounds;
            if (window) PicWndUpdate(window);
        }
        second = s.lastBounds;
    }
    PicWndRedrawRect(&first, 1);
    if (two) {
        InclusiveRect overlap{};
        // When the old and new places do not meet, the first is painted before the second is asked
        // for.
        if (!RectIntersect(&overlap, &first, &second) && window) PicWndUpdate(window);
        PicWndRedrawRect(&second, 1);
    }
    if (window) PicWndUpdate(window);
    BusySetCursor(nullptr);
    return 1;
}

// Makes the object's rectangle follow the matrix, or puts it back. The first call saves the
// original rectangle, and later calls map from that one and not from the last result, so rounding
// does not build up over many steps.
void XformApplyQuad(PictureObject* object, int on) {
    if (!object) return;
    TransformQuad quad{};
    XformGetQuad(&quad);
    if (on) {
        if (!object->transformed) {
            object->transformRect = object->rect;
            object->transformed = 1;
            object->clipToSelection = 0;
        }
        XformMapRect(&quad, &object->transformRect, &object->rect);
    } else if (object->transformed) {
        object->rect = object->transformRect;
        object->transformed = 0;
    }
}

// Draws the sticker's image and mask anew at the transformed size and records the change for undo.
// On failure it returns 0 with image, mask and shown rectangle untouched and transformed still
// set, which XformCommit needs to put the old rectangle back.
int XformResample(PictureObject* object) {
    PictureDoc* doc = PicWndCurrentDoc();
    ImageFrame* image = ObjImage(object);
    if (!doc || !image) return 0;
    const int32_t flags = kUndoPageWhole | kUndoMaskBounds | kUndoRect;
    // The undo step keeps the rectangle the sticker had before its transform.
    const InclusiveRect shown = object->rect;
    object->rect = object->transformRect;
    const int prepared = UndoPrepare(doc, kUndoScopeObject, flags, object);
    object->rect = shown;
    if (prepared == kUndoFailed) return 0;
    // The rectangles include their right and bottom edges: 10 to 19 is 10 pixels wide.
    const int32_t w = object->rect.right - object->rect.left + 1;
    const int32_t h = object->rect.bottom - object->rect.top + 1;
    const int32_t type = FrameGetType(image), dpi = FrameGetDpi(image);
    ImageFrame* made = type == kPixPalette
                           ? FrameCreateWithPalette(type, FrameGetPalette(image), w, h, dpi)
                           : FrameCreate(type, w, h, dpi);
    MaskImage* mask = ObjMask(object);
    ImageFrame* oldMask = mask ? mask->coverage.image : nullptr;
    ImageFrame* madeMask =
        oldMask ? FrameCreate(FrameGetType(oldMask), w, h, FrameGetDpi(oldMask)) : nullptr;
    // The new image and mask are needed together, so if either is lacking the whole step is given
    // up.
    if (!made || (oldMask && !madeMask)) {
        FrameFree(made);
        FrameFree(madeMask);
        return 0;
    }
    const int32_t bpp = PixBytesPerPixel(type);
    const int32_t maskBpp = madeMask ? PixBytesPerPixel(FrameGetType(madeMask)) : 0;
    // Every row starts as the sticker's first pixel repeated; the row sampler writes each pixel
    // of the row's span, so only the pixels beside it are set.
    std::vector<uint8_t> corners(size_t(w) * size_t(bpp));
    const uint8_t* corner = FrameGetPixelPtr(image, 0, 0, 0);
    for (int32_t x = 0; x < w; ++x) std::memcpy(&corners[size_t(x) * bpp], corner, size_t(bpp));
    for (int32_t i = 0; i < h; ++i) {
        BusyProgress(i, h, 0);
        uint8_t* row = FrameGetPixelPtr(made, 0, i, 1);
        int32_t first = 0, count = 0;
        // A row the sticker does not touch counts as all margin. Otherwise, with w = 10, first = 3
        // and count = 5, three pixels are filled on the left and 10 - 3 - 5 = 2 on the right.
        if (!XformRowSpan(object, i, &first, &count)) first = w;
        std::memcpy(row, corners.data(), size_t(first) * bpp);
        std::memcpy(row + size_t(first + count) * bpp, corners.data(),
                    size_t(w - first - count) * bpp);
        uint8_t* maskRow = madeMask ? FrameGetPixelPtr(madeMask, 0, i, 1) : nullptr;
        XformGetRows(object, 0, i, w, row, bpp, maskRow, maskBpp, 0);
    }
    FrameGetRowRaw(made, 0, h - 1);
    if (madeMask) FrameGetRowRaw(madeMask, 0, h - 1);
    TransformToolState& s = TransformToolGetState();
    PictureObject* page = DocFirstObject(doc);
    if (s.inPlace) {
        // A sticker pasted in place and transformed is new to the undo step: undo takes it away.
        FrameFree(object->image.image);
        object->image.image = made;
        if (mask) {
            FrameFree(mask->coverage.image);
            mask->coverage.image = madeMask;
            // The stored bounds belong to the old coverage and have to be worked out from the new
            // one.
            MaskRecomputeBounds(mask, nullptr);
        }
        UndoPrepare(doc, kUndoScopeObject, kUndoHidden, page);
        object->savedHidden = 1;
        UndoRecordChange(doc, page, kUndoOpPaint, nullptr);
    } else {
        UndoRecordReplace(doc, object, kUndoOpPaint, nullptr, made, madeMask);
        if (mask) MaskRecomputeBounds(mask, nullptr);
    }
    // The pixels now match the shown rectangle. The next transform will save that rectangle as its
    // starting point.
    object->transformed = 0;
    return 1;
}

// Succeeds without any drawing when the object has no transform applied. Whatever the result,
// clipToSelection is cleared.
int XformCommit(PictureObject* object, int) {
    if (!object) return 0;
    BusyBegin(1, 0);
    int ok = 1;
    if (object->transformed && !XformResample(object)) {
        // The sticker keeps its image at the rectangle it had before the transform.
        MessageBeep(MB_OK);
        // Works because XformResample clears the transformed flag only when it succeeds.
        XformApplyQuad(object, 0);
        ok = 0;
    }
    object->clipToSelection = 0;
    BusyEnd();
    return ok;
}

// The commit comes before the last redraw, so that the redraw shows the resampled pixels, and
// protect-black is restored once both are done.
void XformEnd(PictureObject* object) {
    BusySetCursor(IDC_WAIT);
    XformCommit(object, 0);
    XformUpdate(object, 3);
    PaintRestoreProtectBlack();
    BusySetCursor(nullptr);
}

INT_PTR CALLBACK ToolTransformPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR shared = FALSE;
    TransformToolState& s = TransformToolGetState();
    switch (message) {
    case WM_INITDIALOG:
        ToolPanelDefaultProc(panel, message, wParam, lParam, IDD_XFORM_PANEL, &shared);
        for (int id = IDC_XFORM_TACK; id <= IDC_XFORM_PASTE; ++id) UiSetVarFont(panel, id);
        // Each opening of the panel starts from the first kind, outside in-place and paste mode,
        // since the state outlives the dialog.
        s.kind = 0;
        CtlIconCheckRadio(panel, kKindFirst, kKindLast, kKindFirst);
        s.inPlace = 0;
        s.pasteMode = 0;
        return TRUE;
    case WM_COMMAND: return Command(panel, LOWORD(wParam));
    case kPanelActivation:
    case kPanelQuiet: return TRUE;
    default:
        return ToolPanelDefaultProc(panel, message, wParam, lParam, IDD_XFORM_PANEL, &shared)
                   ? shared
                   : FALSE;
    }
}

int ToolTransformCanvasProc(HWND canvas, int32_t argument, int event) {
    TransformToolState& s = TransformToolGetState();
    if (s.pasteMode) {
        const CanvasToolProc stickers = TransformToolGetHooks().stickers;
        return stickers ? stickers(canvas, argument, event) : 1;
    }
    switch (event) {
    case kToolEventHitTest: ToolGetState()->strokeActive = 1; break;
    case kToolEventEndStroke:
    case kToolEventActivate:
        // ToolSelect sends activate with 0 to the tool that is leaving and 1 to the one arriving.
        // Only leaving has to commit the sticker.
        if (event == kToolEventActivate && argument != 0) break;
        EndCurrent();
        ToolGetState()->strokeActive = 0;
        break;
    case kToolEventSetCursor: SetCanvasCursor(canvas); break;
    case kToolEventKeyDown:
        if (argument == VK_DELETE && PicWndCurrentDoc()) {
            // The transform is closed before the delete so that no current pointer to a removed
            // object is left behind. ToolEndStroke acts only during an active stroke, so
            // EndCurrent covers the remaining case.
            ToolEndStroke();
            EndCurrent();
            if (auto remove = TransformToolGetHooks().deleteSelected) remove(PicWndCurrentDoc());
        }
        break;
    case kToolEventPress: Press(canvas, argument); break;
    default: break;
    }
    return 1;
}
