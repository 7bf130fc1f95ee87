// A room's background file from the CD folder: any bytes load as a picture or fail, and a loaded
// picture of any size and depth paints the room, a part of it and a control's background without
// reading outside its rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/string_res.h"
#include "isolated_home.h"
#include "rooms/room_background.h"
#include "win/layer.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    static const bool ready = [] {
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        ResSetProgramModule(GetModuleHandle(nullptr));
        ResUseProgramStrings(); // string 16000 names "black.bmp"
        std::string cd = winlayer::WinPathFromHost(folder) + "\\";
        lstrcpyn(App().cdFolder, cd.c_str(), sizeof App().cdFolder);
        return RoomMakeBackgroundHeader() != 0;
    }();
    (void)home;
    (void)ready;
    std::ofstream(folder + "/black.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    RoomLoadBackground(0, nullptr, kRoomFolderCd);
    if (RoomLoadBackground(16000, nullptr, kRoomFolderCd)) {
        HDC screen = GetDC(nullptr);
        RoomPaintBackground(screen);
        RoomDrawBackgroundRect(screen, 600, 440, 80, 80);
        RoomDrawBackgroundPart(screen, 0, 0, 630, 470, 40, 40);
        ReleaseDC(nullptr, screen);
    }
    return 0;
}
