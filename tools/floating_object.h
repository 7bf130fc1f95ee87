// Floating picture objects made from pictures: stickers placed in the middle of what the view
// shows, and moving toys placed by the first frame of their clip module.
#pragma once

#include <cstdint>

#include "document/picture_object.h"
#include "win/types.h"

// The warning of an image whose rows cannot be read.
constexpr UINT kWarnImageAccess = 30172;
// The bitmap of a clip module that shows a toy at rest.
inline constexpr char kToyRestBitmap[] = "TIF_1a";

// Makes a floating object of image (owned from now on: freed on failure; another pixel type is
// converted to RGB first) masked where pixels differ from pixel (0, 0), centred in the current
// view's visible picture rectangle (never above or left of it), and appends it selected to the
// current picture. With blackWhite the image keeps only its black and white pixels; the others
// become white. The object, or null.
PictureObject* StickerCreateFloating(ImageFrame* image, int blackWhite);
// The same from the "TIFF" resource id or the bitmap resource name of module; null when either
// is missing.
PictureObject* StickerFromResource(HMODULE module, int id, int blackWhite);
PictureObject* StickerFromResourceName(HMODULE module, const char* name, int blackWhite);
// Places the rest frame of the clip module file as a floating object and makes it a moving toy
// of the number; null when the module or its frame is missing.
PictureObject* ToyObjectLoad(const char* path, int toyNumber);
