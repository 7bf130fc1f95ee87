// The frame library's global state: current frame, memory reserve, last error code and the
// shared input/output block.
#include "core/image_errors.h"
#include "core/memory.h"
#include "image/frame.h"
#include "image/frame_internal.h"

namespace {

ImageFrame* gCurrent = nullptr;
int32_t gReserveKb = 1024;
// No code until a failure sets one: a message shown after a failure that set none must not name
// an older, unrelated failure.
int32_t gError = kFrameErrNone;
uint8_t* gShared = nullptr;

} // namespace

ImageFrame* FrameGetCurrent() {
    return gCurrent;
}

ImageFrame* FrameSetCurrent(ImageFrame* frame) {
    ImageFrame* previous = gCurrent;
    gCurrent = frame;
    return previous;
}

ImageFrame* FrameSelectCurrent(ImageFrame* frame) {
    ImageFrame* previous = gCurrent;
    if (frame) gCurrent = frame;
    return previous;
}

void FrameSetMemoryReserve(int32_t kilobytes) {
    gReserveKb = kilobytes;
}
int32_t FrameMemoryReserve() {
    return gReserveKb;
}

void FrameSetError(int32_t code) {
    gError = code;
}
int FrameGetError() {
    return gError;
}
void FrameClearError() {
    gError = kFrameErrNone;
}

int FrameErrorMessageId(int32_t code) {
    return MsgImageErrorMessageId(code);
}

void* FrameSharedBuffers(FrameQuarters* quarters) {
    if (!quarters) {
        MemFree(gShared);
        gShared = nullptr;
        return nullptr;
    }
    if (!gShared) gShared = static_cast<uint8_t*>(MemAlloc(kFrameSharedBlockBytes));
    if (!gShared) return nullptr;
    for (int i = 0; i < 4; ++i) quarters->quarter[i] = gShared + i * kFrameQuarterBytes;
    return gShared;
}
