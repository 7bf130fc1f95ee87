// The selection marquee: while a picture has a selection its outline is drawn as marching ants,
// edge pixels alternating between two colours in 4-pixel dashes that move one step at each idle
// tick. The outline drawing is shared: with two equal colours it inverts the pixels, so the same
// call twice restores the screen.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "win/types.h"

// Colours of the ants: red and green on pages of fewer than 3 bytes a pixel, else black and white.
constexpr COLORREF kMarqRed = 0x0000FF, kMarqGreen = 0x00FF00;
constexpr COLORREF kMarqBlack = 0, kMarqWhite = 0xFFFFFF;

// One step of the ants in the current document.
void MarqIdleTick();
// Stops (run 0) or runs (1) the marquee of the current document; 1 when it was running before,
// 0 without a current document.
int MarqFreeze(int run);
// Runs the document's marquee, or stops it and erases the ants.
void MarqSetActive(PictureDoc* doc, int active);
// Invalidates the current document's selection outline area and updates the window.
void MarqErase();
void MarqInvalidateSelection(PictureDoc* doc);
// The marquee outlines the selection only; the selected objects have no ants to invalidate.
void MarqInvalidateObjects(PictureDoc* doc, int update);
// Draws the current document's ants into the active window's kept DC, limited to the picture
// rectangle grown by 1 (null: the whole outline area). 1 when something was drawn.
int MarqDrawFloating(const InclusiveRect* rect);
// Draws the outline of mask (placed by first's rectangle) or, without a mask, of the coverage of
// the selected objects from first on moved by (offsetX, offsetY), within the window area. Equal
// colours invert the pixels. 1 when something was drawn.
int MarqDrawOutline(PictureDoc* doc, HDC dc, PictureObject* first, MaskImage* mask,
                    const InclusiveRect* area, COLORREF a, COLORREF b, int32_t offsetX,
                    int32_t offsetY);
// The outline area of the selection in window coordinates: 0 when there is none.
int MarqOutlineArea(PictureDoc* doc, InclusiveRect* area);
// The phase of the dashes, 0..7 (for tests).
int MarqPhase();
