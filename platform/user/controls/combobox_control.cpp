// The "COMBOBOX" control as a drop-down list (CBS_DROPDOWNLIST): a field showing the current
// item and a button; a click drops the list ("ComboLBox", a pop-up holding the mouse), a click
// in the list picks an item, the up and down keys step the selection. The parent hears
// CBN_SELCHANGE when the user changes the selection, CBN_DROPDOWN and CBN_CLOSEUP.
#include <algorithm>
#include <string>
#include <vector>

#include "control_common.h"
#include "platform/user/dialog_internal.h"
#include "win/module.h"

namespace winlayer {
namespace {

// Runs two window classes, comboProc for the closed field and listProc for the dropped list.
// dropDown() creates the list, links the two through ComboData::list and DropData::combo and gives
// the list the mouse capture; closeUp() undoes this. The list has no items of its own: it reads
// them from the combo box's ComboData. Keys and list clicks both end in choose(), which stores the
// selection and tells the parent.
constexpr const char* kListClass = "ComboLBox";

// selected is either CB_ERR or a valid index into items, and paintField() relies on that when it
// reads the item. A non-null list is what marks the combo box as dropped.
struct ComboData {
    std::vector<std::string> items;
    int selected = CB_ERR;
    int droppedHeight = 0; // the height asked for at creation: field and list together
    HWND list = nullptr;   // the dropped list, or null
    bool focus = false;
    HFONT font = nullptr;
};

// The dropped list's own state: its combo box and the item under the pointer.
struct DropData {
    HWND combo = nullptr;
    // Only the highlighted row: moving the pointer changes it, while ComboData::selected waits for
    // the button's release.
    int hot = CB_ERR;
    // Index of the first item shown, so the list can scroll.
    int top = 0;
};

int itemHeight(HWND w, const ComboData& d) {
    return ControlTextHeight(w, d.font);
}

// The closed combo box is as high as an item and its frame.
void fitField(HWND w, const ComboData& d) {
    RECT r;
    GetWindowRect(w, &r);
    SetWindowPos(w, nullptr, 0, 0, r.right - r.left, itemHeight(w, d) + 6,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void drawText(HDC dc, int x, int y, const std::string& text) {
    TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// A row of the list or the field's text, highlighted when chosen.
void paintRow(HDC dc, const RECT& row, const std::string& text, bool chosen) {
    if (!chosen) {
        drawText(dc, row.left + 2, row.top, text);
        return;
    }
    FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The old colour and mode are put back because the next rows are drawn with the same DC.
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    int mode = SetBkMode(dc, TRANSPARENT);
    drawText(dc, row.left + 2, row.top, text);
    SetBkMode(dc, mode);
    SetTextColor(dc, oldText);
}

void paintField(HWND w, HDC dc, const ComboData& d) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH brush = ControlColour(w, dc, WM_CTLCOLORLISTBOX);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT inside{1, 1, r.right - 1, r.bottom - 1};
    if (brush) FillRect(dc, &inside, brush);
    int bw = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), inside.right - inside.left);
    RECT button{inside.right - bw, inside.top, inside.right, inside.bottom};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT face{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Draws a downward arrow from its tip up: 1 pixel wide at cy + 1, then 3, 5 and 7 wide at cy -
    // 2.
    for (int i = 0; i < 4; ++i) {
        RECT row{cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i};
        FillRect(dc, &row, ink);
    }
    if (d.selected < 0) return;
    HGDIOBJ old = d.font ? SelectObject(dc, d.font) : nullptr;
    if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int h = itemHeight(w, d);
    RECT row{inside.left + 1, (r.bottom - h) / 2, button.left - 1, (r.bottom - h) / 2 + h};
    // While the list is down the highlight belongs to its hot row, so the field shows none.
    paintRow(dc, row, d.items[d.selected], d.focus && !d.list);
    if (old) SelectObject(dc, old);
}

// The user's choice: kept, shown and told to the parent.
void choose(HWND w, ComboData& d, int index) {
    if (d.items.empty()) return;
    // Stepping past either end stays on the end item: Up on item 0 asks for -1, which becomes 0,
    // equals the selection and so sends no notification.
    index = std::clamp(index, 0, static_cast<int>(d.items.size()) - 1);
    if (index == d.selected) return;
    d.selected = index;
    InvalidateRect(w, nullptr, TRUE);
    if (d.list) {
        DropData& drop = ControlData<DropData>(d.list);
        drop.hot = index;
        RECT r;
        GetClientRect(d.list, &r);
        // Scrolls just enough to show the chosen row. With 5 rows visible from top 0, choosing
        // item 5 gives top 5 - 5 + 1 = 1, so items 1 to 5 are shown.
        int rows = std::max(1, static_cast<int>(r.bottom) / itemHeight(w, d));
        if (index < drop.top) drop.top = index;
        if (index >= drop.top + rows) drop.top = index - rows + 1;
        InvalidateRect(d.list, nullptr, TRUE);
    }
    ControlNotify(w, CBN_SELCHANGE);
}

void closeUp(HWND w, ComboData& d) {
    if (!d.list) return;
    HWND list = d.list;
    // Cleared before the capture is released: the release sends WM_CAPTURECHANGED to the list,
    // whose handler calls closeUp() while d.list still names it. That would destroy the list and
    // notify the parent twice.
    d.list = nullptr;
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
    InvalidateRect(w, nullptr, TRUE);
    ControlNotify(w, CBN_CLOSEUP);
}

// The top-level window the dropped list belongs to.
HWND topLevelOf(HWND w) {
    while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
    return w;
}

// Drops the list below the field, as many rows as the creation height leaves room for.
void dropDown(HWND w, ComboData& d) {
    if (d.list) return;
    // Sent before the items are counted, so a parent that fills the combo box in its handler gets
    // a list of the right size.
    ControlNotify(w, CBN_DROPDOWN);
    RECT field;
    GetWindowRect(w, &field);
    int h = itemHeight(w, d), count = static_cast<int>(d.items.size());
    // Takes the field and the list's 2 border pixels from the creation height. With a height of
    // 120, a field of 22 and items of 16, (120 - 22 - 2) / 16 leaves room for 6 rows. An empty
    // combo box still drops one blank row.
    int room = std::max(1, (d.droppedHeight - (field.bottom - field.top) - 2) / h);
    int rows = std::clamp(count, 1, room);
    HWND list = CreateWindowEx(WS_EX_TOPMOST, kListClass, "", WS_POPUP | WS_BORDER, field.left,
                               field.bottom, field.right - field.left, rows * h + 2, topLevelOf(w),
                               nullptr, nullptr, nullptr);
    if (!list) return;
    DropData& drop = ControlData<DropData>(list);
    drop.combo = w;
    drop.hot = d.selected;
    // Starts at the selection, but not so far down that rows stay blank: item 8 of 10 with 6 rows
    // gives top 4. CB_ERR gives 0.
    drop.top = std::clamp(d.selected, 0, std::max(0, count - rows));
    d.list = list;
    // Shown without activation, so the combo box keeps the focus; losing it would close the list
    // again.
    ShowWindow(list, SW_SHOWNA);
    // With the capture, presses outside the list reach listProc too, which closes the list on
    // them.
    SetCapture(list);
    InvalidateRect(w, nullptr, TRUE);
}

LRESULT CALLBACK comboProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboData& d = ControlData<ComboData>(w);
    // Worked out for every message, but index and valid mean something only where wParam is an
    // item index.
    int count = static_cast<int>(d.items.size());
    int index = static_cast<int>(wParam);
    bool valid = index >= 0 && index < count;
    switch (message) {
    case WM_CREATE:
        // Must be read before fitField() shrinks the window, as the full height is not kept
        // anywhere else.
        d.droppedHeight = reinterpret_cast<LPCREATESTRUCT>(lParam)->cy;
        fitField(w, d);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(w, &ps);
        paintField(w, dc, d);
        if (!wParam) EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case CB_ADDSTRING:
        d.items.emplace_back(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        if (d.list) InvalidateRect(d.list, nullptr, TRUE);
        // count was taken before the append, so it is the new item's index.
        return count;
    case CB_RESETCONTENT:
        closeUp(w, d);
        d.items.clear();
        d.selected = CB_ERR;
        InvalidateRect(w, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return d.selected;
    case CB_SETCURSEL:
        // An index out of range, such as -1, clears the selection. The parent is not notified,
        // since the change did not come from the user.
        d.selected = valid ? index : CB_ERR;
        InvalidateRect(w, nullptr, TRUE);
        if (d.list) {
            ControlData<DropData>(d.list).hot = d.selected;
            InvalidateRect(d.list, nullptr, TRUE);
        }
        return d.selected;
    case CB_GETLBTEXT:
        if (!valid || !lParam) return CB_ERR;
        // The caller's buffer must hold the text and its null, one more than CB_GETLBTEXTLEN
        // returns.
        std::copy(d.items[index].begin(), d.items[index].end(), reinterpret_cast<char*>(lParam));
        reinterpret_cast<char*>(lParam)[d.items[index].size()] = 0;
        return static_cast<LRESULT>(d.items[index].size());
    case CB_GETLBTEXTLEN: return valid ? static_cast<LRESULT>(d.items[index].size()) : CB_ERR;
    case CB_SHOWDROPDOWN:
        if (wParam)
            dropDown(w, d);
        else
            closeUp(w, d);
        return TRUE;
    case CB_GETDROPPEDSTATE: return d.list != nullptr;
    case WM_GETDLGCODE:
        // While dropped, Enter and Escape close the list rather than the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (d.list ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
        switch (wParam) {
        // With nothing selected, Up and Down both pick the first item.
        case VK_UP: choose(w, d, d.selected < 0 ? 0 : d.selected - 1); break;
        case VK_DOWN: choose(w, d, d.selected < 0 ? 0 : d.selected + 1); break;
        case VK_HOME: choose(w, d, 0); break;
        case VK_END: choose(w, d, count - 1); break;
        case VK_F4:
            if (d.list)
                closeUp(w, d);
            else
                dropDown(w, d);
            break;
        case VK_RETURN:
        case VK_ESCAPE: closeUp(w, d); break;
        default: break;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != w) SetFocus(w);
        if (d.list)
            closeUp(w, d);
        else
            dropDown(w, d);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        d.focus = message == WM_SETFOCUS;
        // Closing comes first, so the parent hears CBN_CLOSEUP before CBN_KILLFOCUS.
        if (!d.focus) closeUp(w, d);
        InvalidateRect(w, nullptr, TRUE);
        ControlNotify(w, d.focus ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        d.font = reinterpret_cast<HFONT>(wParam);
        // The item height depends on the font, so the field must be fitted again.
        fitField(w, d);
        if (lParam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    case WM_ENABLE:
        if (!wParam) closeUp(w, d);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    // The list belongs to the top-level window and would outlive the combo box. It is closed here,
    // while the ComboData it reads still exists.
    case WM_DESTROY: closeUp(w, d); break;
    case WM_NCDESTROY: ControlForget<ComboData>(w); break;
    default: break;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

// The row under a client point of the dropped list, or CB_ERR outside its items.
int rowAt(HWND list, const DropData& drop, LPARAM lParam) {
    RECT r;
    GetClientRect(list, &r);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The capture also delivers points outside the list, even with negative coordinates, and these
    // must not reach the division below.
    if (!PtInRect(&r, p)) return CB_ERR;
    const ComboData& d = ControlData<ComboData>(drop.combo);
    // With top 4 and items 16 high, a point at y = 35 is on row 4 + 2 = 6.
    int row = drop.top + p.y / itemHeight(drop.combo, d);
    return row < static_cast<int>(d.items.size()) ? row : CB_ERR;
}

LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    DropData& drop = ControlData<DropData>(list);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(list, &ps);
        // Null until dropDown() links the new window, so messages sent during creation find no
        // combo box.
        if (drop.combo) {
            const ComboData& d = ControlData<ComboData>(drop.combo);
            RECT r;
            GetClientRect(list, &r);
            HBRUSH brush = ControlColour(drop.combo, dc, WM_CTLCOLORLISTBOX);
            if (brush) FillRect(dc, &r, brush);
            HGDIOBJ old = d.font ? SelectObject(dc, d.font) : nullptr;
            int h = itemHeight(drop.combo, d);
            for (int i = drop.top, y = 0; i < static_cast<int>(d.items.size()) && y < r.bottom;
                 ++i, y += h)
                paintRow(dc, RECT{0, y, r.right, y + h}, d.items[i], i == drop.hot);
            if (old) SelectObject(dc, old);
        }
        EndPaint(list, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    // A click in the list must not activate it, or the combo box would lose the focus and close
    // it.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
        int row = rowAt(list, drop, lParam);
        if (row != CB_ERR && row != drop.hot) {
            drop.hot = row;
            InvalidateRect(list, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press outside the list (the field included) closes it.
        if (rowAt(list, drop, lParam) == CB_ERR) {
            RECT r;
            GetClientRect(list, &r);
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // CB_ERR also stands for blank space inside the list, where a press does nothing, so
            // the rectangle is tested again.
            if (!PtInRect(&r, p)) closeUp(drop.combo, ControlData<ComboData>(drop.combo));
        }
        return 0;
    case WM_LBUTTONUP: {
        // The release of the click that dropped the list is over the field: it picks nothing.
        int row = rowAt(list, drop, lParam);
        if (row == CB_ERR) return 0;
        // Copied because closeUp() destroys the list and with it the DropData that drop refers to.
        // Closing first also means the parent hears CBN_CLOSEUP before CBN_SELCHANGE.
        HWND combo = drop.combo;
        ComboData& d = ControlData<ComboData>(combo);
        closeUp(combo, d);
        choose(combo, d, row);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != list && drop.combo) {
            ComboData& d = ControlData<ComboData>(drop.combo);
            // Closes the list when another window takes the mouse. During closeUp() d.list is
            // already null, so nothing happens twice.
            if (d.list == list) closeUp(drop.combo, d);
        }
        return 0;
    case WM_NCDESTROY: ControlForget<DropData>(list); break;
    default: break;
    }
    return DefWindowProc(list, message, wParam, lParam);
}

} // namespace

void RegisterComboBoxClass() {
    ControlRegisterClass("COMBOBOX", comboProc, 8, IDC_ARROW);
    ControlRegisterClass(kListClass, listProc, 0, IDC_ARROW);
}

} // namespace winlayer
