// The ten crayon styles: each sets tip shape, ink, size, spacing and taper of the image brush.
#pragma once

#include <cstdint>

#include "tools/brush/brush_settings.h"

constexpr int kCrayonStyleCount = 10;
constexpr int kCrayonStar = 3, kCrayonZigZag = 8, kCrayonLoops = 9;
// Below this shared size the patterned crayons draw as a plain 2-pixel crayon.
constexpr int32_t kCrayonPatternMinSize = 8;
constexpr int32_t kCrayonPatternTip = 2;

struct CrayonStyle {
    int32_t icon;
    int32_t shape;
    int32_t ink;
    int32_t spacing; // percent of the size
    int32_t taper;
};

// The style's row (style clamped to 0..9).
const CrayonStyle& CrayonStyleOf(int style);
// Build-up off, the even-size flag cleared, then the style's row applied to the brush with
// grain 50 % and the shared size clamped to 1..50 (also stored as the brush-size option). The
// star makes an odd size above 6 even (the shared size too) and sets the even-size flag; the
// patterned crayons keep a 2-pixel tip, the shared size being the pattern's height.
void CrayonApplyStyle(BrushSettings* brush, int style);
