// A clipboard DIB to be written as "WINCLIP.BMP": any bytes must be measured or refused, and a
// layout taken must lie inside the block (every byte it names is read here).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/clipboard_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> dib(data, data + size); // exactly the input's size
    ClipDibLayout layout;
    if (!ClipDibMeasure(dib.data(), dib.size(), &layout)) return 0;
    const size_t written = size_t(layout.fileSize) - 14;
    if (written > dib.size() || layout.pixelOffset != 54 + layout.tableBytes) std::abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < written; ++i) sum = uint8_t(sum + dib[i]);
    return 0;
}
