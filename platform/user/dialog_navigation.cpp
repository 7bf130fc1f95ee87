// The dialog manager's keyboard interface: IsDialogMessage, tab order and groups.
#include <vector>

#include "dialog_internal.h"
#include "win/controls.h"
#include "win/dialog.h"

using namespace winlayer;

namespace {

// Moves the focus and presses buttons from the keyboard. IsDialogMessage takes a message from the
// loop, asks the focused control through WM_GETDLGCODE which keys it wants, and acts on Tab,
// arrows, Enter and Escape itself; the rest it dispatches. Tab goes to the dialog as
// WM_NEXTDLGCTL, which comes back to GetNextDlgTabItem, while arrows use GetNextDlgGroupItem. Both
// searches work on a list of the dialog's direct children and skip hidden and disabled ones.
bool canFocus(HWND c) {
    return IsWindowVisible(c) && IsWindowEnabled(c);
}
LONG styleOf(HWND c) {
    return GetWindowLong(c, GWL_STYLE);
}

// The dialog's own child that holds (or is) the window.
HWND controlOf(HWND dialog, HWND window) {
    while (window && GetParent(window) != dialog) window = GetParent(window);
    return window;
}

// The order is the children's z-order, which is also the tab order. It is a snapshot, so the
// searches can index it and wrap around.
std::vector<HWND> controls(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// Sends the command of a button press (or of IDOK/IDCANCEL with no such button).
void command(HWND dialog, int id) {
    // Without such a button the command is still sent, with a null handle, so Escape works in a
    // dialog that has no Cancel button. A disabled button blocks it.
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = controls(dialog);
    if (all.empty()) return nullptr;
    int n = static_cast<int>(all.size());
    int start = -1;
    HWND own = controlOf(dialog, control);
    for (int i = 0; i < n; ++i)
        if (all[i] == own) start = i;
    int step = previous ? -1 : 1;
    // With no starting control, the start is picked so that the first step lands on an end. Of 4
    // controls, forward starts at 3 and reaches (3 + 1) % 4 = 0; backward starts at 0 and reaches
    // 3.
    if (start < 0) start = previous ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        // The second + n is there because % keeps the sign in C++: -1 % 4 is -1, which becomes 3.
        HWND c = all[((start + step * k) % n + n) % n];
        if ((styleOf(c) & WS_TABSTOP) && canFocus(c)) return c;
    }
    // No tab stop can take the focus: the answer is the control the search began with, or null if
    // there was none.
    return own;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = controls(dialog);
    HWND own = controlOf(dialog, control);
    int n = static_cast<int>(all.size()), at = -1;
    for (int i = 0; i < n; ++i)
        if (all[i] == own) at = i;
    if (at < 0) return n ? all[0] : nullptr;
    // The group: from its WS_GROUP control up to the next one.
    int first = at;
    while (first > 0 && !(styleOf(all[first]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < n && !(styleOf(all[last + 1]) & WS_GROUP)) ++last;
    int size = last - first + 1, step = previous ? -1 : 1;
    for (int k = 1; k <= size; ++k) {
        // The index wraps inside the group. For a group at 2 to 4, the step after 4 is (2 + 1) % 3
        // = 0, so control 2.
        HWND c = all[first + (((at - first) + step * k) % size + size) % size];
        if (canFocus(c)) return c;
    }
    return own;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
    // FALSE leaves the message to the caller, who has to translate and dispatch it. After TRUE it
    // must not be dispatched again.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
    // Only keys ask the window what it handles itself.
    LRESULT code =
        key ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    if (msg->message == WM_KEYDOWN && !wantsAll) {
        HWND focus = GetFocus();
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (msg->wParam) {
        case VK_TAB:
            // Leaving the switch takes the key to the dispatch at the end, so the control gets it.
            if (code & DLGC_WANTTAB) break;
            // With lParam 0, wParam is the direction: Shift+Tab goes back.
            SendMessage(dialog, WM_NEXTDLGCTL, shift, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next && next != controlOf(dialog, focus)) {
                SetFocus(next);
                // Arrow keys also choose the radio button they reach, through a click, so its
                // owner is told as with the mouse.
                if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND own = controlOf(dialog, focus);
            LRESULT focusCode = own ? SendMessage(own, WM_GETDLGCODE, 0, 0) : 0;
            // A push button with the focus takes Enter even if another one is the default.
            if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                command(dialog, GetDlgCtrlID(own));
            } else {
                LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                command(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
            }
            return TRUE;
        }
        case VK_ESCAPE: command(dialog, IDCANCEL); return TRUE;
        default: break;
        }
    }
    if (msg->message == WM_CHAR && !wantsAll && !(code & DLGC_WANTCHARS)) {
        // The keys handled above leave their characters behind.
        if (msg->wParam == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
        // Enter and Escape were acted on at WM_KEYDOWN, so their characters are dropped here and
        // do not reach the control.
        if (msg->wParam == '\r' || msg->wParam == 27) return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
