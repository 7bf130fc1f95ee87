// Masks as files: an uncompressed 8-bit gray TIFF of the coverage.
#pragma once

#include "document/mask_image.h"

// Writes the whole mask, or with boundsOnly the part inside its bounds. 1, or 0 after warning
// 32508 with the path.
int MaskSave(const char* path, MaskImage* mask, int boundsOnly);
// A new mask of the file's size read as 8-bit gray, or null after warning 30057 (the file
// exists but cannot be read), 30034 (there is no such file) or 32503 (no memory for the mask).
MaskImage* MaskLoad(const char* path);
