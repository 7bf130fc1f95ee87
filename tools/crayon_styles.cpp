/*
 * Looks up a crayon style's row and applies it to the image brush, using the shared size as input
 * and writing the adjusted size back. Callers set the shared size first and call again after a
 * change of size or style. Besides the brush itself, global star, ring and even-size values are
 * changed.
 */
#include "tools/crayon_styles.h"

#include "core/settings_options.h"
#include "toolkit/painting_room_state.h"

namespace {

// Indexed by style, so rows must keep their places: star is 3, zig-zag 8 and loops 9, and the icon
// ids rise in step with the index.
constexpr CrayonStyle kStyles[kCrayonStyleCount] = {
    {17001, kBrushShapeRound, kBrushInkPlain, 25, 0},
    {17002, kBrushShapeSparkle, kBrushInkPlain, 25, 0},
    {17003, kBrushShapeSpeckle, kBrushInkPlain, 25, 0},
    {17004, kBrushShapeStar, kBrushInkPlain, 50, 0},
    {17005, kBrushShapeRing, kBrushInkPlain, 50, 0},
    {17006, kBrushShapeRound, kBrushInkGrainy, 25, 0},
    {17007, kBrushShapeRound, kBrushInkPlain, 100, 0},
    {17008, kBrushShapeRound, kBrushInkPlain, 25, 75},
    {17009, kBrushShapeRound, kBrushInkPlain, 25, 0},
    {17010, kBrushShapeRound, kBrushInkPlain, 25, 0},
};

constexpr int32_t kStarPercent = 25, kRingPercent = 80, kGrainPercent = 50;

} // namespace

const CrayonStyle& CrayonStyleOf(int style) {
    return kStyles[style < 0 ? 0 : style >= kCrayonStyleCount ? kCrayonStyleCount - 1 : style];
}

void CrayonApplyStyle(BrushSettings* brush, int style) {
    const CrayonStyle& row = CrayonStyleOf(style);
    BrushSetBuildUp(brush, 0);
    BrushEvenSizes = 0;
    int32_t size = PaintingRoomBrushValues.size;
    if (size < kBrushSizeMin) size = kBrushSizeMin;
    if (size > kBrushSizeMax) size = kBrushSizeMax;
    if (style == kCrayonStar) {
        // Runs after the clamp: 7 becomes 8 and 49 becomes 50, while 5 stays 5.
        if (size > 6 && size % 2) ++size;
        StarPercent = kStarPercent;
        BrushEvenSizes = 1;
    }
    if (style == 4) RingPercent = kRingPercent;
    PaintingRoomBrushValues.size = size;
    CfgSetBrushSize(size);
    BrushImageSetShape(brush, row.shape);
    BrushImageSetInk(brush, row.ink);
    BrushSetGrainPercent(brush, kGrainPercent);
    // The patterned styles draw with a thin tip, since the shared size measures their pattern and
    // not the line.
    BrushImageSetSize(brush,
                      style == kCrayonZigZag || style == kCrayonLoops ? kCrayonPatternTip : size);
    BrushSetSpacing(brush, row.spacing);
    BrushSetTaper(brush, row.taper);
}
