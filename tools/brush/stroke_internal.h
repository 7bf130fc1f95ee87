// What the two stroke engines share: the dab values of a brush, taper, the corner order of a
// move and the cache of four display tiles that gathers what a stroke changed.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/rect.h"
#include "tools/brush/brush_settings.h"

constexpr int32_t kStrokeNoDab = 0x7FFF;
constexpr int32_t kStrokeMaxSize = 50;

// The dab of the brush's current size: side, half side, minimum distance between dabs,
// effective density and the tip coverage scaled by the density (side x side bytes).
struct StrokeDab {
    int32_t size, half, minDistance, density;
    uint8_t coverage[kBrushTipBytes];
};

// Rebuilds the tip (for a size of at least 1) and the dab values.
void StrokeDabBuild(BrushSettings* brush, StrokeDab* dab);

// Taper: a step in 16.16 pixels per visited dab position and the current size; the brush's
// size, density and grain as the stroke found them.
struct StrokeTaper {
    Fixed step, current;
    int32_t savedSize, savedDensity, savedGrain;
};

void StrokeTaperSetup(const BrushSettings* brush, StrokeTaper* taper);
// One step: the size follows the current size, never above the starting size; the tip and the
// dab values are rebuilt only when the size changes.
void StrokeTaperStep(BrushSettings* brush, StrokeTaper* taper, StrokeDab* dab);
// Puts size, density and grain back when the stroke tapered; 1 when it did.
int StrokeTaperRestore(BrushSettings* brush, const StrokeTaper* taper);

// The corners of a dab (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) from the
// trailing to the leading one of a move from (x0, y0) to (x1, y1); mirrored takes the order of
// the horizontally opposite move.
const int* StrokeCornerOrder(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mirrored);

struct StrokeTile {
    uint16_t column, row;
    InclusiveRect tile, dirty;
    int32_t free;
};

typedef void (*StrokeTileFlush)(const StrokeTile* tile, void* context);

struct StrokeTileCache {
    StrokeTile entries[4];
    int32_t side;
};

void StrokeTilesReset(StrokeTileCache* cache, int32_t side);
// A clipped dab: tiles it does not meet are flushed and freed, those it meets gather the part
// they hold; used entries move down into free lower slots; the corners in order claim free
// entries for tiles not cached yet.
void StrokeTilesAddDab(StrokeTileCache* cache, const InclusiveRect* dab, const int* order,
                       StrokeTileFlush flush, void* context);
// Flushes and frees every used entry in slot order.
void StrokeTilesFlushAll(StrokeTileCache* cache, StrokeTileFlush flush, void* context);

// The tile side for a size: at least 10 and at most what keeps a tile's bytes in 16 bits.
int32_t StrokeTileSide(int32_t side, int32_t bytesPerPixel);
