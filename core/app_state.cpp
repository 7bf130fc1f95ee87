/*
 * Holds the one application state and sorts GetVersion words; a zeroed platform reads as Win32s.
 */
#include "core/app_state.h"

AppState& App() {
    static AppState state{};
    return state;
}

int AppIsWin32s() {
    return App().platform == kPlatformWin32s;
}

AppPlatform AppPlatformFromVersion(DWORD version) {
    if (!(version & 0x80000000u)) return kPlatformWindowsNT;
    return LOBYTE(version) < 4 ? kPlatformWin32s : kPlatformWindows95;
}
