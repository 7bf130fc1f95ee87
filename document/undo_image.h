// The undoable image: an image frame with a lazily filled undo copy of the same layout. A
// snapshot costs an empty frame and one state byte per row; the first write of a row afterwards
// copies it into the undo copy. Undo exchanges the written rows, or the two frames when that
// touches fewer rows; doing it again redoes. Picture objects and masks embed it.
//
// Every function takes the undoable image first and accepts null (doing nothing, giving 0 or
// null). The image must be written only through these functions while a snapshot is active, so
// that every written row is saved before it changes.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"

struct UndoImage {
    ImageFrame* image;    // owned
    ImageFrame* undoCopy; // owned, or null
    int32_t noCopy;       // set: snapshots make no undo copy
    uint8_t* rowStates;   // owned: bit 0 written since the snapshot, bit 1 not yet copied
    InclusiveRect changed;
    int32_t whole; // 0 rows tracked; 1 the undo copy is a whole earlier image (3: other type)
};

// Row state bits.
constexpr uint8_t kUndoRowWritten = 1;
constexpr uint8_t kUndoRowPending = 2;

// whole when the earlier image has the same size but another pixel type.
constexpr int32_t kUndoWholeOtherType = 3;

// Which frame a row access means.
constexpr int kUndoImageCurrent = 0;
constexpr int kUndoImageCopy = 1;

// The image is frame (owned from now on), with no undo copy.
void UndoImageInit(UndoImage* u, ImageFrame* frame);
// Prepares a lazy snapshot: a whole earlier image is dropped, an undo copy is made when there is
// none (unless the no-copy switch is set) and every row starts pending. An existing row-tracked
// copy and its row states are kept. 1, or 0 when memory runs out (no copy is then left).
int UndoImageBegin(UndoImage* u);
// Size and type of the image (which 0) or the undo copy (1); each out may be null; bytes per
// pixel is 1 for 1-bit frames. 1, or 0 for a missing frame.
int UndoImageInfo(const UndoImage* u, int which, int32_t* width, int32_t* height,
                  int32_t* bytesPerPixel, int32_t* type);
ImageFrame* UndoImageGet(const UndoImage* u, int which);
// Pixel (x, y) of the image or the undo copy as FrameGetPixelPtr gives it. While a snapshot is
// active (x, y) must lie inside the image, else null; reading the undo copy saves the row first
// (so it holds the row as at the snapshot), and writing the image saves it and marks it written.
uint8_t* UndoImageRowForWrite(UndoImage* u, int which, int32_t x, int32_t y, int write);
// The same bookkeeping for row y without the pointer.
void UndoImageTouchRow(UndoImage* u, int which, int32_t x, int32_t y, int write);
// Writes m buffer pixels resampled to n into row y from column x (FrameWriteRowScaled), saving
// the row first. 1, or 0 (also for a row outside while a snapshot is active).
int UndoImageWriteRow(UndoImage* u, int which, int32_t x, int32_t y, int32_t n,
                      const uint8_t* buffer, int32_t m);
// Copies a pending row into the undo copy.
void UndoImageSaveRow(UndoImage* u, int32_t y);
// Joins rect into the changed rectangle; 1, or 0 for null.
int UndoImageAddChanged(UndoImage* u, const InclusiveRect* rect);
// Copies every pending row.
void UndoImageCompleteCopy(UndoImage* u);
// Exchanges between image and undo copy every row whose state has one of the bits.
void UndoImageSwapRows(UndoImage* u, int bits);
// Undo and redo: exchanges the written rows when fewer were written than are still pending,
// otherwise completes the copy and exchanges the two frames. The row states stay, so a second
// exchange restores the first.
void UndoImageSwap(UndoImage* u);
// A new snapshot that reuses the undo copy: written rows become pending again, the copy rows of
// the others still equal the image. The changed rectangle is reset.
void UndoImageRestart(UndoImage* u);
// An operation replaced the whole image by frame: the old image becomes the undo copy (with the
// "Control.NoUndo" option it is freed instead). With rect and a frame of the old layout the rows
// of rect count as written and the rest as saved; otherwise the copy is a whole earlier image.
void UndoImageReplace(UndoImage* u, ImageFrame* frame, const InclusiveRect* rect);
void UndoImageDropCopy(UndoImage* u);
// Frees the image and the undo copy.
void UndoImageFree(UndoImage* u);
// A new undo copy of the image's type, size and resolution, its rows not yet filled; the row
// states are freed. 1, or 0.
int UndoImageMakeCopy(UndoImage* u);
// One state byte per row of the undo copy, each set to value. 1, or 0 (the copy is then freed).
int UndoImageMakeRowStates(UndoImage* u, int value);
