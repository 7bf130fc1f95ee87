// ".art" files from anywhere (gallery pictures, pictures opened by the user): any bytes give a
// list of objects whose images match their rectangles, or an empty list; never a read outside
// the file or an allocation from unchecked fields. A picture read writes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "codecs/tiff_header.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "isolated_home.h"
#include "win/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    (void)home;
    MsgEnableWarnings(0);
    const std::string host = folder + "/in.art";
    std::ofstream(host, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::string path = winlayer::WinPathFromHost(host);
    PictureDoc doc{};
    int32_t code = 0;
    if (ArtRead(path.c_str(), -1, &code, &doc.objects)) {
        for (PictureObject* o = doc.objects.first; o; o = o->next) {
            const ImageFrame* image = ObjImage(o);
            if (!image || image->width != o->rect.right - o->rect.left + 1 ||
                image->height != o->rect.bottom - o->rect.top + 1)
                std::abort();
        }
        const std::string out = winlayer::WinPathFromHost(folder + "/out.art");
        ArtWrite(&doc, out.c_str(), 1980, kSaveRgb, 1);
    }
    ArtFreeList(&doc.objects);
    return 0;
}
