// The undoable image: lazy snapshot, copy on first write, exchange of rows or frames.
#include "document/undo_image.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/busy.h"
#include "core/memory.h"
#include "core/settings_options.h"
#include "win/win32.h"

namespace {

// The animated cursor shown while every row is walked.
constexpr int kRowWalkCursor = 513;

// Reset form of the changed rectangle.
constexpr InclusiveRect kChangedReset = {32767, 32767, -32767, -32767};

// Row states mean something only when this holds: with a whole earlier image, or without a copy,
// the row functions that test it do nothing.
bool Tracking(const UndoImage* u) {
    return u->whole == 0 && u->image && u->undoCopy && u->rowStates;
}

bool RowInside(const UndoImage* u, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < u->image->width && y < u->image->height;
}

int32_t CopyHeight(const UndoImage* u) {
    return u->undoCopy ? u->undoCopy->height : 0;
}

// Saves row y before it is read from the copy or written in the image.
void BookRow(UndoImage* u, int which, int32_t y, int write) {
    // The save must come before the caller's write, which destroys the old pixels. A first write
    // takes the state from 2 to 0 here and to 1 on the next line; later writes find no pending bit
    // and copy nothing.
    UndoImageSaveRow(u, y);
    if (which == kUndoImageCurrent && write) u->rowStates[y] |= kUndoRowWritten;
}

void FreeRowStates(UndoImage* u) {
    MemFree(u->rowStates);
    u->rowStates = nullptr;
}

// Runs f(y) for every row of the copy with the animated cursor, then restores the cursor.
template <class F> void WalkRows(UndoImage* u, F f) {
    HCURSOR before = GetCursor();
    const int32_t height = CopyHeight(u);
    for (int32_t y = 0; y < height; ++y) {
        BusyAnimateCursor(kRowWalkCursor);
        f(y);
    }
    SetCursor(before);
}

} // namespace

// Overwrites the pointers without freeing them, so it is for a structure that owns nothing yet.
void UndoImageInit(UndoImage* u, ImageFrame* frame) {
    if (!u) return;
    u->image = frame;
    u->undoCopy = nullptr;
    u->rowStates = nullptr;
    u->noCopy = 0;
    u->whole = 0;
    RectSetEmpty(&u->changed);
}

// A result of 1 doesn't promise a copy: with noCopy set there may be none, and writes then go
// straight to the image. Rows already saved in a kept copy hold their older contents until
// UndoImageRestart makes them pending.
int UndoImageBegin(UndoImage* u) {
    if (!u) return 0;
    if (u->undoCopy && u->whole) UndoImageDropCopy(u);
    if (!u->undoCopy) {
        if (u->noCopy) return 1;
        if (!UndoImageMakeCopy(u)) return 0;
    }
    if (!u->rowStates) return UndoImageMakeRowStates(u, kUndoRowPending);
    return 1;
}

int UndoImageInfo(const UndoImage* u, int which, int32_t* width, int32_t* height,
                  int32_t* bytesPerPixel, int32_t* type) {
    const ImageFrame* frame = UndoImageGet(u, which);
    if (!frame) return 0;
    if (width) *width = frame->width;
    if (height) *height = frame->height;
    if (bytesPerPixel) *bytesPerPixel = frame->bytesPerPixel ? frame->bytesPerPixel : 1;
    if (type) *type = frame->type;
    return 1;
}

ImageFrame* UndoImageGet(const UndoImage* u, int which) {
    if (!u) return nullptr;
    if (which == kUndoImageCurrent) return u->image;
    if (which == kUndoImageCopy) return u->undoCopy;
    return nullptr;
}

uint8_t* UndoImageRowForWrite(UndoImage* u, int which, int32_t x, int32_t y, int write) {
    if (!u) return nullptr;
    if (u->undoCopy && u->rowStates && u->image) {
        // The check also guards rowStates, which is indexed by y. Without a snapshot the bounds
        // are left to FrameGetPixelPtr.
        if (!RowInside(u, x, y)) return nullptr;
        BookRow(u, which, y, write);
    }
    return FrameGetPixelPtr(UndoImageGet(u, which), x, y, write);
}

void UndoImageTouchRow(UndoImage* u, int which, int32_t x, int32_t y, int write) {
    if (!u || !u->undoCopy || !u->rowStates || !u->image || !RowInside(u, x, y)) return;
    BookRow(u, which, y, write);
}

int UndoImageWriteRow(UndoImage* u, int which, int32_t x, int32_t y, int32_t n,
                      const uint8_t* buffer, int32_t m) {
    if (!u) return 0;
    if (u->undoCopy && u->rowStates && u->image) {
        if (y < 0 || y >= u->image->height) return 0;
        BookRow(u, which, y, 1);
    }
    return FrameWriteRowScaled(UndoImageGet(u, which), x, y, n, buffer, m);
}

void UndoImageSaveRow(UndoImage* u, int32_t y) {
    if (!u || !Tracking(u) || y < 0 || y >= CopyHeight(u)) return;
    // Only the first save of a row copies. A second one would put already changed pixels over the
    // snapshot.
    if (!(u->rowStates[y] & kUndoRowPending)) return;
    FrameCopyRow(u->image, u->undoCopy, y);
    u->rowStates[y] &= uint8_t(~kUndoRowPending);
}

int UndoImageAddChanged(UndoImage* u, const InclusiveRect* rect) {
    if (!u) return 0;
    if (rect) RectUnion(&u->changed, &u->changed, rect);
    return 1;
}

void UndoImageCompleteCopy(UndoImage* u) {
    if (!u || !Tracking(u)) return;
    WalkRows(u, [u](int32_t y) { UndoImageSaveRow(u, y); });
}

void UndoImageSwapRows(UndoImage* u, int bits) {
    if (!u || !Tracking(u)) return;
    WalkRows(u, [u, bits](int32_t y) {
        if (u->rowStates[y] & bits) FrameSwapRow(u->image, u->undoCopy, y);
    });
}

// Rows that are neither pending nor written are the same in both frames and count for neither
// side. With 100 rows, 10 written and 90 pending, the 10 are exchanged in place; with 60 written
// and 40 pending, the 40 are copied and the frame pointers change places. After that nothing is
// pending, so further exchanges take the pointer way too.
void UndoImageSwap(UndoImage* u) {
    if (!u || !u->image || !u->undoCopy) return;
    BusyPushWaitCursor();
    if (u->whole == 0 && u->rowStates) {
        int32_t written = 0, pending = 0;
        for (int32_t y = 0, n = CopyHeight(u); y < n; ++y) {
            const uint8_t state = u->rowStates[y];
            if (state & kUndoRowPending)
                ++pending;
            else if (state & kUndoRowWritten)
                ++written;
        }
        if (written < pending) {
            UndoImageSwapRows(u, kUndoRowWritten);
        } else {
            // Pending rows of the copy were never filled; without this step they would show up in
            // the image once the pointers are exchanged.
            UndoImageCompleteCopy(u);
            std::swap(u->image, u->undoCopy);
        }
    } else {
        std::swap(u->image, u->undoCopy);
    }
    BusyPopWaitCursor();
}

void UndoImageRestart(UndoImage* u) {
    if (!u || !u->image || !u->undoCopy) return;
    // Replaces a whole earlier image by a fresh row-tracked copy. This can fail and leave no copy,
    // hence the test that follows.
    UndoImageBegin(u);
    if (!u->undoCopy || !u->rowStates) return;
    for (int32_t y = 0, n = CopyHeight(u); y < n; ++y)
        if (u->rowStates[y] & kUndoRowWritten) u->rowStates[y] = kUndoRowPending;
    u->changed = kChangedReset;
}

// The old image is held aside while the previous undo copy is freed, so one earlier state at most
// is kept. A null rect, another size or another type leads to a whole exchange instead of row
// tracking.
void UndoImageReplace(UndoImage* u, ImageFrame* frame, const InclusiveRect* rect) {
    if (!u || !frame) return;
    ImageFrame* old = u->image;
    UndoImageDropCopy(u);
    u->image = frame;
    if (CfgOptions().noUndo) {
        // No copy is kept, so nothing is left for a later exchange to mistake for one.
        FrameFree(old);
        u->changed = kChangedReset;
        return;
    }
    u->undoCopy = old;
    const bool sameSize = old && rect && old->width == frame->width && old->height == frame->height;
    // The old frame is complete, so its rows start at 0, saved, and not pending. A rect over rows
    // 10 to 19 then marks those ten as written.
    if (sameSize && old->type == frame->type && UndoImageMakeRowStates(u, 0)) {
        u->whole = 0;
        u->changed = *rect;
        RectClamp(&u->changed, 0, 0, frame->width - 1, frame->height - 1);
        for (int32_t y = std::max(u->changed.top, 0); y <= u->changed.bottom; ++y)
            u->rowStates[y] |= kUndoRowWritten;
        return;
    }
    // A failed row-state allocation freed the old image with the copy: keep nothing to swap.
    u->whole = !u->undoCopy ? 0 : sameSize && old->type != frame->type ? kUndoWholeOtherType : 1;
    // UndoExecute looks at whole before it reads this rectangle, so the reset form loses no
    // redraw.
    u->changed = kChangedReset;
}

// The current image stays. Clearing whole together with the copy lets the next snapshot track rows
// again.
void UndoImageDropCopy(UndoImage* u) {
    if (!u) return;
    FrameFree(u->undoCopy);
    u->undoCopy = nullptr;
    FreeRowStates(u);
    u->whole = 0;
}

void UndoImageFree(UndoImage* u) {
    if (!u) return;
    FrameFree(u->image);
    u->image = nullptr;
    UndoImageDropCopy(u);
}

// The new frame is made before the old copy is freed, so a failure here changes nothing. The row
// states described the old copy and go with it; UndoImageBegin then makes new ones, all pending.
int UndoImageMakeCopy(UndoImage* u) {
    if (!u || !u->image) return 0;
    const ImageFrame* image = u->image;
    ImageFrame* copy = FrameCreateWithPalette(image->type, image->palette, image->width,
                                              image->height, image->dpi);
    if (!copy) return 0;
    FrameFree(u->undoCopy);
    u->undoCopy = copy;
    // A new copy is tracked row by row, whatever the old one was.
    u->whole = 0;
    FreeRowStates(u);
    return 1;
}

int UndoImageMakeRowStates(UndoImage* u, int value) {
    if (!u || !u->undoCopy) return 0;
    FreeRowStates(u);
    const int32_t height = CopyHeight(u);
    u->rowStates = static_cast<uint8_t*>(MemAlloc(size_t(height)));
    if (!u->rowStates) {
        // A copy without row states couldn't tell filled rows from unfilled ones, so it is given
        // up, and later writes go on without undo.
        FrameFree(u->undoCopy);
        u->undoCopy = nullptr;
        return 0;
    }
    std::memset(u->rowStates, value, size_t(height));
    return 1;
}
