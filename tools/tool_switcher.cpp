/*
 * Turns a tool command into live state in two stages. ToolSelect ends the running stroke, tells
 * the old handler it is leaving (activate with 0), and fills a fresh pending entry from the tool
 * table. ToolShowPanel then copies that entry to the live fields and swaps the panels, after which
 * the new handler gets activate with 1. The order matters because liveHandler still means the old
 * tool until ToolShowPanel runs.
 */
#include "tools/tool_switcher.h"

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "toolkit/tool_state.h"
#include "tools/tool_fly.h"
#include "tools/tool_services.h"
#include "tools/tool_table.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

void FillPending(int32_t command) {
    ToolEntry& entry = ToolGetState()->pending;
    entry.cursorId = kToolCursorDefault;
    const ToolRow* row = ToolTableFind(command);
    if (!row) return;
    // In mode 1 (column 0) command 10131 still finds its row, but command[0] is 0 there, so the
    // panel is left out while the cursor and handler are taken.
    int column = ToolModeColumn(App().paintingMode);
    entry.cursorId = row->cursorId;
    // A mode without this tool (the sticker transform in mode 1) gives no panel.
    if (row->command[column] == command) entry.panelDialogId = row->panelDialog[column];
    entry.panelProc = row->panelProc;
    entry.handler = row->handler;
    if (row->brushSlot) {
        if (ToolGetServices().brushSlotSwitch) ToolGetServices().brushSlotSwitch(command);
        entry.axisLock = row->axisLock;
        entry.followScroll = row->followScroll;
    }
}

} // namespace

int ToolSelect(int32_t command) {
    ToolState& state = *ToolGetState();
    if (command == 0) return static_cast<uint16_t>(state.previousTool);
    ToolEndStroke();
    // Choosing the current tool again keeps previousTool and does not tell the handler it is
    // leaving, but the panel is still closed and opened afresh.
    if (command != state.currentTool) {
        if (state.liveHandler) state.liveHandler(nullptr, 0, kToolEventActivate);
        state.previousTool = state.currentTool;
    }
    state.pending = ToolEntry{};
    state.currentTool = command;
    FillPending(command);
    ToolShowPanel();
    if (state.liveHandler) state.liveHandler(nullptr, 1, kToolEventActivate);
    return static_cast<uint16_t>(state.previousTool);
}

void ToolShowPanel() {
    ToolState& state = *ToolGetState();
    const ToolEntry& pending = state.pending;
    state.liveHandler = pending.handler;
    state.liveAxisLock = pending.axisLock;
    state.liveFollowScroll = pending.followScroll;
    UiSetPictureCursor(pending.cursorId);
    if (state.panelDialogId) {
        if (HWND open = DlgFind(state.panelDialogId)) DlgClose(open, 3);
        // The panel is gone: choosing its tool again must open it again.
        state.panelDialogId = 0;
        state.panelWindow = nullptr;
    }
    // A tool without a panel id gets no picture ride either.
    if (!pending.panelDialogId) return;
    HWND room = DlgFind(kPaintingRoomDialog[ToolModeColumn(App().paintingMode)]);
    if (room) {
        ToolFlyPicture(room, state.currentTool, state.previousTool);
        if (pending.panelProc)
            DlgOpen(3, App().instance, room, pending.panelDialogId,
                    reinterpret_cast<DLGPROC>(pending.panelProc));
    }
    state.panelDialogId = pending.panelDialogId;
    state.panelWindow = DlgFind(pending.panelDialogId);
    if (state.panelWindow)
        SetWindowPos(state.panelWindow, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void ToolClear() {
    ToolState& state = *ToolGetState();
    // The reset below forgets the panel id, so the panel has to be closed first.
    if (state.panelDialogId)
        if (HWND open = DlgFind(state.panelDialogId)) DlgClose(open, 1);
    state = ToolState{};
}
