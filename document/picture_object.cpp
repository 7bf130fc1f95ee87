// Picture objects and the links of the object list.
#include "document/picture_object.h"

#include <cstring>

#include "core/memory.h"
#include "document/mask_image.h"

// Checking for neither rect nor image first matters because a missing rect is built from the
// image: one of 640 by 480 gives {0, 0, 639, 479}, the bounds being inclusive.
PictureObject* ObjCreate(int32_t origin, ImageFrame* image, MaskImage* mask,
                         const InclusiveRect* rect, int32_t undoUnavailable) {
    if (!rect && !image) return nullptr;
    auto* object = static_cast<PictureObject*>(MemAlloc(sizeof(PictureObject)));
    if (!object) return nullptr;
    std::memset(object, 0, sizeof(PictureObject));
    object->originWord = origin;
    object->rect = rect ? *rect : InclusiveRect{0, 0, image->width - 1, image->height - 1};
    object->opacity = 255;
    object->mask = mask;
    UndoImageInit(&object->image, image);
    object->imageUndoSide = 1;
    object->maskUndoSide = 1;
    // A zeroed inclusive rectangle would still cover the pixel (0, 0), so both are emptied
    // explicitly after the memset.
    RectSetEmpty(&object->savedRect);
    RectSetEmpty(&object->transformRect);
    object->undoUnavailable = undoUnavailable;
    return object;
}

// The neighbours' links are left alone, so an object that is still in a list has to be unlinked
// first, as ObjListRemove does.
void ObjFree(PictureObject* object) {
    if (!object) return;
    // Whatever the skip word says, the object owns its image and masks.
    UndoImageFree(&object->image);
    MaskFree(object->mask);
    MaskFree(object->savedMask);
    MemFree(object);
}

MaskImage* ObjMask(const PictureObject* object) {
    return object ? object->mask : nullptr;
}

ImageFrame* ObjImage(const PictureObject* object) {
    return object ? object->image.image : nullptr;
}

void ObjSetSelected(PictureObject* object, int32_t value) {
    if (object) object->selected = value;
}

// The object's old links are overwritten, so it must not be in a list at this point.
void ObjListAppend(ObjectList* list, PictureObject* object) {
    if (!list || !object) return;
    object->next = nullptr;
    object->prev = list->last;
    if (list->last)
        list->last->next = object;
    else
        list->first = object;
    list->last = object;
}

// The reference must already be in this list. Its old neighbour is read and mended before the
// reference's own link changes; otherwise that neighbour would be lost.
void ObjListInsert(ObjectList* list, PictureObject* reference, PictureObject* object, int after) {
    if (!list || !reference || !object) return;
    if (after) {
        object->prev = reference;
        object->next = reference->next;
        if (reference->next)
            reference->next->prev = object;
        else
            list->last = object;
        reference->next = object;
    } else {
        object->next = reference;
        object->prev = reference->prev;
        if (reference->prev)
            reference->prev->next = object;
        else
            list->first = object;
        reference->prev = object;
    }
}

// The ends move only when they point at this object, so one with null links that is in no list
// leaves the list as it was.
void ObjListUnlink(ObjectList* list, PictureObject* object) {
    if (!list || !object) return;
    if (object->prev)
        object->prev->next = object->next;
    else if (list->first == object)
        list->first = object->next;
    if (object->next)
        object->next->prev = object->prev;
    else if (list->last == object)
        list->last = object->prev;
    object->next = object->prev = nullptr;
}

// The object is compared by address until it is found, so a pointer that is not in the list is not
// read. The loop ends right after the free because the freed object's next link is gone.
int ObjListRemove(ObjectList* list, PictureObject* object) {
    if (!list || !object) return 0;
    for (PictureObject* o = list->first; o; o = o->next) {
        if (o != object) continue;
        ObjListUnlink(list, object);
        ObjFree(object);
        return 1;
    }
    return 0;
}

// Null is both the start and the end of a walk: feeding the null from the last step back in starts
// over.
PictureObject* ObjListStep(const ObjectList* list, const PictureObject* object, int forward) {
    if (object) return forward ? object->next : object->prev;
    if (!list) return nullptr;
    return forward ? list->first : list->last;
}

int ObjListClearSelected(ObjectList* list) {
    if (!list) return 0;
    for (PictureObject* o = list->first; o; o = o->next) o->selected = 0;
    return 1;
}
