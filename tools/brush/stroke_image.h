// The image-brush engine: strokes of the crayons and of Crazy Lines. Each dab is a square of the
// brush's size, coloured with the brush colour (shaped by the tip) or with one frame cut from the
// brush's frame strip (shaped by the frame's key colour), thinned by grainy ink, limited by the
// selection and black-line protection, blended with the brush's merge mode into the target
// object through its undoable image and shown at once. Direction brushes pick their frame by
// the direction of the stroke, like track pieces, with start and end images; a mirror switch
// repeats the stroke about the picture's vertical middle. One stroke is active at a time.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/undo_image.h"
#include "image/frame.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

// Frame choice by turn: row = side through which the stroke entered the last cell, column = new
// direction (0 W, 1 NW, 2 N, 3 NE, 4 E, 5 SE, 6 S, 7 SW, y downward). Frame index in bits 0-5,
// 0x40 mirrored left to right, 0x80 top to bottom; 255 no frame.
extern const uint8_t DirectionFrameTable[8][8];

// Gives an image brush its frame strip (owned from now on) and the options "/n" (no key colour),
// "/r" (a random frame per dab), "/s" and "/e" (start and end images of a direction brush).
// Without an image nothing happens; without a brush the image is freed.
void BrushLoadImage(BrushSettings* brush, ImageFrame* image, const char* options);
// Turns the grays 153 and 102 of a 3-byte image into the primary and secondary colours.
void BrushImageRecolorGrays(ImageFrame* image);
// The direction from the cell (x0, y0) to (x1, y1) and the frame value for the stored state
// (negative: replaced by the opposite of the new direction); the state becomes the entry side.
int StrokeDirectionFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* state);

// 1 when the stroke started: the target is the object's undoable image, origin its top-left
// picture position. 0 without a brush, when rendering can't be prepared or out of memory
// (warning 32503).
int StrokeImageBegin(HWND canvas, UndoImage* target, int32_t originX, int32_t originY,
                     BrushSettings* brush);
// Lays the stroke to the picture point (x, y); the window point places the outline cursor.
void StrokeImageAddPoint(int32_t x, int32_t y, int32_t windowX, int32_t windowY);
int StrokeImageIsActive();
// Ends the stroke: an end image is drawn 24 pixels beyond the last cell unless skipEnd; the
// changed area is redrawn in every view.
void StrokeImageEnd(int skipEnd);
// The picture rectangle the last (or current) stroke changed; empty when none.
InclusiveRect StrokeImageChangedRect();
// The dabs the last (or current) stroke laid on its target.
int32_t StrokeImageDabCount();

// The rectangle mirrored inside a width x height area across (mirrorX) and upside down (mirrorY).
void RectMirrorInArea(const InclusiveRect* rect, InclusiveRect* result, int32_t width,
                      int32_t height, int mirrorX, int mirrorY);
// The sparkle pattern over an s x s RGB tile (s at most 50), the generator running on.
void SparklesApply(uint8_t* tile, int32_t s);
// The speckle pattern over an s x s RGB tile (s of at least 6, at most 50).
void SpecklesApply(uint8_t* tile, int32_t s);
// Resets the sparkle generator and the speckle levels to their start values.
void StrokeImagePatternsReset();
