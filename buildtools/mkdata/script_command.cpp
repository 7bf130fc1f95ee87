// mkdata bitmap-script OUT.rc ID.bmp...
//
// The resource script of a data module: each bitmap file ID.bmp becomes bitmap ID.
#include <cstdio>
#include <filesystem>

#include "mkdata.h"

namespace mkdata {

int CommandBitmapScript(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: mkdata bitmap-script OUT.rc ID.bmp...\n");
        return 2;
    }
    std::string script = "// Made by mkdata: the bitmaps of a data module.\n";
    for (size_t i = 1; i < args.size(); ++i) {
        std::filesystem::path file(args[i]);
        script += file.stem().string() + " BITMAP \"" + file.filename().string() + "\"\n";
    }
    std::string error;
    if (WriteFileAtomic(args[0], std::vector<uint8_t>(script.begin(), script.end()), error))
        return 0;
    std::fprintf(stderr, "mkdata: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
}

} // namespace mkdata
