// The compositor, its plain variant for copying out and the coverage rows.
#include "document/composite.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/rows.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/merge_modes.h"
#include "document/object_transform.h"
#include "document/paint_rows.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"

namespace {

// Scratch for one row: pixels holds transformed source pixels, coverage one byte a pixel.
// Capacities are in bytes and are 0 whenever the pointer is null.
struct CompBuffers {
    uint8_t* pixels = nullptr;
    size_t pixelCapacity = 0;
    uint8_t* coverage = nullptr;
    size_t coverageCapacity = 0;
};

CompBuffers& Buffers() {
    static CompBuffers buffers;
    return buffers;
}

int32_t BytesOf(const PictureObject* object) {
    const int32_t b = FrameGetBytesPerPixel(ObjImage(object));
    // The fallback of 1 keeps the buffer request valid, as CompEnsureBuffers refuses a size of 0
    // or less.
    return b > 0 ? b : 1;
}

// The next object to lay: the next visible one with a document, the next link without.
PictureObject* Above(const PictureDoc* doc, const PictureObject* object) {
    // The document walk leaves out hidden objects and those with a skip word; the raw links leave
    // out nothing, so LayObject tests hidden itself.
    return doc ? DocNextObject(doc, object, 1, 0) : object->next;
}

// The overlap of the object's rect with the row (x..x + n - 1, y), clipped to what its image
// holds when read in place: the first column and width, and (dx, dy) in the object.
struct Overlap {
    int32_t left, width, dx, dy;
};

bool OverlapOf(const PictureObject* o, int32_t x, int32_t y, int32_t n, Overlap* out) {
    // The sum is made in 64 bits so that x + n cannot overflow before the 1 is taken off. For x =
    // 4 and n = 20 the row is 4..23; an object spanning 10..40 then gives left 10, width 14 and dx
    // 0.
    const InclusiveRect row = {x, y, int32_t(int64_t(x) + n - 1), y};
    InclusiveRect part;
    if (!RectIntersect(&part, &o->rect, &row)) return false;
    out->left = part.left;
    out->width = part.right - part.left + 1;
    out->dx = part.left - o->rect.left;
    out->dy = y - o->rect.top;
    return true;
}

// Clips an overlap read straight from the object's image to that image.
bool ClipToImage(const ImageFrame* image, Overlap* o) {
    // dx cannot be negative here, because the overlap starts inside the object's rect. An image 5
    // wide read from dx 2 leaves at most 3 columns.
    if (o->dy < 0 || o->dy >= image->height || o->dx >= image->width) return false;
    o->width = std::min(o->width, image->width - o->dx);
    return o->width > 0;
}

// Narrows the overlap of a transformed object to the columns its quadrilateral covers on the
// row: the others have no coverage.
bool NarrowToQuad(const PictureObject* o, Overlap* ov) {
    int32_t first, count;
    if (!XformRowSpan(o, ov->dy, &first, &count)) return false;
    // The span is in object columns, like dx. With dx 10, width 20 and a span of 8 from 15, the
    // overlap becomes dx 15, width 8, and left moves right by the same 5.
    const int32_t from = std::max(first, ov->dx);
    const int32_t to = std::min<int32_t>(first + count, ov->dx + ov->width);
    if (from >= to) return false;
    ov->left += from - ov->dx;
    ov->dx = from;
    ov->width = to - from;
    return true;
}

// Coverage of an untransformed object: its mask scaled by the opacity, or the opacity.
void PlainCoverage(const PictureObject* o, const Overlap& ov, uint8_t* coverage) {
    if (o->mask) {
        MaskReadRow(o->mask, ov.dx, ov.dy, ov.width, coverage);
        if (o->opacity < 255) PaintScaleRow(coverage, ov.width, o->opacity);
    } else {
        std::memset(coverage, o->opacity, size_t(ov.width));
    }
}

// Lays one object onto out; false when it gives nothing for the row.
bool LayObject(PictureDoc* doc, const PictureObject* o, int32_t x, int32_t y, int32_t n, int32_t b,
               uint8_t* out) {
    // Objects marked for in-place playing are left out too, so the redraw made by
    // ObjPlayToyInPlace shows what lies beneath them.
    if (o->hidden || o->drawWord || o->marked) return false;
    ImageFrame* image = o->image.image;
    // The merge routine is chosen for one pixel size and steps through source and destination
    // alike, so a differing layout cannot be laid.
    if (!image || PixUnpackedBytes(image->type) != b) return false;
    Overlap ov;
    if (!OverlapOf(o, x, y, n, &ov)) return false;
    CompBuffers& buf = Buffers();
    const uint8_t* source;
    if (o->transformed) {
        if (!NarrowToQuad(o, &ov)) return false;
        // Both scratch rows were sized for n pixels by the caller, and the overlap is never wider
        // than that.
        if (!XformGetRows(o, ov.dx, ov.dy, ov.width, buf.pixels, b, buf.coverage, 1, 1))
            return false;
        if (o->opacity < 255) PaintScaleRow(buf.coverage, ov.width, o->opacity);
        // The selection belongs to the page and is read at picture coordinates, not at the
        // object's dx and dy. Multiplying keeps the transform's soft edges and the opacity already
        // applied.
        MaskImage* selection = DocSelectionMask(doc);
        if (o->clipToSelection && selection)
            MaskReadRowEx(selection, ov.left, y, ov.width, buf.coverage, 0, kRowMultiply);
        if (PaintProtectBlack()) PaintMaskOutBlack(buf.coverage, buf.pixels, ov.width, image->type);
        source = buf.pixels;
    } else {
        if (!ClipToImage(image, &ov)) return false;
        source = FrameGetPixelPtr(image, ov.dx, ov.dy, 0);
        if (!source) return false;
        PlainCoverage(o, ov, buf.coverage);
    }
    // out begins at picture column x, so with x = 4, left = 10 and 3 bytes a pixel the merge
    // starts at byte 18.
    MergeSelect(o->mergeMode, b)(out + size_t(b) * (ov.left - x), source, buf.coverage, ov.width);
    return true;
}

bool EnsureOrWarn(int32_t n, int32_t b) {
    if (CompEnsureBuffers(n, b)) return true;
    MsgWarning(IDS_NO_MEMORY_OPERATION);
    return false;
}

int ReadRow(void* context, int32_t x, int32_t y, int32_t n, uint8_t* out) {
    return DocCompositeRow(static_cast<PictureDoc*>(context), nullptr, x, y, n, out);
}

} // namespace

// Grows either scratch row without keeping its contents, so pointers taken from the buffers before
// this call may be stale afterwards. Smaller requests reuse what is there.
int CompEnsureBuffers(int32_t n, int32_t bytesPerPixel) {
    if (n <= 0 || bytesPerPixel <= 0) return 0;
    CompBuffers& buf = Buffers();
    const size_t pixels = size_t(n) * size_t(bytesPerPixel), coverage = size_t(n);
    bool ok = true;
    if (pixels > buf.pixelCapacity) {
        MemFree(buf.pixels);
        buf.pixels = static_cast<uint8_t*>(MemAlloc(pixels));
        // Capacity follows the allocation at once, so a failed one can never be mistaken for
        // usable room.
        buf.pixelCapacity = buf.pixels ? pixels : 0;
        ok = buf.pixels != nullptr;
    }
    if (ok && coverage > buf.coverageCapacity) {
        MemFree(buf.coverage);
        buf.coverage = static_cast<uint8_t*>(MemAlloc(coverage));
        buf.coverageCapacity = buf.coverage ? coverage : 0;
        ok = buf.coverage != nullptr;
    }
    if (ok) return 1;
    MemFree(buf.pixels);
    MemFree(buf.coverage);
    buf = CompBuffers{};
    return 0;
}

int DocCompositeRow(PictureDoc* doc, PictureObject* start, int32_t x, int32_t y, int32_t n,
                    uint8_t* out) {
    if (!start) start = DocFirstObject(doc);
    if (!start || !out || n <= 0) return 0;
    const int32_t b = BytesOf(start);
    if (!EnsureOrWarn(n, b)) return 0;
    PictureObject* first;
    // A lone object without a document has nothing beneath it, so it is laid through its own mask
    // and opacity, over white in 3-byte rows. Otherwise start's raw row is the base and laying
    // begins with the object above it.
    if (!doc && !start->next) {
        if (b == 3) std::memset(out, 255, size_t(n) * 3);
        first = start;
    } else {
        if (!FrameReadRowScaled(ObjImage(start), x, y, n, out, n)) return 0;
        first = Above(doc, start);
    }
    // The result of LayObject is ignored: an object that gives nothing leaves the row as it
    // stands.
    for (PictureObject* o = first; o; o = Above(doc, o)) LayObject(doc, o, x, y, n, b, out);
    return 1;
}

int DocCompositeRowPlain(PictureDoc* doc, PictureObject* start, int32_t x, int32_t y, int32_t n,
                         uint8_t* out, int selectedOnly, const ColorRecord* background) {
    if (!start) start = DocFirstObject(doc);
    if (!start || !out || n <= 0) return 0;
    // Selection is found by walking a document, so without one the chain from start is used
    // instead.
    if (!doc) selectedOnly = 0;
    const int32_t b = BytesOf(start);
    if (!EnsureOrWarn(n, b)) return 0;
    ImageFrame* startImage = ObjImage(start);
    if (background) {
        // The background goes in before any object, and only where laying may leave gaps. Column
        // 90 with n = 20 on an image 100 wide ends at 109, so the row counts as outside.
        const bool outside = !startImage || x < 0 || y < 0 ||
                             int64_t(x) + n - 1 >= startImage->width || y >= startImage->height;
        if (selectedOnly || outside) PaintFillRowColor(startImage, out, n, background);
    }
    PictureObject* o = selectedOnly ? DocNextSelected(doc, nullptr) : start;
    // With nothing selected, DocNextSelected falls back to the first object, so this is also true
    // then. In that case the objects keep their soft masks and opacity.
    const bool firstIsPage = selectedOnly && o == DocFirstObject(doc);
    CompBuffers& buf = Buffers();
    for (; o; o = selectedOnly ? DocNextSelected(doc, o) : Above(doc, o)) {
        ImageFrame* image = o->image.image;
        Overlap ov;
        if (o->drawWord || !image || PixUnpackedBytes(image->type) != b ||
            !OverlapOf(o, x, y, n, &ov) || !ClipToImage(image, &ov))
            continue;
        // Pixels come straight from the object's image even when it is transformed; no sticker
        // transform is applied here.
        const uint8_t* source = FrameGetPixelPtr(image, ov.dx, ov.dy, 0);
        if (!source) continue;
        if (o == start) {
            std::memset(buf.coverage, 255, size_t(ov.width));
        } else if (o->mask && selectedOnly && !firstIsPage) {
            MaskReadRow(o->mask, ov.dx, ov.dy, ov.width, buf.coverage);
            // Any mask value from 1 to 255 becomes full coverage, and the opacity plays no part on
            // this path.
            RowReplaceNonZero(buf.coverage, ov.width, 255);
        } else {
            PlainCoverage(o, ov, buf.coverage);
        }
        const int32_t mode = selectedOnly ? kMergeNormal : o->mergeMode;
        MergeSelect(mode, b)(out + size_t(b) * (ov.left - x), source, buf.coverage, ov.width);
    }
    return 1;
}

int DocCoverageRow(PictureDoc* doc, PictureObject* start, MaskImage* oneMask, int32_t x, int32_t y,
                   int32_t n, uint8_t* out, int selectedOnly, int operation, int32_t dx,
                   int32_t dy) {
    if (!doc) return 0;
    if (!out || n <= 0) return 1;
    std::memset(out, 0, size_t(n));
    PictureObject* page = DocFirstObject(doc);
    if (!start) start = page;
    const bool pageFull = !oneMask && selectedOnly;
    PictureObject* o = start;
    // A start that is not in the selected sequence only marks where to begin: the walk goes on to
    // the next selected object after it.
    if (selectedOnly && !oneMask && !DocIsSelected(doc, start)) o = DocNextSelected(doc, start);
    const InclusiveRect row = {x, y, int32_t(int64_t(x) + n - 1), y};
    for (; o; o = oneMask ? nullptr : selectedOnly ? DocNextSelected(doc, o) : Above(doc, o)) {
        // Both walks return only objects with skip word 0, so the value 2 can pass only for start
        // itself.
        if (o->skipWord != 0 && o->skipWord != 2) continue;
        const InclusiveRect moved = {o->rect.left + dx, o->rect.top + dy, o->rect.right + dx,
                                     o->rect.bottom + dy};
        InclusiveRect part;
        if (!RectIntersect(&part, &moved, &row)) continue;
        uint8_t* p = out + (part.left - x);
        const int32_t w = part.right - part.left + 1;
        // The page's mask is the selection rather than its shape, so it must not limit the page's
        // coverage here.
        if (o == page && pageFull) {
            std::memset(p, 255, size_t(w));
            continue;
        }
        MaskImage* mask = oneMask ? oneMask : o->mask;
        if (!mask) continue;
        // Taking the moved corner off cancels the shift: an object at left 10 moved by 5 and met
        // at column 18 is read from mask column 3.
        const int32_t mx = part.left - moved.left, my = y - moved.top;
        if (!o->transformed) {
            MaskReadRowEx(mask, mx, my, w, p, 0, operation);
            continue;
        }
        FrameQuarters quarters;
        const bool shared = FrameSharedBuffers(&quarters) != nullptr;
        for (int32_t done = 0; done < w;) {
            // The coverage is fetched into a shared quarter buffer, so a wide row is handled in
            // runs no longer than that buffer.
            const int32_t run = std::min<int32_t>(w - done, int32_t(kFrameQuarterBytes));
            if (shared &&
                XformGetRows(o, mx + done, my, run, nullptr, 0, quarters.quarter[0], 1, 1))
                RowCombine(quarters.quarter[0], p + done, run, 0, operation);
            else
                std::memset(p + done, 255, size_t(run));
            done += run;
        }
    }
    return 1;
}

// The source keeps the document's pointer as its context, so the document must outlive it. Rows
// are composited when asked for and show the objects as they are then.
ImageRowSource DocRowSource(PictureDoc* doc) {
    return ImageRowSource{doc, ReadRow};
}
