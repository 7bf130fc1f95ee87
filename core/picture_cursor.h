// The cursor of the picture windows: the current tool's cursor, kept as the class cursor of the
// current picture window and shown at once when the mouse is over its view or captured by it.
#pragma once

#include "win/types.h"

// Loads cursor id (the program's up to 600, else the system's) as the picture window's cursor.
void UiSetPictureCursor(int id);
HCURSOR UiPictureCursor();
// The brush cursor (cursor 500 of the program, loaded when the main window is made): while it is
// the picture cursor the brush draws its own outline under the mouse.
HCURSOR BrushCursorHandle();
// 1 while the picture cursor is the brush cursor.
int UiBrushCursorIsCurrent();
