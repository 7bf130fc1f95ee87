/*
 * Supplies the behaviour common to the tool panels and runs a panel's own hooks around it.
 * ToolPanelRun sends a message to the tool's hook or to ToolPanelDefaultProc, whose return value
 * says whether it was handled while *result carries the dialog's answer. The size slider writes to
 * the shared brush values, the tool services and the settings. Library buttons keep one loaded
 * module at a time, which is freed before the next is loaded.
 */
#include "tools/panel_common.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/extension_lists.h"
#include "core/picture_cursor.h"
#include "core/settings_options.h"
#include "core/ui_draw.h"
#include "core/ui_window.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "toolkit/painting_room_state.h"
#include "tools/ext_library.h"
#include "tools/tool_services.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

constexpr int kStripTop = 380;
constexpr int kLastPoint = 0x7fff;

// The size slider's command, acted on only while the slider has the keyboard focus.
void SizeSliderChanged(HWND panel) {
    HWND slider = GetDlgItem(panel, kPanelSizeSlider);
    // Without the focus test, a notification raised while another control has the focus would
    // overwrite the stored size.
    if (!slider || GetFocus() != slider) return;
    ToolServices& s = ToolGetServices();
    AppCurrentPicture picture;
    int current = AppCurrentPictureGet(&picture);
    // The outline is hidden while the old size still applies, then shown again below at the new
    // one if the picture cursor is the current cursor.
    if (current && s.brushOutlineShow) s.brushOutlineShow(picture.window, 0, 0, 0);
    int size = s.sliderGetPos ? s.sliderGetPos(slider) : PaintingRoomBrushValues.size;
    // A position outside kBrushSizeMin..kBrushSizeMax is brought to the nearer end before it is
    // stored anywhere.
    if (size < kBrushSizeMin) size = kBrushSizeMin;
    if (size > kBrushSizeMax) size = kBrushSizeMax;
    PaintingRoomBrushValues.size = size;
    if (s.brushSetSize) s.brushSetSize(size);
    CfgSetBrushSize(size);
    if (current && GetCursor() == UiPictureCursor() && s.brushOutlineShow)
        s.brushOutlineShow(picture.window, kLastPoint, kLastPoint, 1);
}

void InitPanel(HWND panel) {
    RoomPanelPlace(panel);
    HWND slider = GetDlgItem(panel, kPanelSizeSlider);
    ToolServices& s = ToolGetServices();
    if (slider && s.sliderSetup)
        s.sliderSetup(slider, kBrushSizeMin, kBrushSizeMax, PaintingRoomBrushValues.size);
}

// Overwrites button->module without freeing it, so a caller that already holds a module must call
// ToolLibraryFree first.
void ShowLibrary(HWND panel, ToolLibraryButton* button) {
    button->module = ToolLoadExtLibrary(panel, button->first, button->count, button->kind,
                                        *button->index, button->entries);
    char caption[kLibStringSize];
    ToolLibString(button->module, 0, caption);
    SetDlgItemText(panel, button->first, caption);
}

} // namespace

void RoomPanelPlace(HWND panel) {
    if (!panel) return;
    POINT at{0, kStripTop};
    // A panel that is not a child of the room is placed on the screen over the room's strip.
    HWND room = GetParent(panel);
    // SetWindowPos takes parent client coordinates for a child but screen coordinates for a
    // top-level window, hence the conversion. For an owned popup, GetParent returns the owner.
    if (!(GetWindowLong(panel, GWL_STYLE) & WS_CHILD) && room) ClientToScreen(room, &at);
    SetWindowPos(panel, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RoomPanelPaint(HWND panel) {
    HintHide();
    PAINTSTRUCT ps;
    // The empty BeginPaint and EndPaint pair validates the update region; without it Windows would
    // keep sending WM_PAINT.
    BeginPaint(panel, &ps);
    EndPaint(panel, &ps);
}

int ToolPanelDefaultProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, int dialogId,
                         INT_PTR* result) {
    INT_PTR answer = 1;
    if (UiIsCtlColorMessage(message)) {
        if (result) *result = UiCtlColorAnswer(panel, message, wParam, lParam);
        return 1;
    }
    switch (message) {
    case WM_INITDIALOG: InitPanel(panel); break;
    case WM_PAINT: RoomPanelPaint(panel); break;
    // Answering 1 claims the background is erased, so Windows does not fill it.
    case WM_ERASEBKGND: break;
    case WM_CLOSE: DlgClose(panel, 0); break;
    case WM_SETCURSOR: {
        auto hint = AppGetHooks().setCursorHint;
        // The hook's answer may be 0 and the message still counts as handled, because the function
        // itself returns 1.
        answer = hint ? hint(reinterpret_cast<HWND>(wParam), lParam, dialogId) : 0;
        break;
    }
    case WM_COMMAND:
        // Other controls' commands are left unhandled, and *result is not written.
        if (LOWORD(wParam) != kPanelSizeSlider) return 0;
        SizeSliderChanged(panel);
        break;
    default: return 0;
    }
    if (result) *result = answer;
    return 1;
}

void ToolLibraryInit(HWND panel, ToolLibraryButton* button) {
    UiSetVarFont(panel, button->first);
    int entries = ExtCount(button->kind);
    // A negative count becomes 0, which ToolLibraryNext relies on when it wraps.
    button->entries = entries > 0 ? entries : 0;
    ShowLibrary(panel, button);
}

void ToolLibraryNext(HWND panel, ToolLibraryButton* button) {
    ToolLibraryFree(button);
    ++*button->index;
    // With 3 entries, index 2 goes to 3 and wraps to 0. With no entries the index is set to 0,
    // which avoids a modulo by zero. Without wrap it simply keeps growing.
    if (button->wrap) *button->index = button->entries ? *button->index % button->entries : 0;
    ShowLibrary(panel, button);
}

void ToolLibraryFree(ToolLibraryButton* button) {
    // The module can be the program's own instance, which must not be freed. Clearing the field
    // makes a repeated call do nothing.
    if (button->module && button->module != App().instance) FreeLibrary(button->module);
    button->module = nullptr;
}

INT_PTR ToolPanelRun(const ToolPanelHooks& hooks, HWND panel, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        // The shared setup runs first, so the tool's init finds the panel placed and the slider's
        // range set.
        ToolPanelDefaultProc(panel, message, wParam, lParam, hooks.dialogId, &result);
        if (hooks.init) hooks.init(panel);
        return 1;
    case WM_COMMAND:
        // A hook that returns 0 lets the command fall through to the shared handling below.
        if (hooks.command && hooks.command(panel, wParam, lParam)) return 1;
        break;
    case kPanelActivation:
    case kToolPanelRefreshBrush:
        if (hooks.rebuild) hooks.rebuild();
        return 1;
    case WM_DESTROY:
        if (hooks.destroy) hooks.destroy();
        return 1;
    default: break;
    }
    if (ToolPanelDefaultProc(panel, message, wParam, lParam, hooks.dialogId, &result))
        return result;
    return 0;
}
