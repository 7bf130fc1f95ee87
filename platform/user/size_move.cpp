// The move and size loop of DefWindowProc: a press on a window's caption or sizing edge (its
// WM_NCHITTEST answer) makes the window follow the pointer until the button is released. Every
// step asks the window's tracking sizes (WM_GETMINMAXINFO) once at the start and goes through
// SetWindowPos, so the window sees each new place in WM_WINDOWPOSCHANGING.
#include <algorithm>

#include "wm.h"

using namespace winlayer;
using namespace winlayer::wm;

namespace {

struct Edges {
    bool left, top, right, bottom;
};

Edges edgesOf(int edge) {
    switch (edge) {
    case WMSZ_LEFT: return {true, false, false, false};
    case WMSZ_RIGHT: return {false, false, true, false};
    case WMSZ_TOP: return {false, true, false, false};
    case WMSZ_TOPLEFT: return {true, true, false, false};
    case WMSZ_TOPRIGHT: return {false, true, true, false};
    case WMSZ_BOTTOM: return {false, false, false, true};
    case WMSZ_BOTTOMLEFT: return {true, false, false, true};
    case WMSZ_BOTTOMRIGHT: return {false, false, true, true};
    default: return {false, false, false, false};
    }
}

// The tracking sizes: the system's, the smallest ones only for windows with a caption or a
// sizing frame, then the window's own answer.
MINMAXINFO trackingSizes(Window* w) {
    MINMAXINFO mmi{};
    const bool framed = (w->style & (WS_CAPTION | WS_THICKFRAME)) != 0;
    mmi.ptMinTrackSize =
        framed ? POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}
               : POINT{0, 0};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// The window's rectangle in its parent's client coordinates.
RECT rectInParent(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    if (HWND parent = GetParent(window); parent && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The dragged edges of start moved by (dx, dy); the other edges stay where the window has them
// now (it may have corrected an earlier step), the opposite edge holding while the size is kept
// within the tracking sizes. A move keeps the window's size.
RECT trackedRect(const RECT& start, const RECT& now, int dx, int dy, bool move, const Edges& e,
                 const MINMAXINFO& mmi) {
    if (move)
        return RECT{start.left + dx, start.top + dy, start.left + dx + (now.right - now.left),
                    start.top + dy + (now.bottom - now.top)};
    RECT r = now;
    const auto limit = [](int size, LONG low, LONG high) {
        return std::max<int>(std::min<int>(size, std::max(low, high)), low);
    };
    const POINT& low = mmi.ptMinTrackSize;
    const POINT& high = mmi.ptMaxTrackSize;
    if (e.left) r.left = r.right - limit(r.right - (start.left + dx), low.x, high.x);
    if (e.right) r.right = r.left + limit(start.right + dx - r.left, low.x, high.x);
    if (e.top) r.top = r.bottom - limit(r.bottom - (start.top + dy), low.y, high.y);
    if (e.bottom) r.bottom = r.top + limit(start.bottom + dy - r.top, low.y, high.y);
    return r;
}

void place(HWND window, const RECT& r) {
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

namespace winlayer::wm {

void SizeMoveLoop(HWND window, WPARAM command) {
    Window* w = Find(window);
    if (!w) return;
    const bool move = (command & 0xFFF0) == SC_MOVE;
    const Edges edges = edgesOf(static_cast<int>(command & 0xF));
    if (!move && !edges.left && !edges.top && !edges.right && !edges.bottom) return;
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
    if (!(w = FindQuiet(window))) return;
    const MINMAXINFO mmi = trackingSizes(w);
    if (!FindQuiet(window)) return;
    const RECT start = rectInParent(window);
    POINT origin;
    GetCursorPos(&origin);
    POINT last = origin;
    SetCapture(window);
    MSG msg;
    bool done = false;
    while (!done && IsWindow(window) && GetCapture() == window) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            const POINT p{static_cast<SHORT>(LOWORD(GetMessagePos())),
                          static_cast<SHORT>(HIWORD(GetMessagePos()))};
            // Only a pointer that moved places the window again.
            if (p.x != last.x || p.y != last.y)
                place(window, trackedRect(start, rectInParent(window), p.x - origin.x,
                                          p.y - origin.y, move, edges, mmi));
            last = p;
            done = msg.message == WM_LBUTTONUP;
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                place(window, start);
                done = true;
            }
            break;
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            break;
        }
    }
    if (GetCapture() == window) ReleaseCapture();
    if (IsWindow(window)) SendMessage(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace winlayer::wm
