// Packed DIBs from the clipboard and resources: any bytes must give a frame or null, and a frame
// made must export again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "image/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that any read past it is caught.
    std::vector<uint8_t> dib(data, data + size);
    ImageFrame* frame = FrameFromPackedDib(dib.data(), dib.size());
    if (frame) {
        MemFree(FrameToPackedDib(frame));
        FrameFree(frame);
    }
    return 0;
}
