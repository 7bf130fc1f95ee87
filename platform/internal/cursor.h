// The image behind a cursor or icon handle, for the back ends (which show the cursor) and for
// GDI's DrawIcon. Not part of the program's API.
//
// A pixel shows as Windows combines the masks: screen = (screen AND mask) XOR colour, where
// the AND mask is all ones (keep) or all zeros (replace) per pixel. So mask 0 paints the
// colour, mask 1 with colour 0 leaves the screen, and mask 1 with white inverts it.
#pragma once

#include <cstdint>
#include <vector>

#include "win/headless.h"
#include "win/types.h"

namespace winlayer {

// The image of a live cursor or icon handle, or null.
const CursorImage* CursorGetImage(HCURSOR cursor);

} // namespace winlayer
