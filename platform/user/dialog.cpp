// Dialogs: creation from templates, the dialog class and DefDlgProc, EndDialog and the modal
// loop.
#include <map>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "internal/resource.h"
#include "internal/user_classes.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/handles.h"
#include "win/system.h"
#include "win/module.h"

namespace winlayer {
namespace {

// A template from memory comes without a size: it is the caller's, trusted as on Windows,
// within this bound.
constexpr size_t kIndirectLimit = 1u << 20;

// The map is allocated once and left undeleted, so a lookup during program shutdown still finds
// it. Entries are keyed by the window's handle value; a std::map entry stays where it is while
// others are added or erased, which is what lets DialogFind hand out pointers.
std::map<uint32_t, DialogState>& states() {
    static auto* m = new std::map<uint32_t, DialogState>;
    return *m;
}

// Messages whose answer is the dialog procedure's return value itself, not DWL_MSGRESULT.
bool returnsDirectly(UINT message) {
    // For these messages the return value carries the answer: a brush for the WM_CTLCOLOR family,
    // a cursor or icon for WM_QUERYDRAGICON, and for WM_INITDIALOG whether createDialog should set
    // the focus.
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON: return true;
    default: return false;
    }
}

// Makes one control of a template. An ordinal title (an icon's or bitmap's id) is passed as
// "#id", which names that resource.
HWND createControl(HWND dialog, HINSTANCE instance, const DialogItem& item, HFONT font) {
    // WS_CHILD is forced because the item's id travels in the menu argument, which is read as an
    // id only for child windows.
    DWORD style = item.style | WS_CHILD;
    std::string text = item.title.text;
    if (item.title.isOrdinal) text = std::string(1, '#').append(std::to_string(item.title.ordinal));
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    // Needs the dialog's state to be in the map already, or the default base units are used. The
    // edges are mapped, not the size: with units of 8 x 16, x 10 and cx 50 give 20 to 120, a width
    // of 100 pixels.
    MapDialogRect(dialog, &r);
    HWND control = CreateWindowEx(
        item.exStyle, item.className.c_str(), text.c_str(), style, r.left, r.top, r.right - r.left,
        r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data()));
    // No redraw is asked for, since the dialog is still hidden while its controls are made.
    if (control && font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// MulDiv rounds to the nearest pixel instead of cutting off: 5 units with a baseX of 7 are 35 / 4
// = 8.75, so 9 pixels.
void mapDialogUnits(const DialogState& units, RECT* r) {
    r->left = MulDiv(r->left, units.baseX, 4);
    r->right = MulDiv(r->right, units.baseX, 4);
    r->top = MulDiv(r->top, units.baseY, 8);
    r->bottom = MulDiv(r->bottom, units.baseY, 8);
}

// The template's font at the screen's resolution, and the base units it gives: the average
// width of its letters A-Z and a-z, rounded, and its height.
void useTemplateFont(const DialogTemplate& t, DialogState& s) {
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without the internal leading. 8 points at 96
    // dots per inch give 8 * 96 / 72 = 10.67, so -11.
    int height = -MulDiv(t.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    s.font = CreateFont(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0, t.charset,
                        0, 0, 0, 0, t.face.c_str());
    // A font made here belongs to the dialog and is deleted with it. If it could not be made, the
    // state keeps its default units of 8 x 16.
    s.ownsFont = s.font != nullptr;
    if (s.font) {
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        HGDIOBJ old = SelectObject(screen, s.font);
        SIZE extent{};
        TEXTMETRIC tm{};
        if (GetTextExtentPoint32(screen, kLetters, 52, &extent) && GetTextMetrics(screen, &tm) &&
            extent.cx > 0 && tm.tmHeight > 0) {
            // Dividing the width of 52 letters by 26 gives twice the average, so adding 1 and
            // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
            s.baseX = (extent.cx / 26 + 1) / 2;
            s.baseY = tm.tmHeight;
        }
        // The font has to leave the device context before the context is released, because a font
        // still selected cannot be deleted properly later.
        SelectObject(screen, old);
    }
    ReleaseDC(nullptr, screen);
}

// Where a dialog's window goes: the template's place in dialog units, from the owner's client
// area for popups (or the screen with DS_ABSALIGN), centred with DS_CENTER.
RECT placeDialog(const DialogTemplate& t, HWND parent, const DialogState& units) {
    // The template's size is that of the client area, so the frame and caption are added around
    // it.
    RECT client{0, 0, t.cx, t.cy};
    mapDialogUnits(units, &client);
    RECT r = client;
    AdjustWindowRectEx(&r, t.style, FALSE, t.exStyle);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT origin{t.x, t.y, t.x, t.y};
    mapDialogUnits(units, &origin);
    // After the adjustment r.left and r.top are zero or negative, the frame's share. Adding them
    // puts the client corner, not the frame, at the template's place: an origin of 20 with a frame
    // of 3 gives x = 17.
    int x = origin.left + r.left, y = origin.top + r.top;
    bool child = (t.style & WS_CHILD) != 0;
    // A child's position is already relative to its parent's client area, so only popups are moved
    // to screen coordinates.
    if (!child && parent && !(t.style & DS_ABSALIGN)) {
        POINT corner{0, 0};
        ClientToScreen(parent, &corner);
        x += corner.x;
        y += corner.y;
    }
    // Centring replaces the position worked out above. The area is in the coordinates the new
    // window will use: the parent's client area for a child, screen coordinates for a popup. A
    // width of 300 in an area from 0 to 800 gives x = 250.
    if (t.style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (child && parent)
            GetClientRect(parent, &area);
        else if (parent)
            GetWindowRect(parent, &area);
        x = area.left + ((area.right - area.left) - w) / 2;
        y = area.top + ((area.bottom - area.top) - h) / 2;
    }
    return RECT{x, y, x + w, y + h};
}

// Shared by the modal and modeless calls. The order matters: the window comes first, then its
// state, the font, the controls, WM_INITDIALOG and last the showing, as each step uses what the
// earlier ones set up. Returns null if the dialog could not be made or did not survive
// WM_INITDIALOG.
HWND createDialog(HINSTANCE instance, const uint8_t* data, size_t size, HWND parent, DLGPROC proc,
                  LPARAM param, bool modal) {
    DialogTemplate t;
    if (!DialogReadTemplate(data, size, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    DialogState units;
    if (t.hasFont) useTemplateFont(t, units);
    RECT place = placeDialog(t, parent, units);
    const char* cls = t.className.empty() ? WC_DIALOG : t.className.c_str();
    // The window is created hidden, so that it appears only once its controls are in place and
    // WM_INITDIALOG has run.
    DWORD style = t.style & ~WS_VISIBLE;
    HWND dialog = CreateWindowEx(t.exStyle, cls, t.caption.c_str(), style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, parent,
                                 nullptr, instance, nullptr);
    if (!dialog) {
        // The font is not in the map yet, so no window message would free it on this path.
        if (units.ownsFont) DeleteObject(units.font);
        return nullptr;
    }
    // Messages sent during CreateWindowEx found no state, so the dialog procedure did not see
    // them. From here on DefDlgProc finds the entry and calls it.
    DialogState& s = states()[HandleValue(dialog)];
    s = units;
    s.proc = proc;
    s.modal = modal;
    if (s.font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    HFONT font = s.font;
    for (const DialogItem& item : t.items) {
        // One failed control gives up the whole dialog, unless the template has DS_NOFAILCREATE.
        // DestroyWindow leads to WM_NCDESTROY, which drops the state and the font.
        if (!createControl(dialog, instance, item, font) && !(t.style & DS_NOFAILCREATE)) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the focus to go to the first tab stop; a procedure that set the
    // focus itself returns 0. IsWindow is asked afterwards because the procedure may have
    // destroyed the dialog.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first &&
        IsWindow(dialog)) {
        SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
    if (!IsWindow(dialog)) return nullptr;
    DialogState* live = DialogFind(dialog);
    // A dialog already ended in WM_INITDIALOG is not shown, so it does not flash up before it is
    // closed.
    if ((t.style & WS_VISIBLE) && !(live && live->ended)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

void registerDialogClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    // These extra bytes hold DWL_MSGRESULT, which DefDlgProc reads back as the answer to handled
    // messages.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class brush may be a system colour's index plus one; the one keeps index 0 apart from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    UserRegisterSystemClass(wc);
}

// Runs a message loop until EndDialog marks the dialog as ended, the dialog is destroyed or
// GetMessage stops, then destroys the window and returns the result.
INT_PTR runModal(HWND dialog, HWND owner) {
    HWND top = owner;
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    // An owner that was already disabled, say by an outer modal dialog, is left alone and so is
    // not enabled too early at the end.
    bool disabledOwner = top && IsWindowEnabled(top);
    if (disabledOwner) EnableWindow(top, FALSE);
    DialogState* s = DialogFind(dialog);
    // A modal dialog is shown even without WS_VISIBLE in its template, since the user could not
    // end it otherwise.
    if (s && !s->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    MSG msg;
    // The state is looked up again on each turn, because a dispatched message may have destroyed
    // the dialog and its entry.
    while ((s = DialogFind(dialog)) && !s->ended) {
        // No window filter: the thread's other windows keep getting their messages while the
        // dialog is up.
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT was meant for the program's main loop, so it is posted again with its exit
            // code for the loop outside this one.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    s = DialogFind(dialog);
    // Must be read before DestroyWindow, which erases the state. A dialog that is already gone
    // gives 0.
    INT_PTR result = s ? s->result : 0;
    // The owner is enabled before the dialog goes away; otherwise Windows would find it disabled
    // and could activate another program's window.
    if (disabledOwner) EnableWindow(top, TRUE);
    if (IsWindow(dialog)) {
        if (top && GetActiveWindow() == dialog) SetActiveWindow(top);
        DestroyWindow(dialog);
    }
    return result;
}

} // namespace

// The pointer leads into the map entry itself, so changes through it last. It dies with the
// dialog's WM_NCDESTROY, so look it up again after any call that can run the dialog procedure.
DialogState* DialogFind(HWND dialog) {
    auto it = states().find(HandleValue(dialog));
    return it == states().end() ? nullptr : &it->second;
}

void DialogRegisterClasses() {
    registerDialogClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
}

} // namespace winlayer

using namespace winlayer;

// Returns while the dialog is still open. The caller's message loop has to pass messages to
// IsDialogMessage for Tab, Enter and Escape to work.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                       LPARAM param) {
    ResourceBytes r;
    if (!ResourceGet(instance, RT_DIALOG, templateName, r)) return nullptr;
    return createDialog(instance, r.data, r.size, parent, proc, param, false);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM param) {
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return createDialog(instance, reinterpret_cast<const uint8_t*>(dialogTemplate), kIndirectLimit,
                        parent, proc, param, false);
}

// Returns the value given to EndDialog, or -1 if the resource is not found or the dialog cannot be
// made. The owner is disabled only after WM_INITDIALOG has run.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
    ResourceBytes r;
    if (!ResourceGet(instance, RT_DIALOG, templateName, r)) return -1;
    HWND dialog = createDialog(instance, r.data, r.size, owner, proc, param, true);
    return dialog ? runModal(dialog, owner) : -1;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param) {
    if (!dialogTemplate) return -1;
    HWND dialog = createDialog(instance, reinterpret_cast<const uint8_t*>(dialogTemplate),
                               kIndirectLimit, owner, proc, param, true);
    return dialog ? runModal(dialog, owner) : -1;
}

// Only records the end and the result. A modal dialog is destroyed later by runModal, so the
// procedure can go on using the window after this call; a modeless one is just hidden and remains
// until DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* s = DialogFind(dialog);
    if (!s) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    s->ended = true;
    s->result = result;
    if (!s->modal) {
        ShowWindow(dialog, SW_HIDE);
    } else {
        PostMessage(dialog, WM_NULL, 0, 0); // wakes the modal loop
    }
    return TRUE;
}

// The dialog procedure sees each message first, and a return of 0 passes it on to the default
// handling below. Messages that arrive before createDialog has stored the state go straight to the
// defaults.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* s = DialogFind(dialog);
    if (s && s->proc) {
        INT_PTR handled = s->proc(dialog, message, wParam, lParam);
        s = DialogFind(dialog); // the procedure may have destroyed the dialog
        if (handled) {
            if (returnsDirectly(message)) return handled;
            // DWL_MSGRESULT lies in the window's extra bytes, and a template may name a class that
            // has none. Such a class answers 0.
            return GetClassLong(dialog, GCL_CBWNDEXTRA) >= 4 ? GetWindowLong(dialog, DWL_MSGRESULT)
                                                             : 0;
        }
    }
    switch (message) {
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam means that wParam is the control's handle. Otherwise wParam
        // is the direction: 0 for the next tab stop, anything else for the previous one.
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsChild(dialog, target)) {
            SetFocus(target);
            // An edit control reached this way gets all its text selected, so typing replaces it.
            if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case DM_GETDEFID: {
        if (!s) return 0;
        // The id is in the low word and DC_HASDEFID in the high word, so a caller can tell an
        // answer from the plain 0 for no default. An id set by DM_SETDEFID wins over the buttons'
        // own styles.
        if (s->defId) return MAKELONG(s->defId, DC_HASDEFID);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
        return 0;
    }
    case DM_SETDEFID: {
        if (!s) return FALSE;
        // The old default button loses its look, the new one gets it.
        LRESULT old = DefDlgProc(dialog, DM_GETDEFID, 0, 0);
        // The old default has to be found before defId is overwritten below, as the lookup prefers
        // defId.
        if (HIWORD(old) == DC_HASDEFID) {
            HWND b = GetDlgItem(dialog, LOWORD(old));
            if (b && (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        s->defId = static_cast<UINT>(wParam);
        HWND b = GetDlgItem(dialog, static_cast<int>(wParam));
        if (b && (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    // The dialog is not destroyed here: its procedure gets WM_COMMAND with IDCANCEL, as from a
    // click, and decides.
    case WM_CLOSE: {
        // Closing is Cancel, unless a Cancel button is there and disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel));
        else
            MessageBeep(0);
        return 0;
    }
    case WM_ACTIVATE:
        // A low word of 0 means deactivation. The focused control is remembered then, so that
        // coming back to the dialog returns to it.
        if (s && LOWORD(wParam) == 0) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) s->savedFocus = focus;
        } else if (s) {
            // The saved control may have been destroyed or moved elsewhere since, so it is checked
            // before use; the first tab stop stands in for it.
            HWND focus = s->savedFocus && IsWindow(s->savedFocus) && IsChild(dialog, s->savedFocus)
                             ? s->savedFocus
                             : GetNextDlgTabItem(dialog, nullptr, FALSE);
            // A dialog without a control to take the focus takes it itself, so that its keys
            // (Enter, Escape) still reach it.
            HWND now = GetFocus();
            if (focus)
                SetFocus(focus);
            else if (now != dialog && !IsChild(dialog, now))
                SetFocus(dialog);
        }
        return 0;
    // The dialog hands the focus on to a control. With no control to take it, the dialog keeps it.
    case WM_SETFOCUS: {
        HWND focus = s && s->savedFocus && IsWindow(s->savedFocus)
                         ? s->savedFocus
                         : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (focus && IsChild(dialog, focus)) SetFocus(focus);
        return 0;
    }
    case WM_SETFONT:
        if (s) s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    // This is the last message a window gets, and the procedure has already seen it above. Once
    // the entry is erased, DialogFind returns null, which also ends the loop in runModal.
    case WM_NCDESTROY:
        if (s) {
            if (s->ownsFont) DeleteObject(s->font);
            states().erase(HandleValue(dialog));
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) return FALSE;
    const DialogState* s = DialogFind(dialog);
    // A window without dialog state is mapped with the default units, 8 x 16.
    mapDialogUnits(s ? *s : DialogState{}, rect);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // The same 8 x 16 as the defaults in DialogState; the two have to change together.
    return MAKELONG(8, 16);
}
