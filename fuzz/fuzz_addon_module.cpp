// Any bytes as an add-on module: the start-up rebuild of the "Addons" section, the add-ons room's
// button and layout, the button's hint, and the book room it names with its cover toys and page
// formats. Bad strings, bitmaps and formats give warnings or nothing, never a read outside the
// module, a wrong file or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "isolated_home.h"
#include "rooms/addons.h"
#include "rooms/addons_room.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "shell/addons_list.h"
#include "shell/room_table.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/win32.h"

// Writes the input as an add-on module on disk, rebuilds the add-on list from it, then walks the
// user's path: the add-ons room, the hint and click of its first button, and the commands of
// whatever room that click opens. The program module, folders, background and hooks are set up
// once per process. The windows and the room fields of AppState are made anew and cleared again
// for each input, with Pump delivering the queued messages between the steps.
extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

// A plain 8-bit 640 x 480 background for the add-ons room.
void WriteBackground(const std::string& path) {
    // 54 header bytes, 1024 for 256 palette entries and 307200 pixels make 308278 bytes. Rows need
    // no padding because 640 is a multiple of 4, and the zero fill leaves each pixel at index 0,
    // which is black.
    std::vector<uint8_t> b(54 + 1024 + 640 * 480, 0);
    auto put = [&b](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4), put(10, 54 + 1024, 4), put(14, 40, 4), put(18, 640, 4);
    put(22, 480, 4), put(26, 1, 2), put(28, 8, 2), put(46, 256, 4);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void Pump() {
    winlayer::HeadlessDispatchAll();
    MSG m;
    for (int i = 0; i < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        // Default handling of WM_CLOSE would destroy the main window while the code below still
        // uses its handle, so the message is dropped. The limit of 1000 ends the loop even if
        // handlers keep posting.
        if (m.message == WM_CLOSE && m.hwnd == App().mainWindow) continue;
        DispatchMessage(&m);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    // Local statics initialise in order, so the isolated home comes first and DAUBEL_HOME must be
    // set by now: a std::string cannot be built from null.
    static const std::string folder = std::getenv("DAUBEL_HOME");
    static const HINSTANCE program = [] {
        winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
        HINSTANCE instance = GetModuleHandle(nullptr);
        ResSetProgramModule(instance);
        ResUseProgramStrings();
        CtlRegisterClasses(instance);
        AppState& app = App();
        app.instance = instance;
        std::string root = winlayer::WinPathFromHost(folder) + "\\";
        lstrcpyn(app.programFolder, root.c_str(), sizeof app.programFolder);
        lstrcpyn(app.cdFolder, root.c_str(), sizeof app.cdFolder);
        lstrcpyn(app.addonsFolder, (root + "ADDONS\\").c_str(), sizeof app.addonsFolder);
        std::filesystem::create_directories(folder + "/ADDONS/FUZZ");
        WriteBackground(folder + "/addon.bmp");
        RoomMakeBackgroundHeader();
        AppGetHooks().roomProcedure = AppRoomProcedure;
        AppGetHooks().addonLoad = AddonLoad;
        MsgEnableWarnings(0);
        return instance;
    }();
    (void)home;
    // The temporary stream closes at the end of this statement, so the whole module is on disk
    // before the rebuild looks for it.
    std::ofstream(folder + "/ADDONS/FUZZ/FUZZ.DLL", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    AppRebuildAddons();
    // Listed or not, the room tries the module as a button.
    CfgSetSectionString("Addons", "FUZZ", "16035");

    AppState& app = App();
    app.mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
    app.currentRoom = 0;
    RoomGoTo(program, kAddonsRoom, kRoomFolderProgram);
    Pump();
    if (HWND room = RoomGetWindow()) {
        char name[40] = {};
        UINT text = 0;
        AddonRoomHint(kAddonFirstButton, name, 39, &text);
        app.active = 1;
        HintShow(kAddonFirstButton, kHintNow | kHintAlways);
        HintHide();
        SendMessage(room, WM_COMMAND, kAddonFirstButton, 0);
        Pump();
    }
    // The window is fetched again because the click may have replaced the room; the commands are
    // sent only if the add-ons room has been left.
    if (HWND book = RoomGetWindow(); book && app.currentRoom != kAddonsRoom) {
        for (WPARAM command : {5026, 5024, 5033, 5025, 5023})
            SendMessage(book, WM_COMMAND, command, 0);
        Pump();
    }
    HintClearRoomHook();
    DlgDestroyAll();
    Pump();
    DestroyWindow(app.mainWindow);
    app.mainWindow = nullptr;
    app.currentRoom = 0;
    app.paintingMode = 0;
    AddonSetCurrentName(nullptr);
    Pump();
    return 0;
}
