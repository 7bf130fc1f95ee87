// Rooms to walk between for the room procedure tests: a module with an empty template and the
// background "plain.bmp" for every room id, the side hubs' and main room's controls, the two
// painting rooms and the template makers' page names; the room table answered by a given
// procedure per id; the pictures handed to the painting room recorded.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "module_fixture.h"
#include "room_fixture.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace roomwalk {

inline std::string Script() {
    std::string s = "STRINGTABLE\nBEGIN\n";
    for (int id = 16000; id <= 16036; ++id) s += "    " + std::to_string(id) + " \"plain.bmp\"\n";
    s += R"(    26000 "badge_%02u.tif"
    26003 "certif%02u.tif"
    26013 "paper_%02u.tif"
    26014 "plcmat%02u.tif"
    26068 "The Tour Guide is ON."
    26069 "The Tour Guide is OFF."
    26076 "The Tour Dude is ON."
    26077 "The Tour Dude is OFF."
END
4200 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
4220 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
)";
    for (int id = 16000; id <= 16036; ++id) {
        s += std::to_string(id) +
             " DIALOG 0, 0, 640, 480\nSTYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS\nCLASS "
             "\"DAUBEL_ROOM\"\nBEGIN\n";
        if (id == 16033)
            s += "    CONTROL \"\", 5066, \"STATIC\", WS_CHILD | WS_VISIBLE, 290, 40, 81, 111\n";
        if (id == 16002)
            s += "    CONTROL \"\", 10006, \"STATIC\", WS_CHILD | WS_VISIBLE, 360, 335, 78, 42\n"
                 "    CONTROL \"\", 10007, \"STATIC\", WS_CHILD | WS_VISIBLE, 360, 335, 78, 42\n";
        s += "END\n";
    }
    return s;
}

inline std::vector<std::string>& Requests() {
    static std::vector<std::string> requests;
    return requests;
}

inline std::map<int, DLGPROC>& Procedures() {
    static std::map<int, DLGPROC> procs;
    return procs;
}

class RoomWalk : public ::testing::Test {
protected:
    HMODULE module = nullptr;
    void SetUp() override {
        static HMODULE made = modfix::CompileAndLoad("roomwalk", Script());
        module = made;
        ASSERT_NE(module, nullptr);
        // The CD folder with "plain.bmp"; the other room tests keep their classes registered.
        CtlUnregisterClasses(roomfix::Use().module);
        ResSetStringModule(module);
        ResSetProgramModule(module);
        ASSERT_EQ(CtlRegisterClasses(module), 1);
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        AppState& app = App();
        app.instance = module;
        lstrcpyn(app.programFolder, app.cdFolder, MAX_PATH);
        app.mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                        nullptr, nullptr, nullptr, nullptr);
        AppGetHooks().roomProcedure = [](int id) -> DLGPROC {
            auto found = Procedures().find(id);
            return found == Procedures().end() ? nullptr : found->second;
        };
        AppGetHooks().openFiles = [](HWND, const char* request, int) {
            Requests().push_back(request ? request : "(new)");
        };
        AppGetHooks().closeDocuments = [](int, const void*) { return 1; };
        Requests().clear();
    }
    void TearDown() override {
        DlgDestroyAll();
        Pump();
        DestroyWindow(App().mainWindow);
        AppGetHooks() = AppHooks{};
        Procedures().clear();
        RoomFreeBackgroundObject();
        CtlUnregisterClasses(module);
        App() = AppState{};
    }
    // Handles what waits; the main window's close requests are taken off and counted.
    int Pump() {
        int closes = 0;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd && m.hwnd == App().mainWindow && m.message == WM_CLOSE) {
                ++closes;
                continue;
            }
            DispatchMessage(&m);
        }
        return closes;
    }
    void Enter(int id) {
        RoomGoTo(module, id, kRoomFolderCd);
        Pump();
    }
    void Command(WPARAM id) {
        HWND room = RoomGetWindow();
        ASSERT_NE(room, nullptr);
        SendMessage(room, WM_COMMAND, id, 0);
        Pump();
    }
};

} // namespace roomwalk
