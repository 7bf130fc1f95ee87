/*
 * Keeps the one application state record and hands parts of it to the core services, with
 * callbacks into the image and saver code. Binding reads the record as it stands, so the platform
 * and pattern brush must be set first.
 */
#include "shell/app_state.h"

#include "core/busy.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/ui_draw.h"
#include "core/warnings.h"
#include "image/frame.h"
#include "shell/saver.h"

namespace {

int IsActive() {
    return App().active;
}

} // namespace

AppState& App() {
    static AppState state{};
    return state;
}

int AppIsWin32s() {
    return App().platform == kPlatformWin32s;
}

// The top bit is clear on Windows NT; otherwise the low byte, the major version, decides:
// 0xC0000004 has 4 there and gives Windows 95.
AppPlatform AppPlatformFromVersion(DWORD version) {
    if (!(version & 0x80000000u)) return kPlatformWindowsNT;
    return LOBYTE(version) < 4 ? kPlatformWin32s : kPlatformWindows95;
}

void AppBindCoreServices() {
    AppState& app = App();
    CfgUseProfileFile(AppIsWin32s());
    CfgBindArtistName(app.artistName);
    MsgBindCaption(app.caption);
    MsgSetImageErrorSource(FrameGetError);
    UiSetPatternBrush(app.patternBrush);
    CfgSetIdleTimeHook(SaverSetIdleTime);
    BusyHooks hooks = {};
    hooks.appActive = IsActive;
    hooks.saverStep = SaverStep;
    BusySetHooks(hooks);
}
