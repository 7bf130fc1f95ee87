// The caret: one for the thread, drawn by inverting its rectangle (or XORing its bitmap) over
// its window while shown. ShowCaret and HideCaret nest; a new caret starts hidden.
#include "win/controls.h"
#include "win/errors.h"
#include "win/gdi.h"

namespace {

struct Caret {
    HWND window = nullptr;
    HBITMAP bitmap = nullptr; // a 1-bit bitmap to XOR, or null for a solid block
    int width = 0, height = 0;
    POINT position{0, 0};
    int hidden = 1; // ShowCaret count still needed
    bool drawn = false;
};

Caret caret;

void toggle() {
    HDC dc = GetDC(caret.window);
    if (!dc) return;
    if (caret.bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, caret.bitmap);
        BitBlt(dc, caret.position.x, caret.position.y, caret.width, caret.height, memory, 0, 0,
               SRCINVERT);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        PatBlt(dc, caret.position.x, caret.position.y, caret.width, caret.height, DSTINVERT);
    }
    ReleaseDC(caret.window, dc);
    caret.drawn = !caret.drawn;
}

void erase() {
    if (caret.drawn && IsWindow(caret.window)) toggle();
    caret.drawn = false;
}

bool owns(HWND window) {
    if (!caret.window || (window && window != caret.window)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

} // namespace

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
    if (!IsWindow(window)) return FALSE;
    DestroyCaret();
    caret = Caret{};
    caret.window = window;
    // (HBITMAP)1 asks for a gray caret: drawn as a solid one here.
    caret.bitmap = reinterpret_cast<uintptr_t>(bitmap) > 1 ? bitmap : nullptr;
    BITMAP info;
    if (caret.bitmap && GetObject(caret.bitmap, sizeof info, &info)) {
        width = info.bmWidth;
        height = info.bmHeight;
    }
    caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    return TRUE;
}

BOOL DestroyCaret() {
    if (!caret.window) return FALSE;
    erase();
    caret = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    if (!owns(window) || caret.hidden == 0) return FALSE;
    if (--caret.hidden == 0 && IsWindowVisible(caret.window)) toggle();
    return TRUE;
}

BOOL HideCaret(HWND window) {
    if (!owns(window)) return FALSE;
    if (caret.hidden++ == 0) erase();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!caret.window) return FALSE;
    bool shown = caret.drawn;
    erase();
    caret.position = {x, y};
    if (shown) toggle();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point || !caret.window) return FALSE;
    *point = caret.position;
    return TRUE;
}
