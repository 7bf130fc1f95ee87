// The "quillstatic" label: one line of text over a background its parent draws (owner draw),
// painted without flicker through a back buffer of the control's own. A press plays "icons" and
// goes to the parent as WM_COMMAND (wParam the control id, lParam 0); Enter and Esc go to the
// parent as WM_CHAR. The sign-in room shows its artists' names in four of them and confirms a
// choice by blinking the chosen name.
#pragma once

#include "win/types.h"

// Window words (16 extra bytes).
inline constexpr int kLabelFontLong = 2;    // the text font; 0 the back buffer's DC's font
inline constexpr int kLabelBufferLong = 12; // the back buffer, a bitmap of the client size
// Any of these style bits lets the parent draw the background (WM_DRAWITEM).
inline constexpr long kLabelOwnerDrawBits = 0x1 | 0x4 | 0x8;

LRESULT CALLBACK CtlLabelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Blinks the label's text: white and black in turn six times, 50 ms each, then black; only this
// label is repainted meanwhile. Returns after about 300 ms.
void CtlBlink(HWND label);
// How many labels exist, and whether a blink is under way (white text).
int CtlLabelCount();
int CtlLabelBlinking();
