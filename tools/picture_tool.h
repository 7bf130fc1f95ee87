// The picture tool: four big buttons that save the picture in the artist's gallery, print it,
// save it to a floppy disk and load a picture from one. On the canvas it moves objects as the
// moving-toys tool does.
#pragma once

#include <cstdint>

#include "win/types.h"

// Set only while the save to the gallery writes a floppy save: the save command keeps the
// document's own path (the floppy's file) instead of making a gallery name.
int ToolPictureKeepsPath();

// Saves the current picture under the floppy path chosen in the save dialog; the document's path
// and untitled flag are as they were afterwards, whether the save succeeded or not.
void ToolPictureSaveToFloppy(HWND panel);
// Opens the ".art" picture chosen in the load dialog; 1 when it opened (a failure leaves the
// current picture as it was).
int ToolPictureLoadFromFloppy(HWND panel);

// The option panel (4212 mode 1, 4232 mode 2) and the canvas handler of the tool table.
INT_PTR CALLBACK ToolPictureToolPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
int ToolPictureToolCanvasProc(HWND canvas, int32_t argument, int event);
