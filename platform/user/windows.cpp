// Windows: the desktop, creation and destruction, and the tree queries.
#include <cstring>

#include "instance_link.h"
#include "internal/backend.h"
#include "internal/screen.h"
#include "internal/user_classes.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/module.h"
#include "wm.h"

namespace winlayer::wm {
namespace {

// Null until EnsureStarted has run, and so also the mark that start-up has happened. It is the
// root of the window tree.
Window* desktopWindow = nullptr;
// Goes up with each BumpGeometry; GDI reads it through providerSerial.
uint32_t geometrySerial = 1;

LRESULT CALLBACK desktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Gives GDI the screen position of a window DC's origin and the rectangles it may draw in. out is
// left alone when the window is gone.
bool providerGeometry(HWND window, bool wholeWindow, WindowDcGeometry& out) {
    Window* w = FindQuiet(window);
    if (!w) return false;
    RECT r = wholeWindow ? WindowRectScreen(w) : ClientRectScreen(w);
    out.origin = POINT{r.left, r.top};
    out.visible = VisibleArea(w, wholeWindow);
    return true;
}

uint32_t providerSerial() {
    return geometrySerial;
}

const WindowGeometryProvider kProvider{providerGeometry, providerSerial};

// The desktop is built by hand, without CreateWindowEx, which needs it as a parent. It has no
// parent itself, which is what ends the walks up the tree.
Window* makeDesktop() {
    static WindowClass cls;
    cls.name = "#32769";
    cls.system = true;
    cls.proc = desktopProc;
    // A class background given as a colour is its index plus one, so that index 0 is not mistaken
    // for a null brush.
    cls.background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BACKGROUND + 1));
    cls.cursor = LoadCursor(nullptr, IDC_ARROW);
    auto* w = new Window;
    w->handle = HandleFromValue<HWND>(HandleNew(HandleKind::Window, w));
    w->cls = &cls;
    w->proc = desktopProc;
    // WS_CLIPCHILDREN makes VisibleArea cut the shown top-level windows out of the desktop's own
    // drawing.
    w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    const ScreenFormat& f = ScreenGetFormat();
    w->rect = RECT{0, 0, f.width, f.height};
    return w;
}

// Sends WM_DESTROY to w and then to its descendants, parents first.
void sendDestroy(HWND handle) {
    Window* w = FindQuiet(handle);
    if (!w) return;
    ClipboardWindowDestroying(handle);
    // Each call that can run a window procedure may destroy the window, so the handle is looked up
    // again before the record is used.
    if (!(w = FindQuiet(handle))) return;
    Send(w, WM_DESTROY, 0, 0);
    w = FindQuiet(handle);
    if (!w) return;
    // Handles are copied because handlers may add or remove children during the walk; a child that
    // has gone is skipped by its own lookup.
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) sendDestroy(k);
}

// Sends WM_NCDESTROY, children first, and frees the records.
void finishDestroy(HWND handle) {
    Window* w = FindQuiet(handle);
    if (!w) return;
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) finishDestroy(k);
    // The children's handlers have run by now and may have destroyed this window as well.
    w = FindQuiet(handle);
    if (!w) return;
    Send(w, WM_NCDESTROY, 0, 0);
    w = FindQuiet(handle);
    if (!w) return;
    // From here on no message is sent. What hangs on the handle is cleared while it is still
    // valid, the record then leaves its parent's list, and the handle is freed before the memory,
    // so that no lookup can reach a deleted record.
    WindowGone(w);
    KillWindowTimers(handle);
    RemoveWindowMessages(handle);
    ReleaseOwnDC(w);
    WinTokensReleaseOwner(handle);
    UnlinkChild(w);
    // Balances the count that CreateWindowEx raised.
    w->cls->windows--;
    HandleFree(HandleValue(handle));
    delete w;
    BumpGeometry();
}

// Marks the whole subtree before the destroy messages go out, so a handler that calls
// DestroyWindow on part of it returns at once instead of starting a second teardown.
void markDestroying(Window* w) {
    w->destroying = true;
    for (Window* c : w->children) markDestroying(c);
}

} // namespace

// Null for a handle that is no longer a window, with the last error untouched. This is the lookup
// to repeat after sending a message, as a kept Window pointer may dangle.
Window* FindQuiet(HWND handle) {
    return static_cast<Window*>(HandleGet(HandleValue(handle), HandleKind::Window));
}

Window* Find(HWND handle) {
    Window* w = FindQuiet(handle);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Window* Desktop() {
    EnsureStarted();
    return desktopWindow;
}

// The first test keeps a parentless window from matching while desktopWindow is still null.
bool IsTopLevel(const Window* w) {
    return w->parent && w->parent == desktopWindow;
}

// Climbs until the next step would be the desktop. The desktop gives itself, and null gives null.
Window* TopLevelOf(Window* w) {
    while (w && w->parent && w->parent != desktopWindow) w = w->parent;
    return w;
}

// A minimized window hides itself and its descendants here, whereas IsWindowVisible looks at
// WS_VISIBLE alone.
bool Visible(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
    return true;
}

namespace {
// The system palette changed: every top-level window hears of it, as a window that shows
// palette colours may have to repaint.
void paletteChanged(HWND cause) {
    if (!desktopWindow) return;
    // The handles are copied first because a handler may create, destroy or reorder top-level
    // windows.
    std::vector<HWND> tops;
    for (Window* c : desktopWindow->children) tops.push_back(c->handle);
    for (HWND t : tops) SendTo(t, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(cause), 0);
}
} // namespace

void EnsureStarted() {
    if (desktopWindow) return;
    GdiSetWindowGeometryProvider(&kProvider);
    GdiSetPaletteChangedHook(paletteChanged);
    // desktopWindow is set before the classes are registered and the back end is woken, so calls
    // from there back into EnsureStarted return at once.
    desktopWindow = makeDesktop();
    UserEnsureSystemClasses();
    BackendActive();
    InstanceLinkStart();
}

// Must follow each change to a window's place, style or position in the tree that can alter a
// visible area.
void BumpGeometry() {
    ++geometrySerial;
}
} // namespace winlayer::wm

using namespace winlayer;
using namespace winlayer::wm;

// Links a complete record into the tree first and then runs the creation messages. Any of them may
// destroy the window, so w is fetched again by handle after each, and null is returned once it has
// gone.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    EnsureStarted();
    if ((exStyle & WS_EX_MDICHILD) && parent && MdiCreatesThroughClient(parent))
        return CreateMDIWindow(className, windowName, style, x, y, width, height, parent, instance,
                               reinterpret_cast<LPARAM>(param));
    WindowClass* cls = FindClass(className, instance);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    Window* parentWindow = desktopWindow;
    HWND owner = nullptr;
    // With WS_CHILD the parent becomes the tree parent. Otherwise it only names an owner, raised
    // to its top-level window: a dialog given a button as parent is owned by the button's frame.
    // The desktop as parent means no owner.
    if (parent) {
        Window* p = Find(parent);
        if (!p) return nullptr;
        if (style & WS_CHILD)
            parentWindow = p;
        else if (p != desktopWindow)
            owner = TopLevelOf(p)->handle;
    } else if (style & WS_CHILD) {
        SetLastError(1406); // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }
    bool topLevel = parentWindow == desktopWindow;
    const RECT screen = desktopWindow->rect;
    // A default x sets y as well, whatever y was given.
    if (x == CW_USEDEFAULT) x = y = 0;
    // Only an overlapped window gets a real default size, three quarters of the screen: 480 by 360
    // on a 640 by 480 screen. Children and popups get 0 by 0, and the given height is ignored.
    if (width == CW_USEDEFAULT) {
        bool overlapped = topLevel && !(style & WS_POPUP);
        width = overlapped ? screen.right * 3 / 4 : 0;
        height = overlapped ? screen.bottom * 3 / 4 : 0;
    }
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    width = ClampExtent(width);
    height = ClampExtent(height);

    auto* w = new Window;
    uint32_t value = HandleNew(HandleKind::Window, w);
    if (!value) {
        delete w;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND handle = HandleFromValue<HWND>(value);
    w->handle = handle;
    w->cls = cls;
    w->proc = cls->proc;
    // The window stays hidden until its creation messages are done; the ShowWindow call at the end
    // brings the bit back.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    // Top-level windows clip against their siblings whatever was asked for, and those that are not
    // popups get a caption.
    if (topLevel) w->style |= WS_CLIPSIBLINGS;
    if (topLevel && !(style & WS_POPUP)) w->style |= WS_CAPTION;
    w->exStyle = exStyle;
    w->id = reinterpret_cast<UINT_PTR>(menu);
    w->instance = instance;
    w->owner = owner;
    w->rect = RECT{x, y, x + width, y + height};
    w->restoreRect = w->rect;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    cls->windows++;
    // Linked before the first message, so that handlers can already find the parent and walk the
    // tree.
    LinkChild(parentWindow, w, topLevel);
    BumpGeometry();

    if (topLevel) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = POINT{screen.right, screen.bottom};
        mmi.ptMaxTrackSize = POINT{screen.right, screen.bottom};
        Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    // The fields follow the order of CREATESTRUCT, with height before width and y before x. The
    // style is the one the caller passed, WS_VISIBLE included.
    CREATESTRUCT cs{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    if (!(w = FindQuiet(handle))) return nullptr;
    // A refusal here skips WM_DESTROY: finishDestroy sends only WM_NCDESTROY and frees the record.
    // Marking first stops a DestroyWindow call made from that handler.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (FindQuiet(handle)) {
            markDestroying(FindQuiet(handle));
            finishDestroy(handle);
        }
        return nullptr;
    }
    if (!(w = FindQuiet(handle))) return nullptr;
    RECT calc = w->rect;
    Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (!(w = FindQuiet(handle))) return nullptr;
    // A failure at this stage takes the ordinary way out, so the window gets WM_DESTROY as well as
    // WM_NCDESTROY.
    if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!(w = FindQuiet(handle))) return nullptr;
    RECT client = ClientRectOf(w);
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!(w = FindQuiet(handle))) return nullptr;
    RECT inParent = ClientInParent(w);
    Send(w, WM_MOVE, 0, MAKELPARAM(inParent.left, inParent.top));
    if (!(w = FindQuiet(handle))) return nullptr;
    if ((w->style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendTo(w->parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id),
               reinterpret_cast<LPARAM>(handle));
    if (!FindQuiet(handle)) return nullptr;
    // Asks the caller's style, since the bit was taken out of the record. WS_MAXIMIZE wins when
    // both it and WS_MINIMIZE are set.
    if (style & WS_VISIBLE) {
        int show = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                   : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                           : SW_SHOW;
        ShowWindow(handle, show);
    }
    // Showing the window sends messages too, so it may be gone by now.
    return FindQuiet(handle) ? handle : nullptr;
}

// Tells the parent, hides the window, destroys the windows it owns, moves the focus away and only
// then tears down the tree. A window that a handler destroys on the way counts as success.
BOOL DestroyWindow(HWND window) {
    Window* w = Find(window);
    if (!w || w == desktopWindow) return FALSE;
    // The teardown is already under way further up the call stack.
    if (w->destroying) return TRUE;
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendTo(w->parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id),
               reinterpret_cast<LPARAM>(window));
    if (!(w = FindQuiet(window))) return TRUE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!(w = FindQuiet(window))) return TRUE;
    if (IsTopLevel(w)) {
        // Owned windows are siblings in the tree, not children, so the walk over children would
        // miss them. They are collected first because each DestroyWindow changes the desktop's
        // list.
        std::vector<HWND> owned;
        for (Window* t : desktopWindow->children)
            if (t->owner == window) owned.push_back(t->handle);
        for (HWND o : owned) DestroyWindow(o);
        if (!(w = FindQuiet(window))) return TRUE;
    }
    markDestroying(w);
    HWND focus = FocusWindow();
    // The focus must leave the subtree while its records still exist. A child passes it to its
    // parent, unless that parent is being destroyed too; otherwise nothing has the focus.
    if (focus && (focus == window || IsChild(window, focus))) {
        Window* p = w->parent;
        SetFocus((w->style & WS_CHILD) && p && !p->destroying ? p->handle : nullptr);
    }
    // Two passes: each window hears WM_DESTROY while its children still exist, and records are
    // freed only afterwards, from the leaves up.
    sendDestroy(window);
    finishDestroy(window);
    return TRUE;
}

HWND GetDesktopWindow() {
    return Desktop()->handle;
}

BOOL IsWindow(HWND window) {
    return FindQuiet(window) != nullptr;
}

BOOL IsWindowVisible(HWND window) {
    Window* w = FindQuiet(window);
    if (!w) return FALSE;
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

// Looks at the window's own bit only; a disabled parent does not count.
BOOL IsWindowEnabled(HWND window) {
    Window* w = FindQuiet(window);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND window) {
    // Windows of another instance have no record here, so they are asked about through the link.
    if (InstanceLinkIsRemote(window)) return InstanceLinkIsIconic(window);
    Window* w = FindQuiet(window);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND window) {
    Window* w = FindQuiet(window);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL IsChild(HWND parent, HWND window) {
    Window* w = FindQuiet(window);
    if (!w) return FALSE;
    // Climbs only through windows with WS_CHILD, so the desktop is not reported as the parent of a
    // top-level window, and a window is not its own child.
    for (Window* p = w->parent; p && (w->style & WS_CHILD); w = p, p = p->parent)
        if (p->handle == parent) return TRUE;
    return FALSE;
}

HWND GetParent(HWND window) {
    Window* w = Find(window);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
    // Without WS_CHILD the answer is the owner, which may be null, and not the desktop.
    return w->owner;
}

HWND SetParent(HWND window, HWND newParent) {
    Window* w = Find(window);
    if (!w || w == desktopWindow) return nullptr;
    Window* p = newParent ? Find(newParent) : Desktop();
    if (!p) return nullptr;
    // Refuses a new parent that is the window itself or one of its descendants, which would close
    // the tree into a loop.
    for (Window* a = p; a; a = a->parent)
        if (a == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->parent ? w->parent->handle : nullptr;
    // Visibility and place are taken before the relinking, as both depend on the old ancestors.
    bool wasVisible = Visible(w);
    RECT before = WindowRectScreen(w);
    UnlinkChild(w);
    LinkChild(p, w, true);
    if (p == desktopWindow) w->style |= WS_CLIPSIBLINGS;
    BumpGeometry();
    // The old place is repainted from the desktop down, and then the window with its new
    // surroundings, if it shows there.
    if (wasVisible) InvalidateExposed(Desktop(), before);
    if (Visible(w)) Invalidate(w, nullptr, true, true);
    return old;
}

HWND GetWindow(HWND window, UINT relation) {
    Window* w = Find(window);
    if (!w) return nullptr;
    // Children are kept from top to bottom, so the front one is the topmost.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
    if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
    // The desktop has no siblings to search.
    if (!w->parent) return nullptr;
    auto& s = w->parent->children;
    size_t i = 0;
    while (i < s.size() && s[i] != w) ++i;
    switch (relation) {
    case GW_HWNDFIRST: return s.front()->handle;
    case GW_HWNDLAST: return s.back()->handle;
    // The next window is the one below, the previous one the one above; at either end the answer
    // is null.
    case GW_HWNDNEXT: return i + 1 < s.size() ? s[i + 1]->handle : nullptr;
    case GW_HWNDPREV: return i > 0 ? s[i - 1]->handle : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetTopWindow(HWND window) {
    Window* w = window ? Find(window) : Desktop();
    if (!w || w->children.empty()) return nullptr;
    return w->children.front()->handle;
}

namespace {
// Depth first, each child's descendants before the next child; false when proc stopped.
bool enumChildren(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window* p = FindQuiet(parent);
    if (!p) return true;
    std::vector<HWND> kids;
    for (Window* c : p->children) kids.push_back(c->handle);
    for (HWND k : kids) {
        // An earlier callback may have destroyed this window. If its own callback does so, the
        // recursion below finds nothing and goes on.
        if (!FindQuiet(k)) continue;
        if (!proc(k, param)) return false;
        if (!enumChildren(k, proc, param)) return false;
    }
    return true;
}
} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    if (!parent) parent = GetDesktopWindow();
    if (!Find(parent)) return FALSE;
    // FALSE also when the callback ended the walk early.
    return enumChildren(parent, proc, param);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    std::vector<HWND> tops;
    for (Window* c : Desktop()->children) tops.push_back(c->handle);
    for (HWND t : tops)
        if (FindQuiet(t) && !proc(t, param)) return FALSE;
    return TRUE;
}

HWND FindWindowEx(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
    Window* p = parent ? Find(parent) : Desktop();
    if (!p) return nullptr;
    // With after given, the search begins just behind it; if after is not a child of this parent,
    // nothing is found.
    bool started = after == nullptr;
    for (Window* c : p->children) {
        if (!started) {
            started = c->handle == after;
            continue;
        }
        if (className) {
            if (IS_INTRESOURCE(className)) {
                // An atom is compared directly, while a name is resolved for the candidate's
                // instance, so that the same name registered by different instances can mean
                // different classes.
                if (c->cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className)))
                    continue;
            } else if (FindClass(className, c->instance) != c->cls) {
                continue;
            }
        }
        // The stored title must match exactly, case included; no message is sent to ask for it.
        if (windowName && c->text != windowName) continue;
        return c->handle;
    }
    return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    // Windows of this instance come first, and the link is asked only when none of them matches.
    if (HWND own = FindWindowEx(nullptr, nullptr, className, windowName)) return own;
    return InstanceLinkFindWindow(className, windowName);
}

// Returns whether the window was disabled before, not whether the call succeeded. Nothing is sent
// when the state stays the same.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = Find(window);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
        Send(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Lets the window drop a capture or a menu while it still counts as enabled.
        Send(w, WM_CANCELMODE, 0, 0);
        if (!(w = FindQuiet(window))) return FALSE;
        w->style |= WS_DISABLED;
        HWND focus = FocusWindow();
        // A disabled window must not keep the keyboard, nor may a child inside it.
        if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
        // The focus change sends messages, so the window may be gone.
        if (FindQuiet(window)) SendTo(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

int GetDlgCtrlID(HWND window) {
    Window* w = Find(window);
    // For a window without WS_CHILD the field holds the menu handle given at creation, so it is
    // not reported as an id.
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* d = Find(dialog);
    if (!d) return nullptr;
    // Searches direct children only; with duplicate ids the topmost one wins.
    for (Window* c : d->children)
        if ((c->style & WS_CHILD) && static_cast<int>(c->id) == id) return c->handle;
    SetLastError(1421); // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

// Windows found here all report process 1 and thread 1.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    if (!FindQuiet(window)) return 0;
    if (processId) *processId = 1;
    return 1;
}
