/*
 * Turns mouse and key input on a button window into WM_COMMAND messages to its parent, and draws
 * and sizes the button from a bitmap or the still picture of a clip. CtlToyWndProc hands messages
 * to helpers that read the window's text, style and extra words afresh. By default a press takes
 * the capture, moves record whether the pointer is inside, and the release sends the command if it
 * is; with kToyOnPress the press itself sends it and no capture is taken. The capture record is
 * shared by all toys; a loaded bitmap belongs to its window.
 */
#include "ui/toy.h"

#include <cstring>

#include "codecs/resource_images.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/strings.h"
#include "document/toy_control_clips.h"
#include "image/gdi_frames.h"
#include "media/sound.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "ui/face_drawing.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

constexpr int kTextMax = 80;
constexpr int kRoomWidth = 640, kRoomHeight = 480;

// One toy at a time holds the mouse between its press and its release.
struct ToyClass {
    int captured; // a toy holds the capture
    int pressed;  // the pointer is inside the captured toy
};

ToyClass& Toys() {
    static ToyClass state{};
    return state;
}

long StyleOf(HWND toy) {
    return GetWindowLong(toy, GWL_STYLE);
}

int ClipOf(HWND toy) {
    char text[kTextMax]{};
    GetWindowText(toy, text, kTextMax);
    return CtlToyClipNumber(text);
}

int BitmapIdOf(HWND toy) {
    int id = GetWindowWord(toy, kToyBitmapIdWord);
    // A zero word means the control id doubles as the bitmap id.
    return id ? id : GetDlgCtrlID(toy);
}

HMODULE ModuleOf(HWND toy) {
    return winlayer::HandleFromValue<HMODULE>(
        static_cast<uint32_t>(GetWindowLong(toy, kToyModuleLong)));
}

// The three bitmaps the program keeps in its own module; every other one is the data module's.
bool KeptByProgram(int id) {
    return id == 5066 || id == 5110 || id == 5111;
}

// SendMessage returns only after the parent has handled the command, so callers must expect its
// effects, even the loss of the toy, right after this call.
void SendClick(HWND toy, LPARAM lParam) {
    SendMessage(GetParent(toy), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(toy)), lParam);
}

// An animated toy's click animation, played to its end; then the place it played over is drawn
// again. False for a toy that is not animated.
bool PlayClickAnimation(HWND toy, long style) {
    if (ClipOf(toy) <= 0) return false;
    ToyClickPlay(toy);
    if (style & kToyHotSpot) {
        HWND parent = GetParent(toy);
        RECT area;
        GetWindowRect(toy, &area);
        // A count of 2 converts the RECT as two points, from screen to parent coordinates. A hot
        // spot paints nothing itself, so the parent must redraw what the animation covered.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
        InvalidateRect(parent, &area, FALSE);
        UpdateWindow(parent);
    } else {
        UpdateWindow(toy);
    }
    return true;
}

void Press(HWND toy) {
    long style = StyleOf(toy);
    if (style & kToyInactive) return;
    const bool animated = PlayClickAnimation(toy, style);
    ToyClass& t = Toys();
    if (style & kToyOnPress) {
        SendClick(toy, 0);
    } else {
        // A flag left from a capture that was taken away does not block every toy.
        if (t.captured && GetCapture()) return;
        // The flags are set after SetCapture, because a toy that loses the capture gets
        // WM_CAPTURECHANGED during the call and clears them.
        SetCapture(toy);
        t.captured = 1;
        if (GetFocus() != toy) SetFocus(toy);
        t.pressed = 1;
    }
    if (!animated && !(style & kToySilent)) SndPlayNamed("icons", 0);
}

// A key acts as a press that is released at once: the command goes out without the capture.
void KeyPress(HWND toy) {
    long style = StyleOf(toy);
    if (style & kToyInactive) return;
    const bool animated = PlayClickAnimation(toy, style);
    SendClick(toy, 0);
    if (!animated && !(style & kToySilent)) SndPlayNamed("icons", 0);
}

void Release(HWND toy) {
    ToyClass& t = Toys();
    long style = StyleOf(toy);
    if ((style & (kToyInactive | kToyOnPress)) || !t.captured) return;
    // Copied first, because both flags are cleared here and again by the WM_CAPTURECHANGED that
    // ReleaseCapture sends. The command goes out last, when the parent can already take the
    // capture itself.
    int pressed = t.pressed;
    t.captured = 0;
    t.pressed = 0;
    ReleaseCapture();
    if (pressed) SendClick(toy, 0);
}

void Track(HWND toy, LPARAM lParam) {
    ToyClass& t = Toys();
    if (!t.captured || GetCapture() != toy) return;
    RECT client;
    GetClientRect(toy, &client);
    // The casts keep the sign: under capture, a pointer 5 pixels left of the toy arrives as 65531
    // and must read as -5.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    t.pressed = PtInRect(&client, p) ? 1 : 0;
}

HBITMAP BitmapOf(HWND toy) {
    HBITMAP kept = winlayer::HandleFromValue<HBITMAP>(
        static_cast<uint32_t>(GetWindowLong(toy, kToyBitmapLong)));
    if (kept) return kept;
    HMODULE module = ModuleOf(toy);
    HBITMAP bitmap = ResImgLoadBitmapById(module ? module : App().instance, BitmapIdOf(toy));
    // Only a successful load is stored, so after a failure the next paint tries again. Destroyed
    // frees the stored handle.
    if (bitmap)
        SetWindowLong(toy, kToyBitmapLong, static_cast<LONG>(winlayer::HandleValue(bitmap)));
    return bitmap;
}

void Paint(HWND toy) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a picture; otherwise the area would stay invalid
    // and WM_PAINT would keep coming.
    HDC dc = BeginPaint(toy, &ps);
    // An animated toy shows the still picture of its clip, made for this paint only.
    const bool animated = ClipOf(toy) > 0;
    HBITMAP bitmap = !dc ? nullptr : animated ? ToyGetStillBitmap(toy) : BitmapOf(toy);
    if (bitmap) {
        RECT client;
        GetClientRect(toy, &client);
        int w = client.right, h = client.bottom;
        int cx = (w - 1) / 2, cy = (h - 1) / 2;
        if (GetWindowWord(toy, kToyOpaqueWord)) {
            GdiBlitCentered(dc, bitmap, cx, cy);
        } else if (w > 1 && h > 1) {
            // Only the drawing area of the picture, so that its top-left pixel stays the key.
            HDC from = CreateCompatibleDC(dc), to = CreateCompatibleDC(dc);
            // Made from the window's dc, since a new memory DC holds a monochrome bitmap and would
            // give a monochrome copy.
            HBITMAP part = CreateCompatibleBitmap(dc, w - 1, h - 1);
            if (from && to && part) {
                HGDIOBJ oldFrom = SelectObject(from, bitmap), oldTo = SelectObject(to, part);
                BitBlt(to, 0, 0, w - 1, h - 1, from, 0, 0, SRCCOPY);
                // Both bitmaps must leave the memory DCs here: a bitmap fits in one DC at a time
                // and can't be deleted while selected.
                SelectObject(from, oldFrom);
                SelectObject(to, oldTo);
                GdiBlitCenteredTransparent(dc, part, cx, cy);
            }
            if (part) DeleteObject(part);
            if (from) DeleteDC(from);
            if (to) DeleteDC(to);
        }
        // The still belongs to this paint, while the one from BitmapOf stays stored in the window.
        if (animated) DeleteObject(bitmap);
    }
    EndPaint(toy, &ps);
}

void Resized(HWND toy) {
    long style = StyleOf(toy);
    if (style & kToyHotSpot) return;
    if (ClipOf(toy) > 0)
        ToyFitToStill(toy);
    else
        CtlToyFitBitmap(toy);
}

void Destroyed(HWND toy) {
    if (HBITMAP bitmap = winlayer::HandleFromValue<HBITMAP>(
            static_cast<uint32_t>(GetWindowLong(toy, kToyBitmapLong)))) {
        DeleteObject(bitmap);
        SetWindowLong(toy, kToyBitmapLong, 0);
    }
    ToyClass& t = Toys();
    if (t.captured && GetCapture() == toy) {
        t.captured = 0;
        t.pressed = 0;
        ReleaseCapture();
    }
}

// Reads the size from the resource's header without creating a bitmap. The outputs are written
// only on success.
bool ReadBitmapSize(HMODULE module, int id, int* width, int* height) {
    HRSRC found = module ? FindResource(module, MAKEINTRESOURCE(id), RT_BITMAP) : nullptr;
    if (!found) return false;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data || size < 12) return false;
    uint32_t headerSize;
    std::memcpy(&headerSize, data, 4);
    // The 12-byte core header holds 16-bit sizes; headers of 40 bytes or more hold signed 32-bit
    // ones.
    if (headerSize == 12) {
        uint16_t w, h;
        std::memcpy(&w, data + 4, 2);
        std::memcpy(&h, data + 6, 2);
        *width = w;
        *height = h;
        return true;
    }
    if (headerSize < 40 || size < 40) return false;
    int32_t w, h;
    std::memcpy(&w, data + 4, 4);
    // A negative height marks a top-down bitmap, so -48 becomes 48. INT32_MIN has no positive
    // counterpart and becomes 0, which CtlToyFitBitmap refuses.
    std::memcpy(&h, data + 8, 4);
    *width = w;
    *height = h < 0 ? (h == INT32_MIN ? 0 : -h) : h;
    return true;
}

} // namespace

int CtlToyClipNumber(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p >= 1 && *p <= 31) ++p;
    if (!*p) return 0;
    // One other character rules out a clip: "120,45" fails at the comma and gives 0, so it can
    // serve as a position.
    for (const char* d = p; *d; ++d)
        if (*d < '0' || *d > '9') return 0;
    int n = StrToInt(p);
    return n > 0 ? n : 0;
}

void CtlToyFitBitmap(HWND toy) {
    int id = BitmapIdOf(toy);
    HMODULE module = ModuleOf(toy);
    if (!module) module = KeptByProgram(id) ? App().instance : App().dataModule;
    int w = 0, h = 0;
    if (!ReadBitmapSize(module, id, &w, &h)) return;
    if (w <= 0 || h <= 0 || w > kRoomWidth || h > kRoomHeight) return;
    RECT r;
    GetWindowRect(toy, &r);
    if (r.right - r.left == w && r.bottom - r.top == h) return;
    HWND parent = GetParent(toy);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    // The current place is the starting value, kept when the text is empty.
    int x = r.left, y = r.top;
    char text[kTextMax]{};
    GetWindowText(toy, text, kTextMax);
    if (text[0]) StrSplitPair(text, &x, &y);
    // Paint draws one pixel less than the client area each way, so a 40 by 30 bitmap needs 41 by
    // 31. The WM_SIZE this causes runs the fit again, but setting an unchanged size sends no
    // further WM_SIZE, which ends the loop.
    SetWindowPos(toy, nullptr, x, y, w + 1, h + 1, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CtlToyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY: Destroyed(window); return 1;
    case WM_SIZE: Resized(window); return DefWindowProc(window, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return 1;
    case WM_ENABLE:
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_PAINT:
        // The default handling marks the area as painted without drawing a picture.
        if (StyleOf(window) & kToyHotSpot) return DefWindowProc(window, message, wParam, lParam);
        Paint(window);
        return 1;
    case WM_SETCURSOR: {
        int cursor = (StyleOf(window) & kToyInactive) ? kCursorOpenHand : kCursorPointingHand;
        SetCursor(LoadCursor(App().instance, MAKEINTRESOURCE(cursor)));
        if (AppGetHooks().setCursorHint)
            AppGetHooks().setCursorHint(reinterpret_cast<HWND>(wParam), lParam,
                                        GetDlgCtrlID(window));
        return 1;
    }
    case BM_SETCHECK:
    case BM_SETSTATE:
        if (GetWindowWord(window, kToyStateWord) != static_cast<WORD>(wParam))
            SetWindowWord(window, kToyStateWord, static_cast<WORD>(wParam));
        return 1;
    case WM_KEYDOWN:
        if (!(StyleOf(window) & (WS_DISABLED | kToyHotSpot)) &&
            (wParam == VK_SPACE || wParam == VK_RETURN))
            KeyPress(window);
        return 1;
    case WM_LBUTTONDOWN: Press(window); return 1;
    case WM_MOUSEMOVE: Track(window, lParam); return 1;
    case WM_LBUTTONUP: Release(window); return 1;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture, so a toy that captures again keeps its flags.
        if (reinterpret_cast<HWND>(lParam) != window) {
            Toys().captured = 0;
            Toys().pressed = 0;
        }
        return 1;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click arrives here instead of at Press, so no capture is
        // taken and its release sends nothing. The parent sees lParam 0, then 1.
        if (!(StyleOf(window) & kToyInactive)) SendClick(window, 1);
        return 1;
    case WM_ERASEBKGND:
    // For WM_ERASEBKGND the 1 means the background is done; for WM_GETDLGCODE it is
    // DLGC_WANTARROWS, which leaves the arrow keys to the toy.
    case WM_GETDLGCODE: return 1;
    case WM_PALETTECHANGED: InvalidateRect(window, nullptr, FALSE); return 1;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
