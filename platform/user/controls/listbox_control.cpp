// The "LISTBOX" control, single selection: strings (sorted with LBS_SORT) with item data, the
// current selection, finding, the keyboard and the mouse, LBN_SELCHANGE and LBN_DBLCLK with
// LBS_NOTIFY, and with WS_VSCROLL a scroll bar drawn inside the client area while there are
// more items than rows.
#include <algorithm>
#include <string>
#include <vector>

#include "control_common.h"
#include "platform/user/dialog_internal.h"
#include "win/module.h"

namespace winlayer {
namespace {

// Keeps a list of strings, at most one of them selected, and draws the rows that fit, as a window
// procedure over a per-window ListData record. Program messages and user input meet in listProc.
// New selections go through select, which scrolls the item into view and notifies the parent only
// for the user's actions. Scroll bar clicks return to the window as WM_VSCROLL and reach setTop,
// which keeps the top index in range. Painting and hit testing both take the bar's geometry from
// barParts, so they agree.
struct Item {
    std::string text;
    LPARAM data = 0;
};

// selected is an index into items or LB_ERR, which is -1; code that adds or removes items must
// adjust it. top is the index of the item drawn in the first row.
struct ListData {
    std::vector<Item> items;
    int selected = LB_ERR;
    int top = 0;
    bool focus = false;
    HFONT font = nullptr;
};

// Orders two strings by their lower-case bytes, looking at no more than n of them when n is given.
int compareNoCase(const std::string& a, const std::string& b, size_t n = std::string::npos) {
    size_t count = std::min({a.size(), b.size(), n});
    for (size_t i = 0; i < count; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // Both strings have n matching characters, so they count as equal: "Apple" and "app" with n =
    // 3 give 0. A string shorter than n, such as "ap", goes on to the length comparison and gives
    // -1.
    if (n != std::string::npos && count == n) return 0;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int itemHeight(HWND w, const ListData& d) {
    return ControlTextHeight(w, d.font);
}

int visibleRows(HWND w, const ListData& d) {
    RECT r;
    GetClientRect(w, &r);
    // A partly visible last row does not count: a height of 100 with rows of 16 gives 6. The
    // minimum of 1 keeps paging moving in a very low window.
    return std::max(1, (r.bottom - r.top) / itemHeight(w, d));
}

// The highest top index: the last page full.
int maxTop(HWND w, const ListData& d) {
    // Ten items with 6 visible rows give 4; a list that fits gives 0.
    return std::max(0, static_cast<int>(d.items.size()) - visibleRows(w, d));
}

bool hasScrollBar(HWND w, const ListData& d) {
    // Worked out on each call, so the bar comes and goes as items are added and removed.
    return (GetWindowLong(w, GWL_STYLE) & WS_VSCROLL) && maxTop(w, d) > 0;
}

void setTop(HWND w, ListData& d, int top) {
    // Callers may ask for a row outside the list, such as top - 1 at the start, and rely on this
    // clamp.
    top = std::clamp(top, 0, maxTop(w, d));
    if (top == d.top) return;
    d.top = top;
    InvalidateRect(w, nullptr, TRUE);
}

// Moves top just far enough to show the selection. With 6 rows and top 0, selecting item 9 gives 9
// - 6 + 1 = 4. It requests no repaint, so the caller must.
void showSelection(HWND w, ListData& d) {
    if (d.selected < 0) return;
    int rows = visibleRows(w, d);
    if (d.selected < d.top) d.top = d.selected;
    if (d.selected >= d.top + rows) d.top = d.selected - rows + 1;
}

// The scroll bar's parts in client coordinates: the whole bar, its arrows' height and the thumb.
struct BarParts {
    RECT bar;
    int arrow;
    int thumbTop, thumbBottom;
};

BarParts barParts(HWND w, const ListData& d) {
    RECT r;
    GetClientRect(w, &r);
    BarParts p{};
    p.bar = RECT{r.right - GetSystemMetrics(SM_CXVSCROLL), 0, r.right, r.bottom};
    // In a low window the arrows shrink to half the height each, so the track does not become
    // negative.
    p.arrow = std::min<int>(GetSystemMetrics(SM_CYVSCROLL), r.bottom / 2);
    int track = r.bottom - 2 * p.arrow, count = static_cast<int>(d.items.size());
    int rows = visibleRows(w, d), last = maxTop(w, d);
    // The thumb's share of the track is the visible share of the items, at least 8 pixels but no
    // longer than the track. For height 132, arrows of 16, 20 items and 8 rows, the track is 100
    // and the thumb 100 * 8 / 20 = 40.
    int thumb = std::min(track, std::max(8, track * rows / std::max(count, 1)));
    // The space left over is divided in proportion to top. In the same example last is 12, so top
    // 6 puts the thumb at 16 + 60 * 6 / 12 = 46. A list that fits has last 0 and must skip the
    // division.
    p.thumbTop = p.arrow + (last ? (track - thumb) * d.top / last : 0);
    p.thumbBottom = p.thumbTop + thumb;
    return p;
}

// A small triangle pointing up or down, centred in the box.
void paintArrow(HDC dc, const RECT& box, bool up) {
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // Four one-pixel rows, 1, 3, 5 and 7 wide, start at the tip and go down for an up arrow or up
    // for a down arrow.
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        RECT row{cx - i, y, cx + i + 1, y + 1};
        FillRect(dc, &row, ink);
    }
}

void paintButtonBox(HDC dc, const RECT& box) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    // The face is one pixel smaller on each side, which leaves the shadow colour as a border.
    RECT face{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
}

void paintScrollBar(HWND w, HDC dc, const ListData& d) {
    BarParts p = barParts(w, d);
    RECT track{p.bar.left, p.arrow, p.bar.right, p.bar.bottom - p.arrow};
    FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    RECT up{p.bar.left, 0, p.bar.right, p.arrow};
    RECT down{p.bar.left, p.bar.bottom - p.arrow, p.bar.right, p.bar.bottom};
    paintButtonBox(dc, up);
    paintArrow(dc, up, true);
    paintButtonBox(dc, down);
    paintArrow(dc, down, false);
    // Drawn after the track, which it partly covers.
    RECT thumb{p.bar.left, p.thumbTop, p.bar.right, p.thumbBottom};
    paintButtonBox(dc, thumb);
}

// A click on the scroll bar: the arrows scroll a row, the track on either side of the thumb a
// page.
void clickScrollBar(HWND w, int y) {
    BarParts p = barParts(w, ControlData<ListData>(w));
    // The order of the tests matters: the arrows are ruled out before y is compared with the
    // thumb. A click on the thumb itself yields SB_ENDSCROLL, for which nothing is sent.
    WPARAM code = y < p.arrow                   ? SB_LINEUP
                  : y >= p.bar.bottom - p.arrow ? SB_LINEDOWN
                  : y < p.thumbTop              ? SB_PAGEUP
                  : y >= p.thumbBottom          ? SB_PAGEDOWN
                                                : SB_ENDSCROLL;
    // Sent as a message rather than calling scroll, so that a procedure which subclasses the
    // window sees it too.
    if (code != SB_ENDSCROLL) SendMessage(w, WM_VSCROLL, code, 0);
}

void scroll(HWND w, ListData& d, WPARAM wParam) {
    int rows = visibleRows(w, d);
    switch (LOWORD(wParam)) {
    case SB_LINEUP: setTop(w, d, d.top - 1); break;
    case SB_LINEDOWN: setTop(w, d, d.top + 1); break;
    case SB_PAGEUP: setTop(w, d, d.top - rows); break;
    case SB_PAGEDOWN: setTop(w, d, d.top + rows); break;
    case SB_TOP: setTop(w, d, 0); break;
    case SB_BOTTOM: setTop(w, d, maxTop(w, d)); break;
    case SB_THUMBPOSITION:
    // The position travels in the high word, so it cannot exceed 65535.
    case SB_THUMBTRACK: setTop(w, d, HIWORD(wParam)); break;
    default: break;
    }
}

// Finds from after start round to it: exact names, or names that begin with the text.
int find(const ListData& d, WPARAM start, LPCSTR text, bool exact) {
    if (!text) return LB_ERR;
    int n = static_cast<int>(d.items.size());
    int from = static_cast<int>(start);
    // -1, or a start outside the list, begins the search at item 0.
    if (from < -1 || from >= n) from = -1;
    std::string want = text;
    // The start item is tried last: with 5 items and start 3 the order is 4, 0, 1, 2, 3. An empty
    // text matches the first item tried unless exact is set.
    for (int k = 1; k <= n; ++k) {
        const std::string& s = d.items[(from + k) % n].text;
        if (exact ? compareNoCase(s, want) == 0 : compareNoCase(s, want, want.size()) == 0)
            return (from + k) % n;
    }
    return LB_ERR;
}

// A selection the user made: redrawn, and told to the parent with LBS_NOTIFY.
void select(HWND w, ListData& d, int index, bool byUser) {
    // In a list with items, an index past either end becomes the nearest item, so paging up 6 rows
    // from item 2 selects item 0.
    index = std::clamp(index, 0, static_cast<int>(d.items.size()) - 1);
    // Choosing the current item again sends no LBN_SELCHANGE.
    if (d.items.empty() || index == d.selected) return;
    d.selected = index;
    showSelection(w, d);
    InvalidateRect(w, nullptr, TRUE);
    if (byUser && (GetWindowLong(w, GWL_STYLE) & LBS_NOTIFY)) ControlNotify(w, LBN_SELCHANGE);
}

int insert(HWND w, ListData& d, int at, LPCSTR text) {
    Item item{text ? text : "", 0};
    // An index outside the list appends; LB_ADDSTRING passes -1 for this.
    if (at < 0 || at > static_cast<int>(d.items.size())) at = static_cast<int>(d.items.size());
    if (GetWindowLong(w, GWL_STYLE) & LBS_SORT) {
        // The binary search relies on the items already being in compareNoCase order. upper_bound
        // places a new item after its equals, so equal strings keep their order of arrival.
        auto it = std::upper_bound(
            d.items.begin(), d.items.end(), item,
            [](const Item& a, const Item& b) { return compareNoCase(a.text, b.text) < 0; });
        at = static_cast<int>(it - d.items.begin());
    }
    d.items.insert(d.items.begin() + at, item);
    // Keeps the same item selected when the new one goes in at or before it. LB_ERR is below any
    // position and stays.
    if (d.selected >= at) ++d.selected;
    InvalidateRect(w, nullptr, TRUE);
    return at;
}

void paint(HWND w, HDC dc, ListData& d) {
    // Comes before the drawing because the parent sets the DC's text colours here.
    HBRUSH brush = ControlColour(w, dc, WM_CTLCOLORLISTBOX);
    RECT r;
    GetClientRect(w, &r);
    if (brush) FillRect(dc, &r, brush);
    HGDIOBJ old = d.font ? SelectObject(dc, d.font) : nullptr;
    int h = itemHeight(w, d);
    bool bar = hasScrollBar(w, d);
    // Rows end where the bar begins.
    if (bar) r.right = barParts(w, d).bar.left;
    if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Runs until y passes the bottom, so a partly visible last row is drawn as well.
    for (int i = d.top, y = 0; i < static_cast<int>(d.items.size()) && y < r.bottom; ++i, y += h) {
        RECT row{0, y, r.right, y + h};
        const std::string& text = d.items[i].text;
        if (i == d.selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // Transparent text leaves the highlight just filled in visible behind it.
            int mode = SetBkMode(dc, TRANSPARENT);
            TextOut(dc, 2, y, text.c_str(), static_cast<int>(text.size()));
            SetBkMode(dc, mode);
            SetTextColor(dc, oldText);
        } else {
            TextOut(dc, 2, y, text.c_str(), static_cast<int>(text.size()));
        }
    }
    if (old) SelectObject(dc, old);
    // Painted last, so that it covers long strings, which TextOut does not stop at the row's right
    // edge.
    if (bar) paintScrollBar(w, dc, d);
}

LRESULT CALLBACK listProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    ListData& d = ControlData<ListData>(w);
    int count = static_cast<int>(d.items.size());
    // Computed for each message but meaningful only where wParam carries an item index. count is
    // the number of items before the message is handled.
    bool valid = static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < count;
    int index = static_cast<int>(wParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(w, &ps);
        paint(w, dc, d);
        if (!wParam) EndPaint(w, &ps);
        return 0;
    }
    // paint fills the background, so there is nothing to erase beforehand.
    case WM_ERASEBKGND: return 1;
    case LB_ADDSTRING: return insert(w, d, -1, reinterpret_cast<LPCSTR>(lParam));
    case LB_INSERTSTRING: return insert(w, d, index, reinterpret_cast<LPCSTR>(lParam));
    case LB_DELETESTRING:
        if (!valid) return LB_ERR;
        d.items.erase(d.items.begin() + index);
        if (d.selected == index)
            d.selected = LB_ERR;
        else if (d.selected > index)
            --d.selected;
        // A shorter list may lower maxTop. With 6 rows, 10 items and top 4, a deletion brings top
        // to 3.
        setTop(w, d, d.top);
        // Needed as well, since setTop repaints only when top changes.
        InvalidateRect(w, nullptr, TRUE);
        return count - 1;
    case LB_RESETCONTENT:
        d.items.clear();
        d.selected = LB_ERR;
        d.top = 0;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETCURSEL: return d.selected;
    case LB_SETCURSEL:
        // An invalid index such as -1 clears the selection, and the answer is LB_ERR then too.
        if (!valid) {
            d.selected = LB_ERR;
            InvalidateRect(w, nullptr, TRUE);
            return LB_ERR;
        }
        // A selection made by the program does not notify the parent.
        select(w, d, index, false);
        return index;
    case LB_GETTEXT:
        if (!valid || !lParam) return LB_ERR;
        // The caller's buffer must hold the text and a final NUL; LB_GETTEXTLEN gives the length
        // without the NUL.
        std::copy(d.items[index].text.begin(), d.items[index].text.end(),
                  reinterpret_cast<char*>(lParam));
        reinterpret_cast<char*>(lParam)[d.items[index].text.size()] = 0;
        return static_cast<LRESULT>(d.items[index].text.size());
    case LB_GETTEXTLEN: return valid ? static_cast<LRESULT>(d.items[index].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return valid ? d.items[index].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid) return LB_ERR;
        d.items[index].data = lParam;
        return LB_OKAY;
    case LB_FINDSTRING: return find(d, wParam, reinterpret_cast<LPCSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return find(d, wParam, reinterpret_cast<LPCSTR>(lParam), true);
    case LB_SELECTSTRING: {
        int found = find(d, wParam, reinterpret_cast<LPCSTR>(lParam), false);
        if (found != LB_ERR) select(w, d, found, false);
        return found;
    }
    case LB_GETTOPINDEX: return d.top;
    case LB_SETTOPINDEX:
        if (!valid) return LB_ERR;
        setTop(w, d, index);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return itemHeight(w, d);
    case WM_VSCROLL: scroll(w, d, wParam); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        int rows = visibleRows(w, d);
        // With nothing selected, the page keys count from item 0, while Up and Down select item 0
        // itself.
        int at = d.selected < 0 ? 0 : d.selected;
        switch (wParam) {
        case VK_UP: select(w, d, d.selected < 0 ? 0 : at - 1, true); break;
        case VK_DOWN: select(w, d, d.selected < 0 ? 0 : at + 1, true); break;
        case VK_PRIOR: select(w, d, at - rows, true); break;
        case VK_NEXT: select(w, d, at + rows, true); break;
        case VK_HOME: select(w, d, 0, true); break;
        case VK_END: select(w, d, count - 1, true); break;
        default: break;
        }
        return 0;
    }
    case WM_CHAR: {
        // A letter picks the next item that begins with it.
        char prefix[2] = {static_cast<char>(wParam), 0};
        // Searching starts after the selection, so repeating a letter steps through its matches
        // and wraps round. With no selection, LB_ERR turns back into -1 in find and the search
        // starts at the top.
        int found = find(d, static_cast<WPARAM>(d.selected), prefix, false);
        if (found != LB_ERR) select(w, d, found, true);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != w) SetFocus(w);
        // Checked before the rows, because the bar lies over their right end.
        if (hasScrollBar(w, d) && GET_X_LPARAM(lParam) >= barParts(w, d).bar.left) {
            clickScrollBar(w, GET_Y_LPARAM(lParam));
            return 0;
        }
        // With top 4 and rows of 16, a click at y = 40 falls on item 4 + 2 = 6. Clicks below the
        // last item are ignored.
        int row = d.top + GET_Y_LPARAM(lParam) / itemHeight(w, d);
        if (row < count) {
            select(w, d, row, true);
            // The first press has usually selected the row already, so select does nothing and
            // only LBN_DBLCLK goes out.
            if (message == WM_LBUTTONDBLCLK && (GetWindowLong(w, GWL_STYLE) & LBS_NOTIFY))
                ControlNotify(w, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Stored first, because the choice of notification below reads it.
        d.focus = message == WM_SETFOCUS;
        InvalidateRect(w, nullptr, TRUE);
        if (GetWindowLong(w, GWL_STYLE) & LBS_NOTIFY)
            ControlNotify(w, d.focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        d.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    // The record is gone after this, so d must not be used again.
    case WM_NCDESTROY: ControlForget<ListData>(w); break;
    default: break;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

} // namespace

// Must run before the first "LISTBOX" window is created.
void RegisterListBoxClass() {
    ControlRegisterClass("LISTBOX", listProc, 8, IDC_ARROW);
}

} // namespace winlayer
