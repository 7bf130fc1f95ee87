// Random INI text as "DAUBEL2.INI" in Win32s mode, read as the current artist's picture show:
// the slots loaded into memory, then deleted, inserted, searched and saved back. Only the
// artist's own thumbnails inside the target's work folder are ever renamed or deleted.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "rooms/show_slots.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

struct Places {
    std::string ini;      // host path of the profile file
    std::string workHost; // host path of the work folder
};

// The target keeps its files in a folder of its own, never in a user's settings.
const Places& Setup() {
    static const Places places = [] {
        char folder[] = "/tmp/daubel-fuzz-XXXXXX";
        const char* made = mkdtemp(folder);
        setenv("DAUBEL_HOME", made ? made : "/tmp", 1);
        static std::string kept = made ? made : "";
        std::atexit([] {
            std::error_code ignored;
            if (!kept.empty()) std::filesystem::remove_all(kept, ignored);
        });
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        ResSetProgramModule(GetModuleHandle(nullptr));
        ResUseProgramStrings();
        Places p;
        p.ini = winlayer::SettingsFolder() + "/DAUBEL2.INI";
        p.workHost = winlayer::SettingsFolder() + "/work";
        std::string work = winlayer::WinPathFromHost(p.workHost) + "\\";
        lstrcpyn(App().workFolder, work.c_str(), sizeof App().workFolder);
        return p;
    }();
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Places& places = Setup();
    {
        std::ofstream out(places.ini, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    std::filesystem::create_directories(places.workHost + "/BOB", ignored);
    for (const char* name : {"PIC0.TIF", "PIC3.TIF", "PIC23.TIF"})
        std::ofstream(places.workHost + "/BOB/" + name) << "x";
    CfgUseProfileFile(1);
    std::srand(1);
    lstrcpyn(App().artistName, "Bob", sizeof App().artistName);
    lstrcpyn(App().artistFolder, "BOB", sizeof App().artistFolder);
    ShowLoadSlots();
    for (int slot = 0; slot < kShowSlots; ++slot) {
        const ShowSlotRecord& s = ShowSlots()[slot];
        if (s.transition < 0 || s.transition > 49 || s.speed < 0 || s.speed > 4 || s.sound < 0 ||
            s.sound > 38 || s.delay < 0 || s.delay > 19)
            std::abort();
    }
    ShowNextFilledSlot(5);
    ShowInsertSlot(3);
    ShowDeleteSlot(0);
    ShowDeleteSlot(23);
    ShowInsertSlot(22);
    ShowSaveSlots();
    ShowLoadSlots();
    App().artistName[0] = 0;
    App().artistFolder[0] = 0;
    return 0;
}
