// Undo snapshots: preparing, recording, discarding and exchanging the undo step of each object.
#include "document/undo.h"

#include <utility>

#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "resources/resource.h"

namespace {

bool UndoIsOff() {
    return CfgOptions().noUndo != 0;
}

// Every object above the page, hidden ones included (the skip word still hides).
template <class F>
void ForEachAbove(PictureDoc* doc, const PictureObject* object, int includeHidden, F f) {
    // The next object is looked up from o after f has run, so f must not take o out of the
    // document.
    for (PictureObject* o = DocNextObjectEx(doc, object, 1, 0, includeHidden); o;
         o = DocNextObjectEx(doc, o, 1, 0, includeHidden))
        f(o);
}

// rect moved into the object's coordinates.
InclusiveRect ObjectRect(const PictureObject* object, const InclusiveRect* rect) {
    // Both corners move by the same amount, so the rectangle stays inclusive: with the object at
    // (100, 50), 110..119 by 60..69 becomes 10..19 by 10..19.
    return {rect->left - object->rect.left, rect->top - object->rect.top,
            rect->right - object->rect.left, rect->bottom - object->rect.top};
}

// The codes of a recorded change, shared by UndoRecordChange and UndoRecordReplace.
void RecordCodes(PictureDoc* doc, PictureObject* o, int32_t code) {
    const int32_t f = o->pendingUndoFlags;
    const bool isPage = o == DocFirstObject(doc);
    // The changed marks are set even when nothing can be undone; only the operation codes and the
    // link depend on this. UndoSwapObject skips a half whose code is 0, so a snapshot alone cannot
    // be swapped.
    const bool recordable = !UndoIsOff() && !o->undoUnavailable;
    if (f & kUndoImageGroup) {
        o->changed = 1;
        if (recordable) o->imageOperation = code;
    }
    if (f & kUndoMaskGroup) {
        if (!isPage) o->changed = 1;
        if (recordable && !isPage) o->maskOperation = code;
    }
    // A change to both image and mask ties them into one step. The link then stays until
    // UndoDiscardObject clears it.
    if (recordable && !o->linked) o->linked = (f & kUndoImageGroup) && (f & kUndoMaskGroup) ? 1 : 0;
}

} // namespace

// Call this before an edit: it snapshots the affected objects and notes in pendingUndoFlags which
// groups the UndoRecord functions may record. A document without a page fails with no warning.
int UndoPrepare(PictureDoc* doc, int scope, int32_t flags, PictureObject* object) {
    PictureObject* page = DocFirstObject(doc);
    if (!page) return kUndoFailed;
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        o->pendingUndoFlags = 0;
    UndoDiscardObject(doc, page, 0, 1, 0);
    if (UndoIsOff())
        for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o;
             o = DocNextObject(doc, o, 1, 0))
            UndoDiscardObject(doc, o, 1, o != page, 0);
    // Other objects normally lose their older step, so that only the newest edit can be undone. A
    // step on the page's mask leaves them theirs.
    const bool selectionOnly =
        scope == kUndoScopeObject && object == page && (flags & kUndoMaskGroup);
    auto affected = [&](const PictureObject* o) {
        return scope == kUndoScopeSelected ? DocIsSelected(doc, o) != 0 : o == object;
    };
    bool failed = false, wasUnavailable = false;
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0)) {
        if (!affected(o)) {
            if (!selectionOnly) UndoDiscardObject(doc, o, 1, o != page, 0);
            continue;
        }
        // Read before the flag is overwritten: it tells whether the object that failed had already
        // failed at an earlier edit.
        wasUnavailable = o->undoUnavailable != 0;
        if (!UndoSnapshotObject(doc, o, flags)) {
            failed = true;
            break;
        }
        o->undoUnavailable = 0;
        // Set only after the snapshot, because UndoDiscardObject, called inside it, clears these
        // flags. With undo off the snapshot still succeeds, so the edit gets its flags too.
        o->pendingUndoFlags = flags;
    }
    if (!failed) return kUndoReady;
    // One failure cancels the step for the whole set. If the second of three selected objects
    // fails, the first loses its new copy and the third is marked as well.
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0)) {
        if (!affected(o)) continue;
        o->undoUnavailable = 1;
        o->pendingUndoFlags = 0;
        if (o == page)
            UndoDiscardObject(doc, o, (flags & kUndoImageGroup) != 0, (flags & kUndoMaskGroup) != 0,
                              0);
        else
            UndoDiscardObject(doc, o, 1, 1, 0);
    }
    // Shown once per object; a repeated failure lets the caller go on quietly without undo.
    if (wasUnavailable) return kUndoNone;
    MsgWarning(IDS_NO_UNDO_MEMORY);
    return kUndoFailed;
}

// Gives 0 when an argument is null or a pixel copy cannot be begun. An object without a mask
// counts as success, with no mask step noted.
int UndoSnapshotObject(PictureDoc* doc, PictureObject* o, int32_t flags) {
    if (!doc || !o) return 0;
    const bool isPage = o == DocFirstObject(doc);
    if ((flags & kUndoImageGroup) && !UndoIsOff()) {
        // The old step goes first. When pixels are wanted again its copy is restarted instead of
        // dropped.
        UndoDiscardObject(doc, o, 1, !isPage, flags & kUndoPixels);
        if (flags & kUndoRect) o->savedRect = o->rect;
        if (flags & kUndoResolution) o->savedResolution = FrameGetDpi(o->image.image);
        if (flags & kUndoSelected) o->savedSelected = o->selected;
        if ((flags & kUndoPixels) && !UndoImageBegin(&o->image)) return 0;
        if (isPage && (flags & kUndoPageWhole)) doc->savedSaveCode = doc->saveCode;
        if (isPage && (flags & kUndoObjectRects))
            ForEachAbove(doc, o, 0, [](PictureObject* a) { a->savedRect = a->rect; });
        // Starting from 0 lets the swap bring back what the step hides: hidden 1 and saved 0
        // become 0 and 1 on undo, and 1 and 0 on redo.
        if (isPage && (flags & kUndoHidden))
            ForEachAbove(doc, o, 1, [](PictureObject* a) { a->savedHidden = 0; });
    }
    if (flags & kUndoImageGroup) {
        // The side is 1 while the edit stands; each swap flips it, so 0 means undone.
        o->imageUndoSide = 1;
        o->imageUndoFlags |= flags & kUndoImageGroup;
    }
    if ((flags & kUndoMaskGroup) && !UndoIsOff() && !isPage) {
        // The image half is discarded here only if the step has no image part; otherwise this call
        // would throw away the copy made just above.
        UndoDiscardObject(doc, o, !(flags & kUndoImageGroup), 1, flags & kUndoMaskPixels);
        if (!o->mask) return 1;
        if (flags & kUndoMaskPixels) {
            if (!UndoImageBegin(&o->mask->coverage)) return 0;
            o->mask->savedBounds = o->mask->bounds;
        }
        if (flags & kUndoMaskBounds) o->mask->savedBounds = o->mask->bounds;
        o->maskUndoSide = 1;
        o->maskUndoFlags |= flags & kUndoMaskGroup;
    }
    return 1;
}

// Forgets the image step, the mask step or both, while the current image and mask stay as they
// are. keepCopy restarts the pixel copies for a new step instead of dropping them.
void UndoDiscardObject(PictureDoc* doc, PictureObject* o, int image, int mask, int keepCopy) {
    if (!o || (!image && !mask)) return;
    o->pendingUndoFlags = 0;
    bool dropMask = mask != 0;
    if (image) {
        const bool linked = o->linked != 0;
        if (o == DocFirstObject(doc)) {
            // Only the page's step can bring hidden objects back, so they are purged when it goes.
            DocPurgeHidden(doc);
            ForEachAbove(doc, o, 0, [](PictureObject* a) { a->savedHidden = 0; });
        }
        if (keepCopy)
            UndoImageRestart(&o->image);
        else
            UndoImageDropCopy(&o->image);
        o->imageUndoFlags = 0;
        o->imageOperation = 0;
        // Half a linked step could not be undone properly, so discarding the image takes the mask
        // step along.
        if (linked) dropMask = true;
    }
    if (dropMask) {
        MaskFree(o->savedMask);
        o->savedMask = nullptr;
        if (o->mask) {
            // A mask dropped only because of the link loses its copy even with keepCopy, since the
            // caller asked for no new mask step.
            if (keepCopy && mask)
                UndoImageRestart(&o->mask->coverage);
            else
                UndoImageDropCopy(&o->mask->coverage);
        }
        o->maskUndoFlags = 0;
        o->maskOperation = 0;
    }
    o->linked = 0;
}

void UndoRecordChange(PictureDoc* doc, PictureObject* o, int32_t code, const InclusiveRect* rect) {
    if (!doc || !o) return;
    RecordCodes(doc, o, code);
    // Without a rectangle only the codes are recorded; no changed area is passed on.
    if (!rect || UndoIsOff() || o->undoUnavailable) return;
    const int32_t f = o->pendingUndoFlags;
    const InclusiveRect r = ObjectRect(o, rect);
    if (f & kUndoImageGroup) UndoImageAddChanged(&o->image, &r);
    if ((f & kUndoMaskGroup) && o != DocFirstObject(doc) && o->mask)
        UndoImageAddChanged(&o->mask->coverage, &r);
}

// Takes over both new frames whatever happens. The groups in pendingUndoFlags decide which are
// used, so the replacement is made even with undo off.
void UndoRecordReplace(PictureDoc* doc, PictureObject* o, int32_t code, const InclusiveRect* rect,
                       ImageFrame* newImage, ImageFrame* newMask) {
    if (!doc || !o) {
        FrameFree(newImage);
        FrameFree(newMask);
        return;
    }
    const int32_t f = o->pendingUndoFlags;
    InclusiveRect r{};
    if (rect) r = ObjectRect(o, rect);
    const InclusiveRect* local = rect ? &r : nullptr;
    if ((f & kUndoImageGroup) && newImage) {
        UndoImageReplace(&o->image, newImage, local);
        // Cleared once handed over, so that the frees at the end release only a frame that was not
        // used.
        newImage = nullptr;
        if (o == DocFirstObject(doc)) {
            doc->width = o->image.image->width;
            doc->height = o->image.image->height;
        }
    }
    if ((f & kUndoMaskGroup) && o->mask && newMask) {
        UndoImageReplace(&o->mask->coverage, newMask, local);
        newMask = nullptr;
    }
    // Frames the step had no place for are not left behind.
    FrameFree(newImage);
    FrameFree(newMask);
    RecordCodes(doc, o, code);
}

// Undo and redo are the same call: each value trades places with its saved one, so a second call
// brings back the first state.
void UndoSwapObject(PictureDoc* doc, PictureObject* o, int image, int mask) {
    if (!doc || !o) return;
    PictureObject* page = DocFirstObject(doc);
    const bool isPage = o == page;
    bool swapMask = false;
    bool imageSwapped = false;
    if (image && o->imageOperation) {
        const int32_t flags = o->imageUndoFlags;
        // Taken before the pixel swap, which can put another frame in o->image. If it reads 300
        // and 150 was saved, the object ends with 150 and 300 is saved for redo.
        const int32_t noted = FrameGetDpi(o->image.image);
        if (flags & (kUndoPixels | kUndoPageWhole)) {
            UndoImageSwap(&o->image);
            imageSwapped = true;
            if (isPage && o->image.image) {
                doc->width = o->image.image->width;
                doc->height = o->image.image->height;
            }
            if (flags & kUndoPageWhole) std::swap(doc->saveCode, doc->savedSaveCode);
        }
        if (flags & kUndoRect) std::swap(o->rect, o->savedRect);
        if (flags & kUndoResolution) {
            FrameSetDpi(o->image.image, o->savedResolution);
            o->savedResolution = noted;
        }
        if (flags & kUndoSelected) std::swap(o->selected, o->savedSelected);
        if (flags & kUndoHidden)
            ForEachAbove(doc, o, 1, [](PictureObject* a) {
                if (a->hidden || a->savedHidden) std::swap(a->hidden, a->savedHidden);
            });
        if (isPage && (flags & kUndoObjectRects))
            ForEachAbove(doc, o, 0, [](PictureObject* a) { std::swap(a->rect, a->savedRect); });
        o->imageUndoSide ^= 1;
        // A linked mask follows the image even when the caller asked for the image alone; asking
        // for the mask alone leaves a linked step untouched.
        swapMask = mask || o->linked;
    } else {
        // Image and mask of a linked step go together.
        swapMask = mask && !o->linked;
    }
    if (swapMask && o->maskOperation) {
        const int32_t flags = o->maskUndoFlags;
        if ((flags & (kUndoMaskPixels | kUndoMaskBounds)) && o->mask) {
            UndoImageSwap(&o->mask->coverage);
            std::swap(o->mask->bounds, o->mask->savedBounds);
        }
        if (flags & (kUndoSelection | kUndoSelectionDelete)) std::swap(o->mask, o->savedMask);
        o->maskUndoSide ^= 1;
    }
    if (isPage && imageSwapped && o->image.whole) {
        // The saved mask of an unlinked step would not return together with this image, so it is
        // dropped.
        if (o->savedMask && !o->linked) UndoDiscardObject(doc, o, 0, 1, 0);
        const MaskImage* selection = o->mask;
        const ImageFrame* coverage = selection ? selection->coverage.image : nullptr;
        if (selection && coverage &&
            (coverage->width != o->image.image->width ||
             coverage->height != o->image.image->height)) {
            // The selection is outside undo and no longer fits the page: it goes.
            DocSetSelectionMask(doc, nullptr);
            // The link and the non-zero code make the next image swap reach the mask branch as
            // well.
            o->linked = 1;
            o->maskOperation = o->imageOperation;
        }
    }
}

int DocWalkSelected(PictureDoc* doc) {
    // The result is 1 even when nothing is selected.
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o)) {
    }
    return 1;
}
