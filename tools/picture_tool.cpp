/*
 * Maps four panel buttons to main-window commands and floppy transfers, and leaves the canvas to
 * the move tool. A floppy save borrows the ordinary gallery save: it puts the chosen path into the
 * document's title, raises keepPath, sends the save command and then restores everything.
 * ToolPictureKeepsPath lets the save command see that flag while it runs.
 */
#include "tools/picture_tool.h"

#include <cstring>

#include "core/app_state.h"
#include "core/ui_window.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "resources/resource.h"
#include "tools/floppy_dialog.h"
#include "tools/move_tool.h"
#include "tools/panel_common.h"
#include "win/win32.h"

namespace {

struct PictureToolState {
    int keepPath = 0;
};

PictureToolState& State() {
    static PictureToolState state;
    return state;
}

// The first of the mode's four buttons: save, print, to floppy, from floppy.
int FirstButton() {
    return App().paintingMode == 2 ? IDC_PICTURE_SAVE_2 : IDC_PICTURE_SAVE_1;
}

void MainCommand(int command) {
    // SendMessage returns only after the command has been processed. The floppy save depends on
    // this, since it restores the document's title straight afterwards.
    if (App().mainWindow) SendMessage(App().mainWindow, WM_COMMAND, WPARAM(command), 0);
}

INT_PTR Command(HWND panel, int id) {
    // Relies on the four ids of a mode being consecutive: the first button gives 0 and the fourth
    // 3, while other ids fall to the default.
    switch (id - FirstButton()) {
    case 0: MainCommand(IDM_SAVE_TO_GALLERY); return TRUE;
    case 1: MainCommand(IDM_PRINT); return TRUE;
    case 2: ToolPictureSaveToFloppy(panel); return TRUE;
    case 3: ToolPictureLoadFromFloppy(panel); return TRUE;
    default: return FALSE;
    }
}

} // namespace

int ToolPictureKeepsPath() {
    return State().keepPath;
}

void ToolPictureSaveToFloppy(HWND panel) {
    PictureDoc* doc = PicWndCurrentDoc();
    // The current document is checked again after the dialog, so the path is not written into one
    // that is no longer current.
    if (!doc || !FloppyRun(panel, kFloppySave) || PicWndCurrentDoc() != doc) return;
    char title[sizeof doc->title];
    std::memcpy(title, doc->title, sizeof title);
    const int32_t untitled = doc->untitled;
    // Copies at most the size of the title, terminator included; a longer path is cut short.
    lstrcpyn(doc->title, FloppyGetState().path, sizeof doc->title);
    doc->untitled = 0;
    State().keepPath = 1;
    MainCommand(IDM_SAVE_TO_GALLERY);
    State().keepPath = 0;
    std::memcpy(doc->title, title, sizeof title);
    doc->untitled = untitled;
}

int ToolPictureLoadFromFloppy(HWND panel) {
    // A dialog that does not succeed returns 0 before any open is attempted.
    if (!FloppyRun(panel, kFloppyLoad)) return 0;
    const PicOpenRequest request{kPicTypeArt, FloppyGetState().path, 1};
    return PicOpen(&request);
}

INT_PTR CALLBACK ToolPictureToolPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    const int dialog = App().paintingMode == 2 ? IDD_PICTURE_PANEL_2 : IDD_PICTURE_PANEL_1;
    INT_PTR shared = FALSE;
    switch (message) {
    case WM_INITDIALOG:
        ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared);
        for (int i = 0; i < 4; ++i) UiSetVarFont(panel, FirstButton() + i);
        return TRUE;
    // Commands end here and do not reach the shared handler, unlike those of panels run by
    // ToolPanelRun.
    case WM_COMMAND: return Command(panel, LOWORD(wParam));
    case kPanelActivation:
    case kToolPanelRefreshBrush: return TRUE;
    default:
        // shared holds an answer only when the shared handler took the message.
        return ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared) ? shared
                                                                                     : FALSE;
    }
}

int ToolPictureToolCanvasProc(HWND canvas, int32_t argument, int event) {
    return ToolMoveCanvasProc(canvas, argument, event);
}
