// The painting room's live brush state, shared by the tools, the brush slots, the outline cursor
// and the tip builder.
#pragma once

#include <cstdint>

#include "win/types.h"

struct BrushSettings; // the brush record of the brush tools

// Brush shape ids.
constexpr int32_t kBrushShapeRound = 11506;
constexpr int32_t kBrushShapeStar = 11528;
constexpr int32_t kBrushShapeRing = 11529;

constexpr int32_t kBrushSizeMin = 1;
constexpr int32_t kBrushSizeMax = 50;

// The live brush choices that the brush slots copy: the option panels read and change shape,
// size and water; the other values are only carried.
struct PaintingBrushValues {
    int32_t shape; // brush shape id
    int32_t size;  // 1..50
    int32_t water; // watercolor water amount
    int32_t extra[3];
    char texts[2][MAX_PATH];
};

// The painting room's current brush record; null when no brush tool is active. The tools
// create, change and free the record; freeing it clears this reference.
extern BrushSettings* PaintingRoomBrush;
extern PaintingBrushValues PaintingRoomBrushValues;
// Percents (1..100) the crayon sets before choosing the star (25) or ring (80) shape.
extern int32_t StarPercent;
extern int32_t RingPercent;
// Set by the star crayon: the brush-size keys step by 2 through even sizes above 6.
extern int32_t BrushEvenSizes;
