// DefWindowProc: the default answers to every message.
#include <cstring>

#include "win/gdi.h"
#include "win/module.h"
#include "wm.h"

using namespace winlayer;
using namespace winlayer::wm;

namespace {

// Class background values 1..31 are system colours plus one; real brushes are handles.
HBRUSH backgroundBrush(HBRUSH brush) {
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // A class background of COLOR_WINDOW + 1 arrives as 6 and gives the brush of colour 5. Null is
    // below the range and passes through as no background.
    if (v >= 1 && v <= 31) return GetSysColorBrush(static_cast<int>(v - 1));
    return brush;
}

LRESULT eraseBackground(Window* w, HDC dc) {
    HBRUSH brush = backgroundBrush(w->cls->background);
    // Returning 0 tells the sender that the background has not been erased.
    if (!brush || !dc) return 0;
    RECT r = ClientRectOf(w);
    FillRect(dc, &r, brush);
    return 1;
}

void paintBorder(Window* w) {
    if (!BorderWidth(w)) return;
    HDC dc = GetWindowDC(w->handle);
    if (!dc) return;
    // A window DC has its origin at the window's own corner, so the screen position is taken off
    // and the frame starts at 0, 0.
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    ReleaseDC(w->handle, dc);
}

// The fallback when no window procedure chose colours itself. The text background in the DC and
// the returned brush use the same system colour, so text blends with the filled area.
LRESULT controlColour(UINT message, HDC dc) {
    bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    int back = field                             ? COLOR_WINDOW
               : message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR
                                                 : COLOR_3DFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(back));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

LRESULT hitTest(Window* w, LPARAM lParam) {
    // The position is in screen coordinates. These macros keep the sign, which matters on a
    // monitor left of or above the main one.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client = ClientRectScreen(w);
    // The client area lies within the window, so it must be tested first; what remains of the
    // window counts as border.
    if (PtInRect(&client, p)) return HTCLIENT;
    RECT whole = WindowRectScreen(w);
    if (PtInRect(&whole, p)) return HTBORDER;
    return HTNOWHERE;
}

LRESULT setCursor(Window* w, WPARAM wParam, LPARAM lParam) {
    if ((w->style & WS_CHILD) && w->parent) {
        // The parent is asked first, and its own default asks the next one up. TRUE from any of
        // them ends the matter.
        if (SendTo(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The parent's handler may have destroyed this window, so it is looked up again before
        // further use.
        if (!(w = FindQuiet(w->handle))) return TRUE;
    }
    // HTERROR is -2, but LOWORD yields 65534; the cast restores the sign so that the case matches.
    auto hit = static_cast<SHORT>(LOWORD(lParam));
    UINT mouse = HIWORD(lParam);
    switch (hit) {
    case HTCLIENT:
        if (!w->cls->cursor) return FALSE;
        SetCursor(w->cls->cursor);
        return TRUE;
    case HTERROR:
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
            MessageBeep(0);
        return FALSE;
    case HTLEFT:
    // System cursors are shared, so loading one on each mouse move returns the same handle and
    // nothing needs destroying.
    case HTRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZEWE)); return TRUE;
    case HTTOP:
    case HTBOTTOM: SetCursor(LoadCursor(nullptr, IDC_SIZENS)); return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZENWSE)); return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: SetCursor(LoadCursor(nullptr, IDC_SIZENESW)); return TRUE;
    default: SetCursor(LoadCursor(nullptr, IDC_ARROW)); return TRUE;
    }
}

} // namespace

// Answers 0 for a window that no longer exists. Cases that send messages may lose the window in a
// handler, so w must be looked up again before it is used after a send.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindQuiet(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name that is really a resource id is not a pointer to text and must not be read as
        // one.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SETTEXT: w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPSTR>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the terminator: a buffer of 5 for "static" gets 4 characters and a 0, and
        // 4 is returned. A wParam of 0 has left above, as the subtraction would wrap.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(out, w->text.data(), n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST: return hitTest(w, lParam);
    // The sizing hit codes run in the same order as the WMSZ codes, so an offset converts them:
    // HTTOP is 12, and 12 - 10 + 1 gives 3, WMSZ_TOP.
    case WM_NCLBUTTONDOWN:
        // A press on the caption moves the window, one on a sizing edge sizes it.
        if (wParam == HTCAPTION)
            SendTo(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)
            SendTo(window, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
        return 0;
    case WM_SETCURSOR: return setCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            LRESULT r = SendTo(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
            // An answer other than 0 from the parent decides; otherwise the window is activated.
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return eraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair marks the area as painted. Without it WM_PAINT would keep coming back.
        if (BeginPaint(window, &ps)) EndPaint(window, &ps);
        return 0;
    }
    case WM_NCPAINT: paintBorder(w); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            // Focus already inside the window stays where it is.
            if (focus != window && !IsChild(window, focus)) SetFocus(window);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos) return 0;
        // A frame change can alter the client area while the window's size stays the same, so it
        // counts as a resize too.
        if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
            RECT c = ClientRectOf(w);
            WPARAM type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
            Send(w, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
            // The WM_SIZE handler may destroy the window, and WM_MOVE still needs it.
            if (!(w = FindQuiet(window))) return 0;
        }
        if (!(pos->flags & SWP_NOMOVE) || (pos->flags & SWP_FRAMECHANGED)) {
            RECT c = ClientInParent(w);
            Send(w, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
        }
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return controlColour(message, reinterpret_cast<HDC>(wParam));
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is held. The command is posted, so this key message finishes
        // before the window closes.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry a direction or hit code: SC_SIZE with 3 is 0xF003 and masks to
        // 0xF000. SizeMoveLoop gets the whole value because it needs those bits.
        switch (wParam & 0xFFF0) {
        // Sent as a message, so that the window's own procedure can refuse to close.
        case SC_CLOSE: SendTo(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: SizeMoveLoop(window, wParam); break;
        default: break;
        }
        return 0;
    case WM_MOUSEWHEEL:
        // Passes the wheel up from child to parent; at a window that is not a child it ends
        // unused.
        if ((w->style & WS_CHILD) && w->parent)
            return SendTo(w->parent->handle, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
    }
}
