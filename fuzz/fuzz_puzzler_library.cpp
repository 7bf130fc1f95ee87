// Fuzz target of the word puzzler's reading of a sticker library: any bytes as the module, then
// the words of all three levels from every start and the pictures "BIG1" to "BIG16".
#include <cstdint>
#include <cstdio>
#include <vector>

#include "codecs/resource_images.h"
#include "games/word_puzzler.h"
#include "image/frame.h"
#include "win/win32.h"

namespace {

std::vector<uint8_t> image; // the module's bytes must outlive the call

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image.assign(data, data + size);
    if (!winlayer::SetProgramModuleImage(image.data(), image.size())) return 0;
    HMODULE library = GetModuleHandle(nullptr);
    char word[kPuzzlerWordMax + 1];
    for (int level = 1; level <= 3; ++level) {
        PuzzlerState().level = level;
        for (int start = 1; start <= 16; ++start)
            if (PuzzlerFindWord(library, start, word) == 0 && word[0]) __builtin_trap();
    }
    for (int n = 1; n <= 16; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "BIG%d", n);
        FrameFree(ResImgLoadTiff(library, name));
    }
    return 0;
}
