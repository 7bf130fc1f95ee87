// View rendering: turns a rectangle of a picture window into screen pixels. Each window row
// takes the picture row the view shows there, straight from the page image or composited from
// every object of the picture, and hands it to the display engine in bands of at most 20 rows.
// After a paint the view's overlay draws the current tool's XOR feedback on top.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"
#include "image/display.h"
#include "win/types.h"

// The program's display context over the screen DC, made on first use (null without memory).
DisplayContext* ViewDisplayContext();
// Frees it (tests and shutdown).
void ViewReleaseDisplayContext();

// The paint of a picture window: clips dc to the view, renders rect, runs the overlay. 1 or 0.
int ViewPaint(PictureDoc* doc, HDC dc, const InclusiveRect* rect);
// Prepares the shared render state for the document's current view; 0 without a display page
// or memory (the state is then cleared).
int ViewBeginRender(PictureDoc* doc);
// Draws the rows of rect (null: the whole view) into dc; 0 without a prepared render or for a
// rectangle wholly outside the view.
int ViewRenderRows(PictureDoc* doc, HDC dc, const InclusiveRect* rect);
// The row filter handed to every output of the views (null for none).
void ViewSetBlitFilter(DisplayRowFilter filter);
DisplayRowFilter ViewBlitFilter();
// Whether the last ViewBeginRender chose compositing (a visible object above the page).
int ViewRenderComposites();
