// Copies of whole frames and of rectangles of them.
#include <algorithm>
#include <cstring>

#include "image/frame.h"
#include "image/frame_internal.h"

namespace {

// FrameCopyRow first packs a source row that is pending in unpacked form, so the copy gets the
// latest pixel writes.
ImageFrame* CopyWhole(ImageFrame* frame) {
    ImageFrame* copy = FrameCreateWithPalette(frame->type, frame->palette, frame->width,
                                              frame->height, frame->dpi);
    if (!copy) return nullptr;
    for (int32_t y = 0; y < frame->height; ++y) FrameCopyRow(frame, copy, y);
    return copy;
}

ImageFrame* CopyRect(ImageFrame* frame, const InclusiveRect& rect) {
    // In 64 bits even extreme corners can't overflow, and a reversed rectangle gives zero or less.
    const int64_t width = int64_t(rect.right) - rect.left + 1;
    const int64_t height = int64_t(rect.bottom) - rect.top + 1;
    if (width <= 0 || height <= 0 || width > kFrameMaxSide || height > kFrameMaxSide) {
        if (width > kFrameMaxSide)
            FrameSetError(kFrameErrTooWide);
        else if (height > kFrameMaxSide)
            FrameSetError(kFrameErrTooTall);
        // An empty rectangle returns null with no error code set.
        return nullptr;
    }
    ImageFrame* copy = FrameCreateWithPalette(frame->type, frame->palette, int32_t(width),
                                              int32_t(height), frame->dpi);
    if (!copy) return nullptr;
    const int bytes = FramePixelBytes(frame);
    // The columns of the rectangle that lie inside the source, in copy coordinates.
    const int64_t inFirst = std::max<int64_t>(0, -int64_t(rect.left));
    // With left -3, right 6 and a frame 5 wide, width is 10 and copy columns 3 to 7 take source
    // columns 0 to 4.
    const int64_t inLast = std::min<int64_t>(width - 1, int64_t(frame->width) - 1 - rect.left);
    for (int32_t i = 0; i < copy->height; ++i) {
        uint8_t* out = FrameGetPixelPtr(copy, 0, i, 1);
        // Whatever the source doesn't cover stays 255; the copy below overwrites the rest.
        std::memset(out, 255, size_t(width) * bytes);
        const int64_t y = int64_t(rect.top) + i;
        if (y < 0 || y >= frame->height || inFirst > inLast) continue;
        const uint8_t* in = FrameGetPixelPtr(frame, 0, int32_t(y), 0);
        std::memcpy(out + inFirst * bytes, in + (rect.left + inFirst) * bytes,
                    size_t(inLast - inFirst + 1) * bytes);
    }
    // Asking for the next row packed the previous 1-bit one, but the last is still pending here.
    FramePackPending(copy);
    return copy;
}

} // namespace

ImageFrame* FrameCrop(ImageFrame* frame, const InclusiveRect* rect) {
    if (!frame) return nullptr;
    return rect ? CopyRect(frame, *rect) : CopyWhole(frame);
}
