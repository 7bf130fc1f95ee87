#include "shell/cursor_hint.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "shell/services.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

constexpr int kCursorOpenHand = 517;

// Colour grids whose hint is the swatch under the mouse rather than the grid itself.
bool IsColourGrid(int id) {
    return (id >= 10270 && id <= 10276) || (id >= 10280 && id <= 10286);
}

void HideBrushOutline() {
    if (AppServices().brushOutlineShow) AppServices().brushOutlineShow(0, 0, 0, 0);
}

// The swatch's own hint: its palette index plus the side's offset; 0 without a swatch.
int SwatchHint(HWND grid, int gridId) {
    ShellServices& s = AppServices();
    int index = s.swatchHitTest ? s.swatchHitTest(grid, gridId) : -1;
    if (index < 0) return 0;
    int mode = App().paintingMode;
    return index + (mode == 1 ? 10290 : mode == 2 ? 10320 : 0);
}

// Over one of the open picture windows: the brush outline and the canvas cursor belong to the
// current picture's view; outside it the room's open hand shows.
int PictureCursor(HWND window, LPARAM lParam) {
    ShellServices& s = AppServices();
    if (LOWORD(lParam) != HTCLIENT) {
        HideBrushOutline();
        HintHide();
        return 0;
    }
    AppCurrentPicture picture{};
    if (!App().active || !AppCurrentPictureGet(&picture) || picture.window != window) {
        HideBrushOutline();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 1;
    }
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    const InclusiveRect& v = picture.view;
    if (p.x >= v.left && p.x <= v.right && p.y >= v.top && p.y <= v.bottom) {
        if (!s.canvasCursor || s.canvasCursor() != App().brushCursor) HideBrushOutline();
        return 0;
    }
    HideBrushOutline();
    SetCursor(LoadCursor(App().instance, MAKEINTRESOURCE(kCursorOpenHand)));
    HintHide();
    return 1;
}

} // namespace

int AppSetCursorHint(HWND window, LPARAM lParam, int fallbackId) {
    ShellServices& s = AppServices();
    if (s.docIsCurrent && s.docIsCurrent() && s.imageWndIsListed && s.imageWndIsListed(window))
        return PictureCursor(window, lParam);
    HideBrushOutline();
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
    if (IsColourGrid(fallbackId)) id = SwatchHint(window, fallbackId);
    HintShow(static_cast<UINT>(id), 0);
    return 0;
}
