// Twisted tiles: the ring offsets of one tile, displaced over the area.
#include "effects/twisted_tiles.h"

#include <algorithm>

namespace {

struct CellOffset {
    int32_t x, y;
};

// Position p of a ring of side i + 1 cells: down the left side, along the bottom, up the right
// side and back along the top.
CellOffset RingPosition(int32_t p, int32_t i) {
    if (p <= i) return {0, p};
    if (p <= 2 * i) return {p - i, i};
    if (p <= 3 * i) return {i, 3 * i - p};
    return {4 * i - p, 0};
}

} // namespace

void FxTwistedTilesGeometry(int32_t amount, int32_t* cell, int32_t* cellsPerSide) {
    const int32_t a = std::clamp(FxAmountMap(amount, 10, 90), 10, 90);
    const int32_t c = std::clamp(10 * a / 200, 1, 5);
    *cell = c;
    *cellsPerSide = (std::max(10, 2 * c) + c / 2) / c;
}

void FxTwistedTilesFill(DisplacementTable* t, int32_t cell, int32_t n) {
    for (int32_t i = 0; i < t->width * t->height; ++i) t->cells[i] = DisplacementCell{0, 0};
    for (int32_t k = 0; n - 1 - 2 * k > 0; ++k) {
        const int32_t i = n - 1 - 2 * k;
        for (int32_t p = 0; p < 4 * i; ++p) {
            const CellOffset here = RingPosition(p, i), next = RingPosition((p + 1) % (4 * i), i);
            const int32_t dx = cell * (next.x - here.x), dy = cell * (next.y - here.y);
            const int32_t left = (k + here.x) * cell, top = (k + here.y) * cell;
            for (int32_t y = top; y < top + cell; ++y)
                for (int32_t x = left; x < left + cell; ++x)
                    t->cells[y * t->width + x] = DisplacementCell{dx, dy};
        }
    }
}

int32_t FxTwistedTilesApply(EffectContext* context) {
    int32_t cell = 1, n = 1;
    FxTwistedTilesGeometry(context->amount, &cell, &n);
    DisplacementTable table{};
    table.width = table.height = cell * n;
    table.slotsPerRow = 3;
    table.passCount = table.passNumber = 1;
    if (!FxDispAlloc(&table)) return 0;
    FxTwistedTilesFill(&table, cell, n);
    const int32_t result = FxDispCompact(&table) ? FxDisplace(&table) : 0;
    FxDispFree(&table);
    return result;
}
