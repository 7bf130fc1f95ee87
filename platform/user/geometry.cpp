// Window coordinates: client and window rectangles, point mapping, hit testing by point.
#include <algorithm>

#include "win/errors.h"
#include "wm.h"

namespace winlayer::wm {

// Converts between window, client and screen coordinates by walking the window tree. A window's
// rect is stored in its parent's client coordinates, so ClientOrigin adds up the offsets to the
// root, and the screen rectangles, point mapping and their inverses build on that sum. The hit
// tests go the other way, comparing a point with the children's rects and, in WindowFromPoint,
// moving it into the hit child's coordinates at each level.
int ClampCoordinate(int v) {
    return std::clamp(v, -32768, 32767);
}
int ClampExtent(int v) {
    return std::clamp(v, 0, 32767);
}

// One pixel for either style and also for both together; AdjustWindowRectEx must grow a rectangle
// by the same amount.
int BorderWidth(const Window* w) {
    return (w->style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
}

RECT ClientRectOf(const Window* w) {
    int b = BorderWidth(w);
    int width = w->rect.right - w->rect.left - 2 * b;
    int height = w->rect.bottom - w->rect.top - 2 * b;
    // A bordered window 100 wide has a client width of 98; one that is 1 wide would give -1 and
    // gets 0.
    return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

RECT ClientInParent(const Window* w) {
    int b = BorderWidth(w);
    RECT c = ClientRectOf(w);
    return RectOffset(c, w->rect.left + b, w->rect.top + b);
}

POINT ClientOrigin(const Window* w) {
    POINT p{0, 0};
    // The root has no parent and adds nothing. A borderless child at (10, 20) in a bordered window
    // at (100, 50) gives (10 + 101, 20 + 51) = (111, 71).
    for (; w && w->parent; w = w->parent) {
        RECT c = ClientInParent(w);
        p.x += c.left;
        p.y += c.top;
    }
    return p;
}

RECT WindowRectScreen(const Window* w) {
    if (!w->parent) return w->rect;
    POINT o = ClientOrigin(w->parent);
    return RectOffset(w->rect, o.x, o.y);
}

RECT ClientRectScreen(const Window* w) {
    POINT o = ClientOrigin(w);
    return RectOffset(ClientRectOf(w), o.x, o.y);
}

} // namespace winlayer::wm

using namespace winlayer::wm;

BOOL GetWindowRect(HWND window, LPRECT rect) {
    Window* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = WindowRectScreen(w);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    Window* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = ClientRectOf(w);
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
    Window* w = Find(window);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(w);
    point->x = WrapAdd(point->x, o.x);
    point->y = WrapAdd(point->y, o.y);
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    Window* w = Find(window);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(w);
    point->x = WrapAdd(point->x, -o.x);
    point->y = WrapAdd(point->y, -o.y);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    // A null handle stands for the desktop, whose client origin is (0, 0), so the points on that
    // side are screen coordinates.
    Window* a = from ? Find(from) : Desktop();
    Window* b = to ? Find(to) : Desktop();
    if (!a || !b || (!points && count)) return 0;
    POINT oa = ClientOrigin(a), ob = ClientOrigin(b);
    int dx = oa.x - ob.x, dy = oa.y - ob.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x = WrapAdd(points[i].x, dx);
        points[i].y = WrapAdd(points[i].y, dy);
    }
    // Windows with the same origin return 0, just as a failure does, so success clears the last
    // error.
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD) {
    if (!rect) return FALSE;
    if (style & (WS_BORDER | WS_DLGFRAME)) InflateRect(rect, 1, 1);
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

namespace {

// The deepest visible child of w under the client point (skipping what flags say).
Window* childAt(Window* w, POINT clientPoint, UINT flags) {
    // Tests direct children without descending further; the first in list order that contains the
    // point wins.
    for (Window* c : w->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&c->rect, clientPoint)) return c;
    }
    return nullptr;
}

} // namespace

HWND ChildWindowFromPointEx(HWND parent, POINT p, UINT flags) {
    Window* w = Find(parent);
    if (!w) return nullptr;
    RECT client = ClientRectOf(w);
    // A point on the parent's border is outside its client area and gives null, while a client
    // point over no child gives the parent.
    if (!PtInRect(&client, p)) return nullptr;
    Window* c = childAt(w, p, flags);
    return c ? c->handle : parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT p) {
    return ChildWindowFromPointEx(parent, p, CWP_ALL);
}

HWND WindowFromPoint(POINT p) {
    // Visible windows only; a disabled child passes the point to its parent.
    Window* w = Desktop();
    POINT local = p;
    for (;;) {
        Window* hit = nullptr;
        for (Window* c : w->children) {
            if (!(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZE)) continue;
            if (!PtInRect(&c->rect, local)) continue;
            hit = c;
            break;
        }
        // w is still the parent here, so a disabled child yields it. A disabled window without
        // WS_CHILD is taken as the hit, which routeMouse relies on to recognise a blocked
        // top-level window.
        if (!hit || ((hit->style & WS_DISABLED) && (hit->style & WS_CHILD))) break;
        w = hit;
        RECT client = ClientInParent(w);
        // On the border the window itself is the answer, and its children are not searched.
        if (!PtInRect(&client, local)) break;
        local.x -= client.left;
        local.y -= client.top;
    }
    return w->handle;
}
