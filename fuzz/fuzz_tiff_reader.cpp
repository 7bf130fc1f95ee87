// TIFF files and memory blocks from anywhere (pictures, clip modules, the clipboard): any bytes
// give a frame or null, never a read outside the input; a frame read writes again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "isolated_home.h"
#include "win/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    (void)home;
    MsgEnableWarnings(0);
    if (size < 2) return 0;
    // The first byte chooses how the rest is read: the entry point, the pixel type asked for, the
    // palette switch and a crop or fit.
    const uint8_t how = data[0];
    std::vector<uint8_t> tiff(data + 1, data + size);
    const int targetType = (how & 7) < 5 ? int(how & 7) : -1;
    const int keepPalette = how >> 3 & 1;
    ImageFrame* frame = nullptr;
    if (how & 0x10) {
        const std::string host = folder + "/in.tif";
        std::ofstream(host, std::ios::binary)
            .write(reinterpret_cast<const char*>(tiff.data()), std::streamsize(tiff.size()));
        const std::string path = winlayer::WinPathFromHost(host);
        const InclusiveRect rect{1, 1, 5 + (how >> 5), 4 + (how >> 6)};
        frame = TiffReadStream(-1, path.c_str(), targetType, nullptr, keepPalette,
                               (how & 0x20) ? &rect : nullptr, how >> 7, nullptr, nullptr, nullptr);
    } else {
        frame = TiffReadMemory(tiff.data(), tiff.size(), targetType, nullptr, keepPalette);
    }
    if (frame) {
        const std::string out = winlayer::WinPathFromHost(folder + "/out.tif");
        const int code = frame->type == kPixCmyk ? kSaveCmyk : kSaveRgb;
        TiffWriteFile(out.c_str(), nullptr, frame, nullptr, code, how & 1);
        FrameFree(frame);
    }
    return 0;
}
