// Effect 13, triangle mosaic: grid cells each cut into four flat triangles around a random inner
// point, coloured from the source at the middles of the cell's edges, so that neighbouring cells
// form diamonds across their common edges. The triangles are drawn as horizontal spans, queued,
// sorted by row and written through the row buffer. Spans of one row keep their queue order
// (the sort is stable), so where two triangles share pixels the later one wins on every machine.
#pragma once

#include <cstdint>

#include "effects/effect_context.h"

struct SpanRecord {
    int32_t x1, x2; // first and last pixel, x1 <= x2
    int32_t y;
    uint8_t colour[4];
};

struct SpanPoint {
    int32_t x, y;
};

constexpr int32_t kSpanCapacity = 4500;

// The cell size of an amount: 4 at the bottom of the slider, 10 at the top.
int32_t FxTriangleMosaicCell(int32_t amount);
// Starts the span writer over the context's area: the row buffer holds the area's row top of
// the current image, no span is pending.
void FxSpanBegin(EffectContext* context);
void FxFillTriangle(SpanPoint a, SpanPoint b, SpanPoint c, const uint8_t* colour);
void FxSpanAdd(int32_t xa, int32_t xb, int32_t y, const uint8_t* colour);
// Draws the pending spans into the destination, sorted by row; 0 when a row could not be written.
int32_t FxSpanFlush();
int32_t FxSpanDraw(int32_t x1, int32_t x2, int32_t y, const uint8_t* colour);
// Writes the buffered row into the destination when it was drawn into; 0 on a failed write.
int32_t FxSpanFinish();
int32_t FxTriangleMosaicApply(EffectContext* context);
