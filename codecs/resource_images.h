// Pictures held as resources of modules loaded as data files: "TIFF" resources as image frames,
// bitmap resources as frames or as bitmaps for the screen. Bitmap requests for the program's own
// module go to the data module (see DibLoadResource). Every failure gives null without a message;
// the caller owns the result (FrameFree, DeleteObject).
#pragma once

#include "image/frame.h"
#include "win/types.h"

// The "TIFF" resource name as a frame of the stream's own pixel type, colour maps expanded.
ImageFrame* ResImgLoadTiff(HMODULE module, LPCSTR name);
// The bitmap resource name, run-length data expanded, as a frame (1-bit, gray, palette or RGB as
// FrameFromPackedDib makes it).
ImageFrame* ResImgLoadBitmapFrame(HMODULE module, LPCSTR name);
// The bitmap resource name as a bitmap compatible with the screen, through the display palette.
HBITMAP ResImgLoadBitmap(HMODULE module, LPCSTR name);
// ResImgLoadBitmap with the low 16 bits of id as an integer resource id.
HBITMAP ResImgLoadBitmapById(HMODULE module, int id);
