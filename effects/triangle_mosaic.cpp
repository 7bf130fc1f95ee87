// Triangle mosaic and its span writer.
#include "effects/triangle_mosaic.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_framework.h"
#include "win/strings.h"

namespace {

// Cuts the area into cells, fills four triangles per cell and turns each triangle into spans that
// wait in a queue. A flush sorts the queue and draws it into the context's row buffer, which holds
// one row at a time and goes to the destination when another row is needed. All of this shares one
// static writer, so FxSpanBegin comes first, and FxSpanFinish must follow the last flush to write
// the row still in the buffer.
struct SpanWriter {
    EffectContext* context = nullptr;
    InclusiveRect area{};
    int32_t bytes = 1;
    int32_t row = -1;
    bool written = false;
    bool failed = false;
    int32_t pending = 0;
    SpanRecord spans[kSpanCapacity];
};

SpanWriter& Writer() {
    static SpanWriter state;
    return state;
}

bool WriteBuffered() {
    SpanWriter& w = Writer();
    if (!w.written) return true;
    const int32_t width = w.area.right - w.area.left + 1;
    // Cleared before the write, so a failed row isn't tried again; failed stays set until the next
    // FxSpanBegin.
    w.written = false;
    if (FxWriteRow(w.area.left, w.row, width, w.context->rowBuffer, width)) return true;
    w.failed = true;
    return false;
}

void LoadRow(int32_t y) {
    SpanWriter& w = Writer();
    const int32_t width = w.area.right - w.area.left + 1;
    // The row comes from the selected image, which is the destination during a flush. Loading it
    // first keeps the pixels that no span covers.
    if (const uint8_t* p = FxGetRow(0, w.area.left, y, 0))
        std::memcpy(w.context->rowBuffer, p, size_t(width) * size_t(w.bytes));
    w.row = y;
}

// The source pixel's bytes into slot; a pixel that can't be read leaves the slot as it was.
void Sample(int32_t x, int32_t y, uint8_t* slot) {
    if (const uint8_t* p = FxGetRow(0, x, y, 0)) std::memcpy(slot, p, size_t(Writer().bytes));
}

// start + a random number modulo span, or start itself for a side of width 0 (no draw).
int32_t Draw(int32_t span, int32_t start) {
    return span > 0 ? start + winlayer::CrtRand() % span : start;
}

} // namespace

int32_t FxTriangleMosaicCell(int32_t amount) {
    return std::clamp(FxAmountMap(amount, 24, 60) * 10 / 60, 4, 10);
}

void FxSpanBegin(EffectContext* c) {
    SpanWriter& w = Writer();
    w.context = c;
    w.area = c->area;
    w.bytes = c->pixelBytes ? c->pixelBytes : 1;
    w.pending = 0;
    w.written = false;
    w.failed = false;
    LoadRow(c->area.top);
}

int32_t FxSpanDraw(int32_t x1, int32_t x2, int32_t y, const uint8_t* colour) {
    SpanWriter& w = Writer();
    if (y != w.row) {
        if (y < w.area.top || y > w.area.bottom) return 1;
        if (!WriteBuffered()) return 0;
        LoadRow(y);
    }
    // A span is drawn only when it starts inside the area; its end is cut at the right edge.
    if (x1 < w.area.left || x1 > w.area.right) return 1;
    const int32_t last = std::min(x2, w.area.right);
    for (int32_t x = x1; x <= last; ++x)
        std::memcpy(w.context->rowBuffer + size_t(x - w.area.left) * size_t(w.bytes), colour,
                    size_t(w.bytes));
    w.written = true;
    return 1;
}

int32_t FxSpanFlush() {
    SpanWriter& w = Writer();
    if (!w.context) return 0;
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(w.context->destination);
    std::stable_sort(w.spans, w.spans + w.pending,
                     [](const SpanRecord& a, const SpanRecord& b) { return a.y < b.y; });
    // Sorting means a row is loaded at most once per flush. Failures are remembered in failed, so
    // the results aren't checked here, and the last row stays buffered.
    for (int32_t i = 0; i < w.pending; ++i)
        FxSpanDraw(w.spans[i].x1, w.spans[i].x2, w.spans[i].y, w.spans[i].colour);
    w.pending = 0;
    FxSelectImage(noted);
    return w.failed ? 0 : 1;
}

int32_t FxSpanFinish() {
    SpanWriter& w = Writer();
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(w.context->destination);
    const bool ok = WriteBuffered();
    FxSelectImage(noted);
    return ok && !w.failed ? 1 : 0;
}

void FxSpanAdd(int32_t xa, int32_t xb, int32_t y, const uint8_t* colour) {
    SpanWriter& w = Writer();
    // A full queue is drawn at once; the flush puts the selection back, so the caller can go on
    // sampling the source.
    if (w.pending == kSpanCapacity) FxSpanFlush();
    SpanRecord& s = w.spans[w.pending++];
    s.x1 = std::min(xa, xb);
    s.x2 = std::max(xa, xb);
    s.y = y;
    // Four bytes are copied for any pixel size, so colour must point to at least four.
    std::memcpy(s.colour, colour, 4);
}

void FxFillTriangle(SpanPoint a, SpanPoint b, SpanPoint c, const uint8_t* colour) {
    SpanPoint p[3] = {a, b, c};
    std::stable_sort(p, p + 3, [](const SpanPoint& l, const SpanPoint& r) { return l.y < r.y; });
    const SpanPoint top = p[0], middle = p[1], bottom = p[2];
    if (top.y == bottom.y) {
        FxSpanAdd(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), top.y, colour);
        return;
    }
    auto longEdge = [&](int32_t k) {
        return top.x + (k - top.y) * (bottom.x - top.x) / (bottom.y - top.y);
    };
    // The middle row is left to the lower half, so no row is drawn twice, and equal top and middle
    // rows never reach the division. For (0, 0), (4, 2), (0, 4) the spans start at 0 and end at 0,
    // 2, 4, 2, 0.
    for (int32_t k = top.y; k < middle.y; ++k)
        FxSpanAdd(longEdge(k), top.x + (k - top.y) * (middle.x - top.x) / (middle.y - top.y), k,
                  colour);
    for (int32_t k = middle.y; k <= bottom.y; ++k) {
        const int32_t lower =
            middle.y == bottom.y
                ? middle.x
                : middle.x + (k - middle.y) * (bottom.x - middle.x) / (bottom.y - middle.y);
        FxSpanAdd(longEdge(k), lower, k, colour);
    }
}

int32_t FxTriangleMosaicApply(EffectContext* c) {
    const int32_t b = c->pixelBytes ? c->pixelBytes : 1;
    if (b != 1 && b != 3 && b != 4) return 0;
    FxSeedRandom();
    const int32_t s = FxTriangleMosaicCell(c->amount);
    const InclusiveRect a = c->area;
    const int32_t width = a.right - a.left + 1, height = a.bottom - a.top + 1;
    ImageFrame* noted = FxSelectImage(nullptr);
    FxSelectImage(c->source);
    FxSpanBegin(c);
    int32_t result = 1;
    uint8_t topBottom[4] = {}, leftRight[4] = {};
    for (int32_t y = a.top, i = 0; y <= a.bottom && result; y += s, ++i) {
        if (FxProgress(y - a.top, height, 1)) {
            result = 0;
            break;
        }
        FxSelectImage(c->source);
        const int32_t y2 = std::min(y + s - 1, a.bottom);
        // Rounded up: a width of 25 with s = 10 gives 3 cells, the last 5 wide.
        const int32_t cells = (width + s - 1) / s;
        for (int32_t k = 0, x = a.left; k < cells; ++k, x += s) {
            const int32_t x2 = std::min(x + s - 1, a.right);
            const SpanPoint p0{x, y}, p1{x2, y}, p3{x, y2}, p5{x2, y2};
            const int32_t ix = Draw(x2 - x, x);
            const SpanPoint p2{ix, Draw(y2 - y, y)};
            const int32_t mx = (x + x2) / 2, my = (y + y2) / 2;
            // y - 1 is the last row of the cell above, which sampled it at the same mx, so the two
            // triangles meeting there share a colour.
            Sample(mx, i == 0 ? y : y - 1, topBottom);
            FxFillTriangle(p0, p1, p2, topBottom);
            Sample(mx, y2, topBottom);
            FxFillTriangle(p5, p3, p2, topBottom);
            // Later cells reuse the previous cell's right colour for their left triangle.
            if (k == 0) Sample(x, my, leftRight);
            FxFillTriangle(p0, p3, p2, leftRight);
            Sample(x2, my, leftRight);
            FxFillTriangle(p5, p1, p2, leftRight);
        }
        if (!FxSpanFlush()) result = 0;
    }
    // Both calls run even after a stop, so the buffered row is still written.
    const int32_t flushed = FxSpanFlush();
    const int32_t finished = FxSpanFinish();
    FxSelectImage(noted);
    return result && flushed && finished ? 1 : 0;
}
