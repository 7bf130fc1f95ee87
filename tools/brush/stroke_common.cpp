/*
 * Supplies steps of a brush stroke: building the dab to stamp, changing its size along the way,
 * and collecting the touched area in at most four cached tiles. A taper changes the brush record
 * itself, so StrokeTaperSetup must run before the first StrokeTaperStep, and StrokeTaperRestore
 * after the last. The tile cache must be reset before use, takes dabs through StrokeTilesAddDab,
 * and needs StrokeTilesFlushAll at the end to hand the remaining tiles to the callback.
 */
#include <algorithm>
#include <cstring>

#include "tools/brush/brush_tip.h"
#include "tools/brush/stroke_internal.h"

void StrokeDabBuild(BrushSettings* brush, StrokeDab* dab) {
    const int32_t size = std::clamp(brush->size, 0, kStrokeMaxSize);
    if (size >= 1) TipBuild(brush);
    dab->size = size;
    dab->half = size / 2;
    // Size 20 with spacing 25 gives (500 + 50) / 100 = 5 pixels; the lower bound keeps the
    // distance of small tips from rounding to 0.
    dab->minDistance = std::max(1, (size * brush->spacing + 50) / 100);
    dab->density = std::clamp(BrushEffectiveDensity(brush), 0, 255);
    for (int i = 0; i < size * size; ++i)
        dab->coverage[i] = uint8_t(brush->tipMask[i] * dab->density / 255);
}

void StrokeTaperSetup(const BrushSettings* brush, StrokeTaper* taper) {
    taper->step = 0;
    if (brush->shape != kBrushShapeCustom && brush->taper != 0) {
        const int32_t t = brush->taper;
        const int32_t b = t > 0 ? brush->size : 51 - brush->size;
        // A positive taper t spreads the whole size over 500 - 5t steps: size 20 with t = 50 loses
        // 20 / 250 = 0.08 pixel a step.
        taper->step = FixDiv(b, 500 - 5 * std::abs(t));
        if (t < 0) taper->step = -taper->step;
    }
    taper->savedSize = brush->size;
    taper->savedDensity = brush->density;
    taper->savedGrain = brush->grain;
    taper->current = brush->size * kFixedOne;
}

void StrokeTaperStep(BrushSettings* brush, StrokeTaper* taper, StrokeDab* dab) {
    if (!taper->step) return;
    taper->current -= taper->step;
    if (taper->current <= 0) return;
    const int32_t size = std::clamp(FixMul(taper->current, 1), 0, taper->savedSize);
    // Many steps leave the whole-pixel size unchanged, and the mask is then still valid.
    if (size == brush->size) return;
    brush->size = size;
    StrokeDabBuild(brush, dab);
}

int StrokeTaperRestore(BrushSettings* brush, const StrokeTaper* taper) {
    if (!taper->step) return 0;
    brush->size = taper->savedSize;
    brush->density = taper->savedDensity;
    brush->grain = taper->savedGrain;
    return 1;
}

const int* StrokeCornerOrder(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int mirrored) {
    // Corners count clockwise from the top-left, 0 to 3. Each order starts at the trailing corner
    // and ends at the leading one, so moving right and down ends with 2.
    static constexpr int kOrders[4][4] = {
        {0, 1, 3, 2}, // right and down
        {3, 0, 2, 1}, // right and up
        {1, 0, 2, 3}, // left and down
        {2, 1, 3, 0}, // left and up
    };
    bool right = x1 >= x0;
    const bool down = y1 >= y0;
    if (mirrored) right = !right;
    return kOrders[(right ? 0 : 2) + (down ? 0 : 1)];
}

void StrokeTilesReset(StrokeTileCache* cache, int32_t side) {
    for (StrokeTile& e : cache->entries) e = StrokeTile{0, 0, {}, {}, 1};
    cache->side = std::max(side, 1);
}

void StrokeTilesAddDab(StrokeTileCache* cache, const InclusiveRect* dab, const int* order,
                       StrokeTileFlush flush, void* context) {
    bool touched = false, anyFree = false;
    for (StrokeTile& e : cache->entries) {
        if (e.free) {
            anyFree = true;
            continue;
        }
        InclusiveRect meet;
        if (RectIntersect(&meet, &e.tile, dab)) {
            RectUnion(&e.dirty, &e.dirty, &meet);
            touched = true;
        } else {
            // A tile the dab no longer meets is handed over now, which frees its entry for the
            // tiles entered below.
            flush(&e, context);
            e.free = 1;
            anyFree = true;
        }
    }
    if (touched && anyFree) {
        int to = 0;
        for (StrokeTile& e : cache->entries)
            if (!e.free) cache->entries[to++] = e;
        for (; to < 4; ++to) cache->entries[to].free = 1;
    }
    const int32_t side = cache->side;
    // The corners find each touched tile only if the dab is no larger than a tile, since it then
    // spans at most two columns and two rows. Corners that fall in the same tile are caught by the
    // cached test.
    for (int k = 0; k < 4; ++k) {
        const int corner = order[k];
        const int32_t x = corner == 1 || corner == 2 ? dab->right : dab->left;
        const int32_t y = corner >= 2 ? dab->bottom : dab->top;
        const auto column = uint16_t(x / side), row = uint16_t(y / side);
        bool cached = false;
        StrokeTile* freeEntry = nullptr;
        for (StrokeTile& e : cache->entries) {
            if (!e.free && e.column == column && e.row == row) cached = true;
            if (e.free && !freeEntry) freeEntry = &e;
        }
        if (cached || !freeEntry) continue;
        freeEntry->free = 0;
        freeEntry->column = column, freeEntry->row = row;
        freeEntry->tile = {column * side, row * side, column * side + side - 1,
                           row * side + side - 1};
        RectSetEmpty(&freeEntry->dirty);
        InclusiveRect meet;
        if (RectIntersect(&meet, &freeEntry->tile, dab)) freeEntry->dirty = meet;
    }
}

void StrokeTilesFlushAll(StrokeTileCache* cache, StrokeTileFlush flush, void* context) {
    for (StrokeTile& e : cache->entries) {
        if (e.free) continue;
        flush(&e, context);
        e.free = 1;
    }
}

int32_t StrokeTileSide(int32_t side, int32_t bytesPerPixel) {
    // At 1, 3 and 4 bytes a pixel these limits keep a square tile below 65536 bytes: 147 * 147 * 3
    // = 64827, while a side of 148 would need 65712.
    const int32_t most = bytesPerPixel == 3 ? 147 : bytesPerPixel == 4 ? 127 : 255;
    return std::clamp(side, 10, most);
}
