// What the rooms' "toy" controls ask of clips: the clip module named by a control's window text
// (a toy number, its path by ToolToyPath), its still picture "TIF_1a", and the click animation
// played over the control on a stage of its own (at most one at a time).
#pragma once

#include "win/types.h"

inline constexpr int kToyTextChars = 80;
// The control whose click animation plays even while sound effects are off.
inline constexpr int kToyAlwaysSoundId = 5040;
// The control whose animation leaves the stage's pixels and the control as it left them.
inline constexpr int kToyKeepPixelsId = 5049;
// The controls of a room's decoration toys.
inline constexpr int kToyDecorationFirst = 5090;
inline constexpr int kToyDecorationLast = 5098;

// The module named by the control's window text, loaded as a data file; null on failure.
HMODULE ToyControlModule(HWND control);
// The control's still picture as a screen bitmap (the caller deletes it), or null.
HBITMAP ToyGetStillBitmap(HWND control);
// 1 when the control's window text reads as a number above 0.
int ToyIsAnimated(HWND control);
// Sizes a control whose client width or height is at most 1 pixel to its still picture, without
// moving it or changing its place in the z-order.
void ToyFitToStill(HWND control);
// Shows or hides the dialog's decoration toys.
void ToyShowDecorations(HWND dialog, int show);

// Builds the control's clip 1 at its top-left in its parent on the click stage (made here; with
// attach, attached to the parent first). Nothing when a click stage exists.
void ToyClickStart(HWND control, int attach);
// Stops every sound and destroys the click stage with its sprites.
void ToyClickStop();
// Plays the control's click animation over it, the room background in its place, until the clip
// ends or the left button is pressed again; then the control is redrawn.
void ToyClickPlay(HWND control);
// The click stage, or null.
struct AnimStage* ToyClickStage();
