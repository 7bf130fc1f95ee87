// The undoable image: an image frame with a lazily filled undo copy of the same layout. Only the
// record is here; picture objects and masks embed it.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"

struct UndoImage {
    ImageFrame* image;    // owned
    ImageFrame* undoCopy; // owned, or null
    int32_t noCopy;       // set: snapshots make no undo copy
    uint8_t* rowStates;   // owned: bit 0 written since the snapshot, bit 1 not yet copied
    InclusiveRect changed;
    int32_t whole; // 0 rows tracked; 1 the undo copy is a whole earlier image (3: other type)
};
