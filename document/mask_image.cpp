// Masks: making and freeing, reading rows, bounds, hit tests, colour keys and filled ellipses.
#include "document/mask_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/busy.h"
#include "core/memory.h"
#include "core/rows.h"

namespace {

// The record, padded so that the counters after it are aligned.
constexpr size_t kRecordBytes = (sizeof(MaskImage) + 15) / 16 * 16;

// Folds a null mask and one without coverage into one null, so callers test once for "everything
// selected".
ImageFrame* CoverageOf(const MaskImage* mask) {
    return mask ? mask->coverage.image : nullptr;
}

InclusiveRect WholeOf(const ImageFrame* frame) {
    return {0, 0, frame->width - 1, frame->height - 1};
}

// Truncated square root of a non-negative 64-bit value.
int64_t SquareRoot(int64_t v) {
    // A double holds integers exactly only up to 2^53, so the estimate can miss; the loops settle
    // on the largest r with r * r <= v.
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

} // namespace

MaskImage* MaskCreate(ImageFrame* frame, int32_t width, int32_t height, int full, int32_t) {
    ImageFrame* made = nullptr;
    if (!frame) {
        made = FrameCreate(kPixGray, width, height, kMaskDpi);
        if (!made) return nullptr;
        FrameSetFillValue(made, full == 1 ? 255 : 0);
        frame = made;
    }
    // The counters are as many as the frame is wide, because the polygon fill indexes them by
    // column.
    const size_t counterBytes = size_t(frame->width) * sizeof(uint16_t);
    auto* block = static_cast<uint8_t*>(MemAlloc(kRecordBytes + counterBytes));
    if (!block) {
        // made is null when the caller passed a frame, so that frame stays the caller's on
        // failure.
        FrameFree(made);
        return nullptr;
    }
    auto* mask = reinterpret_cast<MaskImage*>(block);
    std::memset(mask, 0, sizeof(MaskImage));
    UndoImageInit(&mask->coverage, frame);
    mask->rowBuffer = block + kRecordBytes;
    // A frame passed in may have set pixels anywhere, so its bounds start as the whole frame; a
    // new clear mask starts empty and grows through MaskJoinBounds.
    if (!made || full == 1)
        mask->bounds = WholeOf(frame);
    else
        RectSetEmpty(&mask->bounds);
    RectSetEmpty(&mask->savedBounds);
    return mask;
}

int MaskFree(MaskImage* mask) {
    if (!mask) return 0;
    // The coverage record lies inside the block, so its contents must go before the block; the row
    // counters go with the block.
    UndoImageFree(&mask->coverage);
    MemFree(mask);
    return 1;
}

int MaskBounds(const MaskImage* mask, InclusiveRect* rect) {
    const ImageFrame* frame = CoverageOf(mask);
    if (!frame) {
        *rect = {0, 0, 0, 0};
        return 0;
    }
    // Outside the stored bounds an inverted mask reads 255, so they would cut off selected pixels.
    if (mask->inverted) {
        *rect = WholeOf(frame);
        return 1;
    }
    *rect = mask->bounds;
    // Empty bounds are passed on unclamped and still return 1, so callers must test the rectangle
    // as well as the result.
    if (!RectIsEmpty(rect)) RectClamp(rect, 0, 0, frame->width - 1, frame->height - 1);
    return 1;
}

int MaskRecomputeBounds(MaskImage* mask, InclusiveRect* rectOut) {
    ImageFrame* frame = CoverageOf(mask);
    if (!frame) return 0;
    BusyPushWaitCursor();
    // The search looks only inside the rectangle it is given, so it starts from the whole mask and
    // not from the old bounds.
    InclusiveRect tight = WholeOf(frame);
    const int found = MaskTightBounds(mask, &tight, nullptr);
    BusyPopWaitCursor();
    mask->bounds = found ? tight : WholeOf(frame);
    if (rectOut) *rectOut = found && !mask->inverted ? tight : WholeOf(frame);
    return found;
}

// Joins one span a row, from its first to its last non-zero pixel: stored bytes 0 0 9 0 7 0 give
// columns 2..4. It tests stored bytes, so the inverted flag plays no part. rect is written only at
// the end, which keeps it unchanged on failure.
int MaskTightBounds(MaskImage* mask, InclusiveRect* rect, ImageFrame* frame) {
    if (!frame) frame = CoverageOf(mask);
    if (!frame || !rect) return 0;
    InclusiveRect area;
    const InclusiveRect whole = WholeOf(frame);
    if (RectIsEmpty(rect) || !RectIntersect(&area, rect, &whole)) return 0;
    const int bytes = frame->bytesPerPixel ? frame->bytesPerPixel : 1;
    InclusiveRect found;
    RectSetEmpty(&found);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        const uint8_t* row = FrameGetPixelPtr(frame, 0, y, 0);
        auto set = [row, bytes](int32_t x) {
            const uint8_t* p = row + ptrdiff_t(x) * bytes;
            for (int b = 0; b < bytes; ++b)
                if (p[b]) return true;
            return false;
        };
        // The first set pixel from the left and the last from the right.
        int32_t first = area.left;
        while (first <= area.right && !set(first)) ++first;
        if (first > area.right) continue;
        // No range test is needed: the pixel at first is set and stops the loop.
        int32_t last = area.right;
        while (!set(last)) --last;
        const InclusiveRect span{first, y, last, y};
        RectUnion(&found, &found, &span);
    }
    if (RectIsEmpty(&found)) return 0;
    *rect = found;
    return 1;
}

// Reads with the copy operation, so points outside the mask give 0, or 255 when it is inverted,
// and a null mask gives 255.
int MaskHitTest(MaskImage* mask, int32_t x, int32_t y) {
    uint8_t value = 0;
    MaskReadRow(mask, x, y, 1, &value);
    return value;
}

int MaskReadRow(MaskImage* mask, int32_t x, int32_t y, int32_t n, uint8_t* out) {
    return MaskReadRowEx(mask, x, y, n, out, 0, 0);
}

int MaskReadRowEx(MaskImage* mask, int32_t x, int32_t y, int32_t n, uint8_t* out, int invert,
                  int operation) {
    if (n <= 0) return 1;
    ImageFrame* frame = CoverageOf(mask);
    if (!frame) {
        // Without coverage the operation is ignored and out is overwritten, whatever x and y are.
        RowFill(out, n, invert ? 0 : 255);
        return 1;
    }
    // Two inversions cancel: asking an inverted mask for inverted values gives the stored bytes.
    const int inverted = (invert != 0) != (mask->inverted != 0);
    // The clipping is done in 64 bits because x + n - 1 can pass the 32-bit range.
    const int64_t first = std::max<int64_t>(x, 0);
    const int64_t last = std::min<int64_t>(int64_t(x) + n - 1, frame->width - 1);
    const bool rowInside = y >= 0 && y < frame->height && first <= last;
    if (operation == kRowCopyOp) {
        const int outside = inverted ? 255 : 0;
        if (!rowInside) {
            RowFill(out, n, outside);
            return 1;
        }
        // With x = -2, n = 6 and a width of 3, columns 0..2 are inside: 2 bytes are filled before
        // them, 1 at out + 5, and the 3 mask bytes go to out + 2.
        RowFill(out, int(first - x), outside);
        RowFill(out + (last - x + 1), int(int64_t(x) + n - 1 - last), outside);
    } else if (!rowInside) {
        return 0;
    }
    const uint8_t* row = FrameGetPixelPtr(frame, int32_t(first), y, 0);
    RowCombine(row, out + (first - x), int(last - first + 1), inverted, operation);
    return 1;
}

ImageFrame* MaskFromColorKey(ImageFrame* frame) {
    if (!frame || frame->bytesPerPixel != 3) return nullptr;
    ImageFrame* key = FrameCreate(kPixGray, frame->width, frame->height, frame->dpi);
    if (!key) return nullptr;
    uint8_t first[3];
    // The key colour is copied out once and compared with exact equality, so a pixel differing by
    // one in a single channel becomes 255.
    std::memcpy(first, FrameGetPixelPtr(frame, 0, 0, 0), 3);
    for (int32_t y = 0; y < frame->height; ++y) {
        const uint8_t* row = FrameGetPixelPtr(frame, 0, y, 0);
        uint8_t* out = FrameGetPixelPtr(key, 0, y, 1);
        for (int32_t x = 0; x < frame->width; ++x, row += 3)
            out[x] = std::memcmp(row, first, 3) ? 255 : 0;
    }
    return key;
}

// The bounds only grow here, even after a clearing fill; MaskRecomputeBounds is what tightens
// them.
void MaskJoinBounds(MaskImage* mask, const InclusiveRect* rect) {
    const ImageFrame* frame = CoverageOf(mask);
    if (!frame || !rect || RectIsEmpty(rect)) return;
    RectUnion(&mask->bounds, &mask->bounds, rect);
    RectClamp(&mask->bounds, 0, 0, frame->width - 1, frame->height - 1);
}

// An inverted mask reads 255 - stored, so selecting a pixel there means storing 0. Inverting is
// the same either way and passes through.
int32_t MaskEffectiveType(const MaskImage* mask, int32_t type) {
    if (!mask || !mask->inverted) return type;
    return type == kMaskSet ? kMaskClear : type == kMaskClear ? kMaskSet : type;
}

// Works on stored bytes, so the fills pass their type through MaskEffectiveType first.
void MaskApplySpan(uint8_t* row, int32_t count, int32_t type) {
    if (type == kMaskSet)
        RowFill(row, count, 255);
    else if (type == kMaskClear)
        RowFill(row, count, 0);
    else
        RowInvert(row, count);
}

void MaskFillEllipse(MaskImage* mask, const InclusiveRect* rect, int32_t type) {
    ImageFrame* frame = CoverageOf(mask);
    if (!frame || !rect) return;
    const int64_t w = int64_t(rect->right) - rect->left + 1;
    const int64_t h = int64_t(rect->bottom) - rect->top + 1;
    if (w < 1 || h < 1) return;
    type = MaskEffectiveType(mask, type);
    // 16.16 throughout: the row's place s in -1..1, the half width at it, the span around W / 2.
    const int64_t centre = (h - 1) * 65536 / 2;
    const int64_t half = w * 65536 / 2;
    const int64_t top = std::max<int64_t>(rect->top, 0);
    const int64_t bottom = std::min<int64_t>(rect->bottom, frame->height - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        // For a 10 x 10 ellipse, row 0 gives s = -0.9 and s2 = 0.81; the root of 0.19 is about
        // 0.436, so hw is about 2.18 and the span runs from 5 - 2.18 to 5 + 2.18, columns 2..7.
        const int64_t s = (((y - rect->top) * 65536 - centre) * 2) / h;
        const int64_t s2 = (s * s) >> 16;
        // Keeps the argument of the root from going negative.
        if (s2 > 65536) continue;
        const int64_t hw = (half * SquareRoot((65536 - s2) << 16)) >> 16;
        const int64_t lo = std::max<int64_t>((half - hw) >> 16, 0);
        // At full half width the right end comes out as w, one past the last column: with h = 1, s
        // is 0 and hw equals half. The limit brings it back to w - 1.
        const int64_t hi = std::min<int64_t>((half + hw) >> 16, w - 1);
        const int64_t first = std::max<int64_t>(rect->left + lo, 0);
        const int64_t last = std::min<int64_t>(rect->left + hi, frame->width - 1);
        if (first > last) continue;
        // Rows are fetched for writing through the undo image, so the old pixels are kept before
        // the span changes them.
        uint8_t* row = UndoImageRowForWrite(&mask->coverage, kUndoImageCurrent, 0, int32_t(y), 1);
        if (!row) continue;
        MaskApplySpan(row + first, int32_t(last - first + 1), type);
    }
    MaskJoinBounds(mask, rect);
}
