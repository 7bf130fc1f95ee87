// The "slider" control, the program's track bar: a groove with a thumb that is dragged, clicked
// or moved with the keys to a whole value between a minimum and a maximum in steps. Every change
// goes to the parent as WM_COMMAND (code 0, lParam the slider; code 5 for a double click). All
// sliders paint through one shared back buffer.
#pragma once

#include <cstdint>

#include "win/types.h"

struct SliderState {
    int32_t thumbX, thumbY; // centre of the thumb, client coordinates
    int32_t trackStartX, trackStartY, trackEndX, trackEndY;
    int32_t value; // stored as set, not clamped
    int32_t minimum, maximum;
    int32_t step;
    int32_t majorTick, minorTick; // in value units; 0 draws none
    int32_t thumbWidth, thumbHeight;
    int32_t defaultThumb; // 1: 8 x 16 (vertical sliders always 16 x 8)
    int32_t groove;       // always 2
    int32_t style;        // the window style at the last layout
    int32_t dragging, focus, autoRepeat;
};

// The slider's state, or null (no memory at creation, or not a slider).
SliderState* CtlSliderStateOf(HWND slider);
// Lays out the track and thumb for a client area of width x height and style.
void CtlSliderLayout(SliderState* s, int width, int height, long style);
// Places the thumb at the value clamped to the range.
void CtlSliderValueToPoint(SliderState* s);
// The value at a point, the point first clamped to the track.
int32_t CtlSliderPointToValue(const SliderState* s, int x, int y);
void CtlSliderClampPoint(const SliderState* s, int* x, int* y);
void CtlSliderStepDown(SliderState* s);
void CtlSliderStepUp(SliderState* s);
// 1 when the client point lies on the thumb.
int CtlSliderHitThumb(const SliderState* s, int x, int y);
// Draws the slider into dc (the back buffer): the parent's WM_DRAWITEM for owner-drawn sliders.
void CtlSliderDraw(HWND slider, const SliderState* s, HDC dc, int width, int height);

// Sets the range, then the value.
void CtlSliderSetup(HWND dialog, int id, int value, int minimum, int maximum);
void CtlSliderSetPos(HWND dialog, int id, int value);
int CtlSliderGetPos(HWND dialog, int id);

LRESULT CALLBACK CtlSliderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
