// The select-and-move canvas handler of the moving-toys, stickers and picture tools: a press
// selects the object under the mouse (moving toys included, the page not), a drag moves the
// selected objects with an XOR outline that follows the mouse and always touches the page, a
// click on a toy without a move plays it, Backspace or Delete deletes the selection. Moving is
// no undo step.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "win/types.h"

int ToolMoveCanvasProc(HWND canvas, int32_t argument, int event);
// The picture window's overlay while dragging: with a device context (a repaint) the previous
// overlay draws first; without one the active picture window's kept context is used. XOR-draws
// the selected objects' outlines moved by the drag so far; drawing twice erases.
void MoveDrawFeedback(HDC dc, const InclusiveRect* rect);
