// Random INI text as "DAUBEL2.INI", then every read and enumeration of the settings store's
// profile-file back end over each section the file names, with roomy and tight buffers, and the
// artist-limited clearing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings.h"
#include "win/win32.h"

namespace {

// The target keeps its files in a folder of its own, never in a user's settings.
const std::string& IniPath() {
    static const std::string path = [] {
        char folder[] = "/tmp/daubel-fuzz-XXXXXX";
        const char* made = mkdtemp(folder);
        setenv("DAUBEL_HOME", made ? made : "/tmp", 1);
        static std::string kept = made ? made : "";
        std::atexit([] {
            std::error_code ignored;
            if (!kept.empty()) std::filesystem::remove_all(kept, ignored);
        });
        return winlayer::SettingsFolder() + "/DAUBEL2.INI";
    }();
    return path;
}

std::vector<std::string> ListOf(const std::vector<char>& list) {
    std::vector<std::string> items;
    for (size_t at = 0; at < list.size() && list[at];) {
        std::string item(&list[at]);
        at += item.size() + 1;
        items.push_back(item);
    }
    return items;
}

void ReadSection(const char* section) {
    for (size_t size : {size_t(1), size_t(7), size_t(4096)}) {
        std::vector<char> names(size), data(size);
        int count = CfgEnumValues(section, names.data(), data.data(), size);
        CfgEnumValues(section, nullptr, data.data(), size);
        CfgEnumSubsections(section, names.data(), size);
        for (int i = 0; i <= count; ++i)
            CfgGetValueAt(section, i, "d", names.data(), data.data(), size);
    }
    std::vector<char> names(32766);
    CfgEnumValues(section, names.data(), nullptr, names.size());
    for (const std::string& name : ListOf(names)) {
        char out[16];
        CfgGetSectionInt(section, name.c_str(), -1);
        CfgGetSectionString(section, name.c_str(), "d", out, sizeof out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = IniPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CfgUseProfileFile(1);
    std::vector<char> sections(32766);
    GetPrivateProfileSectionNames(sections.data(), static_cast<DWORD>(sections.size()),
                                  kCfgProfileFile);
    ReadSection(nullptr);
    // The store names sections by paths: a profile section "Artists Bob" is Artists\Bob.
    std::vector<std::string> names = ListOf(sections);
    for (std::string& section : names)
        for (char& c : section)
            if (c == ' ') c = '\\';
    for (const std::string& section : names) ReadSection(section.c_str());
    // Clear the first section named like an artist's, as deleting that artist would.
    for (const std::string& section : names) {
        if (section.rfind("Artists\\", 0) != 0) continue;
        std::string artist = section.substr(8);
        lstrcpyn(App().artistName, artist.c_str(), sizeof App().artistName);
        CfgDeleteSection(section.c_str());
        App().artistName[0] = 0;
        break;
    }
    return 0;
}
