// Helpers shared by the frame module's files.
#pragma once

#include "image/frame.h"

// Row y of the frame with the lazy fill applied, or the scratch row for rows outside. Does not
// touch a pending unpacked 1-bit row.
uint8_t* FrameRowAddress(ImageFrame* frame, int32_t y);
// The pending unpacked 1-bit row and raw access to the same row: a raw read packs the pending row
// first and leaves it pending (FrameSyncRow), so that readers see the last write and the writer's
// unpacked pointer stays good; a raw access that may write the row also ends the pending state
// (FrameReleaseRow), so that a later pack cannot overwrite what was written raw. Raw access to
// other rows leaves the pending row alone.
void FrameSyncRow(ImageFrame* frame, int32_t y);
void FrameReleaseRow(ImageFrame* frame, int32_t y);
// Packs the pending row, if any, and leaves none pending.
void FramePackPending(ImageFrame* frame);
// Bytes a pixel takes in the rows FrameGetPixelPtr hands out: 1 for 1-bit frames.
inline int FramePixelBytes(const ImageFrame* frame) {
    return PixUnpackedBytes(frame->type);
}
// Kilobytes asked of memory compaction before a frame is made.
int32_t FrameMemoryReserve();
