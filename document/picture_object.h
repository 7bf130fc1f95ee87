// A picture object: the page or one piece floating above it (sticker, pasted piece, designer
// piece, text, moving toy), drawn in list order through its merge mode, opacity and mask; and the
// object list that links them, the page first. Every function accepts null.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/mask_image.h"
#include "document/undo_image.h"

struct PictureObject {
    PictureObject* next; // the object above; null for the topmost
    PictureObject* prev; // the object below; null for the page
    int32_t skipWord;    // non-zero hides the object from every iteration
    int32_t drawWord;    // non-zero: never composited
    int32_t originWord;  // 1 for pasted pieces, designer pieces and moving toys
    InclusiveRect rect;  // where the object lies, in picture pixels
    uint8_t opacity;     // 255 opaque
    int32_t mergeMode;   // 0..19
    int32_t selected;
    int32_t changed;
    int32_t hidden; // merged or deleted, kept for undo
    int32_t marked; // left out of drawing and flattening
    int16_t group;  // objects of one non-zero group are selected together
    int16_t kind;   // 0 plain, 1 moving toy, 2 text
    uint32_t toyNumber;
    MaskImage* mask; // owned; the page's mask is the selection
    UndoImage image; // the object's pixels and their undo copy
    // Undo state.
    int32_t pendingUndoFlags;
    int32_t imageUndoFlags;
    int32_t imageUndoSide;
    int32_t imageOperation;
    int32_t maskUndoFlags;
    int32_t maskUndoSide;
    int32_t maskOperation;
    int32_t linked;
    MaskImage* savedMask; // owned
    InclusiveRect savedRect;
    int32_t savedResolution;
    int32_t savedSelected;
    int32_t savedHidden;
    // Sticker transform.
    int32_t transformed;         // shown through the transform's row functions
    InclusiveRect transformRect; // kept for the sticker transform
    int32_t clipToSelection;     // coverage multiplied by the selection mask
    int32_t undoUnavailable;
};

constexpr int16_t kObjectPlain = 0;
constexpr int16_t kObjectToy = 1;
constexpr int16_t kObjectText = 2;

// The objects of a picture, linked through next and prev; the list owns them.
struct ObjectList {
    PictureObject* first; // the page
    PictureObject* last;  // the topmost
};

// A new object holding image (an undoable image without a copy yet) and mask, lying at rect, or
// at (0, 0) in the image's size when rect is null; opaque, merge mode 0, image and mask undo
// sides 1, every other field 0. Null with neither rect nor image, or when memory runs out.
PictureObject* ObjCreate(int32_t origin, ImageFrame* image, MaskImage* mask,
                         const InclusiveRect* rect, int32_t undoUnavailable);
// Frees the image with its undo copy, the mask, the mask kept for undo, then the record.
void ObjFree(PictureObject* object);
MaskImage* ObjMask(const PictureObject* object);
ImageFrame* ObjImage(const PictureObject* object);
void ObjSetSelected(PictureObject* object, int32_t value);

void ObjListAppend(ObjectList* list, PictureObject* object);
// Links object right after (after = 1) or right before (0) reference.
void ObjListInsert(ObjectList* list, PictureObject* reference, PictureObject* object, int after);
// Unlinks the object, mending its neighbours and the list's ends, and clears its links.
void ObjListUnlink(ObjectList* list, PictureObject* object);
// 1 when the object is in the list: it is unlinked and freed; 0 otherwise.
int ObjListRemove(ObjectList* list, PictureObject* object);
// The object above (forward = 1) or below; from null the first (forward) or the last.
PictureObject* ObjListStep(const ObjectList* list, const PictureObject* object, int forward);
// Clears the selected flag of every object, hidden ones included; 1.
int ObjListClearSelected(ObjectList* list);
