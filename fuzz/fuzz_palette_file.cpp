// Any bytes as a palette file: read it as a list and merged, walk every palette and merge the
// list again.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/isolated_home.h"
#include "tools/swatch_file.h"
#include "win/win32.h"

static const bool isolated = FuzzUseIsolatedHome();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string host = winlayer::SettingsFolder() + "/FUZZ.PAL";
    static const std::string path = winlayer::WinPathFromHost(host);
    if (FILE* f = std::fopen(host.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    SwatchPalette* list = SwatchFileRead(path.c_str(), 0);
    unsigned sum = 0;
    for (SwatchPalette* p = list; p; p = p->next) {
        for (int i = 0; i < p->count; ++i) sum += p->colors[i].red;
        for (int i = 0; i < p->namesSize; ++i) sum += p->names[i];
    }
    SwatchPalette* merged = SwatchMerge(list);
    SwatchFreeList(merged);
    SwatchFreeList(list);
    SwatchFreeList(SwatchFileRead(path.c_str(), 1));
    return int(sum & 0);
}
