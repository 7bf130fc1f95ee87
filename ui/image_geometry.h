// The image control's geometry: fitting a picture into the control, keeping its proportions
// while the control is moved and sized, the limits of a confined control and the hit codes of
// its sizing edges. Rectangles here are inclusive; sizes are whole pixels.
#pragma once

#include "core/rect.h"
#include "win/user.h"

// The picture of width x height fitted with kept proportions and centred in client (inclusive),
// 3 pixels in on each side with inset.
InclusiveRect CtlImageFitRect(const InclusiveRect* client, int32_t width, int32_t height,
                              int inset);
// The other side of a size whose width (or height) was asked for, in the picture's proportions.
int32_t CtlImageFollowAspect(int32_t side, int32_t imageSide, int32_t imageOtherSide);
// Shrinks whichever side makes width x height wider or taller than the picture's proportions.
void CtlImageFitAspect(int32_t* width, int32_t* height, int32_t imageWidth, int32_t imageHeight);

// A move or size request of a proportional control: the asked size corrected to the picture's
// proportions against the current size; with confined, limited to twice the parent's client size
// plus one; with a parent, the place kept at least 2 pixels inside it. parentWidth < 0: none.
struct ImageRequest {
    int32_t x, y, width, height;
};
void CtlImageCorrectRequest(ImageRequest* asked, int32_t currentWidth, int32_t currentHeight,
                            int32_t imageWidth, int32_t imageHeight, int confined,
                            int32_t parentWidth, int32_t parentHeight);

// The sizing hit code of a screen point (x, y) near the edges of window (screen, exclusive
// right and bottom): within 10 pixels of an edge the edge's or corner's code, HTCAPTION inside.
LRESULT CtlImageHitTest(const RECT* window, int x, int y);

// WM_GETMINMAXINFO of a confined control in a parent of that client size.
void CtlImageConfinedSizes(MINMAXINFO* info, int32_t parentWidth, int32_t parentHeight,
                           int proportional);
