// mkdata setup DATA_FOLDER
//
// Lays out the data folder: the CD folder ("CD"), the program folder ("Program", with "Addons"
// and "Artists") and the setup file "DAUBEL2.INI" that names the CD's data module.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "mkdata.h"
#include "win/layer.h"

namespace mkdata {

int CommandSetup(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: mkdata setup DATA_FOLDER\n");
        return 2;
    }
    std::error_code ec;
    fs::path data = fs::absolute(args[0], ec).lexically_normal();
    for (const char* folder : {"CD", "Media", "Program/Addons", "Program/Artists"}) {
        fs::create_directories(data / folder, ec);
        if (ec) {
            std::fprintf(stderr, "mkdata: cannot make %s: %s\n", (data / folder).c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    std::string cd = winlayer::WinPathFromHost((data / "CD" / "ROOT.EXE").string());
    std::string text = "[Setup]\r\nCDEXELocation=" + cd + "\r\nUsePrintDialog=0\r\n";
    std::string error;
    if (!WriteFileAtomic((data / "DAUBEL2.INI").string(),
                         std::vector<uint8_t>(text.begin(), text.end()), error)) {
        std::fprintf(stderr, "mkdata: DAUBEL2.INI: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace mkdata
