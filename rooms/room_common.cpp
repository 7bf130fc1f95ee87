/*
 * Gives rooms their shared behaviour. At WM_INITDIALOG it loads the background for the current
 * room, centres the window and sends the side's starting command; afterwards it paints and carries
 * out the shared commands. Room changes go through GoTo to RoomGoTo, and the painting mode in the
 * application state decides which side's buttons and hub are used. Messages it does not handle
 * return 0.
 */
#include "rooms/room_common.h"

#include "core/app_state.h"
#include "core/ui_draw.h"
#include "core/warnings.h"
#include "media/sound.h"
#include "rooms/addon_toys.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

constexpr UINT kMissingFile = 30004;
constexpr int kGalleryJaunterly = 16011, kGalleryDaubel = 16012, kBookChooser = 16005,
              kHubJaunterly = 16032, kHubDaubel = 16002;
constexpr int kSideOffset = 20; // the Daubel side's commands are the Jaunterly side's plus 20

void GoTo(int room) {
    RoomGoTo(App().instance, room, kRoomFolderCd);
}

// The paint button and the answer button of the current side.
void ShowSideButtons(HWND room, int command) {
    int mode = App().paintingMode;
    if (mode != 1 && mode != 2) return;
    // Mode 1 addresses buttons 5003 and 5005, mode 2 addresses 5023 and 5025. A room without one
    // of them is simply skipped.
    int offset = mode == 2 ? kSideOffset : 0;
    for (int id : {5003 + offset, 5005 + offset})
        if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

// The whole wParam is compared, not just its low word, so a command matches only when its
// notification code is 0, as it is for a button click.
int Command(HWND room, WPARAM command) {
    switch (command) {
    case 5001: GoTo(kGalleryJaunterly); return 1;
    case 5021: GoTo(kGalleryDaubel); return 1;
    case 5004:
    case 5024: ShowSideButtons(room, SW_HIDE); return 1;
    case 5040:
        SndEnable(!SndIsEnabled());
        HintShow(5040, kHintNow);
        return 1;
    case 5042: GoTo(kBookChooser); return 1;
    case 5043:
    case 5044:
        if (App().paintingMode == 1) GoTo(kHubJaunterly);
        if (App().paintingMode == 2) GoTo(kHubDaubel);
        return 1;
    case 5056:
        // Posted, not sent, so this handler returns before the main window starts to close.
        if (App().mainWindow) PostMessage(App().mainWindow, WM_CLOSE, 0, 0);
        return 1;
    default: break;
    }
    if ((command >= 5006 && command <= 5013) || (command >= 5026 && command <= 5033)) {
        ShowSideButtons(room, SW_SHOW);
        return 1;
    }
    return 0;
}

INT_PTR InitRoom(HWND room) {
    // Relies on RoomGoTo having set the current room and folder kind before it opened the dialog.
    // No window is passed, since WM_PAINT will do the painting.
    if (!RoomLoadBackground(App().currentRoom, nullptr, RoomEntryFolderKind())) {
        MsgWarning(kMissingFile);
        DlgClose(room, 0);
        if (App().mainWindow) PostMessage(App().mainWindow, WM_CLOSE, 0, 0);
        return 0;
    }
    RoomCentre(room);
    int mode = App().paintingMode;
    // Sent to the window instead of calling ShowSideButtons, so the room's own procedure sees the
    // command as well.
    if (mode == 1) SendMessage(room, WM_COMMAND, 5004, 0);
    if (mode == 2) SendMessage(room, WM_COMMAND, 5024, 0);
    return 1;
}

} // namespace

void RoomCentre(HWND room) {
    HWND main = App().mainWindow;
    if (!room || !main) return;
    RECT client;
    GetClientRect(main, &client);
    // An 800x600 client area gives (800 - 639) / 2 = 80 and (600 - 479) / 2 = 60.
    int x = (client.right - (kRoomWidth - 1)) / 2, y = (client.bottom - (kRoomHeight - 1)) / 2;
    UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (!IsWindowVisible(room)) flags |= SWP_NOREDRAW;
    SetWindowPos(room, nullptr, x, y, 0, 0, flags);
}

INT_PTR CALLBACK RoomCommonDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    // The answer to a colour message is a brush, so it is returned as it is, ahead of the switch.
    if (UiIsCtlColorMessage(message)) return UiCtlColorAnswer(room, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: return InitRoom(room);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(room, &ps)) RoomPaintBackground(dc);
        EndPaint(room, &ps);
        return 1;
    }
    // Claims the erasing as done: the background picture covers the room, and erasing first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DlgClose(room, 3); return 1;
    case WM_DESTROY: RoomFreeAddonModules(room); return 0;
    case WM_DRAWITEM:
        return RoomDrawItemBackground(room, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND: return Command(room, wParam);
    default: return 0;
    }
}
