/*
 * Paints bevelled button faces, rings and frames for controls with GDI calls on the caller's DC,
 * and puts back each pen or brush it selects. Pen-drawn shapes first turn the exclusive RECT into
 * inclusive corners and allow for LineTo leaving out its end point; filled shapes work on the
 * exclusive RECT directly. CtlDrawButtonFace builds on the raised rings and asks the control's
 * parent for its corner brush, while the bevel routine works inward ring by ring, passing the
 * moved corners along.
 */
#include "ui/face_drawing.h"

#include <algorithm>

#include "win/win32.h"

namespace {

// Draws a polyline with a pen (a stock pen, or one made of a colour and deleted here).
class PenScope {
public:
    PenScope(HDC dc, HPEN pen, bool owned) : dc_(dc), pen_(pen), owned_(owned) {
        old_ = SelectObject(dc, pen);
    }
    // The old pen goes back before the delete, because a pen still selected into a DC must not be
    // deleted.
    ~PenScope() {
        SelectObject(dc_, old_);
        if (owned_) DeleteObject(pen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    bool owned_;
    HGDIOBJ old_;
};

HPEN StockPen(int index) {
    return static_cast<HPEN>(GetStockObject(index));
}

void FillSolid(HDC dc, int x, int y, int w, int h, COLORREF colour) {
    if (w <= 0 || h <= 0) return;
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, x, y, w, h, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// Left column from the bottom up and the top row to the right, in the selected pen; the pixel at
// the top row's right end is left for the next line.
void LightEdges(HDC dc, int l, int t, int r, int b) {
    // With l=0, t=0, r=9, b=9 this paints (0,9) up to (0,1), then (0,0) to (8,0), so (9,0) stays
    // open.
    MoveToEx(dc, l, b, nullptr);
    LineTo(dc, l, t);
    LineTo(dc, r, t);
}

// Right column down and the bottom row to the left, stopping short of the bottom-left pixel.
void DarkEdges(HDC dc, int l, int t, int r, int b) {
    MoveToEx(dc, r, t, nullptr);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
}

// One bevel ring on the inclusive rectangle l..r, t..b, moving it inward as the ring demands.
void BevelRing(HDC dc, int& l, int& t, int& r, int& b, int pressed, int pressedPen, int lightPen) {
    // Made outside the inner scopes and deleted at the end, when each PenScope has already put the
    // old pen back.
    HPEN gray = CreatePen(PS_SOLID, 1, 0x808080);
    {
        PenScope pen(dc, pressed ? StockPen(pressedPen) : StockPen(lightPen), false);
        LightEdges(dc, l, t, r, b);
        if (pressed) SetPixel(dc, r, t, pressedPen == BLACK_PEN ? 0x000000 : 0x808080);
    }
    // Pressed lines lie only on the left and top, so only those sides move in; the right and
    // bottom stay for the next ring.
    if (pressed) {
        ++l;
        ++t;
    } else {
        PenScope pen(dc, gray, false);
        DarkEdges(dc, l, t, r, b);
        ++l;
        ++t;
        --r;
        --b;
    }
    DeleteObject(gray);
}

} // namespace

void CtlFillColor(HDC dc, const RECT* rect, COLORREF colour) {
    // On a palette display PALETTERGB makes the brush take the nearest colour of the DC's palette
    // instead of a dithered mix.
    HBRUSH brush =
        CreateSolidBrush(PALETTERGB(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

void CtlDrawBlackFrame(HDC dc, const RECT* rect) {
    PenScope pen(dc, StockPen(BLACK_PEN), false);
    int r = rect->right - 1, b = rect->bottom - 1;
    MoveToEx(dc, rect->left, rect->top, nullptr);
    LineTo(dc, r, rect->top);
    LineTo(dc, r, b);
    LineTo(dc, rect->left, b);
    LineTo(dc, rect->left, rect->top);
}

void CtlDrawButtonBevel(HDC dc, const RECT* rect, int thick, int pressed, int doubleRing) {
    // A 32 by 32 rectangle starts as 0..31; the outline moves it to 1..30 and thick to 2..29. A
    // second raised ring then gives 3..28, a second pressed one 3..29.
    int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
    {
        // The outline leaves the four corner pixels unpainted.
        PenScope pen(dc, StockPen(BLACK_PEN), false);
        MoveToEx(dc, l + 1, t, nullptr);
        LineTo(dc, r, t);
        MoveToEx(dc, r, t + 1, nullptr);
        LineTo(dc, r, b);
        MoveToEx(dc, r - 1, b, nullptr);
        LineTo(dc, l, b);
        MoveToEx(dc, l, b - 1, nullptr);
        LineTo(dc, l, t);
        ++l, ++t, --r, --b;
        if (thick) {
            MoveToEx(dc, l, t, nullptr);
            LineTo(dc, r, t);
            LineTo(dc, r, b);
            LineTo(dc, l, b);
            LineTo(dc, l, t);
            ++l, ++t, --r, --b;
        }
    }
    // With the pressed look the black ring comes first, then the gray one.
    if (doubleRing) BevelRing(dc, l, t, r, b, pressed, BLACK_PEN, WHITE_PEN);
    HPEN gray = CreatePen(PS_SOLID, 1, 0x808080);
    {
        PenScope pen(dc, pressed ? gray : StockPen(WHITE_PEN), false);
        LightEdges(dc, l, t, r, b);
        if (pressed) SetPixel(dc, r, t, 0x808080);
    }
    if (!pressed) {
        PenScope pen(dc, gray, false);
        DarkEdges(dc, l, t, r, b);
    }
    DeleteObject(gray);
}

void CtlDrawRings(HDC dc, COLORREF a, COLORREF b, const RECT* rect, int count, int swap) {
    if (swap) std::swap(a, b);
    int w = GetSystemMetrics(SM_CXBORDER), h = GetSystemMetrics(SM_CYBORDER);
    RECT ring = *rect;
    for (int i = 0; i < count; ++i) {
        int width = ring.right - ring.left, height = ring.bottom - ring.top;
        // Each ring takes two borders off both dimensions, so too large a count stops here: with
        // one-pixel borders a 10 by 10 rectangle takes 5.
        if (width <= 0 || height <= 0) break;
        FillSolid(dc, ring.left, ring.top, width - w, h, a);   // top, without its right end
        FillSolid(dc, ring.left, ring.top, w, height, a);      // left, with its bottom end
        FillSolid(dc, ring.right - w, ring.top, w, height, b); // right, with its top end
        FillSolid(dc, ring.left + w, ring.bottom - h, width - w, h, b); // bottom
        InflateRect(&ring, -w, -h);
    }
}

void CtlDrawRaisedRings(HDC dc, int left, int top, int right, int bottom, int count) {
    // Never more rings than half the smaller side holds, and none for a negative count.
    int fit = std::max(0, std::min(right - left, bottom - top) / 2);
    // The zero floor on fit matters for an inverted rectangle, since std::clamp needs an upper
    // bound no less than the lower. A 20 by 7 rectangle holds 3 rings.
    count = std::clamp(count, 0, fit);
    RECT rect{left, top, right, bottom};
    CtlDrawRings(dc, CtlHighlightColor, CtlShadowColor, &rect, count, 0);
}

void CtlDrawButtonFace(HWND control, HDC dc, const RECT* rect, int flags, int kind) {
    int w = GetSystemMetrics(SM_CXBORDER), h = GetSystemMetrics(SM_CYBORDER);
    RECT r = *rect;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!(flags & 0x10)) {
        FrameRect(dc, &r, black);
        if (flags & 0x8) {
            // Must follow FrameRect, which blackens the same four cells.
            HBRUSH corner = CtlParentCtlColorBrush(control, dc, 3);
            const POINT cells[4] = {{r.left, r.top},
                                    {r.right - w, r.top},
                                    {r.left, r.bottom - h},
                                    {r.right - w, r.bottom - h}};
            for (const POINT& p : cells) {
                RECT cell{p.x, p.y, p.x + w, p.y + h};
                FillRect(dc, &cell, corner);
            }
        }
        InflateRect(&r, -w, -h);
        if (flags & 0x1) {
            FrameRect(dc, &r, black);
            InflateRect(&r, -w, -h);
        }
    }
    COLORREF face = CtlFaceColor;
    if (kind == 1) {
        int rings = (flags & 0x4) ? 1 : 2;
        CtlDrawRaisedRings(dc, r.left, r.top, r.right, r.bottom, rings);
        InflateRect(&r, -rings * w, -rings * h);
        // With one-pixel borders and a single frame, a face 20 wide shrinks to 1..19 and after two
        // rings to 3..17; this widens it to 2..17, over the inner ring's left and top.
        if ((flags & 0x2) && !(flags & 0x4)) {
            --r.left;
            --r.top;
        }
    } else if (kind == 2 || kind == 3) {
        COLORREF line = kind == 2 ? CtlShadowColor : 0x000000;
        FillSolid(dc, r.left, r.top, 1, r.bottom - r.top, line);
        FillSolid(dc, r.left, r.top, r.right - r.left, 1, line);
        ++r.left;
        ++r.top;
        if (kind == 3) face = CtlShadowColor;
    }
    FillSolid(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, face);
}

HBRUSH CtlParentCtlColorBrush(HWND control, HDC dc, int kind) {
    LRESULT answer = 0;
    // The seven messages have consecutive numbers, so kind is an offset from the first: 3 gives
    // WM_CTLCOLORBTN. Any other kind skips the parent.
    if (kind >= 0 && kind <= 6)
        answer = SendMessage(GetParent(control), WM_CTLCOLORMSGBOX + static_cast<UINT>(kind),
                             reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    // The brush stays the parent's own, so callers must not delete it.
    if (answer) return reinterpret_cast<HBRUSH>(answer);
    SetBkColor(dc, 0xFFFFFF);
    SetTextColor(dc, 0x000000);
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

LRESULT CtlDefaultThenRepaint(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default handling comes first because it stores the new text or enabled state that a
    // repaint may show.
    LRESULT result = DefWindowProc(control, message, wParam, lParam);
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
    return result;
}
