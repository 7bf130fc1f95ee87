// The artists store over 500 listed pictures, in both store modes (the registry, and the profile
// file of Win32s): the lowest free picture number and the validation of the list (every file is
// there, so nothing is deleted), each beside one listing of the same section's value names
// (`of_enum`: linear work costs a small multiple of it, quadratic work far more) and a memcpy of
// the list's bytes.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "rooms/artists_store.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

constexpr int kPictures = 500;
constexpr char kSection[] = "Artists\\BOB";

// Every benchmark process keeps its settings and work folder in a folder of its own.
const std::string& BenchHome() {
    static const std::string home = [] {
        char folder[] = "/tmp/daubel-bench-XXXXXX";
        std::string made = mkdtemp(folder) ? folder : "/tmp";
        setenv("DAUBEL_HOME", made.c_str(), 1);
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        ResSetProgramModule(GetModuleHandle(nullptr));
        ResUseProgramStrings();
        return made;
    }();
    return home;
}

// Bob with 500 pictures on disk and in the store of the given mode.
void MakeArtist(int profile) {
    const std::string& home = BenchHome();
    std::string workHost = home + "/work" + std::to_string(profile);
    std::filesystem::create_directories(workHost + "/BOB");
    std::string work = winlayer::WinPathFromHost(workHost) + "\\";
    lstrcpyn(App().workFolder, work.c_str(), sizeof App().workFolder);
    lstrcpyn(App().artistName, "Bob", sizeof App().artistName);
    lstrcpyn(App().artistFolder, "BOB", sizeof App().artistFolder);
    CfgUseProfileFile(profile);
    if (ArtistPictureCount(kSection) == kPictures) return;
    for (int n = 0; n < kPictures; ++n) {
        std::string name = "PIC" + std::to_string(n) + ".ART";
        std::ofstream(workHost + "/BOB/" + name) << "x";
        std::string path = work + "BOB\\" + name;
        ArtistAddPicture(path.data(), nullptr);
    }
}

void AddCase(const char* operation, int profile, bench::Work work) {
    std::string name = std::string(operation) + (profile ? "/Profile" : "/Registry");
    bench::AddCase(name, [profile, work] {
        MakeArtist(profile);
        auto names = std::make_shared<std::vector<char>>(1 << 16);
        int count = CfgEnumValues(kSection, names->data(), nullptr, names->size());
        size_t bytes = 0;
        for (int i = 0; i < count; ++i) bytes += std::strlen(names->data() + bytes) + 1;
        auto copy = std::make_shared<std::vector<char>>(bytes);
        bench::Comparison c;
        c.keep = {names, copy};
        c.work = [profile, work] {
            CfgUseProfileFile(profile);
            work();
        };
        c.references.push_back(
            {"memcpy", bench::MemcpyRows(reinterpret_cast<const uint8_t*>(names->data()), 0,
                                         reinterpret_cast<uint8_t*>(copy->data()), 0, bytes, 1)});
        c.references.push_back({"enum", [profile, names] {
                                    CfgUseProfileFile(profile);
                                    CfgEnumValues(kSection, names->data(), nullptr,
                                                  names->size());
                                    benchmark::ClobberMemory();
                                }});
        c.goals.push_back({"of_enum", 3});
        return c;
    });
}

} // namespace

int main(int argc, char** argv) {
    for (int profile : {0, 1}) {
        AddCase("NextPictureNumber", profile,
                [] { benchmark::DoNotOptimize(ArtistNextPictureNumber(kSection)); });
        AddCase("ValidatePictures", profile, [] { ArtistValidatePictures(kSection); });
    }
    return bench::Main(argc, argv);
}
