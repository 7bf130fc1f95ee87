// Window positions: z-order, SetWindowPos and what is built on it (ShowWindow, MoveWindow).
#include <algorithm>

#include "instance_link.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "wm.h"

namespace winlayer::wm {
namespace {

// WS_EX_TOPMOST counts only for top-level windows; a child that carries the bit is ordered like
// any other.
bool topmost(const Window* w) {
    return IsTopLevel(w) && (w->exStyle & WS_EX_TOPMOST);
}

// The index at which a window goes to the top of its band among parent's children.
size_t bandTop(const Window* parent, const Window* w) {
    // Index 0 is the top of the z-order, and the topmost windows are expected to come first
    // without gaps. With two of them in front, an ordinary top-level window goes to index 2. Child
    // windows have no bands and go to 0.
    if (!IsTopLevel(w) || topmost(w)) return 0;
    size_t i = 0;
    while (i < parent->children.size() && topmost(parent->children[i])) ++i;
    return i;
}

// Keeps the windows a top-level window owns above it.
void raiseOwned(Window* owner) {
    Window* d = owner->parent;
    // The owned windows are collected before any is moved, because the loop below erases from and
    // inserts into the list being searched. Only direct ownership is followed.
    std::vector<Window*> owned;
    for (Window* c : d->children)
        if (c->owner == owner->handle) owned.push_back(c);
    for (Window* o : owned) {
        auto& s = d->children;
        s.erase(std::find(s.begin(), s.end(), o));
        // Inserting at the owner's index puts the owned window just above it. From T, A, o with T
        // topmost and A the owner, removing o leaves A at 1, and the result is T, o, A. An
        // ordinary window is kept behind the topmost band even if its owner is inside it, and a
        // topmost one goes to the front.
        size_t at = static_cast<size_t>(std::find(s.begin(), s.end(), owner) - s.begin());
        if (!topmost(o))
            at = std::max(at, bandTop(d, o));
        else
            at = std::min(at, bandTop(d, o));
        s.insert(s.begin() + static_cast<long>(at), o);
    }
}

// Moves w in its parent's z-order; true when its place changed.
bool applyZOrder(Window* w, HWND after, bool ownerOrder) {
    Window* p = w->parent;
    auto& s = p->children;
    // The old index is kept to detect a change. w is taken out before the new place is worked out,
    // so each index below refers to the list without it.
    size_t before = static_cast<size_t>(std::find(s.begin(), s.end(), w) - s.begin());
    s.erase(s.begin() + static_cast<long>(before));
    size_t at;
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (IsTopLevel(w)) {
            if (after == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else
                w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        }
        // The style must be changed before this call, since bandTop reads it to choose the band.
        at = bandTop(p, w);
    } else if (after == HWND_TOP) {
        at = bandTop(p, w);
    } else if (after == HWND_BOTTOM) {
        // A topmost window sent to the bottom loses that style; otherwise it would lie behind
        // ordinary windows and break the grouping bandTop relies on.
        if (IsTopLevel(w)) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        at = s.size();
    } else {
        Window* a = FindQuiet(after);
        auto it = a ? std::find(s.begin(), s.end(), a) : s.end();
        // The window goes directly below the given one: in A, B, w with A given, the index is 0 +
        // 1 and the result is A, w, B. If that window is gone or is not a sibling, w returns to
        // its old place.
        at = it == s.end() ? before : static_cast<size_t>(it - s.begin()) + 1;
    }
    at = std::min(at, s.size());
    s.insert(s.begin() + static_cast<long>(at), w);
    if (ownerOrder && IsTopLevel(w) && (after == HWND_TOP || after == HWND_TOPMOST)) raiseOwned(w);
    // The position is searched again because raising owned windows may have pushed w further back.
    size_t now = static_cast<size_t>(std::find(s.begin(), s.end(), w) - s.begin());
    return now != before;
}

} // namespace

namespace {
// Invalidates the parts of w that were covered before a restacking and are visible now.
void invalidateUncovered(Window* w, const std::vector<RECT>& before) {
    // Subtracting what was visible before leaves only the newly uncovered parts, so pixels already
    // on screen are not painted again.
    std::vector<RECT> now = VisibleArea(w, true);
    for (const RECT& r : before) RectListSubtract(now, r);
    POINT o = ClientOrigin(w);
    for (const RECT& r : now) {
        w->frame = true;
        RECT local = RectOffset(r, -o.x, -o.y);
        Invalidate(w, &local, true, true);
    }
}

// Looks at the style of direct children only. SetWindowPos uses it to rule out copying pixels for
// a window with children showing.
bool hasVisibleChildren(const Window* w) {
    for (const Window* c : w->children)
        if (c->style & WS_VISIBLE) return true;
    return false;
}

// A window moved without a change of size keeps its pixels: what was on screen before is copied
// to the new place, and only what was hidden before is painted. False when the copy cannot be
// made (the caller then repaints the window).
bool moveByCopy(Window* w, const std::vector<RECT>& before, const RECT& oldScreen) {
    // w->rect must already hold the new place, while the old one is known only from oldScreen and
    // before. The screen must still show the old pixels when this runs.
    const RECT nowScreen = WindowRectScreen(w);
    const int dx = nowScreen.left - oldScreen.left, dy = nowScreen.top - oldScreen.top;
    const int width = oldScreen.right - oldScreen.left, height = oldScreen.bottom - oldScreen.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP kept = memory ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (!kept) {
        if (memory) DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return false;
    }
    HGDIOBJ previous = SelectObject(memory, kept);
    // The whole old rectangle is saved off screen first. Old and new places may overlap, and
    // copying piece by piece on the screen could overwrite pixels that a later piece still needs.
    BitBlt(memory, 0, 0, width, height, screen, oldScreen.left, oldScreen.top, SRCCOPY);
    const std::vector<RECT> now = VisibleArea(w, true);
    std::vector<RECT> repaint = now;
    for (const RECT& r : before) {
        std::vector<RECT> pieces = now;
        // Each formerly visible part is shifted to the new place and cut to what is visible there,
        // so no other window is drawn over. Whatever no piece covers stays in repaint.
        RectListClip(pieces, RectOffset(r, dx, dy));
        for (const RECT& p : pieces) {
            // Maps a screen position back into the saved bitmap. With oldScreen.left = 100, dx =
            // 20 and p.left = 130, the source column is 130 - 20 - 100 = 10.
            BitBlt(screen, p.left, p.top, p.right - p.left, p.bottom - p.top, memory,
                   p.left - dx - oldScreen.left, p.top - dy - oldScreen.top, SRCCOPY);
            RectListSubtract(repaint, p);
        }
    }
    // A bitmap cannot be deleted while selected into a DC, so the previous one is put back first.
    SelectObject(memory, previous);
    DeleteObject(kept);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const POINT o = ClientOrigin(w);
    for (const RECT& r : repaint) {
        w->frame = true;
        RECT local = RectOffset(r, -o.x, -o.y);
        Invalidate(w, &local, true, true);
    }
    return true;
}

} // namespace

// The visible area has to be taken before restacking to know what was covered. If the order does
// not change, nothing is repainted.
void RaiseToTop(Window* w) {
    if (!w->parent) return;
    std::vector<RECT> before = VisibleArea(w, true);
    if (!applyZOrder(w, HWND_TOP, true)) return;
    BumpGeometry();
    invalidateUncovered(w, before);
}

// Only sets the link and the list position; it neither invalidates nor sends anything. Without
// atTop the child goes to the very back.
void LinkChild(Window* parent, Window* child, bool atTop) {
    child->parent = parent;
    auto& s = parent->children;
    size_t at = atTop ? bandTop(parent, child) : s.size();
    s.insert(s.begin() + static_cast<long>(std::min(at, s.size())), child);
}

// A window without a parent is left alone, so a second call has no effect.
void UnlinkChild(Window* child) {
    if (!child->parent) return;
    auto& s = child->parent->children;
    auto it = std::find(s.begin(), s.end(), child);
    if (it != s.end()) s.erase(it);
    child->parent = nullptr;
}

} // namespace winlayer::wm

using namespace winlayer;
using namespace winlayer::wm;

// Works in a fixed order: the request is completed and offered to the window, the new rectangle,
// z-order and visibility are applied, the affected areas are invalidated, activation follows, and
// the result is announced. w must be looked up again where a message may have destroyed it.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(window);
    if (!w || w == Desktop()) return FALSE;
    WINDOWPOS pos{window, insertAfter, x, y, cx, cy, flags};
    // Parts the caller leaves out are filled with current values, so the WM_WINDOWPOSCHANGING
    // handler sees the real position and size.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    // Showing a visible window or hiding a hidden one is dropped, so from here on these flags
    // stand for a real change.
    if ((pos.flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) pos.flags &= ~SWP_SHOWWINDOW;
    if ((pos.flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) pos.flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!(w = FindQuiet(window))) return FALSE;
    }
    // The handler may have edited the structure, so its flags replace the caller's, and the
    // coordinates are clamped only now.
    flags = pos.flags;
    pos.x = ClampCoordinate(pos.x);
    pos.y = ClampCoordinate(pos.y);
    pos.cx = ClampExtent(pos.cx);
    pos.cy = ClampExtent(pos.cy);
    RECT old = w->rect;
    RECT next = old;
    if (!(flags & SWP_NOMOVE)) next = RectOffset(old, pos.x - old.left, pos.y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + pos.cx;
        next.bottom = next.top + pos.cy;
    }
    bool moved = next.left != old.left || next.top != old.top;
    bool sized = (next.right - next.left) != (old.right - old.left) ||
                 (next.bottom - next.top) != (old.bottom - old.top);
    // Flags are added for whatever stayed the same, so WM_WINDOWPOSCHANGED reports what really
    // changed and not what was asked for.
    if (!moved) flags |= SWP_NOMOVE;
    if (!sized) flags |= SWP_NOSIZE;

    // The old state must be recorded before the rectangle, order or style changes, because the
    // repainting below compares it with the new one.
    bool wasVisible = Visible(w);
    RECT oldScreen = WindowRectScreen(w);
    std::vector<RECT> visibleBefore = VisibleArea(w, true);
    w->rect = next;
    bool restacked = false;
    if (!(flags & SWP_NOZORDER))
        restacked = applyZOrder(w, pos.hwndInsertAfter, !(flags & SWP_NOOWNERZORDER));
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    BumpGeometry();
    bool nowVisible = Visible(w);

    if (!(flags & SWP_NOREDRAW)) {
        if (wasVisible && (!nowVisible || moved || sized)) {
            // The parent repaints what the window left behind: moving 0,0,100,100 right by 30
            // exposes 0,0,30,100. A window that was hidden exposes its whole old rectangle.
            std::vector<RECT> exposed{oldScreen};
            if (nowVisible) RectListSubtract(exposed, WindowRectScreen(w));
            for (const RECT& r : exposed) InvalidateExposed(w->parent, r);
        }
        // Pixels are reused only for a pure move of a window that stays visible. A new size,
        // another z-order, a changed frame or a visible child leads to invalidation instead, as
        // does a failed copy.
        const bool copyBits = wasVisible && nowVisible && moved && !sized && !restacked &&
                              !(flags & (SWP_NOCOPYBITS | SWP_FRAMECHANGED)) &&
                              !hasVisibleChildren(w);
        if (copyBits && moveByCopy(w, visibleBefore, oldScreen)) {
            // The pixels moved with the window.
        } else if (nowVisible && (!wasVisible || moved || sized || (flags & SWP_FRAMECHANGED))) {
            w->frame = true;
            Invalidate(w, nullptr, true, true);
        } else if (nowVisible && restacked) {
            invalidateUncovered(w, visibleBefore);
        }
    }
    // The flag survives only if the window was visible before, so activation is passed on only
    // after a real hide.
    if ((flags & SWP_HIDEWINDOW) && ActiveWindow() == window) ActivateAfterHide(w);
    if (!(flags & SWP_NOACTIVATE) && IsTopLevel(w) && nowVisible && !(w->style & WS_DISABLED))
        SetActive(w, WA_ACTIVE);
    // Handlers run during activation may destroy the window. The change was made, so the call
    // still succeeds, but nobody is left to notify.
    if (!FindQuiet(window)) return TRUE;
    pos.flags = flags;
    pos.x = next.left;
    pos.y = next.top;
    pos.cx = next.right - next.left;
    pos.cy = next.bottom - next.top;
    SendTo(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// Leaves z-order and activation alone. Without repaint nothing is invalidated, neither the window
// nor the area it leaves.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    // A window that belongs to another instance is handed to the link before any local lookup. A
    // local one may also be activated, as SWP_NOACTIVATE is not given.
    if (InstanceLinkIsRemote(window)) return InstanceLinkBringToTop(window);
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// Must run before the style changes. A window going from minimized to maximized keeps the
// rectangle saved from its normal state, so a restore returns there.
void rememberRestore(Window* w) {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
}

// Needs an existing window, which ShowWindow has already looked up. The result is the earlier
// visibility, and WM_SHOWWINDOW is sent only if the window was hidden.
bool showPlain(HWND window, bool activate) {
    Window* w = FindQuiet(window);
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = FindQuiet(window))) return wasVisible;
    }
    UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
    // With SWP_NOZORDER the HWND_TOP passed below is ignored, so child windows and shows without
    // activation keep their place.
    if (!activate || (w->style & WS_CHILD)) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, flags);
    return wasVisible;
}

} // namespace

// The result says whether the window was visible before, not whether the command worked, so a
// first successful show returns FALSE.
BOOL ShowWindow(HWND window, int command) {
    if (InstanceLinkIsRemote(window)) return InstanceLinkShowWindow(window, command);
    Window* w = Find(window);
    if (!w || w == Desktop()) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        if (!(w->style & WS_MINIMIZE)) {
            // Minimizing changes only the style; w->rect keeps its value and SetWindowPos is not
            // used. Visibility and screen rectangle are read before the change so that the parent
            // can repaint the area left behind. An already minimized window gets no further
            // message.
            bool shown = Visible(w);
            RECT screen = WindowRectScreen(w);
            rememberRestore(w);
            w->style = (w->style | WS_MINIMIZE | WS_VISIBLE) & ~static_cast<DWORD>(WS_MAXIMIZE);
            BumpGeometry();
            if (shown) InvalidateExposed(w->parent, screen);
            if (ActiveWindow() == window) ActivateAfterHide(w);
            SendTo(window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
        rememberRestore(w);
        w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        RECT area = ClientRectOf(w->parent);
        if (!wasVisible) {
            Send(w, WM_SHOWWINDOW, TRUE, 0);
            if (!FindQuiet(window)) return FALSE;
        }
        // SWP_FRAMECHANGED forces a full repaint even when the window already fills that area.
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right, area.bottom,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
            // The rectangle is copied because w must not be used after the message below, whose
            // handler may destroy the window.
            RECT r = w->restoreRect;
            BumpGeometry();
            if (!wasVisible) {
                // SetWindowPos does not send WM_SHOWWINDOW itself, so a hidden window is told here
                // before it appears.
                Send(w, WM_SHOWWINDOW, TRUE, 0);
                if (!FindQuiet(window)) return FALSE;
            }
            SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_SHOWWINDOW | SWP_FRAMECHANGED);
            // A window restored from minimized may have the same rectangle as before, so it is
            // invalidated explicitly, after a new lookup because SetWindowPos sends messages.
            if (Window* again = FindQuiet(window)) {
                again->frame = true;
                Invalidate(again, nullptr, true, true);
            }
            return wasVisible;
        }
        return showPlain(window, true);
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: return showPlain(window, false);
    default: return showPlain(window, true);
    }
}
