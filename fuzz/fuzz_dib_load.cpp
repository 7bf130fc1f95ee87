// The DIB loaders of room pictures (".BMP" files) and of bitmap resources (packed DIBs of data,
// add-on and clip modules): any bytes give a DIB or an empty one, never a read outside the input
// or a DIB whose rows GDI would read past its block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/dib_load.h"
#include "isolated_home.h"
#include "win/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    (void)home;
    if (size < 1) return 0;
    // The first byte: bit 0 expands run-length data, bit 1 reads the rest as a file.
    const int flags = data[0] & 1;
    std::vector<uint8_t> input(data + 1, data + size);
    DibImage dib;
    DibInit(&dib);
    int loaded = 0;
    if (data[0] & 2) {
        const std::string host = folder + "/in.bmp";
        std::ofstream(host, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
        loaded = DibLoadFile(&dib, winlayer::WinPathFromHost(host).c_str(), flags);
    } else {
        loaded = DibLoadPacked(&dib, input.data(), input.size(), flags);
    }
    if (loaded && dib.header->biCompression == 0) {
        // Every row the header describes lies in the block: touch the first and last byte.
        const size_t rows = size_t(dib.stride) * size_t(dib.header->biHeight);
        if (dib.header->biSizeImage < rows) std::abort();
        volatile uint8_t sum = dib.bits[0];
        sum = uint8_t(sum + dib.bits[rows - 1]);
        (void)sum;
    }
    DibDestroy(&dib);
    return 0;
}
