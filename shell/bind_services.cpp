#include "shell/bind_services.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "document/doc_services.h"
#include "document/toy_clip.h"
#include "image/frame.h"
#include "media/sound.h"
#include "shell/cursor_hint.h"
#include "shell/saver.h"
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

void PlayToyClip(HWND window, const char* path, int x, int y, int waitForClick) {
    ToyClipPlayModal(window, x, y, path, waitForClick, nullptr, 0, nullptr);
}

// Bitmaps of the program's module come from the data module (see DibLoadResource).
void PlayBitmapScript(HWND window, int bitmapId, const char* script) {
    ToyPlayBitmapScript(window, nullptr, App().instance, bitmapId, nullptr, script);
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
    DocServices& doc = DocGetServices();
    doc.playToyClip = PlayToyClip;
    doc.playBitmapScript = PlayBitmapScript;
}
