// The paint operation over the selected objects.
#include "document/paint_op.h"

#include <cstring>

#include "core/busy.h"
#include "core/memory.h"
#include "core/rows.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/merge_modes.h"
#include "document/paint_copy.h"
#include "document/paint_rows.h"
#include "document/undo.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"

namespace {

constexpr int32_t kProgressLabelBase = 1700;

// A null b means no limit, so everything meets it.
bool Meets(const InclusiveRect& a, const InclusiveRect* b) {
    InclusiveRect ignored;
    return !b || RectIntersect(&ignored, &a, b);
}

void Redraw(PictureDoc* doc, const InclusiveRect* rect) {
    if (auto fn = DocGetServices().redrawRect) fn(doc, rect);
}

// The work rows of one object's painting.
struct PaintRows {
    uint8_t* coverage = nullptr;
    int16_t* carry = nullptr;
    uint8_t* source = nullptr;
    // Frees the rows on every way out of PaintOpRows, including the return after a failed
    // allocation.
    ~PaintRows() {
        MemFree(coverage);
        MemFree(carry);
        MemFree(source);
    }
};

} // namespace

// Clears everything an earlier use left behind. Alpha 255 means no dithering, because PaintOpRows
// dithers only at 254 or less.
void PaintOpInit(PaintOperation* op) {
    if (!op) return;
    *op = PaintOperation{};
    op->opacity = 255;
    op->blendOp = 0;
    op->areaMode = kPaintInsideSelection;
    op->alpha = 255;
    op->noUndo = 0;
}

// Resets first, so anything the caller set in op before is lost. Area, colour and source image are
// kept as pointers and must live until the painting is done.
void PaintOpInitFull(PaintOperation* op, int32_t plane, const InclusiveRect* area,
                     const ColorRecord* colour, ImageFrame* sourceImage, int32_t mirrorColumns,
                     int32_t mirrorRows, PaintSourceRowFn sourceRow, PaintCoverageRowFn coverageRow,
                     int32_t opacity, int32_t blendOp) {
    if (!op) return;
    PaintOpInit(op);
    op->plane = plane;
    op->area = area;
    op->colour = colour;
    op->sourceImage = sourceImage;
    op->mirrorColumns = mirrorColumns;
    op->mirrorRows = mirrorRows;
    op->sourceRow = sourceRow;
    op->coverageRow = coverageRow;
    op->opacity = opacity;
    op->blendOp = blendOp;
}

// For painting whose pixels come from sourceRow alone, with neither colour nor tile.
void PaintOpInitRowFn(PaintOperation* op, PaintSourceRowFn sourceRow, int32_t opacity,
                      int32_t blendOp) {
    if (!op) return;
    PaintOpInit(op);
    op->sourceRow = sourceRow;
    op->opacity = opacity;
    op->blendOp = blendOp;
}

void PaintOpInitColor(PaintOperation* op, const ColorRecord* colour, int32_t opacity,
                      int32_t blendOp) {
    if (!op) return;
    PaintOpInit(op);
    op->colour = colour;
    op->opacity = opacity;
    op->blendOp = blendOp;
}

// Gives 0 only when the work rows can't be allocated; having nothing to paint counts as success.
// left0 and top0 place the target in the document, and op's area is in document coordinates.
int PaintOpRows(UndoImage* target, int32_t left0, int32_t top0, PaintOperation* op,
                MaskImage* coverageMask) {
    int32_t width = 0, height = 0, b = 0, type = 0;
    if (!op || !UndoImageInfo(target, 0, &width, &height, &b, &type)) return 1;
    if (b <= 0) b = 1;
    // Only the part of the area that the target covers is painted.
    InclusiveRect area = {left0, top0, int32_t(int64_t(left0) + width - 1),
                          int32_t(int64_t(top0) + height - 1)};
    if (op->area && !RectIntersect(&area, &area, op->area)) return 1;
    ImageFrame* image = UndoImageGet(target, 0);
    // A colour takes precedence over a source image.
    ImageFrame* tile = op->colour ? nullptr : op->sourceImage;
    // A tile of another pixel size than the target can't be laid onto it.
    if (tile && PixUnpackedBytes(tile->type) != b) return 1;

    BusyBegin(1, 0);
    // Palette pictures are never protected: their index 0 need not be black.
    const bool protect = PaintProtectBlack() && type != kPixPalette;
    const bool masking = coverageMask || protect;
    // An object's own mask is addressed from the object's corner, the selection mask in document
    // coordinates. With left0 = 100, document column 130 reads column 30 of an object mask.
    const int32_t maskDx = op->areaMode == kPaintThroughObjectMask ? -left0 : 0;
    const int32_t maskDy = op->areaMode == kPaintThroughObjectMask ? -top0 : 0;
    const int32_t w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    const bool dithered = op->alpha <= 254;

    PaintRows rows;
    rows.coverage = static_cast<uint8_t*>(MemAlloc(size_t(w)));
    rows.source = static_cast<uint8_t*>(MemAlloc(size_t(w) * b));
    // The carry has one entry more than the row. It is cleared once before the first row and then
    // handed from row to row.
    if (dithered) rows.carry = static_cast<int16_t*>(MemAlloc(sizeof(int16_t) * (size_t(w) + 1)));
    if (!rows.coverage || !rows.source || (dithered && !rows.carry)) {
        BusyEnd();
        return 0;
    }
    if (dithered) std::memset(rows.carry, 0, sizeof(int16_t) * (size_t(w) + 1));

    const MergeRowFn merge = MergeSelect(op->blendOp, b);
    if (op->colour) PaintFillRowColor(image, rows.source, w, op->colour);
    // When nothing changes the coverage between rows, it is filled once here and the loop leaves
    // it alone.
    const bool fixedCoverage = !masking && !op->coverageRow && !dithered;
    if (fixedCoverage) RowFill(rows.coverage, w, op->opacity);
    // Wraps the plain frame because PaintCopyTiled takes an undoable image; the frame still
    // belongs to the caller.
    UndoImage tileHolder{};
    tileHolder.image = tile;

    for (int32_t y = area.top; y <= area.bottom; ++y) {
        BusyProgress(y - area.top, h, 0);
        const int32_t tx = area.left - left0, ty = y - top0;
        if (masking) {
            // The row's present pixels are needed before painting, since protection depends on
            // them. The final 0 asks for reading only.
            const uint8_t* under = UndoImageRowForWrite(target, 0, tx, ty, 0);
            if (!under) continue;
            // PaintMaskRow also runs for protection without a mask. The other branch is reached
            // only with a mask, since masking without protection implies one.
            if (protect)
                PaintMaskRow(area.left + maskDx, y + maskDy, w, 1, rows.coverage, under, b,
                             coverageMask);
            else
                MaskReadRow(coverageMask, area.left + maskDx, y + maskDy, w, rows.coverage);
            PaintScaleRow(rows.coverage, w, op->opacity);
        } else if (!fixedCoverage) {
            RowFill(rows.coverage, w, op->opacity);
        }
        // The coverage function gets a row already scaled by opacity, and dithering comes last so
        // that it works on the final coverage.
        if (op->coverageRow) op->coverageRow(y, area.left, area.right, rows.coverage);
        if (dithered) PaintDitherOpacity(rows.coverage, rows.coverage, rows.carry, w, 1, op->alpha);
        uint8_t* row = UndoImageRowForWrite(target, 0, tx, ty, 1);
        if (!row) continue;
        InclusiveRect scratch;
        // Tiling uses document coordinates, so the pattern runs on unbroken from one object to the
        // next.
        if (tile && !PaintCopyTiled(&tileHolder, 0, area.left, y, w, 1, rows.source, &scratch,
                                    op->mirrorColumns, op->mirrorRows))
            continue;
        // Called before the merge, so the function sees the target's unpainted pixels and can
        // derive the source row from them.
        if (op->sourceRow) op->sourceRow(y, area.left, area.right, row, rows.source, b);
        merge(row, rows.source, rows.coverage, w);
        // The source function may have overwritten the colour row, so it is filled again for the
        // next row. Without such a function the first fill lasts.
        if (op->colour && op->sourceRow) PaintFillRowColor(image, rows.source, w, op->colour);
    }
    BusyEnd();
    return 1;
}

int PaintOpObject(PictureDoc*, PictureObject* object, PaintOperation* op, MaskImage* coverageMask) {
    if (!object || !op) return 1;
    UndoImage* target = &object->image;
    // A nonzero plane paints the mask's coverage instead of the image. An object without a mask is
    // passed over as a success, so the other selected objects still get painted.
    if (op->plane) {
        if (!object->mask) return 1;
        target = &object->mask->coverage;
    }
    return PaintOpRows(target, object->rect.left, object->rect.top, op, coverageMask);
}

// Paints each selected object inside the selection's bounds and op's area, as far as these apply.
// Gives 1 when the two don't overlap, and 0 for missing arguments, an empty document, a failed
// undo or lack of memory.
int PaintOpApply(PictureDoc* doc, PaintOperation* op, int32_t code) {
    if (!doc || !op || !DocFirstObject(doc)) return 0;
    InclusiveRect area;
    bool limited = false;
    MaskImage* coverageMask = nullptr;
    if (op->areaMode == kPaintInsideSelection && DocSelectionMask(doc)) {
        DocSelectionBounds(doc, &area);
        coverageMask = DocSelectionMask(doc);
        limited = true;
    }
    if (op->area) {
        if (!limited)
            area = *op->area;
        else if (!RectIntersect(&area, &area, op->area))
            return 1;
        limited = true;
    }
    const InclusiveRect* limit = limited ? &area : nullptr;

    // Counts only objects that will be painted, as the total for the progress display.
    int count = 0;
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o))
        if (Meets(o->rect, limit)) ++count;
    BusyBegin(count, code + kProgressLabelBase);
    // Must come before the first pixel changes, so that a failure here ends the operation with the
    // picture untouched.
    if (!op->noUndo &&
        UndoPrepare(doc, kUndoScopeSelected, op->plane ? kUndoMaskPixels : kUndoPixels, nullptr) ==
            kUndoFailed) {
        BusyEnd();
        return 0;
    }

    const InclusiveRect* callerArea = op->area;
    int result = 1;
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o)) {
        InclusiveRect objectArea = o->rect;
        if (limit && !RectIntersect(&objectArea, &objectArea, limit)) continue;
        // An object without a mask passes null here, so no mask limits its painting.
        MaskImage* mask = op->areaMode == kPaintThroughObjectMask ? o->mask : coverageMask;
        // op's area is borrowed to limit the painting to this object and put back straight after,
        // because objectArea ends with this pass of the loop.
        op->area = &objectArea;
        const int painted = PaintOpObject(doc, o, op, mask);
        op->area = callerArea;
        if (!painted) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            result = 0;
            // Stops at the first failure; objects painted before it keep their changes and their
            // undo records.
            break;
        }
        // Only the rectangle that could have changed is recorded and redrawn.
        if (!op->noUndo) UndoRecordChange(doc, o, code, &objectArea);
        Redraw(doc, &objectArea);
    }
    BusyEnd();
    return result;
}
