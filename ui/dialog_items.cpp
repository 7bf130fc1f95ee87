/*
 * Finds a dialog's child by id and marks its whole client area for repaint, returning 0 for a null
 * dialog or missing child.
 */
#include "ui/dialog_items.h"

#include "win/win32.h"

namespace {

int InvalidateItem(HWND dialog, int itemId, BOOL erase) {
    HWND item = dialog ? GetDlgItem(dialog, itemId) : nullptr;
    if (!item) return 0;
    InvalidateRect(item, nullptr, erase);
    return 1;
}

} // namespace

int DlgInvalidateItem(HWND dialog, int itemId) {
    return InvalidateItem(dialog, itemId, TRUE);
}

int DlgInvalidateItemNoErase(HWND dialog, int itemId) {
    return InvalidateItem(dialog, itemId, FALSE);
}
