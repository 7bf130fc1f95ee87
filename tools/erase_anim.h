// The eraser's page-clear animations: rectangles, squares and spots inverted on the picture
// window in a pattern, the window painted white at the end. They draw on the screen only; the
// eraser clears the picture itself afterwards.
#pragma once

#include "win/types.h"

// The highest animation number; any other number plays animation 0.
constexpr int kEraseAnimLast = 20;

// Plays animation number on the window's client area; (x, y) is the click point in client
// coordinates (the growing frame and the square spiral start there). Returns when it is done.
void EraseExplodeAnim(HWND window, int number, int x, int y);
// The number of moves of the square spiral on a client area of width x height.
int EraseSpiralSteps(int width, int height);
