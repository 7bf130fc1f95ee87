// Flattening the objects into the page.
#include "document/flatten.h"

#include <algorithm>

#include "core/busy.h"
#include "core/memory.h"
#include "core/rows.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/composite.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/undo.h"
#include "resources/resource.h"

namespace {

// Paints the visible objects above the page into the page image row by row, optionally adds their
// coverage to the selection mask, and then hides them. The undo snapshot is taken before the first
// pixel changes, and the change is recorded after the objects are hidden. DocFlattenExceptToys
// wraps this with temporary marks that keep toys out of it.
constexpr int kFlattenLabel = 32069;

// Undo flags of a flatten: the page's pixels and the hidden flags above it, with the selection
// when it is made now or the page mask's pixels when it was there.
constexpr int32_t kFlattenMaskMade = kUndoPixels | kUndoHidden | kUndoSelection;
constexpr int32_t kFlattenMaskKept = kUndoPixels | kUndoHidden | kUndoMaskPixels;
constexpr int32_t kFlattenNoMask = kUndoPixels | kUndoHidden;

// The callback may hide the object it is given, because the walk then goes on from that same
// object.
template <class F> void ForEachOverlay(PictureDoc* doc, F f) {
    PictureObject* page = DocFirstObject(doc);
    for (PictureObject* o = DocNextObject(doc, page, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        f(o);
}

} // namespace

int DocFlattenObjects(PictureDoc* doc, int noUndo, int buildMask, int force) {
    InclusiveRect r;
    if (!DocOverlayBounds(doc, &r)) return 0;
    PictureObject* page = DocFirstObject(doc);
    ImageFrame* pageImage = ObjImage(page);
    if (!pageImage) return 0;
    RectClamp(&r, 0, 0, pageImage->width - 1, pageImage->height - 1);
    // The edges are inclusive, so left 10 and right 19 give width 10. At width 0 both row loops
    // are skipped, yet the objects are still hidden and the result is 1.
    const int32_t width = std::max<int32_t>(r.right - r.left + 1, 0);
    const int32_t height = std::max<int32_t>(r.bottom - r.top + 1, 0);
    const int32_t b = std::max(FrameGetBytesPerPixel(pageImage), 1);
    // The buffer serves twice, first for page pixels of b bytes and later for coverage of one byte
    // per pixel; b is at least 1, so it is long enough for both.
    auto* row = static_cast<uint8_t*>(MemAlloc(size_t(std::max(width, 1)) * b));
    if (!row || (width > 0 && !CompEnsureBuffers(width, b))) {
        MemFree(row);
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    MaskImage* mask = nullptr;
    int created = 0;
    if (buildMask) {
        mask = DocEnsureSelectionMask(doc, 0, CfgOptions().noUndo, &created);
        if (!mask) {
            MemFree(row);
            return 0;
        }
    }
    // The outer progress has one part for the pixels and one for the mask. From here on every way
    // out must end it and free row.
    BusyBegin(mask ? 2 : 1, kFlattenLabel);
    bool withUndo = !noUndo;
    if (withUndo) {
        const int32_t flags = !mask     ? kFlattenNoMask
                              : created ? kFlattenMaskMade
                                        : kFlattenMaskKept;
        if (UndoPrepare(doc, kUndoScopeObject, flags, page) == kUndoFailed) {
            if (!force) {
                BusyEnd();
                MemFree(row);
                return 0;
            }
            withUndo = false;
        }
    }

    BusyBegin(1, kFlattenLabel);
    for (int32_t y = r.top; y <= r.bottom && width > 0; ++y) {
        BusyProgress(y - r.top, height, 0);
        if (DocCompositeRow(doc, nullptr, r.left, y, width, row))
            UndoImageWriteRow(&page->image, kUndoImageCurrent, r.left, y, width, row, width);
    }
    BusyEnd();
    if (mask) {
        BusyBegin(1, kFlattenLabel);
        // Coverage starts above the page, so that the page itself does not count as covered.
        PictureObject* above = DocNextObject(doc, page, 1, 0);
        for (int32_t y = r.top; y <= r.bottom && width > 0; ++y) {
            BusyProgress(y - r.top, height, 0);
            uint8_t* maskRow =
                UndoImageRowForWrite(&mask->coverage, kUndoImageCurrent, r.left, y, 1);
            if (!maskRow) continue;
            DocCoverageRow(doc, above, nullptr, r.left, y, width, row, 0, kRowOr, 0, 0);
            RowCombine(row, maskRow, width, 0, kRowOr);
        }
        // The rows were written straight into the coverage image, so the mask's stored bounds have
        // to be worked out again.
        MaskRecomputeBounds(mask, nullptr);
        BusyEnd();
    }
    MemFree(row);

    // This must come before the hiding: a hidden object drops out of the selected sequence, and
    // its outline would no longer be found.
    if (auto fn = DocGetServices().invalidateObjectOutlines) fn(doc);
    ForEachOverlay(doc, [](PictureObject* o) {
        if (!o->marked) o->hidden = 1;
    });
    if (withUndo)
        UndoRecordChange(doc, page, kUndoOpPaint, &r);
    else
        page->changed = 1;
    DocNotifyToolPanel();
    BusyEnd();
    return 1;
}

int DocFlattenExceptToys(PictureDoc* doc, int noUndo, int buildMask, int force) {
    ForEachOverlay(doc, [](PictureObject* o) {
        if (o->kind == kObjectToy) o->marked = 1;
    });
    const int result = DocFlattenObjects(doc, noUndo, buildMask, force);
    // Toys kept their marks and so stayed visible, which is why this walk still meets them. It
    // runs whatever the result was, so that no visible toy keeps its temporary mark.
    ForEachOverlay(doc, [](PictureObject* o) {
        if (o->kind == kObjectToy)
            o->marked = 0;
        else if (o->marked == 1)
            o->hidden = 1;
    });
    return result;
}
