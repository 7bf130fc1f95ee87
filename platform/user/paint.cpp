// Painting: update areas, WM_PAINT and WM_ERASEBKGND, window DCs, scrolling.
#include "internal/screen.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "wm.h"

namespace winlayer::wm {
namespace {

// How far an invalidation goes down the tree. Auto is decided again at each level by
// WS_CLIPCHILDREN, All ignores that style, and None stops at the window itself.
enum class Spread { Auto, All, None };

// clientArea is in w's client coordinates and is clipped here, so callers may pass more than the
// window covers. A window that is not visible ends the walk for its whole subtree.
void invalidateTree(Window* w, const RECT& clientArea, bool erase, Spread spread) {
    if (!Visible(w)) return;
    RECT r = RectIntersect(clientArea, ClientRectOf(w));
    if (!RectEmpty(r)) {
        RectListAdd(w->update, r);
        // The flag is only ever raised here: a later invalidation without erase does not cancel an
        // erase that is already pending.
        if (erase) w->erase = true;
        Wake();
    }
    bool down = spread == Spread::All || (spread == Spread::Auto && !(w->style & WS_CLIPCHILDREN));
    if (!down) return;
    for (Window* c : w->children) {
        RECT over = RectIntersect(clientArea, c->rect);
        if (RectEmpty(over)) continue;
        // c->rect is the child's whole window in the parent's client coordinates, and client is
        // its inner part. With a rect of 10,10,60,60, a client of 11,11,59,59 and an area of
        // 0,0,20,20, over is 10,10,20,20 but inClient is 11,11,20,20. They differ, so the border
        // is touched and the frame must be redrawn. The child then gets -1,-1,9,9 and clips it to
        // 0,0,9,9.
        RECT client = ClientInParent(c);
        RECT inClient = RectIntersect(over, client);
        if (!EqualRect(&inClient, &over)) c->frame = true;
        invalidateTree(c, RectOffset(over, -client.left, -client.top), erase, spread);
    }
}

// A null rect validates the whole window. Validation does not touch the frame flag, so a border
// waiting to be drawn stays pending.
void validateTree(Window* w, const RECT* rect, bool children) {
    if (rect)
        RectListSubtract(w->update, *rect);
    else
        w->update.clear();
    // A pending erase or internal paint is dropped only when no update area is left; validating a
    // part keeps both.
    if (w->update.empty()) {
        w->erase = false;
        w->internalPaint = false;
    }
    if (!children) return;
    for (Window* c : w->children) {
        RECT client = ClientInParent(c);
        // With no rectangle there is nothing to intersect or translate, so each child is cleared
        // completely, wherever it lies.
        if (!rect) {
            validateTree(c, nullptr, true);
            continue;
        }
        RECT over = RectIntersect(*rect, c->rect);
        if (RectEmpty(over)) continue;
        RECT local = RectOffset(over, -client.left, -client.top);
        validateTree(c, &local, true);
    }
}

// An internal paint request counts even with an empty update area. A pending frame alone does not,
// so it waits for the next BeginPaint.
bool needsPaint(const Window* w) {
    return !w->update.empty() || w->internalPaint;
}

// Searches depth first and tests a window before its children, so a parent paints before the
// children that lie on top of it. Nothing below a window that is not visible is found.
Window* firstToPaint(Window* w) {
    if (!Visible(w)) return nullptr;
    if (needsPaint(w)) return w;
    for (Window* c : w->children)
        if (Window* p = firstToPaint(c)) return p;
    return nullptr;
}

// Paints w and then its descendants that need it, parents first.
void paintNow(HWND handle) {
    // The window is looked up by handle again after WM_PAINT, because its handler may destroy it
    // and leave the pointer dangling.
    Window* w = FindQuiet(handle);
    if (!w || !Visible(w)) return;
    if (needsPaint(w)) {
        Send(w, WM_PAINT, 0, 0);
        if (!(w = FindQuiet(handle))) return;
    }
    // Handles are copied first because painting one child may change w->children during the loop.
    // A child destroyed meanwhile is skipped by the lookup at the start of its own call.
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) paintNow(k);
}

// A DC of the window's client area limited to the rectangles (client coordinates).
HDC clippedDC(Window* w, const std::vector<RECT>& clientRects) {
    HDC dc = GdiCreateWindowDC(w->handle, false);
    if (!dc) return nullptr;
    POINT o = ClientOrigin(w);
    std::vector<RECT> screen;
    for (const RECT& r : clientRects) screen.push_back(RectOffset(r, o.x, o.y));
    // data() of an empty vector may be null, so an empty list is passed as a valid pointer with a
    // count of 0.
    static const RECT none{0, 0, 0, 0};
    GdiSetPaintClip(dc, screen.empty() ? &none : screen.data(), static_cast<int>(screen.size()));
    return dc;
}

// Sends WM_ERASEBKGND ahead of painting. The update area stays, so WM_PAINT still follows, and
// only the erase flag is cleared. Callers pass w->update itself; clippedDC has copied it before
// the handler can change it. The handle is saved first because w may be gone after the message.
void eraseNow(Window* w, const std::vector<RECT>& area) {
    HDC dc = clippedDC(w, area);
    if (!dc) return;
    HWND h = w->handle;
    Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    GdiDeleteWindowDC(dc);
    if (Window* again = FindQuiet(h)) again->erase = false;
}

} // namespace

// A null rect means the whole client area and also marks the frame when the window has a border. A
// given rect leaves w's own frame flag alone.
void Invalidate(Window* w, const RECT* rect, bool erase, bool allChildren) {
    RECT area = rect ? *rect : ClientRectOf(w);
    if (!rect) w->frame = w->frame || BorderWidth(w) > 0;
    invalidateTree(w, area, erase, allChildren ? Spread::All : Spread::Auto);
}

// Takes screen coordinates, unlike Invalidate. The spread is All because whatever was uncovered
// may belong to children, even under a parent with WS_CLIPCHILDREN.
void InvalidateExposed(Window* parent, const RECT& screenArea) {
    if (!parent) return;
    POINT o = ClientOrigin(parent);
    invalidateTree(parent, RectOffset(screenArea, -o.x, -o.y), true, Spread::All);
}

// Clears the whole update area of this window alone; its children keep theirs.
void ValidateAll(Window* w) {
    validateTree(w, nullptr, false);
}

// With a filter only that very window is considered, not its children. Without one the search
// starts at the desktop.
Window* NextToPaint(HWND filter) {
    if (filter) {
        Window* w = FindQuiet(filter);
        return w && Visible(w) && needsPaint(w) ? w : nullptr;
    }
    return firstToPaint(Desktop());
}

// The field is cleared as well, so a second call does nothing and a later GetDC creates a new DC.
void ReleaseOwnDC(Window* w) {
    if (w->ownDC) GdiDeleteWindowDC(w->ownDC);
    w->ownDC = nullptr;
}

} // namespace winlayer::wm

using namespace winlayer;
using namespace winlayer::wm;

// A null window means the desktop and everything on it, including the frames of its direct
// children. For a real window the children are reached only when it lacks WS_CLIPCHILDREN.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) {
        Window* d = Desktop();
        RECT area = rect ? *rect : d->rect;
        for (Window* c : d->children) c->frame = true;
        invalidateTree(d, area, erase != FALSE, Spread::All);
        return TRUE;
    }
    Window* w = Find(window);
    if (!w) return FALSE;
    Invalidate(w, rect, erase != FALSE, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    // The region's bounding box: painting more than asked is harmless, as the DC clips.
    RECT box;
    // A null region stands for the whole client area, whereas an empty region leaves nothing to
    // invalidate and still succeeds.
    if (region && GetRgnBox(region, &box) == NULLREGION) return TRUE;
    return InvalidateRect(window, region ? &box : nullptr, erase);
}

// Children are left as they are, and a null window validates only the desktop itself.
BOOL ValidateRect(HWND window, const RECT* rect) {
    Window* w = window ? Find(window) : Desktop();
    if (!w) return FALSE;
    validateTree(w, rect, false);
    return TRUE;
}

// The flags are applied in a fixed order: areas are added, then removed, then the erase and
// internal paint flags are cancelled, and only then is anything sent. With both RDW_INVALIDATE and
// RDW_VALIDATE the validation therefore wins. A rect takes precedence over a region.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    Window* w = window ? Find(window) : Desktop();
    if (!w) return FALSE;
    RECT box;
    if (!rect && region) {
        if (GetRgnBox(region, &box) == NULLREGION) return TRUE;
        rect = &box;
    }
    Spread spread = (flags & RDW_ALLCHILDREN)  ? Spread::All
                    : (flags & RDW_NOCHILDREN) ? Spread::None
                                               : Spread::Auto;
    if (flags & RDW_INVALIDATE) {
        if (flags & RDW_FRAME) w->frame = true;
        invalidateTree(w, rect ? *rect : ClientRectOf(w), (flags & RDW_ERASE) != 0, spread);
    }
    if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
        Wake();
    }
    // Validation reaches the children unless RDW_NOCHILDREN was chosen; WS_CLIPCHILDREN plays no
    // part here.
    if (flags & RDW_VALIDATE) validateTree(w, rect, spread != Spread::None);
    if (flags & RDW_NOERASE) w->erase = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    HWND h = w->handle;
    // A separate erase is needed only without RDW_UPDATENOW, since BeginPaint sends WM_ERASEBKGND
    // itself while the flag is set.
    if ((flags & RDW_ERASENOW) && !(flags & RDW_UPDATENOW) && w->erase && Visible(w))
        eraseNow(w, w->update);
    if (flags & RDW_UPDATENOW) paintNow(h);
    return TRUE;
}

// Paints before returning, descendants included, and succeeds even when nothing was pending.
BOOL UpdateWindow(HWND window) {
    if (!Find(window)) return FALSE;
    paintNow(window);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    Window* w = Find(window);
    if (!w) return FALSE;
    // The bounds are taken before the erase, whose handler may alter the update area or destroy
    // the window. The result is computed from this copy.
    RECT bounds = RectListBounds(w->update);
    if (rect) *rect = bounds;
    if (erase && w->erase && !w->update.empty()) eraseNow(w, w->update);
    return !RectEmpty(bounds);
}

int GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
    Window* w = Find(window);
    if (!w || !region) return ERROR;
    // The caller's region is emptied and then built up as a union. CombineRgn copies the shape, so
    // each piece can be deleted at once.
    SetRectRgn(region, 0, 0, 0, 0);
    for (const RECT& r : w->update) {
        HRGN piece = CreateRectRgnIndirect(&r);
        CombineRgn(region, region, piece, RGN_OR);
        DeleteObject(piece);
    }
    if (erase && w->erase && !w->update.empty()) eraseNow(w, w->update);
    if (w->update.empty()) return NULLREGION;
    return w->update.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = Find(window);
    if (!w || !paint) return nullptr;
    // The flag is cleared before WM_NCPAINT is sent, so a frame invalidated by the handler stays
    // pending for the next paint.
    if (w->frame) {
        w->frame = false;
        Send(w, WM_NCPAINT, 1, 0);
        if (!(w = FindQuiet(window))) return nullptr;
    }
    // The area and the erase flag are copied first because ValidateAll clears both. Validating
    // before WM_ERASEBKGND means that whatever its handler invalidates remains for another
    // WM_PAINT instead of being lost.
    std::vector<RECT> area = w->update;
    RectListClip(area, ClientRectOf(w));
    bool erase = w->erase;
    ValidateAll(w);
    HDC dc = clippedDC(w, area);
    if (!dc) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = RectListBounds(area);
    // A handler that returns 0 has not erased the background, so fErase tells the painting code to
    // do it.
    if (erase) paint->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

// Only frees the DC, as BeginPaint has already validated the window.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    GdiDeleteWindowDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window) {
    if (!window) {
        EnsureStarted();
        return GdiCreateWindowDC(nullptr, false);
    }
    Window* w = Find(window);
    if (!w) return nullptr;
    // A CS_OWNDC window gets one DC, created on first use and returned every time after that.
    // Other windows get a new DC on each call, which ReleaseDC must free.
    if (w->cls->style & CS_OWNDC) {
        if (!w->ownDC) w->ownDC = GdiCreateWindowDC(window, false);
        return w->ownDC;
    }
    return GdiCreateWindowDC(window, false);
}

HDC GetWindowDC(HWND window) {
    if (!window) return GetDC(nullptr);
    if (!Find(window)) return nullptr;
    return GdiCreateWindowDC(window, true);
}

int ReleaseDC(HWND window, HDC dc) {
    if (!dc) return 0;
    // A window's own DC is kept with its state, and releasing it counts as success. Any other DC
    // must be released with the window it was made for, or nothing happens and 0 is returned.
    if (Window* w = FindQuiet(window); w && w->ownDC == dc) return 1;
    if (GdiWindowOfDC(dc) != window) return 0;
    GdiDeleteWindowDC(dc);
    return 1;
}

// The exposed part starts as the whole source and loses whatever valid pixels land on. With
// everything shown in a client area of 0,0,100,100 and dy = -10, the moved pixels are clipped to
// 0,0,100,90, which leaves 0,90,100,100 exposed. A window that is not visible keeps the whole
// source exposed.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip,
                   HRGN updateRegion, LPRECT update, UINT flags) {
    Window* w = Find(window);
    if (!w) return ERROR;
    dx = ClampCoordinate(dx);
    dy = ClampCoordinate(dy);
    RECT client = ClientRectOf(w);
    RECT area = RectIntersect(scroll ? *scroll : client, client);
    RECT limit = RectIntersect(clip ? *clip : client, client);
    RECT source = RectIntersect(area, limit);
    std::vector<RECT> exposed{source};
    if (Visible(w) && !RectEmpty(source) && (dx || dy)) {
        // Only pixels that were on screen move; whatever they cover is valid afterwards.
        POINT o = ClientOrigin(w);
        std::vector<RECT> shown = VisibleArea(w, false);
        for (RECT& r : shown) r = RectOffset(r, -o.x, -o.y);
        HDC dc = GetDC(window);
        if (dc) {
            // source is already inside the limit, but the shifted copy may reach past it, so the
            // DC is clipped as well.
            IntersectClipRect(dc, limit.left, limit.top, limit.right, limit.bottom);
            BitBlt(dc, source.left + dx, source.top + dy, source.right - source.left,
                   source.bottom - source.top, dc, source.left, source.top, SRCCOPY);
            ReleaseDC(window, dc);
        }
        std::vector<RECT> moved = shown;
        RectListClip(moved, source);
        for (RECT& r : moved) r = RectOffset(r, dx, dy);
        RectListClip(moved, limit);
        RectListClip(moved, area);
        for (const RECT& r : moved) RectListSubtract(exposed, r);
        // The pending update inside the area moves with the pixels.
        std::vector<RECT> inside = w->update, outside = w->update;
        // With dy = -10, a pending 0,50,20,60 becomes 0,40,20,50. Without this shift the stale
        // pixels just moved would never be repainted. Pending parts outside the source keep their
        // place.
        RectListClip(inside, source);
        RectListSubtract(outside, source);
        w->update = outside;
        for (const RECT& r : inside) {
            RECT m = RectIntersect(RectOffset(r, dx, dy), limit);
            RectListAdd(w->update, m);
        }
    } else if (!dx && !dy) {
        // Nothing moves, so nothing is exposed.
        exposed.clear();
    }
    if (flags & SW_SCROLLCHILDREN) {
        // SetWindowPos sends messages that may destroy windows or change the list, so handles are
        // collected first and each is looked up again. SWP_NOREDRAW keeps the move itself from
        // invalidating the child or its parent.
        std::vector<HWND> kids;
        for (Window* c : w->children)
            if (!scroll || !RectEmpty(RectIntersect(c->rect, *scroll))) kids.push_back(c->handle);
        for (HWND k : kids) {
            Window* c = FindQuiet(k);
            if (!c) continue;
            SetWindowPos(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        // The child messages may also have destroyed the scrolled window, and w is used again
        // below.
        if (!(w = FindQuiet(window))) return ERROR;
    }
    if (flags & SW_INVALIDATE)
        for (const RECT& r : exposed) invalidateTree(w, r, (flags & SW_ERASE) != 0, Spread::Auto);
    RECT bounds = RectListBounds(exposed);
    if (update) *update = bounds;
    if (updateRegion) {
        SetRectRgn(updateRegion, 0, 0, 0, 0);
        for (const RECT& r : exposed) {
            HRGN piece = CreateRectRgnIndirect(&r);
            CombineRgn(updateRegion, updateRegion, piece, RGN_OR);
            DeleteObject(piece);
        }
    }
    if (exposed.empty()) return NULLREGION;
    return exposed.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
    // Children move along only when the whole client area scrolls. The exposed part is invalidated
    // with an erase but not painted yet.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR;
}
