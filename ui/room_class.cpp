/*
 * Converts the rectangles of a dialog and its direct children back from dialog units to template
 * numbers when WM_INITDIALOG arrives. Each rectangle is taken in its parent's client coordinates,
 * so moving the dialog first does not disturb its children.
 */
#include "ui/room_class.h"

#include "win/win32.h"

namespace {

void Unscale(HWND window, int bx, int by) {
    HWND parent = GetParent(window);
    if (!parent) return;
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    // With base units 8 by 16, a template x of 100 was created at 200, and 200 * 4 / 8 gives 100
    // again.
    int left = r.left * 4 / bx, top = r.top * 8 / by;
    int right = r.right * 4 / bx, bottom = r.bottom * 8 / by;
    MoveWindow(window, left, top, right - left, bottom - top, FALSE);
}

} // namespace

void RoomUnscaleChildren(HWND dialog) {
    LONG units = GetDialogBaseUnits();
    RoomUnscaleChildrenBy(dialog, LOWORD(units), HIWORD(units));
}

void RoomUnscaleChildrenBy(HWND dialog, int bx, int by) {
    if (bx <= 0 || by <= 0) return;
    Unscale(dialog, bx, by);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        Unscale(child, bx, by);
}

LRESULT CALLBACK RoomClassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) RoomUnscaleChildren(window);
    return DefDlgProc(window, message, wParam, lParam);
}
