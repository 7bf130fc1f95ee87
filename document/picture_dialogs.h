// The open and save dialogs of pictures: filter 1 ".art", filter 2 TIFF, starting in the current
// artist's folder of the work folder. The save dialog gives the name the chosen type's extension
// (outside Win32s) and asks again for a name that can't take it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/types.h"

// MAKELONG(file type, 10719) with the chosen path in path, or 0 with path empty when cancelled.
LONG FileDlgOpenPicture(HWND owner, char* path, size_t size);
LONG FileDlgSavePicture(HWND owner, char* path, size_t size);
// Gives path the extension of fileType (string fileType, "*.art" or "*.tif", without its "*")
// unless it already ends in it (any case). 1, or 0 when the longer name would not fit in size.
int FileDlgAddExtension(char* path, size_t size, int32_t fileType);
