// The outline of an ellipse drawn with a brush, as a coverage image: the painting brush's offline
// stroke follows the ellipse row by row, one dab per point.
#pragma once

#include "core/rect.h"
#include "image/frame.h"

struct BrushSettings;

// The coverage image (8-bit gray, 0 untouched) of the outline of the ellipse inscribed in rect
// (picture coordinates), drawn with the brush; drawn out gets the picture rectangle it covers.
// Null for a rectangle narrower or lower than 1 pixel, without the brush services or memory.
ImageFrame* MaskStrokeEllipse(BrushSettings* brush, const InclusiveRect* rect,
                              InclusiveRect* drawn);
