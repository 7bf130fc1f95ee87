/*
 * Puts a chosen sticker, selected, into the current picture and leaves the dragging to
 * ToolMoveCanvasProc. ToolPanelRun receives the panel's messages together with InitPanel,
 * PanelCommand and ForgetPanel, and all of them share the state from StickersGetState. The pending
 * pointer ties panel and canvas together: Place sets it, a later Place removes the sticker it
 * names, and a canvas move or the end of the panel clears it.
 */
#include "tools/stickers_tool.h"

#include "core/app_state.h"
#include "core/busy.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/picture_window.h"
#include "toolkit/tool_state.h"
#include "tools/floating_object.h"
#include "tools/move_tool.h"
#include "tools/object_tools.h"
#include "tools/tool_table.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

int Column() {
    return ToolModeColumn(App().paintingMode);
}

void SelectTopmostAlone(PictureDoc* doc) {
    if (PictureObject* top = DocNextObject(doc, nullptr, 0, 0)) DocSelectObject(doc, top, 1, 0);
}

void InitPanel(HWND panel) {
    StickersState& s = StickersGetState();
    s.panel = panel;
    // The button gets the address of setIndex, which lies outside the library record, so replacing
    // the record here does not lose the chosen library.
    s.library = ToolLibraryButton{
        IDC_STICKERS_LIBRARY, 17, kStickersList[Column()], &s.setIndex, 0, 0, nullptr};
    ToolLibraryInit(panel, &s.library);
    if (Column() == 1) CtlIconSetCheck(panel, IDC_STICKERS_BLACK_WHITE, s.blackWhite);
    s.pending = nullptr;
    if (PictureDoc* doc = PicWndCurrentDoc()) SelectTopmostAlone(doc);
}

// Sticker n of the library goes in the middle of the view; an unmoved one placed before goes.
void Place(int n) {
    StickersState& s = StickersGetState();
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return;
    if (s.pending) {
        ToolEndStroke();
        // Deletion works on the selection, which Place left on the pending sticker when it added
        // it.
        ToolDeleteSelected(doc);
        s.pending = nullptr;
    }
    s.lastChosen = n;
    BusyBegin(1, kStickersPlaceLabel);
    // The toggle is the Daubel side's; the Jaunte side always places stickers in colour.
    s.pending = StickerFromResource(s.library.module, n, Column() == 1 && s.blackWhite);
    // If loading fails, pending stays null and the next choice has nothing to remove.
    if (s.pending) DocSelectObject(doc, s.pending, 1, 0);
    BusyEnd();
}

int Command(HWND panel, int id) {
    StickersState& s = StickersGetState();
    if (id == IDC_STICKERS_LIBRARY) {
        ToolLibraryNext(panel, &s.library);
    } else if (id >= IDC_STICKERS_FIRST && id <= IDC_STICKERS_LAST) {
        // Stickers are numbered from 1, so the first button gives 1.
        Place(id - IDC_STICKERS_FIRST + 1);
    } else if (id == IDC_STICKERS_BLACK_WHITE && Column() == 1) {
        s.blackWhite = !s.blackWhite;
        CtlIconSetCheck(panel, IDC_STICKERS_BLACK_WHITE, s.blackWhite);
    } else {
        return 0;
    }
    return 1;
}

int PanelCommand(HWND panel, WPARAM wParam, LPARAM) {
    return Command(panel, LOWORD(wParam));
}

// The pending sticker is forgotten, not deleted: it stays in the picture, and a panel opened later
// will not replace it.
void ForgetPanel() {
    StickersState& s = StickersGetState();
    ToolLibraryFree(&s.library);
    s.panel = nullptr;
    s.pending = nullptr;
}

} // namespace

StickersState& StickersGetState() {
    static StickersState state{};
    return state;
}

HMODULE StickersModule() {
    const StickersState& s = StickersGetState();
    // The library record is kept after the panel closes, so the panel handle decides whether its
    // module may be used.
    return s.panel ? s.library.module : nullptr;
}

INT_PTR ToolStickersPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun({kStickersPanel[Column()], InitPanel, PanelCommand, nullptr, ForgetPanel},
                        panel, message, wParam, lParam);
}

int ToolStickersCanvasProc(HWND canvas, int32_t argument, int event) {
    // Cleared before the move handler runs, so a later choice leaves this sticker alone.
    if (event == kToolEventMove) StickersGetState().pending = nullptr;
    return ToolMoveCanvasProc(canvas, argument, event);
}
