// The image control's window procedure, its source and hook words and the class-wide capture.
#include "ui/image.h"

#include <cstring>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/paths.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "media/sound.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "ui/face_drawing.h"
#include "ui/image_geometry.h"
#include "win/win32.h"

namespace {

// One image control at a time holds the mouse between a hooked press and its release.
struct ImageClass {
    // Nonzero during a hooked press. It does not say which control holds the mouse; GetCapture is
    // compared for that.
    int captured;
};

ImageClass& Images() {
    static ImageClass state{};
    return state;
}

long StyleOf(HWND control) {
    return GetWindowLong(control, GWL_STYLE);
}

void CallHook(HWND control, LPARAM value, UINT message) {
    if (CtlImageHook hook = CtlImageGetHook(control)) hook(control, value, message);
}

// The lParam tells the owner what happened: 0 for a release, 1 for a double click.
void Command(HWND control, LPARAM lParam) {
    SendMessage(GetParent(control), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), lParam);
}

void EndCapture(HWND control) {
    ImageClass& c = Images();
    if (!c.captured) return;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back into the window procedure
    // before it returns.
    c.captured = 0;
    if (GetCapture() == control) ReleaseCapture();
}

void Paint(HWND control) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    if (!dc) return;
    // Goes in as the area to repaint; the drawing narrows it to the part of the picture it drew,
    // and the hook is told that part.
    InclusiveRect drawn = RectInclusiveOf(&ps.rcPaint);
    if (StyleOf(control) & kImageObject)
        CtlImageDrawObject(dc, control, nullptr, nullptr, &drawn, 0, 0, 0);
    else
        CtlImageDrawFrame(dc, control, nullptr, &drawn, 0, 0, 0);
    if (CtlImageGetHook(control)) {
        // This form makes the size below come out as 0 x 0, since right - left + 1 is -1 - 0 + 1.
        if (RectIsEmpty(&drawn)) drawn = InclusiveRect{0, 0, -1, -1};
        // The hook gets corner, size and DC in this order, so it knows the rectangle when the DC
        // arrives. The DC is valid only until EndPaint. Columns 10 to 29 are reported as corner 10
        // and width 20.
        CallHook(control, MAKELPARAM(drawn.left, drawn.top), 3);
        CallHook(control, MAKELPARAM(drawn.right - drawn.left + 1, drawn.bottom - drawn.top + 1),
                 5);
        CallHook(control, reinterpret_cast<LPARAM>(dc), WM_PAINT);
    }
    EndPaint(control, &ps);
}

// The size of the picture the control shows, 1 x 1 without one.
void PictureSize(HWND control, int32_t* width, int32_t* height) {
    *width = *height = 1;
    if (StyleOf(control) & kImageObject) {
        auto* object =
            static_cast<PictureObject*>(WinTokenToPtr(GetWindowLong(control, kImageSourceLong)));
        if (ImageFrame* image = ObjImage(object)) *width = image->width, *height = image->height;
        return;
    }
    int temporary = 0;
    if (ImageFrame* image = CtlImageSource(control, &temporary)) {
        *width = image->width;
        *height = image->height;
        // A picture named by the window text is read from its file just for this measurement and
        // freed at once.
        if (temporary) FrameFree(image);
    }
}

// On failure the outputs stay untouched; PositionChanging relies on this and presets them to -1.
bool ParentClient(HWND control, int32_t* width, int32_t* height) {
    HWND parent = GetParent(control);
    RECT c{};
    if (!parent || !GetClientRect(parent, &c)) return false;
    *width = c.right;
    *height = c.bottom;
    return true;
}

// Corrects a requested place and size before Windows applies it, by rewriting the WINDOWPOS in
// place. Without the proportional style the request goes through the default handling.
LRESULT PositionChanging(HWND control, WPARAM wParam, LPARAM lParam) {
    if (!(StyleOf(control) & kImageProportional))
        return DefWindowProc(control, WM_WINDOWPOSCHANGING, wParam, lParam);
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!pos) return 0;
    int32_t imageWidth, imageHeight, parentWidth = -1, parentHeight = -1;
    PictureSize(control, &imageWidth, &imageHeight);
    ParentClient(control, &parentWidth, &parentHeight);
    RECT now;
    GetWindowRect(control, &now);
    ImageRequest asked{pos->x, pos->y, pos->cx, pos->cy};
    CtlImageCorrectRequest(&asked, now.right - now.left, now.bottom - now.top, imageWidth,
                           imageHeight, (StyleOf(control) & kImageConfined) != 0, parentWidth,
                           parentHeight);
    pos->x = asked.x;
    pos->y = asked.y;
    pos->cx = asked.width;
    pos->cy = asked.height;
    pos->flags |= SWP_FRAMECHANGED;
    return 0;
}

LRESULT MinMaxInfo(HWND control, LPARAM lParam) {
    int32_t width, height;
    // With no limit to set, the structure stays as Windows filled it.
    if (!(StyleOf(control) & kImageConfined) || !ParentClient(control, &width, &height)) return 1;
    CtlImageConfinedSizes(reinterpret_cast<MINMAXINFO*>(lParam), width, height,
                          (StyleOf(control) & kImageProportional) != 0);
    return 0;
}

LRESULT HitTest(HWND control, LPARAM lParam) {
    LRESULT hit = DefWindowProc(control, WM_NCHITTEST, 0, lParam);
    // Codes the default handling gives outside the client area are kept; only client points are
    // tested for the sizing zones.
    if (!(StyleOf(control) & kImageSizable) || hit != HTCLIENT) return hit;
    RECT r;
    GetWindowRect(control, &r);
    return CtlImageHitTest(&r, LOWORD(lParam), HIWORD(lParam));
}

void SetCursorOf(HWND control, WPARAM wParam, LPARAM lParam) {
    // The class cursor serves an active control, so that a room may change it for all of them.
    HCURSOR cursor = (StyleOf(control) & kImageInactive)
                         ? LoadCursor(App().instance, MAKEINTRESOURCE(kCursorOpenHand))
                         : reinterpret_cast<HCURSOR>(GetClassLongPtr(control, GCLP_HCURSOR));
    if (cursor) SetCursor(cursor);
    if (AppGetHooks().setCursorHint)
        AppGetHooks().setCursorHint(reinterpret_cast<HWND>(wParam), lParam, GetDlgCtrlID(control));
}

// The sound plays for an active control even without a hook, but only a hooked one takes the
// capture.
void Press(HWND control, LPARAM lParam) {
    if (Images().captured || (StyleOf(control) & kImageInactive)) return;
    SndPlayNamed("icons", 0);
    if (!CtlImageGetHook(control)) return;
    CallHook(control, lParam, WM_LBUTTONDOWN);
    // The hook may have destroyed the control.
    if (!IsWindow(control)) return;
    SetCapture(control);
    // Set after SetCapture: an image control losing the capture there gets WM_CAPTURECHANGED,
    // whose handler clears this shared flag.
    Images().captured = 1;
}

// The owner is told first, hook or no hook. Its handler may destroy the control or take the
// capture away, so both are checked before the hook hears of the release.
void Release(HWND control, LPARAM lParam) {
    if (!(StyleOf(control) & kImageInactive)) {
        Command(control, 0);
        if (!IsWindow(control)) return;
    }
    if (Images().captured && GetCapture() == control) {
        CallHook(control, lParam, WM_LBUTTONUP);
        EndCapture(control);
    }
}

} // namespace

void CtlImageSetFrame(HWND control, ImageFrame* frame) {
    SetWindowLong(control, kImageSourceLong, WinPtrToToken(frame, control));
}

// Writes the same long as CtlImageSetFrame. The kImageObject style decides how it is read, so a
// control given an object needs that style, and one given a frame must not have it.
void CtlImageSetObject(HWND control, PictureObject* object) {
    SetWindowLong(control, kImageSourceLong, WinPtrToToken(object, control));
}

void CtlImageSetHook(HWND control, CtlImageHook hook) {
    SetWindowLong(control, kImageHookLong,
                  WinPtrToToken(reinterpret_cast<const void*>(hook), control));
}

CtlImageHook CtlImageGetHook(HWND control) {
    return reinterpret_cast<CtlImageHook>(WinTokenToPtr(GetWindowLong(control, kImageHookLong)));
}

// The value range selects the source: above kImageLastWindowNumber a token, from 1 up to it a
// picture window, 0 the file named by the window text, negative none. Window number 3 asks for
// AppImageWndAt(2). Pass temporary whenever a file is possible, as otherwise the caller is not
// told that the frame is its own to free.
ImageFrame* CtlImageSource(HWND control, int* temporary) {
    if (temporary) *temporary = 0;
    const LONG source = GetWindowLong(control, kImageSourceLong);
    if (source > kImageLastWindowNumber) return static_cast<ImageFrame*>(WinTokenToPtr(source));
    if (source >= 1) return DocPageImage(PicWndDocOf(AppImageWndAt(source - 1)));
    if (source < 0) return nullptr;
    char name[MAX_PATH]{};
    if (GetWindowText(control, name, sizeof name) <= 0) return nullptr;
    char path[MAX_PATH];
    if (!PathJoin(path, sizeof path, App().programFolder, name)) return nullptr;
    int32_t saveCode = 0, fileType = 0;
    ImageFrame* frame = PicReadImageFile(path, -1, &saveCode, &fileType);
    if (frame && temporary) *temporary = 1;
    return frame;
}

LRESULT CALLBACK CtlImageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
        // The bit stays set from then on; DrawMissingText shows the window text only when it finds
        // it.
        SetWindowLong(window, GWL_STYLE, StyleOf(window) | kImageMoved);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_ENABLE:
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_PAINT: Paint(window); return 1;
    case WM_SETCURSOR: SetCursorOf(window, wParam, lParam); return 1;
    case WM_ERASEBKGND: return 1;
    case WM_GETMINMAXINFO: return MinMaxInfo(window, lParam);
    case WM_WINDOWPOSCHANGING: return PositionChanging(window, wParam, lParam);
    case WM_NCHITTEST: return HitTest(window, lParam);
    // Keeps the dialog manager from taking Tab, Enter and the arrows, so that they reach the hook.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_KEYUP:
    // The hook receives the key or character code from wParam; the repeat count and flags in
    // lParam are not passed on.
    case WM_CHAR: CallHook(window, static_cast<LPARAM>(wParam), message); return 0;
    case WM_MOUSEMOVE:
        CallHook(window, lParam, message);
        SndPump();
        return 1;
    case WM_LBUTTONDOWN: Press(window, lParam); return 1;
    case WM_LBUTTONUP: Release(window, lParam); return 1;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(window) & kImageInactive) return 1;
        // Windows sends down, up, double click, up, so the owner of an active control gets
        // commands with lParam 0, 1 and 0.
        Command(window, 1);
        if (IsWindow(window)) CallHook(window, lParam, message);
        return 1;
    case WM_CAPTURECHANGED:
        // A capture taken away ends the press, so that no image control stays deaf.
        if (reinterpret_cast<HWND>(lParam) != window) Images().captured = 0;
        return 0;
    case WM_DESTROY:
        // The capture may already be gone when this arrives, hence the test for none. If another
        // window holds it, the shared flag is left alone.
        if (GetCapture() == window || !GetCapture()) EndCapture(window);
        return 0;
    case WM_PALETTECHANGED: InvalidateRect(window, nullptr, FALSE); return 1;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
