// The painting-brush engine: strokes of watercolor, markers, the eraser and the shape outlines
// into the pixels of one picture object, and the offline stroke that draws a coverage image.
// A stroke walks the line between successive points pixel by pixel and lays a dab wherever the
// walk is at least the spacing away from the last dab. A dab takes the target's pixels under
// the tip, computes new ones by the brush's ink effect (plain colour, source pixels, sharpen,
// blur, lighten, darken, tint and smear), limits the tip by the selection and grain, blends with
// the brush's merge mode and writes the rows back through the undoable image. Changed areas are
// gathered in a cache of four tiles and shown in the picture view.
//
// By default each dab is blended at once, so overlapping dabs of a stroke build up; with the
// brush's work copy (always for sharpen, blur, lighten and darken) dabs only raise a coverage
// work copy and each tile is recomposed from the pixels as they were before the stroke.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/undo_image.h"
#include "image/frame.h"
#include "tools/brush/brush_settings.h"
#include "win/types.h"

constexpr int kStrokePointCapacity = 4096;

// Told each sampled mouse point (flag 1, area the point) and each area to show (flag 0, target
// coordinates) in place of the view update.
typedef void (*StrokeWindowFn)(HWND window, const InclusiveRect* area, int flag);
// May move the dab point (x, y) before it is laid; (x2, y2) is the point asked for.
typedef void (*StrokePointFilter)(int32_t x2, int32_t y2, int32_t size, int32_t* x, int32_t* y);

// 1 builds the tip tables and the point buffer (0 when out of memory, nothing kept); 0 frees
// them. Always 1 for 0.
int StrokeEngineInit(int on);
// StrokeBeginEx with track 1, not a plain window and no callbacks.
int StrokeBegin(HWND window, UndoImage* target, int32_t originX, int32_t originY,
                BrushSettings* brush);
// 1 when the stroke started. The target is the object's undoable image, origin its top-left
// picture position. With track and a brush speed the engine follows the mouse itself until the
// left button is released and returns after the whole stroke. Out of memory: warning 32503;
// a texture that can't be used: warning 30717 with its path.
int StrokeBeginEx(HWND window, UndoImage* target, int32_t originX, int32_t originY,
                  BrushSettings* brush, int track, int plainWindow, StrokeWindowFn windowFn,
                  StrokePointFilter pointFilter);
// Lays the stroke to the dab point (x2, y2), taking source pixels by (x, y); picture
// coordinates. The window point places the outline cursor.
void StrokeAddPoint(int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t windowX, int32_t windowY);
int StrokeIsActive();
// Ends the stroke: flushes its tiles, restores what taper changed, frees its buffers and redraws
// what it changed.
void StrokeEnd(int keepOutline);
// The picture rectangle the last (or current) stroke changed; empty when none.
InclusiveRect StrokeChangedRect();
// The dabs the last (or current) stroke laid on its target.
int32_t StrokeDabCount();

// The offline stroke: a coverage image (8-bit gray, untouched 0) of the allowed rectangle grown
// by half the brush size (by 50 with taper), clamped to bounds. 1, or 0 when out of memory.
int StrokeOfflineBegin(BrushSettings* brush, const InclusiveRect* allowed,
                       const InclusiveRect* bounds);
// Lays the offline stroke to (x, y), picture coordinates.
void StrokeOfflineAddPoint(int32_t x, int32_t y);
// The next point starts a new line.
void StrokeOfflineBreak();
// Ends the offline stroke. With rect the caller gets the coverage image and its picture
// rectangle; otherwise the image is freed and null returned. Null without a stroke.
ImageFrame* StrokeOfflineEnd(InclusiveRect* rect);
