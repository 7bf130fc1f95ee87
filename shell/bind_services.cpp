#include "shell/bind_services.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "image/frame.h"
#include "media/sound.h"
#include "shell/cursor_hint.h"
#include "shell/room_table.h"
#include "shell/saver.h"
#include "shell/services.h"
#include "win/win32.h"

namespace {

// The current picture window is the active child of the painting room's canvas host. Its view
// fills its client area until the picture document answers for itself.
int CurrentPicture(AppCurrentPicture* out) {
    HWND host = App().canvasHost;
    HWND window = host ? reinterpret_cast<HWND>(SendMessage(host, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    if (!window) return 0;
    RECT client;
    GetClientRect(window, &client);
    out->window = window;
    out->view = InclusiveRect{client.left, client.top, client.right - 1, client.bottom - 1};
    return 1;
}

// A picture for the painting room: a file opens into its canvas host through the picture
// document; a new blank picture comes with the document's own commands.
void OpenFiles(HWND, const char* request, int) {
    ShellServices& s = AppServices();
    if (request && s.picOpen) s.picOpen(request, 0, 1);
}

} // namespace

void AppBindCoreServices() {
    CfgUseProfileFile(AppIsWin32s());
    AppHooks& hooks = AppGetHooks();
    hooks.currentPicture = CurrentPicture;
    hooks.imageLastError = FrameGetError;
    hooks.saverStep = SaverStep;
    hooks.saverSetIdleTime = SaverSetIdleTime;
    hooks.setCursorHint = AppSetCursorHint;
    hooks.soundPump = SndPump;
    hooks.roomProcedure = AppRoomProcedure;
    hooks.openFiles = OpenFiles;
}
