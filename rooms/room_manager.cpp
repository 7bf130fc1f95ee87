/*
 * Changes rooms by posting the close of the old one, painting the new background into its still
 * living window, and then opening the new dialog. The current room and its folder kind are shared
 * with the dialog's initialisation, which reads both.
 */
#include "rooms/room_manager.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/busy.h"
#include "core/warnings.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

constexpr UINT kMissingFile = 30004;

DLGPROC ProcedureOf(int id) {
    DLGPROC proc = AppGetHooks().roomProcedure ? AppGetHooks().roomProcedure(id) : nullptr;
    return proc ? proc : RoomCommonDlgProc;
}

int& EntryFolderKind() {
    static int kind = kRoomFolderCd;
    return kind;
}

} // namespace

int RoomEntryFolderKind() {
    return EntryFolderKind();
}

void RoomGoTo(HINSTANCE instance, int id, int folderKind) {
    BusyPushWaitCursor();
    AppState& app = App();
    app.previousRoom = app.currentRoom;
    HWND old = nullptr;
    if (app.currentRoom) {
        old = DlgFind(app.currentRoom);
        // Posting keeps the old window alive through the rest of this function, so line by line
        // the new picture can still be painted into it.
        if (old) PostMessage(old, WM_CLOSE, 0, 0);
        app.currentRoom = 0;
    }
    if (!app.paintingUp && old) RoomLoadBackground(id, old, folderKind);
    if (id >= kRoomFirst && id <= kRoomLast) {
        // Both must be set before DlgOpen, because InitRoom reads them while the dialog is being
        // created.
        app.currentRoom = id;
        EntryFolderKind() = folderKind;
        HWND room =
            reinterpret_cast<HWND>(DlgOpen(3, instance, app.mainWindow, id, ProcedureOf(id)));
        app.paintingUp = 0;
        // The old room is already closing: a room that can't be made would leave a dead screen.
        if (!room) {
            MsgWarning(kMissingFile);
            if (app.mainWindow) PostMessage(app.mainWindow, WM_CLOSE, 0, 0);
        }
    }
    BusyPopWaitCursor();
}

HWND RoomGetWindow() {
    int id = App().currentRoom;
    return id ? DlgFind(id) : nullptr;
}

void RoomOpenForPainting(HWND room, const char* request) {
    // A skip left over from a load must not swallow the next background paint.
    RoomClearSkipPaint();
    if (room) PostMessage(room, WM_CLOSE, 0, 0);
    if (AppGetHooks().openFiles) AppGetHooks().openFiles(App().mainWindow, request, 0);
}
