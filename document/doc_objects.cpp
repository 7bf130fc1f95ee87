// Walks and queries of the object list, adding and removing objects, the selection mask.
#include "document/doc_objects.h"

#include <cstdio>

#include "core/busy.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_services.h"
#include "document/object_transform.h"
#include "document/undo.h"
#include "resources/resource.h"
#include "toolkit/tool_state.h"
#include "toolkit/toy_path.h"
#include "win/win32.h"

namespace {

// An inside-out rect: its left lies beyond any right, so the first union simply takes over the
// object's rect. Bounds queries that join nothing hand it back unchanged.
constexpr InclusiveRect kBoundsStart = {32767, 32767, -32767, -32767};
// Progress label of a moving toy played in place.
constexpr int kToyInPlaceLabel = 32073;

ObjectList* ListOf(const PictureDoc* doc) {
    return doc ? const_cast<ObjectList*>(&doc->objects) : nullptr;
}

bool Walked(const PictureObject* o, int includeHidden) {
    // includeHidden lifts only the hidden test; an object with a skip word is left out either way.
    return o->skipWord == 0 && (!o->hidden || includeHidden);
}

int Redraw(PictureDoc* doc, const InclusiveRect* rect) {
    auto fn = DocGetServices().redrawRect;
    // Without a redraw service the call counts as done, so objects can be added with no view
    // attached.
    return fn ? fn(doc, rect) : 1;
}

} // namespace

// The first object is the page and is returned even when it is hidden or has a skip word, unlike
// what the walks below return.
PictureObject* DocFirstObject(const PictureDoc* doc) {
    return doc ? doc->objects.first : nullptr;
}

ImageFrame* DocPageImage(const PictureDoc* doc) {
    return ObjImage(DocFirstObject(doc));
}

// The page takes over frame and the old image is freed, so pointers to that image end here. With
// no page or a null frame nothing changes and the caller still owns what it passed.
void DocReplacePageImage(PictureDoc* doc, ImageFrame* frame) {
    PictureObject* page = DocFirstObject(doc);
    if (!page || !frame) return;
    if (page->image.image != frame) FrameFree(page->image.image);
    page->image.image = frame;
}

MaskImage* DocSelectionMask(const PictureDoc* doc) {
    return ObjMask(DocFirstObject(doc));
}

void DocSetSelectionMask(PictureDoc* doc, MaskImage* mask) {
    PictureObject* page = DocFirstObject(doc);
    // Without a page the mask is not taken over and remains the caller's.
    if (!page) return;
    // The page owns its selection: the one replaced is freed, not left behind.
    if (page->mask != mask) MaskFree(page->mask);
    page->mask = mask;
}

MaskImage* DocEnsureSelectionMask(PictureDoc* doc, int full, int32_t spare, int* created) {
    if (created) *created = 0;
    PictureObject* page = DocFirstObject(doc);
    if (!page) return nullptr;
    // An existing selection is returned as it is; full and spare matter only when a new mask is
    // made.
    if (page->mask) return page->mask;
    const ImageFrame* image = page->image.image;
    MaskImage* mask =
        image ? MaskCreate(nullptr, image->width, image->height, full, spare) : nullptr;
    if (!mask) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return nullptr;
    }
    page->mask = mask;
    DocNotifyToolPanel();
    if (created) *created = 1;
    return mask;
}

void DocPageRect(const PictureDoc* doc, InclusiveRect* rect) {
    const ImageFrame* image = DocPageImage(doc);
    // Inclusive edges make an image of 640 x 480 give 0, 0, 639, 479. Without an image the right
    // and bottom of -1 give a width and height of 0.
    if (!rect) return;
    *rect = image ? InclusiveRect{0, 0, image->width - 1, image->height - 1}
                  : InclusiveRect{0, 0, -1, -1};
}

// Returns 0 with the whole page as rect when there is no selection, so the rect is usable in that
// case too.
int DocSelectionBounds(const PictureDoc* doc, InclusiveRect* rect) {
    const MaskImage* mask = DocSelectionMask(doc);
    if (mask) return MaskBounds(mask, rect);
    DocPageRect(doc, rect);
    return 0;
}

PictureObject* DocNextObjectEx(const PictureDoc* doc, const PictureObject* object, int forward,
                               int wrap, int includeHidden) {
    const ObjectList* list = ListOf(doc);
    if (!list) return nullptr;
    for (PictureObject* o = ObjListStep(list, object, forward); o;
         o = ObjListStep(list, o, forward))
        if (Walked(o, includeHidden)) return o;
    if (!wrap) return nullptr;
    // The second pass starts again at the list's end and includes object itself. With A, B and C,
    // going forward from C gives A; if C is the only one that qualifies, C comes back.
    for (PictureObject* o = ObjListStep(list, nullptr, forward); o;
         o = ObjListStep(list, o, forward))
        if (Walked(o, includeHidden)) return o;
    return nullptr;
}

PictureObject* DocNextObject(const PictureDoc* doc, const PictureObject* object, int forward,
                             int wrap) {
    return DocNextObjectEx(doc, object, forward, wrap, 0);
}

PictureObject* DocNextSelectedDir(const PictureDoc* doc, const PictureObject* object, int forward) {
    if (!doc) return nullptr;
    for (PictureObject* o = DocNextObject(doc, object, forward, 0); o;
         o = DocNextObject(doc, o, forward, 0))
        if (o->selected) return o;
    // When the walk starts from null and finds nothing selected, the page stands in for the
    // selection. Continuing from an object gives null instead, which is what ends the loops built
    // on this.
    return object ? nullptr : DocFirstObject(doc);
}

PictureObject* DocNextSelected(const PictureDoc* doc, const PictureObject* object) {
    return DocNextSelectedDir(doc, object, 1);
}

// Follows the same sequence as the other selection queries, so the page counts as selected when
// nothing else is, whatever its own selected flag says.
int DocIsSelected(const PictureDoc* doc, const PictureObject* object) {
    if (!object) return 0;
    for (PictureObject* o = DocNextSelected(doc, nullptr); o; o = DocNextSelected(doc, o))
        if (o == object) return 1;
    return 0;
}

// Counts after start, not start itself. From null the result is at least 1 in a document with a
// page, because of the page fallback; from the page it is 0 when no overlay is selected.
int DocCountSelected(const PictureDoc* doc, const PictureObject* start) {
    int n = 0;
    for (PictureObject* o = DocNextSelected(doc, start); o; o = DocNextSelected(doc, o)) ++n;
    return n;
}

int DocCountObjects(const PictureDoc* doc) {
    int n = 0;
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        ++n;
    return n;
}

int DocCountOverlays(const PictureDoc* doc) {
    int n = 0;
    // Starting after the page keeps it out of the count; hidden overlays are left out by the walk.
    for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
         o = DocNextObject(doc, o, 1, 0))
        ++n;
    return n;
}

int DocHasSeveralObjects(const PictureDoc* doc) {
    return DocCountObjects(doc) >= 2;
}

int DocSelectedBounds(const PictureDoc* doc, InclusiveRect* rect, int afterPage) {
    if (!rect) return 0;
    *rect = kBoundsStart;
    if (!doc) return 0;
    int joined = 0;
    // Passing the page as the starting point also turns off the page fallback, so with afterPage
    // and no selected overlay the result is 0.
    for (PictureObject* o = DocNextSelected(doc, afterPage ? DocFirstObject(doc) : nullptr); o;
         o = DocNextSelected(doc, o)) {
        RectUnion(rect, rect, &o->rect);
        joined = 1;
    }
    return joined;
}

int DocOverlayBounds(const PictureDoc* doc, InclusiveRect* rect) {
    if (!rect) return 0;
    *rect = kBoundsStart;
    int joined = 0;
    for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
         o = DocNextObject(doc, o, 1, 0)) {
        RectUnion(rect, rect, &o->rect);
        joined = 1;
    }
    return joined;
}

int DocObjectHit(const PictureDoc* doc, const PictureObject* object, int32_t x, int32_t y,
                 int viaTransform) {
    if (!object) return 0;
    const InclusiveRect& r = object->rect;
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return 0;
    // The page is hit anywhere in its rect because its mask is the selection, not its shape. An
    // object without a mask is solid throughout its rect.
    if (object == DocFirstObject(doc) || !object->mask) return 1;
    if (object->transformed && viaTransform) {
        uint8_t value = 0;
        // Reads a single mask pixel through the transform, so the hit follows the shape as
        // displayed. Any coverage above 0 counts, and a failed read is a miss.
        return XformGetPlaneRow(object, x - r.left, y - r.top, 1, object->mask->coverage.image,
                                &value, 1, 1) &&
               value;
    }
    return MaskHitTest(object->mask, x - r.left, y - r.top) != 0;
}

// The list runs from bottom to top, so a forward of 0 finds the uppermost object under the point
// first.
PictureObject* DocHitSelected(const PictureDoc* doc, int32_t x, int32_t y, int forward) {
    for (PictureObject* o = DocNextSelectedDir(doc, nullptr, forward); o;
         o = DocNextSelectedDir(doc, o, forward))
        if (DocObjectHit(doc, o, x, y, 1)) return o;
    return nullptr;
}

PictureObject* DocObjectAt(const PictureDoc* doc, int32_t x, int32_t y, int forward, int skipPage,
                           int skipMarked) {
    const PictureObject* page = DocFirstObject(doc);
    for (PictureObject* o = DocNextObject(doc, nullptr, forward, 0); o;
         o = DocNextObject(doc, o, forward, 0)) {
        if (skipPage && o == page) continue;
        // Only the value 1 is skipped, which is what ObjPlayToyInPlace sets while a toy plays.
        if (skipMarked && o->marked == 1) continue;
        if (DocObjectHit(doc, o, x, y, 1)) return o;
    }
    return nullptr;
}

PictureObject* DocDisplayPage(const PictureDoc* doc) {
    PictureObject* page = DocFirstObject(doc);
    return page && page->drawWord == 0 ? page : nullptr;
}

PictureObject* DocOutlinedMaskObject(const PictureDoc* doc) {
    // A stopped marquee hides the mask outline only; DocOutlinedObjects does not look at this
    // flag.
    if (!doc || (doc->flags & kDocMarqueeStopped)) return nullptr;
    return DocFirstObject(doc);
}

MaskImage* DocOutlinedMask(const PictureDoc* doc) {
    return ObjMask(DocOutlinedMaskObject(doc));
}

PictureObject* DocOutlinedObjects(const PictureDoc* doc) {
    // With outlines on and nothing selected this is the page, so DocNeedsMarquee then reports 1 as
    // well.
    return doc && doc->objectOutlines ? DocNextSelected(doc, nullptr) : nullptr;
}

int DocNeedsMarquee(const PictureDoc* doc) {
    return DocOutlinedMask(doc) || DocOutlinedObjects(doc) ? 1 : 0;
}

int DocMaskEditRect(const PictureDoc* doc, int wantRect, int wantViewRect, InclusiveRect*) {
    // Requests for a rect are answered with 0 and the rect argument is left untouched; only the
    // plain question whether the page has a mask is answered.
    if (wantRect || wantViewRect) return 0;
    const PictureObject* page = DocDisplayPage(doc);
    return page && page->mask ? 1 : 0;
}

void DocSetModified(PictureDoc* doc, int32_t value) {
    if (!doc) return;
    doc->modified = value;
    // Hidden objects and those with a skip word keep their own changed value, even when the
    // document is being marked as unmodified.
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        o->changed = value;
}

PictureObject* DocAddPageObject(PictureDoc* doc, ImageFrame* image, MaskImage* mask,
                                const InclusiveRect* rect) {
    if (!doc) return nullptr;
    PictureObject* page = ObjCreate(0, image, mask, rect, CfgOptions().noUndo);
    // The object goes to the end of the list, so it acts as the page only if the list was empty
    // before.
    ObjListAppend(&doc->objects, page);
    return page;
}

int DocAddObjectSelected(PictureDoc* doc, PictureObject* object) {
    if (!doc || !object) return 0;
    ObjListAppend(&doc->objects, object);
    // Clearing comes before setting, or the new object would lose its selection with the rest. It
    // ends up as the only one selected.
    ObjListClearSelected(&doc->objects);
    object->selected = 1;
    return Redraw(doc, &object->rect);
}

int DocRemoveObject(PictureDoc* doc, PictureObject* object) {
    return doc ? ObjListRemove(&doc->objects, object) : 0;
}

void DocDeleteObjects(PictureDoc* doc, PictureObject* start, int selectedOnly) {
    if (!doc) return;
    PictureObject* o = start ? start : doc->objects.first;
    while (o) {
        // The link is read before removal, since the object may be gone afterwards. The raw links
        // are followed, so hidden objects are reached too, and a null start includes the page.
        PictureObject* next = o->next;
        if (!selectedOnly || o->selected) ObjListRemove(&doc->objects, o);
        o = next;
    }
}

void DocPurgeHidden(PictureDoc* doc) {
    if (!doc) return;
    for (PictureObject* o = doc->objects.first; o;) {
        PictureObject* next = o->next;
        if (o->hidden) ObjListRemove(&doc->objects, o);
        o = next;
    }
}

void DocDeleteSelection(PictureDoc* doc, int withUndo) {
    PictureObject* page = DocFirstObject(doc);
    if (!page || !page->mask) return;
    // Undo is prepared while the mask still exists, and a refusal leaves the selection as it was.
    // The early returns all come before the first marqueeFreeze call, so its two calls stay
    // paired.
    if (withUndo > 0 && !UndoPrepare(doc, kUndoScopeObject, kUndoSelectionDelete, page)) return;
    const DocServices& services = DocGetServices();
    if (services.marqueeFreeze) services.marqueeFreeze(0);
    // This must come before the mask is dropped, while the document still has a selection to
    // invalidate.
    if (services.invalidateSelection) services.invalidateSelection(doc);
    // Outside undo: nothing keeps the deleted selection.
    DocSetSelectionMask(doc, nullptr);
    if (withUndo > 0) UndoRecordChange(doc, page, kUndoOpDeleteSelection, nullptr);
    DocNotifyToolPanel();
    if (services.marqueeFreeze) services.marqueeFreeze(1);
}

void ObjPlayToyInPlace(PictureDoc* doc, PictureObject* object, int waitForClick) {
    if (!doc || !object || object->kind != kObjectToy) return;
    BusyBegin(1, kToyInPlaceLabel);
    char number[16];
    char path[MAX_PATH] = "";
    // Only the low 16 bits are used, padded to at least four digits: 42 becomes 0042 and 65535
    // keeps its five.
    std::snprintf(number, sizeof number, "%04d", int(object->toyNumber & 0xFFFF));
    if (ToolToyPath(number, path) && path[0]) {
        // The mark takes the toy out of composited rows, so the first redraw clears its still
        // image before the clip plays. Once the mark is removed, the second redraw brings it back.
        object->marked = 1;
        object->changed = 1;
        Redraw(doc, &object->rect);
        if (auto play = DocGetServices().playToyClip)
            play(doc->window, path, object->rect.left, object->rect.top, waitForClick);
        object->marked = 0;
        Redraw(doc, &object->rect);
    }
    // Reached whether or not a clip was found, so it balances BusyBegin on each path.
    BusyEnd();
}

void DocNotifyToolPanel() {
    const ToolState* tools = ToolGetState();
    // SendMessage returns only after the panel has handled the message, so the document must
    // already be in its new state when this is called.
    if (tools && tools->panelWindow) SendMessage(tools->panelWindow, kToolPanelRefreshBrush, 0, 0);
}
