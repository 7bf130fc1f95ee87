// Files dropped on a window: a window that accepts them (DragAcceptFiles) gets WM_DROPFILES with
// an HDROP naming every file of one drop, read with DragQueryFile and freed with DragFinish.
#pragma once

#include "win/types.h"

void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF: the number of files. Otherwise copies the index-th name (a Windows path) into
// buffer (at most size characters with the NUL) and returns its length without the NUL; with a
// null buffer only the length. 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the drop happened, in the client coordinates of the window it was posted to; TRUE when
// it was in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);
