// A picture object: the page or one piece floating above it (sticker, pasted piece, designer
// piece, text, moving toy), drawn in list order through its merge mode, opacity and mask. Only
// the record is here.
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
