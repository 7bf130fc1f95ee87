/*
 * Places, measures, scrolls and messages windows through Win32 and keeps no state between calls.
 * GetWindowRect reports screen coordinates while a child is placed in its parent's client area, so
 * ParentOf decides whether a corner must be converted. UiCenterWindow relies on UiCenterPoint,
 * which works in screen coordinates throughout.
 */
#include "core/ui_window.h"

#include "win/win32.h"

namespace {

HWND ParentOf(HWND window) {
    // GetParent also returns the owner of a popup, but a popup is placed in screen coordinates, so
    // the style is tested first.
    return (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
}

void ScreenSize(int* width, int* height) {
    HDC screen = GetDC(nullptr);
    *width = GetDeviceCaps(screen, HORZRES);
    *height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
}

// Keeps a box of size around centre c inside 0..limit.
LONG KeepInside(LONG c, int size, int limit) {
    // With a limit of 1000, a box of 200 around 950 would end at 1050, so its centre moves to 900.
    if (c + size / 2 > limit) return limit - size / 2;
    if (c < size / 2) return size / 2;
    return c;
}

} // namespace

DWORD UiWindowOrigin(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    POINT corner = {r.left, r.top};
    if (HWND parent = ParentOf(window)) ScreenToClient(parent, &corner);
    // Each half keeps 16 bits, so a corner at -5 is stored as 0xFFFB and must be sign-extended by
    // whoever unpacks it.
    return static_cast<DWORD>(MAKELONG(corner.x, corner.y));
}

void UiCenterPoint(HWND window, POINT* out, int width, int height) {
    int screenWidth, screenHeight;
    ScreenSize(&screenWidth, &screenHeight);
    POINT centre = {screenWidth / 2, screenHeight / 2};
    RECT r;
    // An iconic window's rectangle doesn't show where the window normally lies, so the screen
    // centre stands in.
    if (window && !IsIconic(window) && GetWindowRect(window, &r))
        centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    out->x = KeepInside(centre.x, width, screenWidth);
    out->y = KeepInside(centre.y, height, screenHeight);
}

void UiCenterWindow(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    int width = r.right - r.left, height = r.bottom - r.top;
    POINT centre;
    // GetParent rather than ParentOf, so that an owned popup is centred over its owner.
    UiCenterPoint(GetParent(window), &centre, width, height);
    POINT corner = {centre.x - width / 2, centre.y - height / 2};
    if (HWND parent = ParentOf(window)) ScreenToClient(parent, &corner);
    MoveWindow(window, corner.x, corner.y, width, height, IsWindowVisible(window));
}

int UiHasStyle(HWND window, LONG bits) {
    return window && (GetWindowLong(window, GWL_STYLE) & bits) ? 1 : 0;
}

void UiSetWindowBits(HWND window, int index, LONG bits, int set) {
    LONG value = GetWindowLong(window, index);
    SetWindowLong(window, index, set ? (value | bits) : (value & ~bits));
}

void UiGetClientRect(HWND window, InclusiveRect* rect) {
    RECT r = {};
    GetClientRect(window, &r);
    *rect = InclusiveRect{r.left, r.top, r.right - 1, r.bottom - 1};
}

void UiScrollBarSizes(int* width, int* height) {
    if (width) *width = GetSystemMetrics(SM_CXVSCROLL);
    if (height) *height = GetSystemMetrics(SM_CYHSCROLL);
}

int UiAutoScroll(HWND window, int x, int y) {
    InclusiveRect client;
    UiGetClientRect(window, &client);
    bool sent = false;
    // Both edges are inclusive, so a point on right or bottom is still inside. A point beyond a
    // corner scrolls on both axes.
    if (x < client.left || x > client.right) {
        SendMessage(window, WM_HSCROLL, x < client.left ? SB_LINELEFT : SB_LINERIGHT, 0);
        sent = true;
    }
    if (y < client.top || y > client.bottom) {
        SendMessage(window, WM_VSCROLL, y < client.top ? SB_LINEUP : SB_LINEDOWN, 0);
        sent = true;
    }
    if (!sent) return 0;
    // The end goes out as WM_VSCROLL even after a horizontal scroll. The window procedure must
    // answer it with non-zero, or the update is left out and the result is 0.
    if (!SendMessage(window, WM_VSCROLL, SB_ENDSCROLL, 0)) return 0;
    UpdateWindow(window);
    return 1;
}

void UiDelay(DWORD milliseconds) {
    // Unsigned subtraction gives the right interval even when the tick count wraps to 0 during the
    // wait.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) Sleep(1);
}

void UiSendToDescendants(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The next sibling is looked up only after the child has handled the message, so handlers must
    // not destroy the child.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessage(child, message, wParam, lParam);
        UiSendToDescendants(child, message, wParam, lParam);
    }
}

int UiSetVarFont(HWND dialog, int item) {
    HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
    if (!font) return 0;
    // The font is a stock object, so it can be shared between controls and needs no deletion. The
    // last 0 asks for no immediate redraw.
    SendMessage(GetDlgItem(dialog, item), WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return 1;
}

POINT AppPointFromLParam(LPARAM lParam) {
    // The signed casts keep points left of or above the client area negative: 0xFFFF becomes -1.
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}
