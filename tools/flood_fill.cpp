// Flood fill over one picture object: a scanline seed fill with an explicit, growable span stack.
#include "tools/flood_fill.h"

#include <algorithm>
#include <cstring>

#include "core/busy.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/paint_rows.h"
#include "document/undo.h"
#include "image/color_model.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"

namespace {

constexpr int kFillCursorBase = 513;
constexpr int kFillBusyLabel = 32033;
constexpr int32_t kMergeCopy = 0;

// Whether pixel p (its bytes) belongs to the region.
bool Accepts(const FillScan* scan, const uint8_t* p) {
    // The test looks at colour alone; whether a pixel was already filled is checked in Scan. Only
    // the CMYK cases use the threshold, so the tolerance has no effect on the other types.
    switch (scan->bytesPerPixel) {
    case 0:
    case 1: return p[0] != 0;
    case 3:
        if (scan->mode == 1)
            return p[0] == scan->seed[0] && p[1] == scan->seed[1] && p[2] == scan->seed[2];
        return p[0] + p[1] + p[2] != 0;
    case 4: {
        if (scan->mode == 1) {
            uint8_t hls[3] = {0, 0, 0};
            ColorCmykHueLight(p, hls);
            // Hue is a circle of 252 steps, so the shorter way round counts: hues 250 and 4 differ
            // by 246, which becomes 6. Saturation, hls[1], is left out of the distance.
            int32_t dh = hls[0] > scan->seed[0] ? hls[0] - scan->seed[0] : scan->seed[0] - hls[0];
            if (dh > 126) dh = 252 - dh;
            const int32_t dl = int32_t(hls[2]) - scan->seed[2];
            return dh * dh + dl * dl <= scan->threshold;
        }
        int32_t sum = 0;
        for (int i = 0; i < 4; ++i) {
            const int32_t d = int32_t(p[i]) - scan->seed[i];
            sum += d * d;
        }
        return sum <= scan->threshold;
    }
    default: return false;
    }
}

// Moves from x by step while fillability equals want and x stays within [low, high]; the stop.
int32_t Scan(const FillScan* scan, const uint8_t* row, const uint8_t* seen, int want, int32_t x,
             int32_t step, int32_t low, int32_t high) {
    const int b = scan->bytesPerPixel ? scan->bytesPerPixel : 1;
    // A visited pixel counts as not fillable whatever its colour, which is what keeps the fill
    // from entering a painted span again. A scan that meets no stop returns the first x outside
    // the bounds, high + 1 or low - 1.
    for (; x >= low && x <= high; x += step) {
        const bool fillable = !seen[x] && Accepts(scan, row + size_t(x) * b);
        if (fillable != bool(want)) break;
    }
    return x;
}

// One call's fill: the target, how spans are painted, the work rows and the changed box.
struct Fill {
    FillScan scan;
    UndoImage* target;
    int32_t targetWidth, targetHeight, channels;
    // Zero in FillFlood, whose target is the object's own image; the object's position in
    // FillSelectArea, whose target is the mask of the whole picture.
    int32_t offsetX, offsetY; // object to target
    int32_t maskX, maskY;     // object to selection-mask coordinates
    MaskImage* selection;
    int asSelection;
    int protect;
    MergeRowFn merge;
    int32_t opacity;
    uint8_t* coverage;
    uint8_t* colourRow;
    InclusiveRect changed;
};

void PaintSpan(Fill* f, int32_t x, int32_t y, int32_t n) {
    // The whole span is marked before any clipping. A part outside the target is never painted,
    // but it must still count as visited or the search would find it again and never end.
    std::memset(FrameGetPixelPtr(f->scan.visited, x, y, 1), 255, size_t(n));
    const int32_t ty = y + f->offsetY;
    if (ty < 0 || ty >= f->targetHeight) return;
    int32_t tx = x + f->offsetX;
    // Cuts the part left of the target and moves the object x along with it: x 0, offset -5 and n
    // 20 become x 5, tx 0 and n 15. The mask reads below depend on x and tx staying in step.
    if (tx < 0) {
        n += tx;
        x -= tx;
        tx = 0;
    }
    n = std::min(n, f->targetWidth - tx);
    if (n <= 0) return;
    uint8_t* row = UndoImageRowForWrite(f->target, 0, tx, ty, 1);
    if (!row) return;
    // A selection fill covers the span fully. A colour fill takes its coverage from the selection
    // mask; with black protection the target row goes in too, since the pixels now there decide
    // what is kept.
    if (f->asSelection) {
        std::memset(f->coverage, 255, size_t(n));
    } else {
        if (f->protect)
            PaintMaskRow(x + f->maskX, y + f->maskY, n, 1, f->coverage, row, f->channels,
                         f->selection);
        else
            MaskReadRow(f->selection, x + f->maskX, y + f->maskY, n, f->coverage);
        if (f->opacity < 255) PaintScaleRow(f->coverage, n, f->opacity);
    }
    // The colour row holds the same pixel throughout, so its start serves for a span at any x.
    f->merge(row, f->colourRow, f->coverage, n);
}

// A span whose scan of the rows beside it is under way.
struct SpanFrame {
    // dy is 1 or -1 and points away from the span this one was found from; the parent's ends are
    // kept so that the row behind is searched only where the parent did not lie.
    int32_t y, dy;
    int32_t parentLeft, parentRight;
    int32_t left, right;
    int32_t part; // 1 ahead, 2 back to the left, 3 back to the right, 4 done
    int32_t x;    // where the scan of the current part goes on
};

// Finds the span through (x, y), paints it and fills in frame.
void EnterSpan(Fill* f, SpanFrame* frame, int32_t x, int32_t y, int32_t dy, int32_t pl,
               int32_t pr) {
    BusyAnimateCursor(kFillCursorBase);
    int32_t left = 0, right = 0;
    // The scans start beside x, so the pixel at x is taken without a test; that is how the clicked
    // pixel always belongs. The stops lie one outside the span: with 3..7 fillable and x 5 they
    // are 2 and 8, and in a row fillable from end to end they are -1 and the width.
    FillSpanMatcher(&f->scan, 0, 1, x, y, 0, f->scan.width - 1, &left, &right);
    const int32_t l = left + 1, r = right - 1;
    PaintSpan(f, l, y, r - l + 1);
    f->changed.left = std::min(f->changed.left, l);
    f->changed.right = std::max(f->changed.right, r);
    f->changed.top = std::min(f->changed.top, y);
    f->changed.bottom = std::max(f->changed.bottom, y);
    *frame = SpanFrame{y, dy, pl, pr, l, r, 1, l};
}

bool RowInside(const Fill* f, int32_t y) {
    return y >= 0 && y < f->scan.height;
}

// The next span to enter from frame, moving through its parts; 0 when the frame is done.
int NextChild(Fill* f, SpanFrame* s, int32_t* childX, int32_t* childY) {
    // Part 1 searches the row ahead under the whole span, parts 2 and 3 the row behind where this
    // span sticks out past its parent. For a span 4..30 on row 6 found from 10..20 on row 5, these
    // are row 7 from 4 to 30, then row 5 from 4 to 10 and from 20 to 30.
    const int32_t last = f->scan.width - 1;
    while (s->part <= 3) {
        const int32_t row = s->part == 1 ? s->y + s->dy : s->y - s->dy;
        const int32_t limit = std::min(last, s->part == 2 ? s->parentLeft : s->right);
        int32_t found = 0;
        // With want 0 the matcher walks over pixels that cannot be filled, so found is the first
        // fillable one, and a result of 0 means the rest of this part holds none.
        if (RowInside(f, row) && s->x <= limit &&
            FillSpanMatcher(&f->scan, 1, 0, s->x, row, 0, limit, nullptr, &found)) {
            *childX = found;
            *childY = row;
            return 1;
        }
        ++s->part;
        s->x = s->part == 2 ? s->left : s->parentRight;
    }
    return 0;
}

// The seed fill from (x, y): every span reachable is painted. 0 when the stack could not grow
// (the spans painted so far stay).
int SeedSpans(Fill* f, SpanFrame*& stack, int32_t& capacity, int32_t x, int32_t y) {
    int32_t depth = 1;
    // The first span has no parent, so x stands for both parent ends. Parts 2 and 3 then meet at x
    // and together search the whole row above, while part 1 takes the row below.
    EnterSpan(f, &stack[0], x, y, 1, x, x);
    while (depth > 0) {
        SpanFrame* top = &stack[depth - 1];
        int32_t cx = 0, cy = 0;
        if (NextChild(f, top, &cx, &cy)) {
            // The frame at index depth is about to be written, so the stack must grow first. The
            // block may move, so top is fetched again; stack refers to the FillBuffers member,
            // whose destructor thus frees the current block.
            if (depth == capacity) {
                const int32_t grown = capacity * 2;
                auto* bigger =
                    static_cast<SpanFrame*>(MemRealloc(stack, sizeof(SpanFrame) * size_t(grown)));
                if (!bigger) return 0;
                stack = bigger;
                capacity = grown;
                top = &stack[depth - 1];
            }
            // A child ahead keeps the direction and one behind turns it round, so that for either
            // one the row behind it is the row of this span.
            const SpanFrame parent = *top;
            EnterSpan(f, &stack[depth], cx, cy, cy == parent.y + parent.dy ? parent.dy : -parent.dy,
                      parent.left, parent.right);
            ++depth;
            continue;
        }
        // The parent goes on just past the finished child, in the part where it left off: after a
        // child 4..9 its search resumes at 10.
        const int32_t returned = top->right;
        if (--depth > 0) stack[depth - 1].x = returned + 1;
    }
    return 1;
}

// The buffers of one call.
struct FillBuffers {
    ImageFrame* visited = nullptr;
    uint8_t* coverage = nullptr;
    uint8_t* colourRow = nullptr;
    SpanFrame* stack = nullptr;
    ~FillBuffers() {
        FrameFree(visited);
        MemFree(coverage);
        MemFree(colourRow);
        MemFree(stack);
    }
};

constexpr int32_t kInitialFrames = 1819;

// Makes the buffers and the region test for object pixel (x, y); 1, or 0 when memory ran out
// (*noMemory set) or no test fits.
int Prepare(Fill* f, FillBuffers* buffers, ImageFrame* image, int32_t x, int32_t y,
            int32_t tolerance, int32_t mode, int* noMemory) {
    // f->channels must be set before this call, as it sizes the colour row. Both work rows are as
    // wide as the object, which is enough because a span never leaves its row.
    const int32_t w = FrameGetWidth(image), h = FrameGetHeight(image);
    *noMemory = 0;
    // A point outside the image ends without noMemory, so the callers show no warning for it.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return 0;
    buffers->visited = FrameCreate(kPixGray, w, h, FrameGetDpi(image));
    if (buffers->visited) FrameSetFillValue(buffers->visited, 0);
    buffers->coverage = static_cast<uint8_t*>(MemAlloc(size_t(w)));
    buffers->colourRow = static_cast<uint8_t*>(MemAlloc(size_t(w) * size_t(f->channels)));
    buffers->stack = static_cast<SpanFrame*>(MemAlloc(sizeof(SpanFrame) * kInitialFrames));
    if (!buffers->visited || !buffers->coverage || !buffers->colourRow || !buffers->stack) {
        *noMemory = 1;
        return 0;
    }
    f->coverage = buffers->coverage;
    f->colourRow = buffers->colourRow;
    // The box starts inverted, so the first span sets its sides, and right below left means that
    // no span was painted. It is kept in object coordinates.
    f->changed = InclusiveRect{0x7FFF, 0x7FFF, -1, -1};
    return FillScanInit(&f->scan, image, buffers->visited, x, y, tolerance, mode);
}

// Moves a box from object to picture coordinates; it is a pure shift, with no scaling.
void ToPicture(InclusiveRect* box, const PictureObject* object) {
    box->left += object->rect.left;
    box->right += object->rect.left;
    box->top += object->rect.top;
    box->bottom += object->rect.top;
}

} // namespace

int32_t FillToleranceByte(int32_t tolerance) {
    tolerance = std::clamp(tolerance, 0, 100);
    // The 50 rounds to the nearest value: 1 gives 305 / 100 = 3, 50 gives 128 and 100 gives 255.
    return (tolerance * 255 + 50) / 100;
}

int FillScanInit(FillScan* scan, ImageFrame* image, ImageFrame* visited, int32_t x, int32_t y,
                 int32_t tolerance, int32_t mode) {
    if (!scan || !image) return 0;
    const int type = FrameGetType(image);
    if (type < 0 || type >= kPixTypeCount) return 0;
    *scan = FillScan{
        image, visited, FrameGetWidth(image), FrameGetHeight(image), PixBytesPerPixel(type),
        mode,  0,       {0, 0, 0, 0}};
    if (x < 0 || y < 0 || x >= scan->width || y >= scan->height) return 0;
    const int32_t f = FillToleranceByte(tolerance);
    const uint8_t* p = FrameGetPixelPtr(image, x, y, 0);
    if (!p) return 0;
    switch (scan->bytesPerPixel) {
    case 0:
    case 1: return 1;
    case 3: std::memcpy(scan->seed, p, 3); return 1;
    case 4:
        if (mode == 1) {
            // The seed then holds hue, saturation and lightness in that order, which Accepts
            // relies on when it reads indices 0 and 2.
            ColorCmykToHls(p[0], p[1], p[2], p[3], scan->seed);
            scan->threshold = f * f;
        } else {
            std::memcpy(scan->seed, p, 4);
            // The factor 4 allows f for each of the four inks on average. Tolerance 10 gives f 26
            // and a threshold of 2704: all four inks may be off by 26, or a single one by 52.
            scan->threshold = 4 * f * f;
        }
        return 1;
    default: return 0;
    }
}

int FillSpanMatcher(const FillScan* scan, int direction, int want, int32_t x, int32_t y,
                    int32_t low, int32_t high, int32_t* left, int32_t* right) {
    if (!scan || y < 0 || y >= scan->height) return 0;
    low = std::max(low, 0);
    high = std::min(high, scan->width - 1);
    const uint8_t* seen = FrameGetPixelPtr(scan->visited, 0, y, 0);
    const uint8_t* row = FrameGetPixelPtr(scan->image, 0, y, 0);
    if (!seen || !row) return 0;
    if (direction == 1) {
        // A start already past high comes back unchanged and so counts as nothing found.
        const int32_t stop = Scan(scan, row, seen, want, x, 1, low, high);
        if (right) *right = stop;
        return stop <= high;
    }
    const int32_t r = Scan(scan, row, seen, want, x + 1, 1, low, high);
    const int32_t l = Scan(scan, row, seen, want, x - 1, -1, low, high);
    // When x is at or beyond a bound the scan starts outside it and returns its start, so the
    // stops are held to high + 1 and low - 1.
    if (right) *right = std::min(r, high + 1);
    if (left) *left = std::max(l, low - 1);
    return r <= high || l >= low;
}

void FillFlood(PictureDoc* doc, int32_t x, int32_t y, int32_t tolerance, int32_t opacity,
               const ColorRecord* colour, int32_t mergeMode, int32_t mode) {
    if (!doc || !colour) return;
    PictureObject* object = DocHitSelected(doc, x, y, 0);
    if (!object) return;
    BusyBegin(1, kFillBusyLabel);
    Fill f{};
    f.target = &object->image;
    int32_t type = 0;
    UndoImageInfo(f.target, 0, &f.targetWidth, &f.targetHeight, &f.channels, &type);
    // At least one channel, so that the colour row is never empty.
    f.channels = std::max(f.channels, 1);
    f.selection = DocSelectionMask(doc);
    // The selection mask is laid out in picture coordinates while spans are in object coordinates,
    // so the object's position is added on each read.
    f.maskX = object->rect.left;
    f.maskY = object->rect.top;
    // Palette pictures are never protected: their index 0 need not be black.
    f.protect = PaintProtectBlack() && type != kPixPalette;
    // A null merge function, for a mode or channel count without one, leaves ready at 0 and
    // nothing is painted.
    f.merge = MergeSelect(mergeMode, f.channels);
    f.opacity = std::clamp(opacity, 0, 255);
    ImageFrame* image = UndoImageGet(f.target, 0);
    {
        // The block frees the work buffers before the redraw below; only the changed box, held by
        // value in f, is used after it.
        FillBuffers buffers;
        int noMemory = 0;
        const int ready = f.merge && Prepare(&f, &buffers, image, x - object->rect.left,
                                             y - object->rect.top, tolerance, mode, &noMemory);
        if (ready) PaintFillRowColor(image, f.colourRow, f.scan.width, colour);
        // Everything the fill needs is had before the undo step is declared, so that a lack of
        // memory never costs the previous step.
        if (noMemory) MsgWarning(IDS_NO_MEMORY_OPERATION);
        if (ready && UndoPrepare(doc, kUndoScopeObject, kUndoPixels, object) != kUndoFailed) {
            int32_t capacity = kInitialFrames;
            const int complete =
                SeedSpans(&f, buffers.stack, capacity, x - object->rect.left, y - object->rect.top);
            // The change is recorded even when the stack could not grow, so that a partly done
            // fill can be undone too.
            InclusiveRect box = f.changed;
            ToPicture(&box, object);
            UndoRecordChange(doc, object, kUndoOpPaint, &box);
            if (!complete) MsgWarning(IDS_NO_MEMORY_OPERATION);
        }
    }
    if (f.changed.right >= f.changed.left) {
        InclusiveRect box = f.changed, bounds{};
        ToPicture(&box, object);
        // Painting went through the selection, so only the part of the box within its bounds needs
        // redrawing.
        DocSelectionBounds(doc, &bounds);
        if (RectIntersect(&box, &box, &bounds))
            if (auto redraw = DocGetServices().redrawRect) redraw(doc, &box);
    }
    BusyEnd();
}

void FillSelectArea(PictureDoc* doc, int32_t x, int32_t y, int32_t tolerance, int32_t mode,
                    int32_t kind, int32_t undoLabel) {
    if (!doc) return;
    PictureObject* object = DocObjectAt(doc, x, y, 0, 0, 0);
    if (!object) return;
    BusyBegin(1, 0);
    int created = 0;
    MaskImage* mask = DocEnsureSelectionMask(doc, kind == kFillSelectRemove ? 1 : 0, 0, &created);
    PictureObject* page = doc->objects.first;
    if (!mask || !page) {
        BusyEnd();
        return;
    }
    Fill f{};
    f.target = &mask->coverage;
    UndoImageInfo(f.target, 0, &f.targetWidth, &f.targetHeight, &f.channels, nullptr);
    f.channels = std::max(f.channels, 1);
    // The region is searched in the object's image but written to the mask, so each span is
    // shifted by the object's position and clipped to the mask in PaintSpan.
    f.offsetX = object->rect.left;
    f.offsetY = object->rect.top;
    f.asSelection = 1;
    f.merge = MergeSelect(kind == kFillSelectRemove ? kMergeDifference : kMergeCopy, f.channels);
    f.opacity = 255;
    FillBuffers buffers;
    int noMemory = 0;
    const int ready =
        f.merge && Prepare(&f, &buffers, UndoImageGet(&object->image, 0), x - object->rect.left,
                           y - object->rect.top, tolerance, mode, &noMemory);
    if (noMemory) MsgWarning(IDS_NO_MEMORY_OPERATION);
    // The order matters: the undo step is prepared only once the buffers exist and before the mask
    // is written. A mask made by this call is saved as a whole selection, an existing one by its
    // pixels.
    if (!ready ||
        (undoLabel && UndoPrepare(doc, kUndoScopeObject, created ? kUndoSelection : kUndoMaskPixels,
                                  page) == kUndoFailed)) {
        BusyEnd();
        return;
    }
    std::memset(f.colourRow, 255, size_t(f.scan.width) * size_t(f.channels));
    DocServices& services = DocGetServices();
    // The marquee is held still while the mask changes. Its earlier state is kept so that only one
    // that was running is started again below.
    const int wasRunning = services.marqueeFreeze ? services.marqueeFreeze(0) : 0;
    if (services.invalidateSelection) services.invalidateSelection(doc);
    int32_t capacity = kInitialFrames;
    const int complete =
        SeedSpans(&f, buffers.stack, capacity, x - object->rect.left, y - object->rect.top);
    InclusiveRect box = f.changed, whole{};
    ToPicture(&box, object);
    DocPageRect(doc, &whole);
    // The object may hang over the page, so the box is cut to the page before it is used for the
    // undo record and the mask bounds.
    const bool changed = f.changed.right >= f.changed.left && RectIntersect(&box, &box, &whole);
    if (undoLabel) UndoRecordChange(doc, page, undoLabel, created ? &whole : &box);
    // Adding can only widen the bounds, so joining the changed box is enough. Taking pixels out
    // may shrink them, which only a fresh look at the mask can tell.
    if (kind == kFillSelectAdd) {
        if (changed) MaskJoinBounds(mask, &box);
    } else {
        MaskRecomputeBounds(mask, nullptr);
    }
    if (services.marqueeFreeze && wasRunning) services.marqueeFreeze(1);
    if (!complete) MsgWarning(IDS_NO_MEMORY_OPERATION);
    BusyEnd();
}
