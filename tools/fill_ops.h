// The whole-area fills of the tools: one colour, or a texture tiled over the selected objects
// (the page when none is selected) inside the selection, each one undo step.
#pragma once

#include <cstdint>

#include "document/picture_doc.h"
#include "image/frame.h"
#include "toolkit/colors.h"

// Fills with the colour through opacity and the merge mode, recorded with undoLabel. 1 when it
// ran; 0 without a document or when memory ran out.
int PaintFillColor(PictureDoc* doc, const ColorRecord* colour, int32_t opacity, int32_t blendOp,
                   int32_t undoLabel);
// Fills with texture tiled from picture point (xOffset, yOffset), opacity 255 and merge mode 0,
// undo label 30300. A texture of another pixel type than the page is converted first. 0 without
// a texture, a page, or memory.
int FillTexture(PictureDoc* doc, ImageFrame* texture, int32_t xOffset, int32_t yOffset);
