// The face drawing shared by the custom controls: button bevels, bevel rings, the slider thumb's
// face and the parent's control-colour brush. Every pen, brush and DC made here is released
// before the routine returns. Rectangles are exclusive on the right and bottom.
#pragma once

#include "win/types.h"

inline constexpr COLORREF CtlShadowColor = 0x555555, CtlHighlightColor = 0xFFFFFF,
                          CtlFaceColor = 0xC0C0C0;

// Fills with a solid brush of the colour's R, G and B as a palette-relative colour.
void CtlFillColor(HDC dc, const RECT* rect, COLORREF colour);
// A one-pixel black outline on the rectangle's edge.
void CtlDrawBlackFrame(HDC dc, const RECT* rect);
// The icon buttons' bevel: a black outline with cut corners, a second black ring when thick,
// then one ring (two when double) of highlight and shadow, or of pressed lines on the top and
// left only.
void CtlDrawButtonBevel(HDC dc, const RECT* rect, int thick, int pressed, int doubleRing);
// count rings one border wide from the rectangle's edge inward: colour a on the left and top,
// b on the right and bottom (swapped with swap). Each ring's bottom-left pixel is a's, its
// top-right pixel b's.
void CtlDrawRings(HDC dc, COLORREF a, COLORREF b, const RECT* rect, int count, int swap);
// Raised rings: white on the left and top, dark gray on the right and bottom. A negative count
// draws nothing; no more rings are drawn than fit in the rectangle.
void CtlDrawRaisedRings(HDC dc, int left, int top, int right, int bottom, int count);
// The slider thumb's face. flags: 0x10 no black frame, 0x8 round the corners with the parent's
// button brush, 0x1 a second black frame, 0x4 one raised ring instead of two, 0x2 (with two
// rings) the face reaches one pixel back over the rings' left and top. kind 1 raised, 2 pressed,
// 3 pressed dark; any other kind a plain face.
void CtlDrawButtonFace(HWND control, HDC dc, const RECT* rect, int flags, int kind);
// Sends the control's parent the control-colour message of kind (0 WM_CTLCOLORMSGBOX ...
// 6 WM_CTLCOLORSTATIC) and returns its brush; without an answer the white stock brush, with the
// DC set to a white background and black text.
HBRUSH CtlParentCtlColorBrush(HWND control, HDC dc, int kind);

// A control's WM_ENABLE or WM_SETTEXT: the default handling, then the control repainted at once
// without erasing; the default's result.
LRESULT CtlDefaultThenRepaint(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
