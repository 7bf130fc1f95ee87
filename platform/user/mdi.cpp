// MDI: the "MDICLIENT" class keeps its children and the active one; DefMDIChildProc and
// DefFrameProc give the children's and the frame's default behaviour.
#include <algorithm>
#include <map>

#include "internal/user_classes.h"
#include "win/gdi.h"
#include "wm.h"

using namespace winlayer;
using namespace winlayer::wm;

namespace {

constexpr char kClientClass[] = "MDICLIENT";

// State of one client window. The active child is only a handle, so users check IsWindow before
// acting on it. nextChildId and cascade only count up, so closing a child does not free its number
// or its place.
struct MdiClient {
    HWND active = nullptr;
    UINT firstChildId = 0;
    UINT nextChildId = 0;
    int cascade = 0;
};

std::map<HWND, MdiClient>& clients() {
    static auto* m = new std::map<HWND, MdiClient>;
    return *m;
}

// Null for a window that is not an MDI client. The pointer survives the adding of other clients,
// as map entries do not move, but not WM_NCDESTROY of this one.
MdiClient* clientOf(HWND client) {
    auto it = clients().find(client);
    return it == clients().end() ? nullptr : &it->second;
}

// True only during the CreateWindowEx call in createChild. MdiCreatesThroughClient then answers
// false, which keeps that creation from being sent through the client again.
bool creatingChild = false;

// Makes child (null: none) the active child, telling the old and the new one.
void activate(HWND client, HWND child) {
    MdiClient* c = clientOf(client);
    // Ends the recursion that focus would cause: SetFocus below can bring WM_SETFOCUS to
    // DefMDIChildProc, which leads back here.
    if (!c || c->active == child) return;
    HWND old = c->active;
    // Stored before any message goes out, so handlers that ask for the active child already see
    // the new one.
    c->active = child;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                    reinterpret_cast<LPARAM>(child));
    }
    // Checked again because a handler of the messages above may have destroyed the child.
    if (!child || !IsWindow(child)) return;
    if (Window* w = FindQuiet(child)) RaiseToTop(w);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                reinterpret_cast<LPARAM>(child));
    Window* top = FindQuiet(client) ? TopLevelOf(FindQuiet(client)) : nullptr;
    // Takes the focus only when the client's top-level window is active and the focus is not
    // already inside the child; otherwise it would pull it from a control the user just clicked.
    if (top && GetActiveWindow() == top->handle && GetFocus() != child &&
        !IsChild(child, GetFocus()))
        SetFocus(child);
}

// Another child to activate when one goes: the next visible one in z-order.
HWND nextChild(HWND client, HWND leaving) {
    for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (c != leaving && IsWindowVisible(c)) return c;
    return nullptr;
}

// Can run twice for one child, from WM_MDIDESTROY and then WM_DESTROY. The second run does
// nothing, as the child is no longer the active one.
void childGone(HWND client, HWND child) {
    MdiClient* c = clientOf(client);
    if (c && c->active == child) activate(client, nextChild(client, child));
}

HWND createChild(HWND client, const MDICREATESTRUCT* mcs) {
    MdiClient* c = clientOf(client);
    if (!c || !mcs) return nullptr;
    RECT area;
    GetClientRect(client, &area);
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    // A default x sets y too. Each such child moves one caption height down and right, and the
    // ninth starts again at 0: with a caption of 20, the third lands at 40, 40.
    if (x == CW_USEDEFAULT) {
        x = y = (c->cascade++ % 8) * GetSystemMetrics(SM_CYCAPTION);
    }
    // A default width sets the height too, both to three quarters of the client: 800 by 600 gives
    // 600 by 450.
    if (cx == CW_USEDEFAULT) {
        cx = area.right * 3 / 4;
        cy = area.bottom * 3 / 4;
    }
    // WS_VISIBLE is removed so that the child appears only through ShowWindow below, once it is
    // fully created.
    DWORD style =
        (mcs->style | WS_CHILD | WS_CLIPSIBLINGS) & ~static_cast<DWORD>(WS_POPUP | WS_VISIBLE);
    // Ids run upward from the client's first id: with 100, the children get 100, 101 and so on.
    // DefFrameProc finds a child by this id.
    UINT id = c->firstChildId + c->nextChildId++;
    creatingChild = true;
    HWND child =
        CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                       static_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCT*>(mcs));
    creatingChild = false;
    if (!child) return nullptr;
    // SW_SHOWNA shows without activating; activate does that next, with the MDI messages.
    ShowWindow(child, (mcs->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNA);
    if (IsWindow(child)) activate(client, child);
    return IsWindow(child) ? child : nullptr;
}

LRESULT CALLBACK clientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        MdiClient& c = clients()[window];
        // Without a CLIENTCREATESTRUCT the first id stays 0, which turns off the child lookup in
        // DefFrameProc.
        c.firstChildId = ccs ? ccs->idFirstChild : 0;
        return 0;
    }
    // Forgotten only at the last message, so children destroyed before it still find their
    // client's state.
    case WM_NCDESTROY: clients().erase(window); break;
    case WM_MDICREATE:
        return reinterpret_cast<LRESULT>(
            createChild(window, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY: {
        HWND child = reinterpret_cast<HWND>(wParam);
        if (GetParent(child) != window) return 0;
        // The successor is activated while the leaving child still exists, so the child is told of
        // its deactivation before it is destroyed.
        childGone(window, child);
        DestroyWindow(child);
        return 0;
    }
    case WM_MDIACTIVATE: {
        HWND child = reinterpret_cast<HWND>(wParam);
        if (GetParent(child) == window) activate(window, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        MdiClient* c = clientOf(window);
        HWND active = c ? c->active : nullptr;
        // lParam is an optional place for the maximized flag.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: {
        MdiClient* c = clientOf(window);
        HWND from = wParam ? reinterpret_cast<HWND>(wParam) : (c ? c->active : nullptr);
        // A nonzero lParam takes the bottom child in z-order, zero the one just below. Past the
        // end, the next line wraps to the top child.
        HWND to = lParam ? GetWindow(from, GW_HWNDLAST) : GetWindow(from, GW_HWNDNEXT);
        if (!to) to = GetWindow(window, GW_CHILD);
        if (to && to != from) activate(window, to);
        return 0;
    }
    case WM_MDIMAXIMIZE: ShowWindow(reinterpret_cast<HWND>(wParam), SW_MAXIMIZE); return 0;
    case WM_MDIRESTORE: ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE); return 0;
    case WM_SETFOCUS: {
        MdiClient* c = clientOf(window);
        // Hands the focus on, completing the path from frame to client to active child.
        if (c && c->active && IsWindow(c->active)) SetFocus(c->active);
        return 0;
    }
    case WM_SIZE: {
        MdiClient* c = clientOf(window);
        // Keeps a maximized child filling the client as the client changes size.
        if (c && c->active && IsZoomed(c->active))
            MoveWindow(c->active, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

namespace winlayer::wm {

void RegisterMdiClientClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = clientProc;
    // A system colour stands in for a brush as its index plus one, so that index 0 differs from no
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = kClientClass;
    UserRegisterSystemClass(wc);
}

bool MdiChildIsInactive(HWND window) {
    // Climbs from the window through its parents, so a control inside a child, or a child of a
    // nested client, counts as inactive when any MDI child on the way is not its client's active
    // one.
    for (Window* w = FindQuiet(window); w && w->parent; w = w->parent) {
        if (!(w->exStyle & WS_EX_MDICHILD)) continue;
        MdiClient* c = clientOf(w->parent->handle);
        if (c && c->active != w->handle) return true;
    }
    return false;
}

bool MdiCreatesThroughClient(HWND parent) {
    return !creatingChild && clientOf(parent) != nullptr;
}

} // namespace winlayer::wm

HWND CreateMDIWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND client, HINSTANCE instance, LPARAM param) {
    MDICREATESTRUCT mcs{className, title, instance, x, y, width, height, style, param};
    // SendMessage returns only after the child is created, so passing a local structure is enough.
    return reinterpret_cast<HWND>(
        SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND client = GetParent(child);
    switch (message) {
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE: activate(client, child); break;
    case WM_SETFOCUS: {
        MdiClient* c = clientOf(client);
        if (c && c->active != child) activate(client, child);
        break;
    }
    // Closing goes through the client, which activates the next child before destroying this one.
    case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0); return 0;
    // Covers a child destroyed directly, without WM_MDIDESTROY.
    case WM_DESTROY: childGone(client, child); break;
    case WM_SYSCOMMAND:
        // The low four bits are used by the system and must be masked: 0xF032 still means
        // SC_MAXIMIZE, 0xF030.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
            SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    if (client && IsWindow(client)) {
        switch (message) {
        case WM_SIZE:
            // Skipped when minimized, so the client and its children keep their layout.
            if (wParam != SIZE_MINIMIZED)
                MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return DefWindowProc(frame, message, wParam, lParam);
        case WM_SETFOCUS: SetFocus(client); return 0;
        case WM_COMMAND: {
            MdiClient* c = clientOf(client);
            UINT id = LOWORD(wParam);
            // Ids from the first child's up are window-menu choices. One that matches no child
            // falls through to DefWindowProc.
            if (c && c->firstChildId && id >= c->firstChildId) {
                for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
                    if (static_cast<UINT>(GetDlgCtrlID(h)) == id) {
                        activate(client, h);
                        return 0;
                    }
            }
            break;
        }
        default: break;
        }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}
