// Rendering objects into a new image: what the clipboard, the stickers and the picture show copy
// out of a picture.
#pragma once

#include "core/rect.h"
#include "document/picture_doc.h"
#include "image/frame.h"

// A new frame of the rectangle (rect; else the selection bounds with a document; else start's
// rect) of the objects from start (the page when null) composited at full size over white, in
// the pixel layout of start's image (1-bit images come out gray, palette images keep their
// palette), or only the selected sequence with selected only. Null on failure (nothing is left).
ImageFrame* DocRenderToImage(PictureDoc* doc, PictureObject* start, const InclusiveRect* rect,
                             int selectedOnly);
