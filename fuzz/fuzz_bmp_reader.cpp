// BMP files from anywhere (pictures opened by the user): any bytes give a frame or null, never a
// read outside the file or a size computed from unchecked fields; a frame read writes again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "codecs/bmp_reader.h"
#include "codecs/bmp_writer.h"
#include "core/warnings.h"
#include "isolated_home.h"
#include "win/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    (void)home;
    MsgEnableWarnings(0);
    if (size < 1) return 0;
    // The first byte chooses the pixel type asked for and the save code of the write back.
    const uint8_t how = data[0];
    const std::string host = folder + "/in.bmp";
    std::ofstream(host, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    const std::string path = winlayer::WinPathFromHost(host);
    const int targetType = (how & 7) < 5 ? int(how & 7) : -1;
    int code = 0;
    if (ImageFrame* frame = BmpReadFile(path.c_str(), targetType, &code)) {
        const std::string out = winlayer::WinPathFromHost(folder + "/out.bmp");
        BmpWriteFile(out.c_str(), nullptr, frame, nullptr, kSaveGray + (how >> 4) % 7, 0);
        FrameFree(frame);
    }
    return 0;
}
