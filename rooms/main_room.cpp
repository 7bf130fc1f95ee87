/*
 * Turns the commands of the main room's controls into moves to other rooms and hands everything
 * else to the common room procedure. A door to a side first records the painting mode and opens
 * that side's painting dialog, then goes to the hub.
 */
#include "rooms/main_room.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "rooms/painting_room.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

constexpr int kAddonsDoor = 5066;
constexpr int kHubJaunterly = 16032, kHubDaubel = 16002, kTvRoom = 16034, kAddonsRoom = 16031,
              kSignInRoom = 16001;

// One size is passed for both buffers, so they must stay equally long. The contents are dropped;
// just the result above 0 matters.
bool AddonsInstalled() {
    char names[512], data[512];
    return CfgEnumValues("Addons", names, data, sizeof names) > 0;
}

// Opens the side's painting room hidden at the bottom, then its hub.
void EnterSide(int mode, int dialog, DLGPROC proc, int hub) {
    AppState& app = App();
    // Set before DlgOpen, so code that runs while the dialog opens already finds the new side's
    // mode.
    app.paintingMode = mode;
    DlgOpen(-1, app.instance, app.mainWindow, dialog, proc);
    RoomGoTo(app.instance, hub, kRoomFolderCd);
}

// The id is compared as the whole wParam, so a command with a notification code in its high word
// matches no door and goes to the common procedure.
INT_PTR Command(HWND room, WPARAM id, LPARAM lParam) {
    HINSTANCE instance = App().instance;
    if (id >= 5050 && id <= 5055) {
        EnterSide(2, 4220, RoomPaintingDlgProc2, kHubDaubel);
    } else if (id >= 5059 && id <= 5061) {
        EnterSide(1, 4200, RoomPaintingDlgProc1, kHubJaunterly);
    } else if (id >= 5062 && id <= 5065) {
        RoomGoTo(instance, kTvRoom, kRoomFolderCd);
    } else if (id == kAddonsDoor) {
        RoomGoTo(instance, kAddonsRoom, kRoomFolderProgram);
    } else if (id == 5058) {
        RoomGoTo(instance, kSignInRoom, kRoomFolderCd);
    } else if (id == 5057) {
        // Handed on as 5056, so the common procedure treats both ids alike.
        return RoomCommonDlgProc(room, WM_COMMAND, 5056, lParam);
    } else {
        return RoomCommonDlgProc(room, WM_COMMAND, id, lParam);
    }
    return 1;
}

} // namespace

INT_PTR CALLBACK RoomMainDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!AddonsInstalled())
            if (HWND door = GetDlgItem(room, kAddonsDoor)) ShowWindow(door, SW_HIDE);
        return RoomCommonDlgProc(room, message, wParam, lParam);
    case WM_COMMAND: return Command(room, wParam, lParam);
    default: return RoomCommonDlgProc(room, message, wParam, lParam);
    }
}
