// The text tool: its option panel (fonts, text colours and, on the Daubel side, the size and
// direction sliders) and its canvas handler. A text input starts as soon as the panel opens;
// typed letters are spoken, a drag carries the line, the arrow keys nudge it and Enter commits
// it. A press on an object moves the object through the move handler of the hooks instead.
#pragma once

#include <cstdint>

#include "toolkit/tool_state.h"
#include "win/types.h"

struct TextToolState {
    int32_t input;        // a text input is running
    int32_t forwarding;   // events go to the move handler while an object moves
    int32_t lastX, lastY; // the last press or move on the canvas
    int32_t colourIndex;  // palette index of the last text colour cell clicked, 0 for none
};
TextToolState& TextToolGetState();

// The handler that selects and moves the object under a press (null sends every press to the
// text), and the font list's builder (TextListFonts over the window's screen).
struct TextToolHooks {
    CanvasToolProc moveObject;
    void (*listFonts)(HWND window);
};
TextToolHooks& TextToolGetHooks();

INT_PTR CALLBACK ToolTextPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolTextCanvasProc(HWND canvas, int32_t argument, int event);

// Shows or hides the direction slider with its picture (Daubel side only).
void TextShowAngleSlider(HWND panel, int show);
// Gives the keyboard focus to the current picture window unless it has it.
void TextFocusView();
// The direction slider: angle = 45 x position - 180 (plus 360 below 0) for positions 2..6, and
// the position an angle snaps back to.
int32_t TextAngleOfPosition(int32_t position);
int32_t TextPositionOfAngle(int32_t angle);
