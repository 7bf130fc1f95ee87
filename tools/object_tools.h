// What every tool does with the objects of a picture: pick and select the object under a press
// (playing a moving toy that may not be selected), the canvas cursor by what lies under the
// mouse, and the undoable deletion of the selected objects.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"
#include "win/types.h"

// Cursors of the object tools.
constexpr int kCursorMove = 543;
constexpr int kCursorToy = 540;

// The topmost visible object at the picture point (the page only when pageAllowed) becomes the
// one selected object and moves to the top of the stacking order; the first selected object, or
// null. A playing toy, the page or an object not allowed gives null; a toy that is not selectable
// plays once in place and gives null.
PictureObject* ToolHitSelect(PictureDoc* doc, int32_t x, int32_t y, int pageAllowed,
                             int objectsAllowed, int toysSelectable);
// The picture cursor by what lies under the mouse in window: overToy over a moving toy,
// overObject over another object (either 0: the tool's cursor), the tool's cursor over the page
// or outside the picture. 1, or 0 without a current document.
int ToolSetCursor(HWND window, int overObject, int overToy);
// The window point a canvas event's argument carries, and the same in picture coordinates.
POINT ToolWindowPoint(int32_t argument);
POINT ToolPicturePoint(int32_t argument);
// The document of a press on the canvas (the current one when the canvas shows none) when its
// point lies inside the picture the view shows, with *picture the point in picture coordinates;
// null otherwise.
PictureDoc* ToolPressTarget(HWND canvas, int32_t argument, POINT* picture);

// Hides the selected objects as one undo step and redraws where they were; nothing when only the
// page is selected or the undo snapshot fails.
void ToolDeleteSelected(PictureDoc* doc);
