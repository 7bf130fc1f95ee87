// The setting of the fuzz targets that read an artist's store from a random profile file: an
// isolated settings folder, the program module's strings, and a work folder inside it.
#pragma once

#include <string>

#include "core/app_state.h"
#include "core/string_res.h"
#include "isolated_home.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

struct FuzzArtistPlaces {
    std::string ini;      // host path of the profile file
    std::string workHost; // host path of the work folder
};

inline const FuzzArtistPlaces& FuzzArtistSetup() {
    static const FuzzArtistPlaces places = [] {
        FuzzUseIsolatedHome();
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        ResSetProgramModule(GetModuleHandle(nullptr));
        ResUseProgramStrings();
        FuzzArtistPlaces p;
        p.ini = winlayer::SettingsFolder() + "/DAUBEL2.INI";
        p.workHost = winlayer::SettingsFolder() + "/work";
        std::string work = winlayer::WinPathFromHost(p.workHost) + "\\";
        lstrcpyn(App().workFolder, work.c_str(), sizeof App().workFolder);
        return p;
    }();
    return places;
}
