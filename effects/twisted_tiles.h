// Effect 5, twisted tiles: the area cut into square tiles of n x n cells, the rings of cells of
// every tile turned one cell clockwise through the displacement engine.
#pragma once

#include <cstdint>

#include "effects/displace.h"
#include "effects/effect_context.h"

// The cell size in pixels and the cells per tile side of an amount (100..1000).
void FxTwistedTilesGeometry(int32_t amount, int32_t* cell, int32_t* cellsPerSide);
// Writes the offsets of the ring turn into the table's cells (width = height = cell x n).
void FxTwistedTilesFill(DisplacementTable* table, int32_t cell, int32_t cellsPerSide);
int32_t FxTwistedTilesApply(EffectContext* context);
