// The "EDIT" control, single line: a caret, a selection, keyboard and mouse editing, a length
// limit, read-only use, horizontal scrolling (ES_AUTOHSCROLL) and the parent's colours. Its
// state lives beside the window, so a program may subclass it (GWL_WNDPROC) or copy its class
// (GetClassInfo) and forward what it does not handle.
#include <algorithm>
#include <string>

#include "control_common.h"
#include "platform/user/dialog_internal.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/module.h"

namespace winlayer {
namespace {

// Runs a one-line text field as a window procedure over a per-window EditData record. Typing,
// pasting, deleting and EM_REPLACESEL meet in replaceSelection, which applies the case, limit and
// width rules and calls changed only if the text differs. Caret and mouse moves go through
// moveCaret. Both routes end in refresh, which settles the scroll, asks for a repaint and places
// the caret. Painting and hit testing share textLeft and widthOf, so a click finds the character
// where it was drawn.
constexpr size_t kDefaultLimit = 32767;
constexpr size_t kLargestLimit = 0x7FFFFFFE;
constexpr int kMargin = 1;

// Both anchor and caret are byte offsets from 0 to text.size(), and either may be the larger, so
// code that needs a range takes their min and max. Equal values mean no selection.
struct EditData {
    std::string text;
    size_t anchor = 0; // the selection runs from anchor to caret
    size_t caret = 0;
    // Applied in replaceSelection only; WM_CREATE and WM_SETTEXT store their text whole.
    size_t limit = kDefaultLimit;
    int scroll = 0; // pixels scrolled out on the left
    bool modified = false;
    bool focus = false;
    // True from a button press until the release or the loss of capture; mouse moves extend the
    // selection only meanwhile.
    bool tracking = false;
    HFONT font = nullptr;
};

DWORD styleOf(HWND w) {
    return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
}

// A password shows one star per byte, so an offset into the shown string is also an offset into
// text.
std::string shown(HWND w, const EditData& d) {
    return (styleOf(w) & ES_PASSWORD) ? std::string(d.text.size(), '*') : d.text;
}

// Width in pixels of the first n characters as shown.
int widthOf(HWND w, const EditData& d, size_t n) {
    if (n == 0) return 0;
    std::string s = shown(w, d);
    HDC dc = GetDC(w);
    HGDIOBJ old = d.font ? SelectObject(dc, d.font) : nullptr;
    SIZE size{0, 0};
    // The count is capped at the string's length, so a large n measures the whole text.
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(std::min(n, s.size())), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(w, dc);
    return size.cx;
}

int lineHeight(HWND w, const EditData& d) {
    return ControlTextHeight(w, d.font);
}

int clientWidth(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    return r.right - r.left;
}

// Where the text starts: scrolled, or placed by ES_CENTER and ES_RIGHT while it fits.
int textLeft(HWND w, const EditData& d) {
    // With a client width of 102 the room is 100. Text 40 wide then starts at 1 + 30 = 31 when
    // centred and at 1 + 60 = 61 when right-aligned.
    int room = clientWidth(w) - 2 * kMargin, width = widthOf(w, d, d.text.size());
    DWORD align = styleOf(w) & (ES_CENTER | ES_RIGHT);
    if (width < room && align == ES_CENTER) return kMargin + (room - width) / 2;
    if (width < room && align == ES_RIGHT) return kMargin + room - width;
    return kMargin - d.scroll;
}

int textTop(HWND w, const EditData& d) {
    RECT r;
    GetClientRect(w, &r);
    // A line taller than the client area starts at 0 rather than above it.
    return std::max(0, (r.bottom - r.top - lineHeight(w, d)) / 2);
}

// Finds the caret position nearest to x by measuring each prefix. With 8-pixel characters starting
// at 1, x = 6 lies 5 from index 0 and 3 from index 1, so the result is 1. A tie keeps the lower
// index.
size_t indexAt(HWND w, const EditData& d, int x) {
    int left = textLeft(w, d);
    size_t best = 0;
    int bestDistance = std::abs(x - left);
    for (size_t i = 1; i <= d.text.size(); ++i) {
        int distance = std::abs(x - (left + widthOf(w, d, i)));
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

void placeCaret(HWND w, EditData& d) {
    // The caret is shared by the windows of a message queue, so a control without the focus must
    // leave it alone.
    if (!d.focus) return;
    SetCaretPos(textLeft(w, d) + widthOf(w, d, d.caret), textTop(w, d));
}

// Scrolls so that the caret shows (ES_AUTOHSCROLL).
void keepCaretVisible(HWND w, EditData& d) {
    int room = clientWidth(w) - 2 * kMargin;
    int x = widthOf(w, d, d.caret);
    // Scrolling past an edge leaves a third of the room beyond the caret, so that it does not
    // scroll again at each character. With room 90 and the caret at 100, scroll becomes 100 - 90 +
    // 30 = 40 and the caret shows at 60.
    if (x - d.scroll > room) d.scroll = x - room + room / 3;
    if (x < d.scroll) d.scroll = std::max(0, x - room / 3);
    // Text that fits is not scrolled; this also brings it back after a deletion.
    if (widthOf(w, d, d.text.size()) <= room) d.scroll = 0;
}

void refresh(HWND w, EditData& d) {
    // The scroll must be settled first, because placeCaret reads it through textLeft.
    keepCaretVisible(w, d);
    InvalidateRect(w, nullptr, TRUE);
    placeCaret(w, d);
}

void changed(HWND w, EditData& d) {
    d.modified = true;
    // Hands the new text to the default procedure to keep the window's own text in step. Sending
    // WM_SETTEXT to the window instead would run the case in editProc, which moves the caret to 0
    // and clears modified.
    DefWindowProc(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(d.text.c_str()));
    // EN_UPDATE goes out before the repaint is requested and EN_CHANGE after it.
    ControlNotify(w, EN_UPDATE);
    refresh(w, d);
    ControlNotify(w, EN_CHANGE);
}

// Replaces the selection with text, within the limit and (without ES_AUTOHSCROLL) the width.
void replaceSelection(HWND w, EditData& d, std::string text) {
    DWORD style = styleOf(w);
    for (char& c : text) {
        if (style & ES_UPPERCASE)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    size_t from = std::min(d.anchor, d.caret), to = std::max(d.anchor, d.caret);
    // Room counts the selected text as already gone: with limit 10, 8 characters and 3 selected,
    // 10 - 5 = 5 may be inserted. The comparison comes first because the unsigned subtraction
    // would wrap when the text is already over the limit.
    size_t room =
        d.limit > d.text.size() - (to - from) ? d.limit - (d.text.size() - (to - from)) : 0;
    bool truncated = text.size() > room;
    if (truncated) text.resize(room);
    // Kept to rebuild each shorter attempt below and to tell whether anything changed.
    std::string before = d.text;
    d.text.replace(from, to - from, text);
    d.anchor = d.caret = from + text.size();
    if (!(style & ES_AUTOHSCROLL)) {
        // Drops characters from the end of the inserted text until the whole line fits. It stops
        // when none are left, even if the remaining text is still too wide.
        while (!text.empty() && widthOf(w, d, d.text.size()) > clientWidth(w) - 2 * kMargin) {
            text.pop_back();
            d.text = before;
            d.text.replace(from, to - from, text);
            d.anchor = d.caret = from + text.size();
            truncated = true;
        }
    }
    if (truncated) {
        MessageBeep(0);
        ControlNotify(w, EN_MAXTEXT);
    }
    // An edit without effect, such as Backspace at the start, neither sets modified nor sends
    // EN_CHANGE.
    if (d.text != before) changed(w, d);
}

// The clipboard's text up to its first line break replaces the selection. The block is read only
// within its size, whether or not it holds a NUL.
void paste(HWND w, EditData& d) {
    if (!OpenClipboard(w)) return;
    std::string text;
    HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    if (const char* p = block ? static_cast<const char*>(GlobalLock(block)) : nullptr) {
        size_t size = GlobalSize(block), n = 0;
        while (n < size && p[n] && p[n] != '\r' && p[n] != '\n') ++n;
        text.assign(p, n);
        GlobalUnlock(block);
    }
    // The text has been copied, so the clipboard is closed before replaceSelection notifies the
    // parent.
    CloseClipboard();
    // With no CF_TEXT block the selection stays; a block whose first line is empty deletes it.
    if (block) replaceSelection(w, d, text);
}

void moveCaret(HWND w, EditData& d, size_t to, bool extend) {
    // The cap lets VK_RIGHT pass caret + 1 at the end of the text.
    d.caret = std::min(to, d.text.size());
    if (!extend) d.anchor = d.caret;
    refresh(w, d);
}

void paint(HWND w, HDC dc, EditData& d) {
    DWORD style = styleOf(w);
    bool enabled = IsWindowEnabled(w);
    UINT message = (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // Must precede the text output, since the parent sets the DC's colours during this call.
    HBRUSH brush = ControlColour(w, dc, message);
    RECT r;
    GetClientRect(w, &r);
    if (brush) FillRect(dc, &r, brush);
    // Set after the parent's answer, so that grey wins over its text colour.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old = d.font ? SelectObject(dc, d.font) : nullptr;
    std::string s = shown(w, d);
    int left = textLeft(w, d), top = textTop(w, d);
    size_t from = std::min(d.anchor, d.caret), to = std::max(d.anchor, d.caret);
    bool showSelection = from != to && (d.focus || (style & ES_NOHIDESEL));
    // Moving both ends to the end of the string makes the first TextOut draw everything and skips
    // the other two.
    if (!showSelection) from = to = s.size();
    TextOut(dc, left, top, s.c_str(), static_cast<int>(from));
    if (to > from) {
        COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        COLORREF back = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        // OPAQUE makes TextOut fill the highlight colour behind the characters. The old mode and
        // colours return afterwards for the text that follows the selection.
        int mode = SetBkMode(dc, OPAQUE);
        TextOut(dc, left + widthOf(w, d, from), top, s.c_str() + from, static_cast<int>(to - from));
        SetTextColor(dc, text);
        SetBkColor(dc, back);
        SetBkMode(dc, mode);
    }
    if (to < s.size())
        TextOut(dc, left + widthOf(w, d, to), top, s.c_str() + to, static_cast<int>(s.size() - to));
    if (old) SelectObject(dc, old);
}

// Only blanks and tabs separate words, so punctuation is selected along with its word.
bool isWordChar(char c) {
    return c != ' ' && c != '\t';
}

LRESULT CALLBACK editProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message makes the record. The reference survives the creation of other controls
    // because std::map does not move its elements.
    EditData& d = ControlData<EditData>(w);
    DWORD style = styleOf(w);
    bool readOnly = (style & ES_READONLY) != 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        d.text = cs && cs->lpszName ? cs->lpszName : "";
        return 0;
    }
    case WM_PAINT: {
        // The caret is hidden while the pixels under it are redrawn. Hiding is counted by the
        // system, so each HideCaret needs the ShowCaret below.
        if (d.focus) HideCaret(w);
        PAINTSTRUCT ps;
        // A nonzero wParam is a DC supplied by the sender, and then BeginPaint and EndPaint are
        // both skipped.
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(w, &ps);
        paint(w, dc, d);
        if (!wParam) EndPaint(w, &ps);
        if (d.focus) ShowCaret(w);
        return 0;
    }
    // Reports the background as erased, since paint fills the client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        d.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        d.anchor = d.caret = 0;
        d.scroll = 0;
        // Text set by the program does not count as a modification by the user.
        d.modified = false;
        DefWindowProc(w, message, wParam, lParam);
        ControlNotify(w, EN_UPDATE);
        refresh(w, d);
        ControlNotify(w, EN_CHANGE);
        return TRUE;
    }
    // DLGC_HASSETSEL tells the dialog manager that this control understands EM_SETSEL.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: {
        char c = static_cast<char>(wParam);
        if (c == 0x16) { // Ctrl+V
            if (!readOnly) paste(w, d);
        } else if (c == '\b') {
            if (readOnly) return 0;
            // With no selection, Backspace selects the character before the caret and then deletes
            // it like any selection. VK_DELETE does the same with the character after it.
            if (d.anchor == d.caret && d.caret > 0) d.anchor = d.caret - 1;
            replaceSelection(w, d, "");
        } else if (static_cast<unsigned char>(c) >= 32 && c != 127) {
            if (readOnly || ((style & ES_NUMBER) && (c < '0' || c > '9'))) {
                MessageBeep(0);
                return 0;
            }
            replaceSelection(w, d, std::string(1, c));
        }
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: moveCaret(w, d, d.caret ? d.caret - 1 : 0, shift); break;
        case VK_RIGHT: moveCaret(w, d, d.caret + 1, shift); break;
        case VK_HOME: moveCaret(w, d, 0, shift); break;
        case VK_END: moveCaret(w, d, d.text.size(), shift); break;
        case VK_INSERT:
            if (shift && !readOnly) paste(w, d);
            break;
        case VK_DELETE:
            if (readOnly) break;
            if (d.anchor == d.caret && d.caret < d.text.size()) d.anchor = d.caret + 1;
            replaceSelection(w, d, "");
            break;
        default: break;
        }
        return 0;
    case WM_CLEAR:
        if (!readOnly && d.anchor != d.caret) replaceSelection(w, d, "");
        return 0;
    case WM_PASTE:
        if (!readOnly) paste(w, d);
        return 0;
    case EM_GETSEL: {
        DWORD from = static_cast<DWORD>(std::min(d.anchor, d.caret));
        DWORD to = static_cast<DWORD>(std::max(d.anchor, d.caret));
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
        // The packed result holds 16 bits for each end, so larger offsets read as 65535; the
        // pointers receive the full values.
        return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
        auto clampIndex = [&](LONG_PTR v) {
            // A negative index means the end of the text, so 0 and -1 select everything.
            return v < 0 ? d.text.size() : std::min(static_cast<size_t>(v), d.text.size());
        };
        if (static_cast<int>(wParam) == -1) {
            d.anchor = d.caret; // no selection; the caret stays
        } else {
            d.anchor = clampIndex(static_cast<int>(wParam));
            d.caret = clampIndex(static_cast<LONG>(lParam));
        }
        refresh(w, d);
        return 0;
    }
    case EM_REPLACESEL:
        // Not subject to ES_READONLY, which here restrains the user's edits, WM_CLEAR and
        // WM_PASTE.
        replaceSelection(w, d, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 0;
    // A lower limit does not shorten text already present.
    case EM_LIMITTEXT: d.limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(d.limit);
    case EM_SETREADONLY:
        SetWindowLong(w, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        // Read-only text asks the parent for colours with a different message, so it must be
        // repainted.
        InvalidateRect(w, nullptr, TRUE);
        return TRUE;
    case EM_GETMODIFY: return d.modified;
    case EM_SETMODIFY: d.modified = wParam != 0; return 0;
    case WM_SETFOCUS:
        d.focus = true;
        CreateCaret(w, nullptr, 1, lineHeight(w, d));
        placeCaret(w, d);
        // A new caret starts hidden.
        ShowCaret(w);
        InvalidateRect(w, nullptr, TRUE);
        ControlNotify(w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d.focus = false;
        DestroyCaret();
        InvalidateRect(w, nullptr, TRUE);
        ControlNotify(w, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        // SetFocus runs WM_SETFOCUS before it returns, so the caret exists by the time moveCaret
        // places it.
        if (GetFocus() != w) SetFocus(w);
        size_t at = indexAt(w, d, GET_X_LPARAM(lParam));
        moveCaret(w, d, at, shift);
        // Capture keeps mouse moves coming when the pointer leaves the window during a drag.
        SetCapture(w);
        d.tracking = true;
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        size_t from = std::min(indexAt(w, d, GET_X_LPARAM(lParam)), d.text.size()), to = from;
        while (from > 0 && isWordChar(d.text[from - 1])) --from;
        while (to < d.text.size() && isWordChar(d.text[to])) ++to;
        // In "one two" a double click at index 5 walks back to 4 and forward to 7, which selects
        // "two".
        d.anchor = from;
        moveCaret(w, d, to, true);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d.tracking) moveCaret(w, d, indexAt(w, d, GET_X_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (d.tracking) {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this
            // procedure.
            d.tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: d.tracking = false; return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_SETFONT:
        d.font = reinterpret_cast<HFONT>(wParam);
        if (d.focus) {
            // The caret's height follows the font, so it is created anew.
            CreateCaret(w, nullptr, 1, lineHeight(w, d));
            placeCaret(w, d);
            ShowCaret(w);
        }
        if (lParam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    // From here on d refers to a destroyed record and must not be used.
    case WM_NCDESTROY: ControlForget<EditData>(w); break;
    default: break;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

} // namespace

// Must run before the first "EDIT" window is created.
void RegisterEditClass() {
    ControlRegisterClass("EDIT", editProc, 6, IDC_IBEAM);
}

} // namespace winlayer
