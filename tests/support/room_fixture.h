// A small world of rooms for the room tests: a CD folder of backgrounds (an 8-bit room picture
// with an "F" variant, one without, a 24-bit one, a small one), a module with the room templates
// and the strings naming the files, and a main window to own the rooms.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bmp_fixture.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "test_support.h"
#include "win/win32.h"

namespace roomfix {

// Index of the room picture at (x, y) from the top: distinct by row band and column band.
inline uint8_t RoomIndex(int x, int y) {
    return uint8_t(20 + (x / 16 + 3 * (y / 16)) % 200);
}
// The variant differs in one marked region.
inline bool InMark(int x, int y) {
    return x >= 100 && x < 200 && y >= 100 && y < 150;
}
inline constexpr uint8_t kMarkIndex = 250;
inline uint32_t RgbAt(int x, int y) {
    return uint32_t((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
}

inline const char* kRoomScript = R"(
STRINGTABLE
BEGIN
    16001 "room.bmp"
    16002 "plain.bmp"
    16003 "rgb.bmp"
    16004 "small.bmp"
    16005 "plain.bmp"
    16006 "missing.bmp"
    16011 "plain.bmp"
    16012 "plain.bmp"
    16032 "plain.bmp"
    30004 "A file is missing or corrupt or there is not enough memory to proceed."
END
16001 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
    CONTROL "", 5003, "STATIC", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20
    CONTROL "", 5005, "STATIC", WS_CHILD | WS_VISIBLE, 40, 10, 20, 20
    CONTROL "", 5023, "STATIC", WS_CHILD | WS_VISIBLE, 70, 10, 20, 20
    CONTROL "", 5025, "STATIC", WS_CHILD | WS_VISIBLE, 100, 10, 20, 20
END
16002 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16003 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16005 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16006 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16011 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16012 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
16032 DIALOG 0, 0, 640, 480
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
END
)";

struct World {
    std::string cdHost; // host path of the CD folder
    HMODULE module = nullptr;
};

// Made once for the test process; the string module and the CD folder are set on every call.
// The tests register the control classes for the module (CtlRegisterClasses).
inline const World& Use() {
    static World world = [] {
        World w;
        w.cdHost = testsupport::MakeTempFolder("room_cd");
        auto room = [](int x, int y) { return RoomIndex(x, y); };
        bmpfix::Write(w.cdHost + "/room.bmp", bmpfix::Indexed8(640, 480, room, true));
        bmpfix::Write(w.cdHost + "/room.bmF", bmpfix::Indexed8(640, 480, [](int x, int y) {
                          return InMark(x, y) ? kMarkIndex : RoomIndex(x, y);
                      }));
        bmpfix::Write(w.cdHost + "/plain.bmp", bmpfix::Indexed8(640, 480, room));
        bmpfix::Write(w.cdHost + "/rgb.bmp", bmpfix::Rgb24(640, 480, RgbAt));
        bmpfix::Write(w.cdHost + "/small.bmp", bmpfix::Indexed8(100, 50, room));
        std::string folder = testsupport::MakeTempFolder("room_module");
        modfix::Compiled c = modfix::Compile(folder, "rooms", kRoomScript);
        EXPECT_EQ(c.status, 0) << c.errors;
        w.module = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
        return w;
    }();
    ResSetStringModule(world.module);
    std::string cd = winlayer::WinPathFromHost(world.cdHost) + "\\";
    lstrcpyn(App().cdFolder, cd.c_str(), sizeof App().cdFolder);
    return world;
}

} // namespace roomfix
