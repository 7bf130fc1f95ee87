// Any bytes as a follow-the-dots page: the first bytes choose the pixel type and the size (up to
// 64 x 64), the rest are the pixels. The page is scanned for its dots, every dot is pressed at
// its place and at the page's corner, and every row goes through the display filter.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "games/dots.h"
#include "image/frame.h"
#include "win/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t type = data[0] % kPixTypeCount;
    const int32_t width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    data += 3, size -= 3;
    ImageFrame* frame = FrameCreate(type, width, height, 75);
    if (!frame) return 0;
    const int bytes = std::max(1, PixUnpackedBytes(type));
    std::vector<uint8_t> row(size_t(width) * bytes), out(row.size());
    size_t at = 0;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = FrameGetPixelPtr(frame, 0, y, 1);
        for (size_t i = 0; i < row.size(); ++i) row[i] = size ? data[at++ % size] : 0;
        if (p) std::memcpy(p, row.data(), row.size());
        DotsRowFilter(row.data(), out.data(), width, type);
    }
    DotsScanImage(frame);
    const DotsGame& g = DotsState();
    unsigned sum = unsigned(g.count);
    for (int n = 0; n < kDotsCapacity; ++n) {
        const DotsDot d = g.dots[n];
        sum += unsigned(d.x + d.y);
        DotsPictureHook(nullptr, MAKELPARAM(d.x, d.y), WM_LBUTTONDOWN);
        DotsPictureHook(nullptr, MAKELPARAM(0, 0), WM_LBUTTONDOWN);
    }
    FrameFree(frame);
    return int(sum & 0);
}
