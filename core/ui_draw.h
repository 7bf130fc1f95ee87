// Drawing helpers: text, fills, the 50% focus pattern, inverted and XOR lines, clipping, and the
// colours of dialog controls.
#pragma once

#include "core/rect.h"
#include "win/types.h"

// The 50% pattern is the shared pattern brush of the application state; "the active view" is the
// held device context of the current picture (see core/app_hooks.h).

// Text with a transparent background in colour; the DC's text colour and mode are restored.
void UiTextOut(HDC dc, int x, int y, const char* text, int length, COLORREF colour);
// Fills with brush on a white background and black text colour (pattern brushes draw black on
// white); both are restored.
void UiFillRect(HDC dc, const RECT* rect, HBRUSH brush);
// ORs the shared 50% pattern over the area (its set pixels turn white).
void UiPatternOr(HDC dc, int x, int y, int width, int height);
// UiPatternOr over the control's client rectangle inset by 3 when its style has any of bits.
void UiDrawFocusFrame(HDC dc, HWND control, LONG bits);
// A line drawn with the NOT mix (twice, it is gone). A NULL dc is the active view's, clipped to
// the view for the drawing.
void UiInvertLine(HDC dc, int x1, int y1, int x2, int y2);
struct UiViewLine {
    HDC dc;
    int x1, y1, x2, y2;
};
void UiViewInvertLine(const UiViewLine* line);
// A line with pen in XOR (xor set) or copy mode, restoring the DC; a NULL dc is the active view's.
void UiPenLine(HDC dc, int x1, int y1, int x2, int y2, HPEN pen, int xorMode);
inline void UiXorLine(HDC dc, int x1, int y1, int x2, int y2, HPEN pen) {
    UiPenLine(dc, x1, y1, x2, y2, pen, 1);
}
// Stores the previous clip box (inclusive) in oldOut when given, then clips dc to rect.
int UiClipToRect(HDC dc, const InclusiveRect* rect, InclusiveRect* oldOut);

// Control colour types of UiCtlColor.
inline constexpr int kCtlMessageBox = 0, kCtlEdit = 1, kCtlListBox = 2, kCtlButton = 3,
                     kCtlStatic = 6, kCtlOwnClass = 100;
// Sets the text and background colours of a dialog control and returns its brush.
HBRUSH UiCtlColor(HDC dc, HWND dialog, HWND control, int type);
// 1 for the control-colour messages WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
int UiIsCtlColorMessage(UINT message);
// A dialog procedure's answer to one of them: UiCtlColor of the message's device context and
// control, with the message's type.
INT_PTR UiCtlColorAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
