// A small world for the opening room, the TV room and the jokes: a CD folder of backgrounds, a
// module (program, data and string module at once) with the room templates, the background
// names, the corner pictures (each of its own width), the channel pictures (each of its own
// colour), the jokes and the balloon, a main window, and the room procedures these tests enter.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "test_support.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

namespace mediaroom {

// The corner picture id k (5101-5104) is CornerWidth(k) pixels wide.
inline int CornerWidth(int id) {
    return 10 + 2 * (id - 5101);
}
// Channel picture 5080 + k - 1 (channel k) is one colour.
inline uint32_t ChannelColour(int channel) {
    return 0x102030u * static_cast<uint32_t>(channel) + 0x000040u;
}
inline constexpr int kJoke = 13542, kLongJoke = 13616, kEmptyJoke = 13511; // seed 1's draws
inline const std::string kLongText(300, 'x');

// Every joke has a text ("Joke n"), the excluded ones too, but for the three above.
inline std::string JokeStrings() {
    std::string s;
    for (int id = 13501; id <= 13624; ++id)
        if (id != kJoke && id != kLongJoke && id != kEmptyJoke)
            s += "    " + std::to_string(id) + " \"Joke " + std::to_string(id) + "\"\n";
    return s;
}

inline std::string Script() {
    std::string s = R"rc(
STRINGTABLE
BEGIN
    16000 "black.bmp"
    16001 "plain.bmp"
    16033 "plain.bmp"
    16034 "tv.bmp"
    16100 "open.bmp"
    16101 "open2.bmp"
    16102 "preopen.bmp"
    30006 "\n\n(Click Here)"
    13542 "Why did the crayon cross the page?"
    14042 "To draw the other side."
    14116 "Long answer."
)rc" + JokeStrings() +
                    "    13616 \"" + kLongText + "\"\nEND\n" + R"rc(
16000 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
    CONTROL "", 5100, "STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1
    CONTROL "", 5070, "tvscreen", NOT WS_VISIBLE | WS_CHILD, 0, 0, 640, 480
END
16001 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16033 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16034 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
    CONTROL "", 5070, "tvscreen", NOT WS_VISIBLE | WS_CHILD, 299, 227, 240, 180
END
)rc";
    for (int id = 5101; id <= 5104; ++id)
        s += std::to_string(id) + " BITMAP \"corner" + std::to_string(id) + ".bmp\"\n";
    for (int c = 1; c <= 6; ++c)
        s += std::to_string(5079 + c) + " BITMAP \"channel" + std::to_string(c) + ".bmp\"\n";
    s += "13300 BITMAP \"balloon_mask.bmp\"\n13301 BITMAP \"balloon.bmp\"\n";
    return s;
}

struct World {
    std::string cdHost;
    HMODULE module = nullptr;
};

inline const World& Use() {
    static World world = [] {
        World w;
        std::string root = testsupport::MakeTempFolder("media_rooms");
        w.cdHost = root + "/CD";
        std::filesystem::create_directories(w.cdHost);
        std::filesystem::create_directories(root + "/Media");
        int band = 0;
        for (const char* name :
             {"black.bmp", "plain.bmp", "tv.bmp", "open.bmp", "open2.bmp", "preopen.bmp"}) {
            uint8_t index = static_cast<uint8_t>(20 + 30 * band++);
            bmpfix::Write(w.cdHost + "/" + name,
                          bmpfix::Indexed8(640, 480, [index](int, int) { return index; }));
        }
        std::string folder = testsupport::MakeTempFolder("media_room_module");
        for (int id = 5101; id <= 5104; ++id)
            bmpfix::Write(
                folder + "/corner" + std::to_string(id) + ".bmp",
                bmpfix::Indexed8(
                    CornerWidth(id), 8, [id](int, int) { return uint8_t(id - 5000); }, true));
        for (int c = 1; c <= 6; ++c)
            bmpfix::Write(folder + "/channel" + std::to_string(c) + ".bmp",
                          bmpfix::Rgb24(235, 170, [c](int, int) { return ChannelColour(c); }));
        bmpfix::Write(folder + "/balloon.bmp",
                      bmpfix::Rgb24(240, 160, [](int, int) { return 0xFFFFFFu; }));
        bmpfix::Write(folder + "/balloon_mask.bmp",
                      bmpfix::Rgb24(240, 160, [](int, int) { return 0u; }));
        modfix::Compiled c = modfix::Compile(folder, "media_rooms", Script());
        EXPECT_EQ(c.status, 0) << c.errors;
        w.module = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
        return w;
    }();
    return world;
}

// Host path of the video folder beside the CD folder.
inline std::string MediaHost() {
    return Use().cdHost + "/../Media";
}

// The module as program, data and string module, the CD folder, a main window and the room
// table.
inline void Enter(DLGPROC (*table)(int)) {
    const World& w = Use();
    App().instance = w.module;
    ResSetStringModule(w.module);
    App().dataModule = w.module;
    std::string cd = winlayer::WinPathFromHost(w.cdHost) + "\\";
    lstrcpyn(App().cdFolder, cd.c_str(), sizeof App().cdFolder);
    CtlRegisterClasses(w.module);
    RoomMakeBackgroundHeader();
    App().mainWindow = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                      nullptr, nullptr, nullptr, nullptr);
    App().currentRoom = App().previousRoom = App().paintingUp = App().paintingMode = 0;
    AppGetHooks().roomProcedure = table;
}

// Runs the program's messages while the clock moves on by ms, in steps of at most 10 ms.
inline void RunFor(DWORD ms) {
    DWORD end = winlayer::ClockPeek() + ms;
    MSG m;
    for (;;) {
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd == App().mainWindow && m.message == WM_CLOSE) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        DWORD now = winlayer::ClockPeek();
        if (static_cast<int32_t>(end - now) <= 0) break;
        winlayer::ClockAdvance(std::min<DWORD>(10, end - now));
    }
}

} // namespace mediaroom
