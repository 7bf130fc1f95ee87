#include "shell/cursor_hint.h"

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "document/picture_window.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

// Colour grids whose hint is the swatch under the mouse rather than the grid itself.
bool IsColourGrid(int id) {
    return (id >= 10270 && id <= 10276) || (id >= 10280 && id <= 10286);
}

} // namespace

int AppSetCursorHint(HWND window, LPARAM lParam, int fallbackId) {
    // Over the active picture window no hint shows: the tool's cursor in the view, else the
    // arrow.
    if (window && window == PicWndActiveWindow()) {
        HintHide();
        HCURSOR cursor =
            LOWORD(lParam) == HTCLIENT ? UiPictureCursor() : LoadCursor(nullptr, IDC_ARROW);
        if (!cursor) return 0;
        SetCursor(cursor);
        return 1;
    }
    // Classes with one extra class byte opt out of hints; two mean a hint-less control.
    int classExtra = static_cast<int>(GetClassLong(window, GCL_CBCLSEXTRA));
    if (classExtra == 1) return 0;
    HWND main = App().mainWindow;
    if (main &&
        GetWindowThreadProcessId(window, nullptr) != GetWindowThreadProcessId(main, nullptr))
        return 0;
    int id = 0;
    if (window != main) {
        int controlId = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetDlgCtrlID(window) : 0;
        id = controlId ? controlId : fallbackId;
        if (!id) {
            HintHide();
            return 0;
        }
    }
    if (classExtra == 2) return 0;
    // A colour grid's hint names the swatch under the mouse; without a swatch there is none.
    if (IsColourGrid(fallbackId)) id = 0;
    HintShow(id, 0);
    return 0;
}
