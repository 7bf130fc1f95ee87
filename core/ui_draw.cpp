/*
 * Draws text, fills, patterns and lines through GDI, putting back the colours, modes and mixes it
 * changed, and answers control-colour messages. The line functions use the dc given or borrow the
 * current picture's view dc through TargetDc, and draw nothing when there is neither.
 * UiCtlColorAnswer unpacks a message for UiCtlColor, whose colours are left set in the dc for the
 * control to paint with.
 */
#include "core/ui_draw.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/ui_window.h"
#include "win/win32.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr DWORD kPatternOr = 0x00FA0089; // destination OR pattern

// The dc given, or the active view's with its rectangle.
HDC TargetDc(HDC dc, InclusiveRect* view, bool* isView) {
    *isView = false;
    if (dc) return dc;
    AppCurrentPicture picture;
    if (!AppCurrentPictureGet(&picture) || !picture.viewDC) return nullptr;
    *view = picture.view;
    *isView = true;
    return picture.viewDC;
}

// Runs a drawing on a white background with black text, restoring both.
template <typename Paint> void OnWhite(HDC dc, Paint paint) {
    // GDI paints the set bits of a monochrome pattern brush in the background colour and the clear
    // bits in the text colour, so these two calls decide what a pattern looks like.
    COLORREF background = SetBkColor(dc, kWhite);
    COLORREF text = SetTextColor(dc, 0);
    paint();
    SetBkColor(dc, background);
    SetTextColor(dc, text);
}

// The stock brush that stands for a system colour index + 1 (1..21).
HBRUSH StockBrushOf(LONG_PTR value) {
    // The values are colour indexes plus 1: COLOR_BTNFACE is 15 and arrives as 16, giving light
    // grey, while COLOR_WINDOW is 5, arrives as 6 and takes the white default. Stock brushes need
    // no deletion by the caller.
    switch (value) {
    case 7: return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    case 17: return static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    case 2:
    case 16:
    case 20:
    case 21: return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    default: return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
}

} // namespace

void UiTextOut(HDC dc, int x, int y, const char* text, int length, COLORREF colour) {
    if (!dc || !text) return;
    COLORREF oldColour = SetTextColor(dc, colour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, x, y, text, length);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

void UiFillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!dc || !rect) return;
    OnWhite(dc, [&] { FillRect(dc, rect, brush); });
}

void UiPatternOr(HDC dc, int x, int y, int width, int height) {
    HBRUSH pattern = App().patternBrush;
    if (!dc || !pattern) return;
    OnWhite(dc, [&] {
        HGDIOBJ old = SelectObject(dc, pattern);
        PatBlt(dc, x, y, width, height, kPatternOr);
        // The pattern brush is shared, so it must not stay selected in this dc after the blit.
        SelectObject(dc, old);
    });
}

void UiDrawFocusFrame(HDC dc, HWND control, LONG bits) {
    if (!UiHasStyle(control, bits)) return;
    RECT r;
    GetClientRect(control, &r);
    // A client area of 80 by 24 leaves a pattern area of 74 by 18 starting at 3, 3.
    InflateRect(&r, -3, -3);
    UiPatternOr(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void UiPenLine(HDC dc, int x1, int y1, int x2, int y2, HPEN pen, int xorMode) {
    InclusiveRect view;
    bool isView;
    HDC target = TargetDc(dc, &view, &isView);
    if (!target) return;
    int oldMix = SetROP2(target, xorMode ? R2_XORPEN : R2_COPYPEN);
    // Without a pen the line uses the one already selected, and oldPen stays null so that nothing
    // is put back.
    HGDIOBJ oldPen = pen ? SelectObject(target, pen) : nullptr;
    MoveToEx(target, x1, y1, nullptr);
    LineTo(target, x2, y2);
    if (oldPen) SelectObject(target, oldPen);
    SetROP2(target, oldMix);
}

void UiInvertLine(HDC dc, int x1, int y1, int x2, int y2) {
    InclusiveRect view;
    bool isView;
    HDC target = TargetDc(dc, &view, &isView);
    if (!target) return;
    // Only the borrowed view dc is clipped here; a dc passed by the caller keeps its own clip
    // region.
    if (isView) UiClipToRect(target, &view, nullptr);
    int oldMix = SetROP2(target, R2_NOT);
    MoveToEx(target, x1, y1, nullptr);
    LineTo(target, x2, y2);
    SetROP2(target, oldMix);
    // A null region removes clipping from the view dc altogether, so a clip set there before the
    // call is gone afterwards.
    if (isView) SelectClipRgn(target, nullptr);
}

void UiViewInvertLine(const UiViewLine* line) {
    if (line) UiInvertLine(line->dc, line->x1, line->y1, line->x2, line->y2);
}

int UiClipToRect(HDC dc, const InclusiveRect* rect, InclusiveRect* oldOut) {
    if (!dc || !rect) return 0;
    if (oldOut) {
        RECT box = {};
        GetClipBox(dc, &box);
        *oldOut = InclusiveRect{box.left, box.top, box.right - 1, box.bottom - 1};
    }
    // GDI regions leave out the right and bottom edges while InclusiveRect includes them, so 0..99
    // becomes 0..100 here. The clip box above is converted the other way.
    HRGN region = CreateRectRgn(rect->left, rect->top, rect->right + 1, rect->bottom + 1);
    if (!region) return 0;
    int result = SelectClipRgn(dc, region);
    // SelectClipRgn keeps a copy of the region, so this handle can be deleted at once.
    DeleteObject(region);
    return result != ERROR;
}

HBRUSH UiCtlColor(HDC dc, HWND dialog, HWND control, int type) {
    bool disabledList = type == kCtlListBox && control && !IsWindowEnabled(control);
    SetTextColor(dc, disabledList ? kLightGrey : kWhite);
    LONG_PTR brush = 0;
    if (type == kCtlMessageBox || type == kCtlListBox)
        brush = COLOR_WINDOW + 1;
    else if (type == kCtlOwnClass && control)
        brush = static_cast<LONG_PTR>(GetClassLongPtr(control, GCLP_HBRBACKGROUND));
    // The brush is sought in order: by control type, then from the dialog's class, then white. A
    // zero from one step leads to the next.
    if (!brush && dialog)
        brush = static_cast<LONG_PTR>(GetClassLongPtr(dialog, GCLP_HBRBACKGROUND));
    if (!brush) brush = reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH));
    // A class background is either a brush handle or a system colour index plus 1. Values up to 21
    // are taken as indexes, larger ones as handles whose colour can be read.
    if (brush > 21) {
        LOGBRUSH info;
        bool read = GetObject(reinterpret_cast<HGDIOBJ>(brush), sizeof info, &info) != 0;
        SetBkColor(dc, read ? info.lbColor : kWhite);
        return reinterpret_cast<HBRUSH>(brush);
    }
    SetBkColor(dc, GetSysColor(static_cast<int>(brush - 1)));
    return StockBrushOf(brush);
}

int UiIsCtlColorMessage(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

INT_PTR UiCtlColorAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message codes are consecutive, so the difference is the type: WM_CTLCOLORLISTBOX lies 2
    // above WM_CTLCOLORMSGBOX and gives kCtlListBox.
    return reinterpret_cast<INT_PTR>(UiCtlColor(reinterpret_cast<HDC>(wParam), dialog,
                                                reinterpret_cast<HWND>(lParam),
                                                static_cast<int>(message - WM_CTLCOLORMSGBOX)));
}
