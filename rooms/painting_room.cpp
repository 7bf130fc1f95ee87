/*
 * Runs both painting rooms through one dialog procedure, where a column of 0 or 1 picks the side's
 * ids. Opening a room creates the canvas host, loads the swatches and queues the choice of the
 * crayon. After that a command selects a tool, undoes, goes back, or is passed to the
 * application's command hook. Commands other than a tool choice end the stroke in progress first,
 * so they do not act on a half-drawn one.
 */
#include "rooms/painting_room.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/ui_draw.h"
#include "document/picture_window.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "toolkit/tool_state.h"
#include "tools/swatch_file.h"
#include "tools/tool_services.h"
#include "tools/tool_switcher.h"
#include "tools/tool_table.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

// The ids of one side's room.
struct Side {
    int dialog;
    int undo, goBack;
};
// The column that picks a row here also indexes kToolFirst, kToolLast, kToolCrayon and kToolText,
// so the sides must stand in the same order in all of them.
constexpr Side kSides[2] = {{4200, 10152, 10154}, {4220, 10153, 10155}};
constexpr int kExit = 20008;

// Answers 0 when no command hook is set.
LRESULT RunCommand(HWND room, WPARAM wParam, LPARAM lParam) {
    auto command = AppGetHooks().command;
    return command ? command(room, wParam, lParam) : 0;
}

void FocusPicture() {
    PictureDoc* doc = PicWndCurrentDoc();
    if (doc && doc->window && GetFocus() != doc->window) SetFocus(doc->window);
}

void StopToys() {
    if (ToolGetServices().toolStopToys) ToolGetServices().toolStopToys();
}

// 1 when the command was one of the side's and the focus may go to the picture.
INT_PTR Command(HWND room, int column, WPARAM wParam, LPARAM lParam) {
    const Side& side = kSides[column];
    WPARAM id = wParam;
    if (id >= static_cast<WPARAM>(kToolFirst[column]) &&
        id <= static_cast<WPARAM>(kToolLast[column])) {
        ToolSelect(static_cast<int32_t>(id));
    } else if (id == static_cast<WPARAM>(side.undo)) {
        // Read before the stroke ends and the undo runs, so that a tool change made by either does
        // not affect the text check below.
        int32_t remembered = ToolGetState()->currentTool;
        ToolEndStroke();
        RunCommand(room, wParam, lParam);
        // The text tool lets go of its text after the undo.
        ToolState& state = *ToolGetState();
        if (remembered == kToolText[column] && state.liveHandler)
            state.liveHandler(nullptr, 0, kToolEventActivate);
    } else if (id == static_cast<WPARAM>(side.goBack)) {
        StopToys();
        ToolEndStroke();
        AppState& app = App();
        // With no room to go back to, the button sends the exit command instead.
        if (!app.currentRoom) return RunCommand(room, kExit, 0);
        auto close = AppGetHooks().closeDocuments;
        // A picture whose save failed stays open in the room.
        if (close && !close(0, PicWndCurrentDoc())) return 1;
        // A room number outside this range is not entered, and the painting room stays as it is.
        if (app.currentRoom >= kRoomFirst && app.currentRoom <= kRoomLast)
            RoomGoTo(app.instance, app.currentRoom, 0);
        else
            return 1;
    } else {
        ToolEndStroke();
        RunCommand(room, wParam, lParam);
    }
    FocusPicture();
    return 1;
}

INT_PTR PaintingRoomProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam, int column) {
    switch (message) {
    case WM_INITDIALOG:
        RoomCentre(room);
        RoomCanvasHostCreate(room);
        SwatchLoadDefault(0);
        // Posted rather than sent, so the crayon is chosen after WM_INITDIALOG has returned, by
        // the same path as a click on its button.
        PostMessage(room, WM_COMMAND, static_cast<WPARAM>(kToolCrayon[column]), 0);
        return 1;
    case WM_DESTROY:
        // The room gets WM_DESTROY before its child windows are destroyed, so the canvas host
        // still exists while the tool is cleared. The pointer is reset next because the host goes
        // with the room.
        ToolClear();
        App().canvasHost = nullptr;
        SwatchFreeDefault();
        return 1;
    case WM_PAINT: RoomPaintingPaint(room); return 1;
    // Reports the erasing as done, so the default background is not filled in first and does not
    // flicker under what WM_PAINT draws.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DlgClose(room, 2); return 1;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The seven messages have consecutive numbers, so the difference is a control type from 0
        // to 6; WM_CTLCOLORBTN gives 3. The brush is returned directly, as Windows expects from a
        // dialog procedure for these messages.
        return reinterpret_cast<INT_PTR>(UiCtlColor(reinterpret_cast<HDC>(wParam), room,
                                                    reinterpret_cast<HWND>(lParam),
                                                    static_cast<int>(message - WM_CTLCOLORMSGBOX)));
    case WM_SETCURSOR: {
        auto hint = AppGetHooks().setCursorHint;
        return hint ? hint(reinterpret_cast<HWND>(wParam), lParam, kSides[column].dialog) : 0;
    }
    case WM_PALETTECHANGED: InvalidateRect(room, nullptr, FALSE); return 1;
    case WM_COMMAND: return Command(room, column, wParam, lParam);
    default: return 0;
    }
}

} // namespace

INT_PTR CALLBACK RoomPaintingDlgProc1(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    return PaintingRoomProc(room, message, wParam, lParam, 0);
}

INT_PTR CALLBACK RoomPaintingDlgProc2(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    return PaintingRoomProc(room, message, wParam, lParam, 1);
}

HWND RoomCanvasHostCreate(HWND room) {
    AppState& app = App();
    // The stored handle may belong to a window that is already gone, so it is reused only while
    // IsWindow confirms it. Reuse moves the host and keeps its size.
    if (app.canvasHost && IsWindow(app.canvasHost)) {
        SetWindowPos(app.canvasHost, nullptr, kCanvasHostX, kCanvasHostY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return app.canvasHost;
    }
    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = nullptr;
    client.idFirstChild = 0;
    app.canvasHost = CreateWindowEx(
        0, "mdiclient", nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES,
        kCanvasHostX, kCanvasHostY, 480, 360, room,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCanvasHostId)), app.instance, &client);
    // The host is created without WS_VISIBLE, so it has to be shown here. If creation fails, the
    // stored handle and the result are both null.
    if (app.canvasHost) ShowWindow(app.canvasHost, SW_SHOW);
    return app.canvasHost;
}
