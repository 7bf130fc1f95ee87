/*
 * Builds the image frames behind new and changed pictures: a blank one handed to the picture
 * window calls, a copy at another size, and one laid on a canvas. PicResizeImage picks between a
 * plain copy, the smooth scaler and PicResizeSampled. The two functions that work row by row
 * follow one pattern: every exit after BusyBegin passes through BusyEnd, and a cancel or failed
 * row frees the partly written frame, so the caller gets a finished frame or null.
 */
#include "document/new_picture.h"

#include <algorithm>
#include <vector>

#include "codecs/tiff_header.h"
#include "core/busy.h"
#include "core/fixed.h"
#include "core/warnings.h"
#include "document/open_save.h"
#include "image/pixel_types.h"
#include "image/pixels.h"
#include "image/scale.h"
#include "resources/resource.h"

namespace {

int32_t UnpackedBytes(const ImageFrame* frame) {
    return std::max(1, PixUnpackedBytes(frame->type));
}

// A palette frame's pixels are indexes, so the new frame needs the same palette for copied bytes
// to keep their colours.
ImageFrame* CreateLike(const ImageFrame* frame, int32_t width, int32_t height, int32_t dpi) {
    return frame->type == kPixPalette
               ? FrameCreateWithPalette(frame->type, frame->palette, width, height, dpi)
               : FrameCreate(frame->type, width, height, dpi);
}

} // namespace

int PicNew(int32_t width, int32_t height, int32_t dpi, int32_t type) {
    // Indexed by pixel type; the 0 in the palette's slot is never used, as that type is turned
    // away below.
    static constexpr int32_t kSaveCodes[kPixTypeCount] = {kSaveThreshold, kSaveGray, 0, kSaveRgb,
                                                          kSaveCmyk};
    if (type < 0 || type >= kPixTypeCount || type == kPixPalette) return 0;
    ImageFrame* frame = FrameCreate(type, width, height, dpi);
    if (!frame) {
        MsgImageError(IDS_CANNOT_OPEN_IMAGE);
        return 0;
    }
    FrameSetFillValue(frame, type == kPixCmyk ? 0 : -1);
    const PicWindowCalls& w = PicGetWindowCalls();
    // Without an open call nothing takes the frame over, so it is freed here.
    if (!w.open) {
        FrameFree(frame);
        return 0;
    }
    return w.open(nullptr, nullptr, frame, kPicTypeArt, kSaveCodes[type], 1) ? 1 : 0;
}

ImageFrame* PicResizeImage(ImageFrame* frame, int32_t width, int32_t height, int32_t dpi,
                           int smooth) {
    if (!frame) return nullptr;
    // Tested before the scalers, so that a change of resolution alone leaves the pixels unsampled.
    if (width == frame->width && height == frame->height) {
        ImageFrame* copy = FrameCrop(frame, nullptr);
        if (copy) FrameSetDpi(copy, dpi);
        return copy;
    }
    if (smooth && width > 2 && height > 2) return ScaleFrame(frame, width, height, dpi);
    return PicResizeSampled(frame, width, height, dpi);
}

ImageFrame* PicResizeSampled(ImageFrame* frame, int32_t width, int32_t height, int32_t dpi) {
    if (!frame || width < 1 || height < 1) return nullptr;
    // Source rows per output row in 16.16. Starting half a step in samples the middle of each
    // stretch: 10 rows to 4 gives step 2.5 and positions 1.25, 3.75, 6.25 and 8.75, so rows 1, 3,
    // 6 and 8.
    const Fixed step = FixDiv(frame->height, height);
    int64_t position = step >> 1;
    BusyBegin(1, 0);
    ImageFrame* out = CreateLike(frame, width, height, dpi);
    if (!out) {
        MsgImageError(IDS_CANNOT_COMPLETE);
        BusyEnd();
        return nullptr;
    }
    std::vector<uint8_t> row(size_t(width) * UnpackedBytes(frame));
    // No clamped row number equals -1, so the first pass always reads. When enlarging, repeated
    // rows are written again from the buffer.
    int32_t previous = -1;
    for (int32_t i = 0; i < height; ++i) {
        if (BusyProgress(i, height, 1)) {
            FrameFree(out);
            BusyEnd();
            return nullptr;
        }
        const int32_t source = std::clamp<int32_t>(int32_t(position >> 16), 0, frame->height - 1);
        position += step;
        const bool read = source == previous ||
                          FrameReadRowScaled(frame, 0, source, frame->width, row.data(), width);
        if (!read || !FrameWriteRowScaled(out, 0, i, width, row.data(), width)) {
            MsgImageError(IDS_CANNOT_ACCESS_IMAGE);
            FrameFree(out);
            BusyEnd();
            return nullptr;
        }
        previous = source;
    }
    BusyEnd();
    return out;
}

ImageFrame* PicPlaceOnCanvas(ImageFrame* frame, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t fill) {
    if (!frame) return nullptr;
    BusyBegin(1, 0);
    ImageFrame* out = CreateLike(frame, width, height, frame->dpi);
    if (!out) {
        MsgImageError(IDS_CANNOT_COMPLETE);
        BusyEnd();
        return nullptr;
    }
    FrameSetFillValue(out, fill);
    const uint8_t white[3] = {255, 255, 255};
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = FrameGetPixelPtr(out, 0, row, 1);
        if (!p) {
            MsgImageError(IDS_CANNOT_ACCESS_IMAGE);
            FrameFree(out);
            BusyEnd();
            return nullptr;
        }
        PixFillRowRgb(out, white, p, width);
    }
    // Only the part of the frame that lies on the canvas is copied.
    const int32_t first = std::max(0, -x), last = std::min(frame->width, width - x);
    // For a frame 100 wide on a canvas of 60, x = -20 copies columns 20 to 79. With x = 70 last is
    // -10, below first, and the size must become 0 rather than wrap as a negative size_t.
    const size_t bytes = last > first ? size_t(last - first) * UnpackedBytes(frame) : 0;
    for (int32_t i = 0; i < frame->height; ++i) {
        if (BusyProgress(i, frame->height, 1)) {
            FrameFree(out);
            BusyEnd();
            return nullptr;
        }
        // Rows off the canvas are skipped before pointers are requested, so no row outside out is
        // asked for.
        if (!bytes || y + i < 0 || y + i >= height) continue;
        const uint8_t* from = FrameGetPixelPtr(frame, first, i, 0);
        uint8_t* to = FrameGetPixelPtr(out, x + first, y + i, 1);
        if (!from || !to) {
            MsgImageError(IDS_CANNOT_ACCESS_IMAGE);
            FrameFree(out);
            BusyEnd();
            return nullptr;
        }
        // Both frames have the same type, so the bytes need no conversion.
        std::copy(from, from + bytes, to);
    }
    BusyEnd();
    return out;
}
