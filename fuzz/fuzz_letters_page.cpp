// Fuzz target of the hidden letters' reading of a page: two bytes of width and height (1-256
// each) and any pixels as an RGB page, its word scanned from the markers, every row through the
// display filter, then the progress check and the answer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "games/hidden_letters.h"
#include "image/frame.h"
#include "image/pixel_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = data[0] + 1, height = data[1] + 1;
    ImageFrame* page = FrameCreate(kPixRgb, width, height, 75);
    if (!page) return 0;
    const size_t rowBytes = size_t(width) * 3;
    size_t at = 2;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = FrameGetPixelPtr(page, 0, y, 1);
        const size_t n = at < size ? std::min(rowBytes, size - at) : 0;
        if (n) std::memcpy(row, data + at, n);
        at += n;
    }
    LettersScan(page);
    std::vector<uint8_t> out(rowBytes);
    for (int y = 0; y < height; ++y)
        LettersRowFilter(FrameGetPixelPtr(page, 0, y, 0), out.data(), width, kPixRgb);
    LettersCheckDone(nullptr);
    LettersShowAnswer(nullptr);
    LettersCheckDone(nullptr);
    const LettersTable& t = LettersState();
    if (t.current < 0 || t.current >= kLettersSlots || t.used > kLettersSlots) __builtin_trap();
    FrameFree(page);
    return 0;
}
