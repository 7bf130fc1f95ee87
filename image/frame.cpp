// Making and freeing frames, and their getters and setters.
#include "image/frame.h"

#include <cstring>

#include "core/memory.h"
#include "core/rows.h"
#include "image/frame_internal.h"
#include "win/memory.h"

namespace {

constexpr int32_t kDefaultDpi = 75;
constexpr int32_t kNoFill = 1;

// The record, padded so that the scratch row after it starts 16-byte aligned.
constexpr size_t kRecordBytes = (sizeof(ImageFrame) + 15) / 16 * 16;

// A 1-bit row is rounded up to whole bytes, so 9 pixels take 2. The 64-bit result lets SizeAllowed
// test the block size before anything is narrowed to 32 bits.
int64_t RowBytesOf(int32_t type, int32_t width) {
    return type == kPix1Bit ? (int64_t(width) + 7) / 8 : int64_t(width) * PixBytesPerPixel(type);
}

// Refuses sizes whose pixel block cannot be addressed, with the code of the limit passed.
bool SizeAllowed(int64_t rowBytes, int32_t width, int32_t height) {
    if (width > kFrameMaxSide) {
        FrameSetError(kFrameErrTooWide);
        return false;
    }
    if (height > kFrameMaxSide) {
        FrameSetError(kFrameErrTooTall);
        return false;
    }
    // Both sides can be within their limit and the block still too big: 32767 x 32767 pixels of 3
    // bytes come to about 3.2 billion bytes.
    if (rowBytes * height >= kFrameMaxPixelBytes) {
        FrameSetError(kFrameErrTooManyLines);
        return false;
    }
    return true;
}

} // namespace

ImageFrame* FrameCreateWithPalette(int32_t type, const FramePalette* palette, int32_t width,
                                   int32_t height, int32_t dpi) {
    if (type < 0 || type >= kPixTypeCount || width <= 0 || height <= 0) return nullptr;
    const int64_t rowBytes = RowBytesOf(type, width);
    if (!SizeAllowed(rowBytes, width, height)) return nullptr;
    const int64_t unpackBytes = type == kPix1Bit ? rowBytes * 8 + 4 : 0;
    // The record, scratch row, unpack line and row flags share one block, so a single MemFree of
    // the frame releases them all; only the pixels and the palette are separate. A 1-bit frame 20
    // pixels wide has 3 row bytes and an unpack line of 28.
    const int64_t blockBytes = int64_t(kRecordBytes) + rowBytes + unpackBytes + height;
    const int64_t pixelBytes = rowBytes * height;

    const int64_t compact = int64_t(FrameMemoryReserve()) * 1024 + pixelBytes + blockBytes;
    // The size is capped to what a DWORD can hold. The result is not used: lack of memory shows at
    // the allocations below.
    GlobalCompact(compact > 0xFFFFFFFF ? 0xFFFFFFFF : DWORD(compact));

    auto* block = static_cast<uint8_t*>(MemAllocFlags(size_t(blockBytes), GMEM_SHARE));
    if (!block) {
        FrameSetError(kFrameErrNoMemory);
        return nullptr;
    }
    // The zeros matter: they mark every row as not yet filled and leave the palette and pixel
    // pointers null until they are set.
    std::memset(block, 0, size_t(blockBytes));
    auto* frame = reinterpret_cast<ImageFrame*>(block);
    frame->type = type;
    frame->bytesPerPixel = uint8_t(PixBytesPerPixel(type));
    frame->width = width;
    frame->height = height;
    frame->rowBytes = int32_t(rowBytes);
    frame->dpi = dpi > 0 ? dpi : kDefaultDpi;
    frame->fillValue = kNoFill;
    frame->scratchRow = block + kRecordBytes;
    frame->unpackLine = type == kPix1Bit ? frame->scratchRow + rowBytes : nullptr;
    frame->rowFilled = frame->scratchRow + rowBytes + unpackBytes;
    // Row 0 is a real row, so the zeroed record would wrongly name it as pending.
    frame->unpackedRow = -1;

    if (type == kPixPalette) {
        if (palette)
            PalCopyToFrame(frame, palette);
        else
            frame->palette = PalCreateEmpty();
        // This one test covers both branches: the result of PalCopyToFrame is not looked at, only
        // whether the frame ended up with a palette.
        if (!frame->palette) {
            FrameSetError(kFrameErrNoMemory);
            MemFree(block);
            return nullptr;
        }
    }
    RowFill(frame->scratchRow, frame->rowBytes, kNoFill);

    frame->pixels = static_cast<uint8_t*>(MemAlloc(size_t(pixelBytes)));
    if (!frame->pixels) {
        FrameSetError(kFrameErrNoPixelMemory);
        PalFree(frame->palette);
        MemFree(block);
        return nullptr;
    }
    // Done last, so that a failed creation never leaves a freed frame as the current one. A frame
    // already current keeps its place.
    if (!FrameGetCurrent()) FrameSetCurrent(frame);
    return frame;
}

ImageFrame* FrameCreate(int32_t type, int32_t width, int32_t height, int32_t dpi) {
    return FrameCreateWithPalette(type, nullptr, width, height, dpi);
}

void FrameFree(ImageFrame* frame) {
    if (!frame) return;
    // The current frame must be forgotten before its memory goes, or the library would keep a
    // dangling pointer. No other frame takes its place here.
    if (FrameGetCurrent() == frame) FrameSetCurrent(nullptr);
    PalFree(frame->palette);
    MemFree(frame->pixels);
    MemFree(frame);
}

int FrameGetType(const ImageFrame* frame) {
    return frame ? frame->type : -1;
}
int FrameGetBytesPerPixel(const ImageFrame* frame) {
    return frame ? frame->bytesPerPixel : -1;
}
int FrameGetWidth(const ImageFrame* frame) {
    return frame ? frame->width : -1;
}
int FrameGetHeight(const ImageFrame* frame) {
    return frame ? frame->height : -1;
}
int FrameGetRowBytes(const ImageFrame* frame) {
    return frame ? frame->rowBytes : -1;
}
int FrameGetDpi(const ImageFrame* frame) {
    return frame ? frame->dpi : -1;
}
FramePalette* FrameGetPalette(const ImageFrame* frame) {
    return frame ? frame->palette : nullptr;
}
int FrameGetFillValue(const ImageFrame* frame) {
    return frame ? frame->fillValue & 0xFF : 1;
}

int FrameSetDpi(ImageFrame* frame, int32_t dpi) {
    if (!frame) return -1;
    const int32_t old = frame->dpi;
    // Stored as given; only creation replaces a dpi of 0 or less with the default 75.
    frame->dpi = dpi;
    return old;
}

void FrameSetFillValue(ImageFrame* frame, int32_t value) {
    // Cutting to the low byte means that 257 is stored as 1, the value that turns the lazy fill
    // off.
    if (frame) frame->fillValue = value & 0xFF;
}

int FrameSetFlag(ImageFrame* frame, uint8_t flag) {
    if (!frame) return -1;
    const uint8_t old = frame->flag;
    frame->flag = flag;
    // The old flag is an unsigned byte, so a result of 0..255 cannot be mistaken for the -1 of a
    // null frame.
    return old;
}

PixFormat* FrameGetPixFormat(const ImageFrame* frame, PixFormat* format) {
    if (!frame || !format) return nullptr;
    // The format borrows the frame's palette pointer, so it must not be used after the frame is
    // freed.
    PixFormatSet(format, frame->type, frame->palette);
    return format;
}

void PixFormatSet(PixFormat* format, int32_t type, FramePalette* palette) {
    if (!format) return;
    format->type = type;
    format->palette = palette;
}

int FrameResidentPercent(const ImageFrame* frame) {
    return frame ? 100 : 0;
}
