/*
 * Paints a read-only wrapped text over whatever lies beneath it. Each paint loads the text afresh
 * through CtlBlockLoadText, so the control keeps no copy of a resource text; its own state is the
 * font value in a window long, written by WM_SETFONT and read by FontOf. Erasing, focus and
 * left-button messages are swallowed.
 */
#include "ui/block.h"

#include <cstring>

#include "core/app_state.h"
#include "ui/control_protocol.h"
#include "ui/face_drawing.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

HFONT FontOf(HWND block) {
    return winlayer::HandleFromValue<HFONT>(
        static_cast<uint32_t>(GetWindowLong(block, kBlockFontLong)));
}

void Paint(HWND block) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(block, &ps);
    if (dc) {
        char text[kBlockTextMax + 1];
        int length = CtlBlockLoadText(block, text);
        RECT client;
        GetClientRect(block, &client);
        HFONT font = FontOf(block);
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        int oldMode = SetBkMode(dc, TRANSPARENT);
        UINT format =
            DT_WORDBREAK | ((GetWindowLong(block, GWL_STYLE) & kBlockCentred) ? DT_CENTER : 0);
        DrawText(dc, text, length, &client, format);
        SetBkMode(dc, oldMode);
        if (old) SelectObject(dc, old);
    }
    EndPaint(block, &ps);
}

} // namespace

// Tries the resource first and falls back to the window text when the module, id, resource or its
// data is missing. A resource that starts with a zero byte counts as found and gives an empty text
// of length 0.
int CtlBlockLoadText(HWND block, char* buffer) {
    buffer[0] = 0;
    HMODULE module = App().instance;
    int id = GetDlgCtrlID(block);
    HRSRC found = module && id ? FindResource(module, MAKEINTRESOURCE(id), RT_RCDATA) : nullptr;
    if (found) {
        DWORD size = SizeofResource(module, found);
        HGLOBAL loaded = LoadResource(module, found);
        const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        if (data) {
            // Resource data need not end in a zero, so the search stays within n bytes: 3000 bytes
            // without a zero give 2047 characters, and 8 bytes with the first zero at index 5 give
            // 5.
            size_t n = size < kBlockTextMax ? size : kBlockTextMax;
            const void* end = std::memchr(data, 0, n);
            if (end) n = static_cast<size_t>(static_cast<const char*>(end) - data);
            std::memcpy(buffer, data, n);
            buffer[n] = 0;
            return static_cast<int>(n);
        }
    }
    // The limit passed here counts the terminating zero.
    return GetWindowText(block, buffer, kBlockTextMax + 1);
}

LRESULT CALLBACK CtlBlockWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENABLE:
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_PAINT: Paint(window); return 1;
    case WM_SETFONT:
        SetWindowLong(window, kBlockFontLong,
                      static_cast<LONG>(winlayer::HandleValue(reinterpret_cast<HFONT>(wParam))));
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 1;
    case WM_GETFONT: return static_cast<LRESULT>(winlayer::HandleValue(FontOf(window)));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ERASEBKGND:
    case WM_GETDLGCODE: return 1;
    default:
        if (message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK) return 1;
        return DefWindowProc(window, message, wParam, lParam);
    }
}
