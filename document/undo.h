// One level of undo for a picture. An operation declares itself first with UndoPrepare, naming
// the objects it will touch and, as flag bits, what of them it will change: those objects take a
// snapshot (lazy for pixels) and every other object gives up its undo step. After the change it
// records itself with UndoRecordChange (or UndoRecordReplace when it made new frames). The undo
// command exchanges the saved and current states of every object that has a step; running it
// again exchanges them back, so the second undo redoes.
//
// The selection (the page's mask) is outside undo: its state is dropped by every UndoPrepare.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/picture_doc.h"

// Image group of the undo flags.
constexpr int32_t kUndoPixels = 0x1;        // the object's pixels
constexpr int32_t kUndoPageWhole = 0x4;     // the page image as a whole, with the save code
constexpr int32_t kUndoRect = 0x10;         // the object's rect
constexpr int32_t kUndoResolution = 0x20;   // the image resolution
constexpr int32_t kUndoMember = 0x40;       // nothing of its own
constexpr int32_t kUndoHidden = 0x80;       // the page: hidden flags of the objects above it
constexpr int32_t kUndoSelected = 0x400;    // the selected flag
constexpr int32_t kUndoObjectRects = 0x800; // the page: rects of the visible objects above
constexpr int32_t kUndoImageGroup = 0xCF5;
// Mask group.
constexpr int32_t kUndoMaskPixels = 0x2;  // the object's mask coverage and bounds
constexpr int32_t kUndoMaskBounds = 0x8;  // the mask bounds only
constexpr int32_t kUndoSelection = 0x100; // the selection mask (outside undo)
constexpr int32_t kUndoSelectionDelete = 0x200;
constexpr int32_t kUndoMaskGroup = 0x30A;

// Operation codes: they only mark that a step exists.
constexpr int32_t kUndoOpPaint = 30300;
constexpr int32_t kUndoOpText = 30301;
constexpr int32_t kUndoOpDelete = 30302;
constexpr int32_t kUndoOpCut = 30303;
constexpr int32_t kUndoOpRoomChange = 30403;
constexpr int32_t kUndoOpDeleteSelection = 30408;

// Scopes of UndoPrepare.
constexpr int kUndoScopeObject = 0;
constexpr int kUndoScopeSelected = 1;

// Results of UndoPrepare.
constexpr int kUndoFailed = 0; // the snapshot failed and the warning was shown
constexpr int kUndoReady = 1;
constexpr int kUndoNone = 2; // the snapshot failed again, quietly: go on without undo

// Takes the snapshot of object (scope 0) or of the selected sequence (scope 1) for flags; every
// other object gives up its undo step.
int UndoPrepare(PictureDoc* doc, int scope, int32_t flags, PictureObject* object);
// After the change: records code and joins rect (picture coordinates, may be null) into the
// changed rectangle of the object's image or mask.
void UndoRecordChange(PictureDoc* doc, PictureObject* object, int32_t code,
                      const InclusiveRect* rect);
// After an operation that made new frames: puts them into the object keeping the old ones as the
// undo state (the new image and mask are owned by the object from now on), and records code.
void UndoRecordReplace(PictureDoc* doc, PictureObject* object, int32_t code,
                       const InclusiveRect* rect, ImageFrame* newImage, ImageFrame* newMask);
// The snapshot of one object; 1, or 0 when memory runs out.
int UndoSnapshotObject(PictureDoc* doc, PictureObject* object, int32_t flags);
// Gives up the image and/or mask step of one object; keepCopy keeps the allocated undo copy.
void UndoDiscardObject(PictureDoc* doc, PictureObject* object, int image, int mask, int keepCopy);
// Exchanges the saved and current states of one object.
void UndoSwapObject(PictureDoc* doc, PictureObject* object, int image, int mask);
// Steps through the selected sequence and changes nothing; 1.
int DocWalkSelected(PictureDoc* doc);
