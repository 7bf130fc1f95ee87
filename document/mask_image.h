// A mask: an 8-bit coverage image (255 selected or opaque, 0 not). Only the record is here;
// picture objects point to one.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/undo_image.h"

struct MaskImage {
    UndoImage coverage;   // its image is an 8-bit gray frame of the mask's size
    InclusiveRect bounds; // outside it the mask is 0 (unless inverted)
    uint8_t* rowBuffer;   // one mask row, allocated with the record
    int32_t inverted;     // every read gives 255 - the stored value
    InclusiveRect savedBounds;
};
