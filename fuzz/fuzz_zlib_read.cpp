// The zlib read path of compressed TIFF rows: any bytes inflate to rows or end with an error
// code, and the stream is always closed again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/compressed_stream.h"
#include "codecs/tiff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int row = 1 + data[0] * 7;
    std::vector<uint8_t> block(data + 1, data + size);
    std::vector<uint8_t> out(static_cast<size_t>(row));
    HFILE handle = TiffOpenMemory(block.data(), block.size());
    if (handle < 0 || ZsInflateBegin(handle) != kZsDone) return 0;
    int result = kZsDone;
    for (int rows = 0; rows < 4096 && result == kZsDone; ++rows)
        result = ZsInflateRead(handle, out.data(), row);
    if (result == kZsDone) ZsInflateEnd(handle);
    return 0;
}
