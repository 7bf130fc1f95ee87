// The effects host: runs one built-in effect on the target object of a picture as one undoable
// step. The target is the first selected object, or the page when none is selected; the area is
// the target's rectangle, limited to the selection's bounds when the page has a selection. The
// effect writes a new image of the target's kind; where a selection or black-line protection
// holds pixels back, the result is merged with the unprocessed image through the coverage.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "effects/effect_context.h"

// Runs effect n (1..16) with the option flag and amount (100..1000). 1 when the picture changed:
// changed then holds the processed area in picture coordinates, for the caller to redraw; 0
// otherwise, with the picture and its undo history as they were. Palette pictures are refused.
int FxRunEffect(PictureDoc* doc, InclusiveRect* changed, int32_t option, int32_t amount, int32_t n);
// The host's parameter block (its callbacks are set only while a run is bound).
EffectContext* FxHostContext();
