// Rectangles: the public helpers and the disjoint rectangle lists of update and visible areas.
#include <algorithm>

#include "wm.h"

namespace winlayer::wm {

// Does the rectangle arithmetic behind the public helpers and keeps lists of rectangles that do
// not overlap. Right and bottom edges lie outside a rectangle, so one whose opposite edges meet or
// cross is empty. Lists are built by RectListAdd, which relies on RectListSubtract to add only
// area not yet covered, and both cutting and clipping keep the pieces disjoint.
bool RectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that merely touch do not intersect: {0,0,10,10} and {10,0,20,10} meet at left 10 and
// right 10, which is returned as all zeros.
RECT RectIntersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

// Goes through unsigned arithmetic because signed overflow is undefined; 2147483647 + 1 gives
// -2147483648.
LONG WrapAdd(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

RECT RectOffset(RECT r, int dx, int dy) {
    r.left = WrapAdd(r.left, dx);
    r.right = WrapAdd(r.right, dx);
    r.top = WrapAdd(r.top, dy);
    r.bottom = WrapAdd(r.bottom, dy);
    return r;
}

namespace {
// The parts of r outside cut (up to four bands), appended to out.
void subtractOne(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
    RECT in = RectIntersect(r, cut);
    // Handled apart because an empty intersection has been reset to zeros, and its edges would
    // mislead the comparisons below.
    if (RectEmpty(in)) {
        out.push_back(r);
        return;
    }
    // The upper and lower bands take the full width and the side bands only the height of the cut,
    // so no corner is counted twice. Cutting {3,4,6,8} from {0,0,10,10} leaves {0,0,10,4},
    // {0,8,10,10}, {0,4,3,8} and {6,4,10,8}.
    if (r.top < in.top) out.push_back(RECT{r.left, r.top, r.right, in.top});
    if (in.bottom < r.bottom) out.push_back(RECT{r.left, in.bottom, r.right, r.bottom});
    if (r.left < in.left) out.push_back(RECT{r.left, in.top, in.left, in.bottom});
    if (in.right < r.right) out.push_back(RECT{in.right, in.top, r.right, in.bottom});
}
} // namespace

void RectListSubtract(std::vector<RECT>& list, const RECT& cut) {
    if (RectEmpty(cut)) return;
    std::vector<RECT> out;
    out.reserve(list.size() + 4);
    for (const RECT& r : list) subtractOne(r, cut, out);
    // The list is replaced only after the loop, so cut may refer to one of its own elements.
    list.swap(out);
}

void RectListAdd(std::vector<RECT>& list, const RECT& r) {
    if (RectEmpty(r)) return;
    std::vector<RECT> pieces{r};
    // Each rectangle already listed is cut from the new one. With {0,0,10,10} present, adding
    // {5,0,15,10} appends just {10,0,15,10}, and a covered rectangle appends nothing.
    for (const RECT& have : list) RectListSubtract(pieces, have);
    list.insert(list.end(), pieces.begin(), pieces.end());
}

void RectListClip(std::vector<RECT>& list, const RECT& clip) {
    std::vector<RECT> out;
    for (const RECT& r : list) {
        RECT in = RectIntersect(r, clip);
        if (!RectEmpty(in)) out.push_back(in);
    }
    list.swap(out);
}

RECT RectListBounds(const std::vector<RECT>& list) {
    RECT b{0, 0, 0, 0};
    bool any = false;
    for (const RECT& r : list) {
        if (RectEmpty(r)) continue;
        // The first rectangle that is not empty seeds the result; starting from b's zeros would
        // stretch the bounds to the origin.
        if (!any) {
            b = r;
            any = true;
            continue;
        }
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

} // namespace winlayer::wm

using namespace winlayer::wm;

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT to, const RECT* from) {
    if (!to || !from) return FALSE;
    *to = *from;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left = WrapAdd(rect->left, -static_cast<LONG>(static_cast<uint32_t>(dx)));
    rect->right = WrapAdd(rect->right, dx);
    rect->top = WrapAdd(rect->top, -static_cast<LONG>(static_cast<uint32_t>(dy)));
    rect->bottom = WrapAdd(rect->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = RectOffset(*rect, dx, dy);
    return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    *out = RectIntersect(*a, *b);
    return !RectEmpty(*out);
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
    // An empty input does not widen the union, as RectListBounds skips it. The inputs are copied
    // first, so out may be one of them.
    if (!out || !a || !b) return FALSE;
    *out = RectListBounds(std::vector<RECT>{*a, *b});
    return !RectEmpty(*out);
}

BOOL SubtractRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // Only a cut that spans a whole side of a shortens it; otherwise a is kept.
    RECT r = *a;
    RECT in = RectIntersect(*a, *b);
    if (!RectEmpty(in)) {
        // Taking {0,0,10,4} from {0,0,10,10} leaves {0,4,10,10}, but the middle band {0,3,10,6}
        // changes nothing, since the rest would be two rectangles. When b covers a, the top moves
        // down to the bottom and the result is empty.
        if (in.left == r.left && in.right == r.right) {
            if (in.top == r.top)
                r.top = in.bottom;
            else if (in.bottom == r.bottom)
                r.bottom = in.top;
        } else if (in.top == r.top && in.bottom == r.bottom) {
            if (in.left == r.left)
                r.left = in.right;
            else if (in.right == r.right)
                r.right = in.left;
        }
    }
    if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
    *out = r;
    return !RectEmpty(r);
}

BOOL IsRectEmpty(const RECT* rect) {
    return !rect || RectEmpty(*rect);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    // Compares edges, so two empty rectangles with different edges are unequal; a null on either
    // side gives FALSE.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    // The left and top edges are inside, the right and bottom ones outside: {0,0,10,10} holds
    // (0,0) but not (10,10).
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
