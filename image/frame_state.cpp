// The frame library's global state: current frame, memory reserve, last error code and the
// shared input/output block.
#include "core/image_errors.h"
#include "core/memory.h"
#include "image/frame.h"
#include "image/frame_internal.h"

namespace {

struct FrameLibraryState {
    ImageFrame* current = nullptr;
    int32_t reserveKb = 1024;
    // No code until a failure sets one: a message shown after a failure that set none must not
    // name an older, unrelated failure.
    int32_t error = kFrameErrNone;
    uint8_t* shared = nullptr;
};

FrameLibraryState& Library() {
    static FrameLibraryState state;
    return state;
}

} // namespace

ImageFrame* FrameGetCurrent() {
    return Library().current;
}

ImageFrame* FrameSetCurrent(ImageFrame* frame) {
    ImageFrame* previous = Library().current;
    Library().current = frame;
    return previous;
}

ImageFrame* FrameSelectCurrent(ImageFrame* frame) {
    ImageFrame* previous = Library().current;
    if (frame) Library().current = frame;
    return previous;
}

void FrameSetMemoryReserve(int32_t kilobytes) {
    Library().reserveKb = kilobytes;
}
int32_t FrameMemoryReserve() {
    return Library().reserveKb;
}

void FrameSetError(int32_t code) {
    Library().error = code;
}
int FrameGetError() {
    return Library().error;
}
void FrameClearError() {
    Library().error = kFrameErrNone;
}

int FrameErrorMessageId(int32_t code) {
    return MsgImageErrorMessageId(code);
}

void* FrameSharedBuffers(FrameQuarters* quarters) {
    if (!quarters) {
        MemFree(Library().shared);
        Library().shared = nullptr;
        return nullptr;
    }
    if (!Library().shared)
        Library().shared = static_cast<uint8_t*>(MemAlloc(kFrameSharedBlockBytes));
    if (!Library().shared) return nullptr;
    for (int i = 0; i < 4; ++i) quarters->quarter[i] = Library().shared + i * kFrameQuarterBytes;
    return Library().shared;
}
