// The private clipboard block as another program may place it: any bytes must be parsed or
// refused without a read outside them, and what is parsed must make the same block again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/clipboard_block.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size); // exactly the input's size
    ClipBlockContents c;
    if (!ClipParsePrivateBlock(bytes.data(), bytes.size(), &c)) return 0;
    HGLOBAL again = ClipMakePrivateBlock(c.imagePath, c.maskPath, c.kind, c.toyNumber);
    if (!again) std::abort();
    ClipBlockContents d;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(again));
    if (!ClipParsePrivateBlock(p, GlobalSize(again), &d) || std::strcmp(c.imagePath, d.imagePath) ||
        std::strcmp(c.maskPath, d.maskPath) || c.kind != d.kind || c.toyNumber != d.toyNumber)
        std::abort();
    GlobalUnlock(again);
    GlobalFree(again);
    return 0;
}
