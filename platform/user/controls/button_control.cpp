// The "BUTTON" control: push and default push buttons, check boxes, radio buttons (automatic
// ones check themselves and clear the rest of their group), group boxes and owner-drawn ones.
#include "control_common.h"
#include "platform/user/dialog_internal.h"
#include "win/module.h"

namespace winlayer {
namespace {

// Draws and runs the button window class. buttonProc takes the kind of button from the window's
// style bits on each message and keeps everything else in one ButtonData per window. Mouse and
// space bar presses drive the tracking and pushed flags, and a completed press goes to click(),
// which updates the check state through BM_SETCHECK and then notifies the parent. Changes of state
// just invalidate the window; paint() later draws from the stored state.
constexpr int kBox = 13;

// tracking lasts from press to release, while pushed follows whether the pointer is inside.
// Dragging out leaves tracking true and pushed false, so letting go there does not click. The font
// is only borrowed: it is selected for drawing and not deleted here.
struct ButtonData {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focus = false;
    bool tracking = false; // the mouse or space bar holds it down
    HFONT font = nullptr;
};

// Read afresh each time because BM_SETSTYLE can change the kind during the window's life.
DWORD typeOf(HWND w) {
    return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & BS_TYPEMASK;
}

bool isPush(DWORD t) {
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX;
}
bool isRadio(DWORD t) {
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}
bool isCheck(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

// Unchecks the other automatic radio buttons of the button's group.
void clearGroup(HWND w) {
    HWND dialog = GetParent(w);
    if (!dialog) return;
    HWND first = w;
    // Walks back to the nearest sibling with WS_GROUP, or to the first sibling. With A (group), B,
    // C, D (group) and w = C, first becomes A and the loop below visits A, B and C, then stops at
    // D.
    for (HWND p = w; p; p = GetWindow(p, GW_HWNDPREV)) {
        first = p;
        if (GetWindowLong(p, GWL_STYLE) & WS_GROUP) break;
    }
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, so without the c != first test the
        // loop would end at once.
        if (c != first && (GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
        if (c != w && typeOf(c) == BS_AUTORADIOBUTTON)
            SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void click(HWND w) {
    DWORD t = typeOf(w);
    ButtonData& d = ControlData<ButtonData>(w);
    if (t == BS_AUTOCHECKBOX) SendMessage(w, BM_SETCHECK, d.check ? BST_UNCHECKED : BST_CHECKED, 0);
    // Steps unchecked (0), checked (1), indeterminate (2) and back to 0.
    if (t == BS_AUTO3STATE) SendMessage(w, BM_SETCHECK, (d.check + 1) % 3, 0);
    if (t == BS_AUTORADIOBUTTON) {
        SendMessage(w, BM_SETCHECK, BST_CHECKED, 0);
        clearGroup(w);
    }
    // Comes after the check change so that the parent's handler reads the new state. It also stays
    // last because that handler may destroy the button, after which d is no longer valid.
    ControlNotify(w, BN_CLICKED);
}

void setPushed(HWND w, bool pushed) {
    ButtonData& d = ControlData<ButtonData>(w);
    // Repaints only on a real change; otherwise each mouse move during a press would redraw the
    // button.
    if (d.pushed == pushed) return;
    d.pushed = pushed;
    InvalidateRect(w, nullptr, TRUE);
}

void drawText(HWND w, HDC dc, RECT r, UINT format, bool enabled) {
    char text[512];
    int length = GetWindowText(w, text, sizeof text);
    if (length <= 0) return;
    // An enabled button keeps the text colour already set in the DC, which may be the parent's
    // choice.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text, length, &r, format);
}

void edge(HDC dc, RECT r, int topLeft, int bottomRight) {
    RECT t{r.left, r.top, r.right, r.top + 1}, l{r.left, r.top, r.left + 1, r.bottom};
    RECT b{r.left, r.bottom - 1, r.right, r.bottom}, rt{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &t, GetSysColorBrush(topLeft));
    FillRect(dc, &l, GetSysColorBrush(topLeft));
    // Drawn after the top and left strips, so the bottom right colour takes the two corners that
    // the strips share.
    FillRect(dc, &b, GetSysColorBrush(bottomRight));
    FillRect(dc, &rt, GetSysColorBrush(bottomRight));
}

void paint(HWND w, HDC dc) {
    ButtonData& d = ControlData<ButtonData>(w);
    DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    DWORD t = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(w);
    RECT r;
    GetClientRect(w, &r);
    HGDIOBJ oldFont = d.font ? SelectObject(dc, d.font) : nullptr;
    if (t == BS_OWNERDRAW) {
        UINT state = (d.pushed ? ODS_SELECTED : 0) | (d.focus ? ODS_FOCUS : 0) |
                     (enabled ? 0 : ODS_DISABLED);
        DRAWITEMSTRUCT item{
            ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(w)), 0, ODA_DRAWENTIRE, state, w, dc, r, 0};
        // SendMessage returns only after the parent has drawn, so passing the address of a local
        // structure works.
        SendMessage(GetParent(w), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    } else if (isPush(t)) {
        ControlColour(w, dc, WM_CTLCOLORBTN); // push buttons keep the system's colours
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        RECT face = r;
        if (t == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
            // The default button's dark frame takes the outer pixel on each side, and the raised
            // or sunken edge moves inside it.
            InflateRect(&face, -1, -1);
        }
        if (d.pushed)
            edge(dc, face, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
        else
            edge(dc, face, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        RECT text = face;
        if (d.pushed) OffsetRect(&text, 1, 1);
        drawText(w, dc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    } else if (t == BS_GROUPBOX) {
        HBRUSH brush = ControlColour(w, dc, WM_CTLCOLORSTATIC);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        // The frame starts half a text line down so that its top edge runs through the middle of
        // the caption: with a text height of 16 it starts at 8.
        RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_3DSHADOW));
        char text[256];
        int length = GetWindowText(w, text, sizeof text);
        if (length > 0) {
            SIZE size;
            GetTextExtentPoint32(dc, text, length, &size);
            RECT label{r.left + 8, r.top, r.left + 12 + size.cx, r.top + tm.tmHeight};
            // Wipes out the frame line behind the caption, with 2 pixels to spare on each side of
            // the text.
            if (brush) FillRect(dc, &label, brush);
            label.left += 2;
            drawText(w, dc, label, DT_LEFT | DT_SINGLELINE, enabled);
        }
    } else {
        // Check boxes and radio buttons: the parent's brush and colours.
        HBRUSH brush = ControlColour(w, dc, WM_CTLCOLORSTATIC);
        if (brush) FillRect(dc, &r, brush);
        bool leftText = (style & BS_LEFTTEXT) != 0;
        // Centres the box vertically: in a client area 21 high it starts at (21 - 13) / 2 = 4 and
        // ends at 17.
        int top = (r.bottom - r.top - kBox) / 2;
        RECT box{leftText ? r.right - kBox : r.left, top, leftText ? r.right : r.left + kBox,
                 top + kBox};
        HBRUSH face = GetSysColorBrush(d.pushed || !enabled ? COLOR_3DFACE : COLOR_WINDOW);
        if (isRadio(t)) {
            HGDIOBJ oldBrush = SelectObject(dc, face);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            if (d.check) {
                SelectObject(dc, GetStockObject(BLACK_BRUSH));
                Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
            }
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
        } else {
            FillRect(dc, &box, face);
            FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
            if (d.check) {
                HBRUSH mark = GetSysColorBrush(d.check == BST_INDETERMINATE ? COLOR_3DSHADOW
                                                                            : COLOR_WINDOWTEXT);
                // Draws the tick as seven columns, each 3 pixels high. Their centres lie 6, 7, 8,
                // 7, 6, 5 and 4 below the box's top: a short stroke down, then a longer one up.
                for (int i = 0; i < 7; ++i) {
                    int x = box.left + 3 + i, y = box.top + (i < 2 ? 6 + i : 9 - (i - 1));
                    RECT dot{x, y - 1, x + 1, y + 2};
                    FillRect(dc, &dot, mark);
                }
            }
        }
        RECT text{leftText ? r.left : box.right + 4, r.top, leftText ? box.left - 4 : r.right,
                  r.bottom};
        drawText(w, dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
        if (d.focus) {
            RECT mark{text.left - 1, text.bottom - 2, text.right, text.bottom - 1};
            FillRect(dc, &mark, GetSysColorBrush(COLOR_3DSHADOW));
        }
    }
    if (oldFont) SelectObject(dc, oldFont);
}

LRESULT CALLBACK buttonProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonData& d = ControlData<ButtonData>(w);
    DWORD t = typeOf(w);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // A nonzero wParam is a DC supplied by the sender to draw into; BeginPaint and EndPaint
        // are paired only when there is none.
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(w, &ps);
        paint(w, dc);
        if (!wParam) EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
        // Must come before isPush(), which is also true for the default push button.
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (isPush(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (isRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    case BM_GETCHECK: return d.check;
    case BM_SETCHECK:
        if ((isCheck(t) || isRadio(t)) && d.check != (wParam & 3)) {
            d.check = static_cast<UINT>(wParam & 3);
            // Kinds with two states cannot show indeterminate, so it is stored as checked.
            if (t != BS_3STATE && t != BS_AUTO3STATE && d.check == BST_INDETERMINATE)
                d.check = BST_CHECKED;
            InvalidateRect(w, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE: return d.check | (d.pushed ? BST_PUSHED : 0) | (d.focus ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(w, wParam != 0); return 0;
    case BM_SETSTYLE: {
        LONG style = GetWindowLong(w, GWL_STYLE);
        // Replaces only the type bits; WS_GROUP, BS_NOTIFY and the other style bits survive.
        SetWindowLong(w, GWL_STYLE,
                      (style & ~BS_TYPEMASK) | (static_cast<LONG>(wParam) & BS_TYPEMASK));
        if (lParam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(w)) click(w);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (t == BS_GROUPBOX) return 0;
        // Focus moves first, so the handlers it triggers run before the press begins. The capture
        // then keeps moves and the release coming here even when the pointer leaves the button.
        SetFocus(w);
        SetCapture(w);
        d.tracking = true;
        setPushed(w, true);
        return 0;
    case WM_MOUSEMOVE:
        if (d.tracking) {
            RECT r;
            GetClientRect(w, &r);
            setPushed(w, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (d.tracking) {
            // Saved first because setPushed() clears the flag. The press is fully undone before
            // click(), so the parent's handler finds the button released and the mouse free.
            bool wasPushed = d.pushed;
            d.tracking = false;
            setPushed(w, false);
            ReleaseCapture();
            if (wasPushed) click(w);
        }
        return 0;
    case WM_KEYDOWN:
        // The tracking test ignores the key repeats of a held space bar, and a space pressed
        // during a mouse press.
        if (wParam == VK_SPACE && !d.tracking) {
            d.tracking = true;
            setPushed(w, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && d.tracking) {
            d.tracking = false;
            setPushed(w, false);
            click(w);
        }
        return 0;
    case WM_SETFOCUS:
        d.focus = true;
        InvalidateRect(w, nullptr, TRUE);
        if (GetWindowLong(w, GWL_STYLE) & BS_NOTIFY) ControlNotify(w, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d.focus = false;
        // Losing the focus cancels a press without a click. The capture is checked first because a
        // space bar press never took it.
        if (d.tracking) {
            d.tracking = false;
            setPushed(w, false);
            if (GetCapture() == w) ReleaseCapture();
        }
        InvalidateRect(w, nullptr, TRUE);
        if (GetWindowLong(w, GWL_STYLE) & BS_NOTIFY) ControlNotify(w, BN_KILLFOCUS);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling stores the new text or enabled state, which paint() reads back from
        // the window.
        LRESULT r = DefWindowProc(w, message, wParam, lParam);
        InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        d.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    // Frees the state at the window's last message; d must not be used after this.
    case WM_NCDESTROY: ControlForget<ButtonData>(w); break;
    default: break;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

} // namespace

void RegisterButtonClass() {
    ControlRegisterClass("BUTTON", buttonProc, 8, IDC_ARROW);
}

} // namespace winlayer
