// The "spin" control: a small up/down button bound to the edit field just before it among the
// parent's children (both carry the same control id). A press on the upper half raises the
// field's number, the lower half lowers it: once at the release, and while held after 500 ms,
// then every 100 ms. The field holds an integer or a 16.16 number, possibly a length in inches
// shown in the current measurement unit.
#pragma once

#include "core/fixed.h"
#include "win/types.h"

// Window words of a spin (30 extra bytes).
inline constexpr int kSpinModeWord = 0;   // 0 integer, non-zero 16.16 fixed point
inline constexpr int kSpinIntMinWord = 2; // integer limits: signed words, -32768..32767
inline constexpr int kSpinIntMaxWord = 4;
inline constexpr int kSpinFixedMinLong = 6; // fixed-point limits (16.16)
inline constexpr int kSpinFixedMaxLong = 10;
inline constexpr int kSpinValueLong = 18; // the fixed-point value, written by every step
// Integer mode: the step (0 means 1). Fixed point: non-zero for a plain number stepped in
// tenths, 0 for a length in inches stepped in the current unit.
inline constexpr int kSpinStepLong = 22;
inline constexpr int kSpinWindowExtra = 30;

LRESULT CALLBACK CtlSpinWndProc(HWND spin, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the field with the id to value, clamped with a beep to the limits of its spin when the
// field is followed by its spin and is enabled; the text is decimal, signed or unsigned as
// asked. The value after clamping.
int CtlSpinSetInt(HWND dialog, int id, int value, int asSigned);
// The same with the fixed-point limits; the value is also stored in the spin, and the text is a
// length in the current unit (asLength) or a number with up to four decimals. Without a bound
// spin, or with the field disabled, nothing is clamped, stored or shown.
Fixed CtlSpinSetFixed(HWND dialog, int id, Fixed value, int asLength);
// One fixed-point step up (direction > 0) or down (< 0): tenths for a plain number or a length
// in inches, one millimetre for a length while the unit is millimetres.
Fixed CtlSpinStepFixed(Fixed value, int direction, int plain);
// One step of the spin's field, up when upper, down when lower (neither: the field is rewritten
// with its clamped value).
void CtlSpinStep(HWND spin, int upper, int lower);
