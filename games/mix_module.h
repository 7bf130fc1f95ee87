// The designer modules (".mix"): resource-only modules of a figure's interchangeable parts of
// three kinds, A, B and C. Part n of a kind is the "TIFF" resource "TIF_<letter><n>", an RGB
// picture whose pixel (0, 0) is its transparent colour; "OFF_<letter>" of type "OFFSETS" holds
// the parts' places (a signed 16-bit little-endian count, then signed 16-bit x, y pairs); strings
// 1001-1003 name the kinds from the lowest to the top. Everything read here is outside input:
// counts and sizes are checked against what the resource really holds.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_object.h"
#include "win/types.h"

inline constexpr int kMixKindA = 1, kMixKindB = 2, kMixKindC = 3;
inline constexpr int kMixKinds = 3;
// Places kept per kind; parts numbered beyond them keep the place they were given on loading.
inline constexpr int kMixPositions = 10;

struct MixPosition {
    int32_t x, y;
};
// The places of one kind's parts: entry n - 1 belongs to part n.
struct MixPositionTable {
    MixPosition at[kMixPositions];
};

// Opens the module at path as a data file in place of the one open before (which is freed); 1,
// or 0 when it can't be opened (no module is open then).
int MixOpenModule(const char* path);
void MixCloseModule();
// The open module, or null.
HMODULE MixModule();

// 'A', 'B' or 'C' for kind 1-3, else 0.
char MixKindLetter(int kind);

// Fills the table of kind (1-3) from the open module's "OFF_<letter>": at most kMixPositions
// pairs and never more than the resource holds. The number of places stored; 0 leaves the table
// as it was (no module, no resource, a count below 1, or no whole pair).
int MixReadOffsets(MixPositionTable* table, int kind);

// Part number of kind as a new picture object (origin 1, undo by the user's option) whose mask is
// 255 where a pixel differs from pixel (0, 0), centred on visible: x = (left + right - width) / 2
// and y = (top + bottom - height) / 2, not less than left and top. Null when there is no module,
// no such part, or it is not RGB (nothing is left behind).
PictureObject* MixMakePart(int kind, int number, const InclusiveRect* visible);

// The stacking order of the open module, lowest first: each of strings 1001-1003 names a kind by
// its first letter (below 'A' counts as A, above 'C' as C); a missing string takes the kind after
// the previous one. A kind named again is left out and the kinds never named follow in A, B, C
// order, so every kind appears once. Without a module: A, B, C.
void MixStackOrder(int order[kMixKinds]);
