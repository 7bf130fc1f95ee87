#include "shell/bind_services.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "document/doc_services.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "media/sound.h"
#include "shell/cursor_hint.h"
#include "shell/saver.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

// What the object and undo code asks of the picture windows.
int RedrawDocRect(PictureDoc* doc, const InclusiveRect* rect) {
    return PicWndRedrawDocRect(doc, rect, 0, 1, 1);
}

void RefreshDoc(PictureDoc* doc) {
    HWND previous = nullptr;
    if (!doc || !PicWndMakeCurrent(doc->window, &previous)) return;
    PicWndRefreshDoc();
    PicWndMakeCurrent(previous, nullptr);
}

void SoundPlayLoop(int id) {
    SndPlayId(id, kSndLoop);
}

} // namespace

void AppBindCoreServices() {
    CfgUseProfileFile(AppIsWin32s());
    AppHooks& hooks = AppGetHooks();
    hooks.currentPicture = PicWndCurrentPicture;
    hooks.imageLastError = FrameGetError;
    hooks.saverStep = SaverStep;
    hooks.saverSetIdleTime = SaverSetIdleTime;
    hooks.setCursorHint = AppSetCursorHint;
    hooks.soundPump = SndPump;
    hooks.hintHide = HintHide;
    DocServices& doc = DocGetServices();
    doc.redrawRect = RedrawDocRect;
    doc.refreshDoc = RefreshDoc;
    doc.selectPalette = PicWndSelectPalette;
    doc.marqueeFreeze = MarqFreeze;
    doc.invalidateSelection = MarqInvalidateSelection;
    doc.soundPlayLoop = SoundPlayLoop;
    doc.soundStopAll = SndStopAll;
}
