/*
 * Connects the lower layers to the program by filling their records of function pointers: the core
 * hooks, the tool services, the tool hooks, the document services and the gallery's two toy calls.
 * A function whose parameters already fit is stored directly; others go through small adapters
 * that reorder arguments, supply fixed ones or read a shared value. Code below calls up through
 * these records, so they must be filled before it relies on them.
 */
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
#include "rooms/addons.h"
#include "rooms/gallery.h"
#include "rooms/room_background.h"
#include "shell/commands.h"
#include "shell/cursor_hint.h"
#include "shell/picture_request.h"
#include "shell/room_table.h"
#include "shell/save_commands.h"
#include "shell/saver.h"
#include "shell/services.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_hooks.h"
#include "tools/brush/brush_outline.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/brush_slots.h"
#include "tools/brush/stroke_paint.h"
#include "tools/tool_services.h"
#include "tools/toys_tool.h"
#include "ui/hints.h"
#include "ui/image.h"
#include "ui/joytoy.h"
#include "ui/slider.h"
#include "win/win32.h"

namespace {

// What the object and undo code asks of the picture windows.
int RedrawDocRect(PictureDoc* doc, const InclusiveRect* rect) {
    return PicWndRedrawDocRect(doc, rect, 0, 1, 1);
}

// PicWndRefreshDoc takes no document, so the document's window is made current for the call and
// the previous one is put back afterwards. A null document, or a switch that returns 0, leaves
// everything as it was.
void RefreshDoc(PictureDoc* doc) {
    HWND previous = nullptr;
    if (!doc || !PicWndMakeCurrent(doc->window, &previous)) return;
    PicWndRefreshDoc();
    PicWndMakeCurrent(previous, nullptr);
}

void SoundPlayLoop(int id) {
    SndPlayId(id, kSndLoop);
}

// ToyClipPlayModal wants the position before the path, the opposite of the hook's order, so the
// arguments must not simply be passed through.
void PlayToyClip(HWND window, const char* path, int x, int y, int waitForClick) {
    ToyClipPlayModal(window, x, y, path, waitForClick, nullptr, 0, nullptr);
}

// Bitmaps of the program's module come from the data module (see DibLoadResource).
void PlayBitmapScript(HWND window, int bitmapId, const char* script) {
    ToyPlayBitmapScript(window, nullptr, App().instance, bitmapId, nullptr, script);
}

void OpenFiles(HWND mainWindow, const char* request, int) {
    AppOpenFiles(mainWindow, request, nullptr);
}

// Unlike PlayBitmapScript above, this passes the caller's rectangle on. The tools get this form
// and the documents get the one without a rectangle.
void FlyBitmap(HWND window, const RECT* rect, int bitmapId, const char* script) {
    ToyPlayBitmapScript(window, rect, App().instance, bitmapId, nullptr, script);
}

} // namespace

void AppBindCoreServices() {
    // The choice depends on the platform in the application state, which must therefore be settled
    // before this call.
    CfgUseProfileFile(AppIsWin32s());
    AppHooks& hooks = AppGetHooks();
    hooks.currentPicture = PicWndCurrentPicture;
    hooks.imageLastError = FrameGetError;
    hooks.saverStep = SaverStep;
    hooks.saverSetIdleTime = SaverSetIdleTime;
    hooks.saverEnable = SaverEnable;
    hooks.setCursorHint = AppSetCursorHint;
    hooks.soundPump = SndPump;
    hooks.roomProcedure = AppRoomProcedure;
    hooks.openFiles = OpenFiles;
    hooks.hintHide = HintHide;
    hooks.command = AppCommand;
    hooks.closeDocuments = AppCloseKeepingWork;
    hooks.addonLoad = AddonLoad;
    GalleryGetToyCalls() = GalleryToyCalls{ToolStartToys, ToolStopToys};
    ToolServices& tools = ToolGetServices();
    tools.playBitmapScript = FlyBitmap;
    tools.toolStopToys = ToolStopToys;
    // The lambda reads BrushEvenSizes at each call, so a later change of the flag is seen without
    // binding again.
    tools.brushEvenSize = [] { return int(BrushEvenSizes); };
    // Callers hold the slider's window, while the slider functions want its parent and control id;
    // both are derived here. Note that position comes last in the hook but before low and high in
    // CtlSliderSetup.
    tools.sliderSetup = [](HWND slider, int low, int high, int position) {
        CtlSliderSetup(GetParent(slider), GetDlgCtrlID(slider), position, low, high);
    };
    tools.sliderGetPos = [](HWND slider) {
        return CtlSliderGetPos(GetParent(slider), GetDlgCtrlID(slider));
    };
    tools.sliderSetPos = [](HWND slider, int position) {
        CtlSliderSetPos(GetParent(slider), GetDlgCtrlID(slider), position);
    };
    hooks.resetToolRecords = CfgResetToolRecords;
    tools.brushSlotSwitch = [](int toolId) { BrushSlotSwitch(toolId); };
    // The old size has to be read before the new one is set, since it is the hook's return value.
    tools.brushSetSize = [](int size) {
        const int old = BrushGetSize(PaintingRoomBrush);
        BrushSetSize(PaintingRoomBrush, size);
        return old;
    };
    tools.brushOutlineShow = [](HWND window, int x, int y, int show) {
        BrushOutlineShow(window, x, y, show);
    };
    tools.brushShape = [] { return int(BrushGetShape(PaintingRoomBrush)); };
    ToolHooks& toolHooks = ToolGetHooks();
    // Packs the loose arguments into a request record. The record lives on the stack, so its
    // address is good only until the call returns.
    toolHooks.brushOutlineUpdate = [](HWND window, int32_t x, int32_t y, int32_t show,
                                      const InclusiveRect* rect) {
        const BrushOutlineRequest request{window, x, y, show, rect};
        return BrushOutlineUpdate(&request);
    };
    toolHooks.brushGetSize = BrushGetSize;
    toolHooks.brushSetPointMode = BrushSetPointMode;
    toolHooks.strokeOfflineBegin = StrokeOfflineBegin;
    toolHooks.strokeOfflineAddPoint = StrokeOfflineAddPoint;
    toolHooks.strokeOfflineEnd = StrokeOfflineEnd;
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
    doc.renderPicture = CtlImageRenderPicture;
    doc.renderObject = CtlImageRenderObject;
}
