#include "shell/bind_services.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "document/doc_services.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "document/toy_clip.h"
#include "image/frame.h"
#include "media/sound.h"
#include "rooms/room_background.h"
#include "shell/cursor_hint.h"
#include "shell/room_table.h"
#include "shell/saver.h"
#include "shell/services.h"
#include "ui/hints.h"
#include "ui/joytoy.h"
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

void PlayToyClip(HWND window, const char* path, int x, int y, int waitForClick) {
    ToyClipPlayModal(window, x, y, path, waitForClick, nullptr, 0, nullptr);
}

// Bitmaps of the program's module come from the data module (see DibLoadResource).
void PlayBitmapScript(HWND window, int bitmapId, const char* script) {
    ToyPlayBitmapScript(window, nullptr, App().instance, bitmapId, nullptr, script);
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
    hooks.currentPicture = PicWndCurrentPicture;
    hooks.imageLastError = FrameGetError;
    hooks.saverStep = SaverStep;
    hooks.saverSetIdleTime = SaverSetIdleTime;
    hooks.setCursorHint = AppSetCursorHint;
    hooks.soundPump = SndPump;
    hooks.roomProcedure = AppRoomProcedure;
    hooks.openFiles = OpenFiles;
    hooks.hintHide = HintHide;
    hooks.registerJoytoy = JoyToyRegister;
    DocServices& doc = DocGetServices();
    doc.redrawRect = RedrawDocRect;
    doc.refreshDoc = RefreshDoc;
    doc.selectPalette = PicWndSelectPalette;
    doc.marqueeFreeze = MarqFreeze;
    doc.invalidateSelection = MarqInvalidateSelection;
    doc.soundPlayLoop = SoundPlayLoop;
    doc.soundStopAll = SndStopAll;
    doc.playToyClip = PlayToyClip;
    doc.playBitmapScript = PlayBitmapScript;
    doc.roomBackground = RoomGetBackgroundDib;
}
