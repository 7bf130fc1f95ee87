// Helpers shared by the frame module's files.
#pragma once

#include "image/frame.h"

// Row y of the frame with the lazy fill applied, or the scratch row for rows outside. Does not
// touch a pending unpacked 1-bit row.
uint8_t* FrameRowAddress(ImageFrame* frame, int32_t y);
// Packs a pending unpacked 1-bit row back into the frame, leaving none pending. Every raw access
// calls it first, so that raw readers see the last write and a later pack cannot overwrite rows
// written raw.
void FramePackPending(ImageFrame* frame);
// Bytes a pixel takes in the rows FrameGetPixelPtr hands out: 1 for 1-bit frames.
inline int FramePixelBytes(const ImageFrame* frame) {
    return frame->bytesPerPixel ? frame->bytesPerPixel : 1;
}
// Kilobytes asked of memory compaction before a frame is made.
int32_t FrameMemoryReserve();
