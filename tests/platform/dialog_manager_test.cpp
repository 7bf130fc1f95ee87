// Dialogs from rcc templates: creation, dialog units, the dialog class, modal loops, the
// keyboard interface, the calls on items and the colour protocol.
#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// Builds dialogs from resource templates and checks their controls, sizes, focus, keyboard
// handling and results. Template 100 holds a broad mix of controls, and the smaller ones each
// isolate a case such as a missing OK button or a dialog class of the program's own. RecordingProc
// and toyProc both write to the shared Records(), which tests clear before counting. DlgToy must
// be registered before a template naming it is used, and modal tests must schedule their input
// beforehand, since DialogBoxParam does not return until the dialog ends.
const char* kDialogs = R"(
#define IDD_ALL 100
#define IDD_PLAIN 101
#define IDD_DEFAULT 102
#define IDD_ROOM 103
#define IDD_EX 104
IDD_ALL DIALOG 10, 20, 150, 100
STYLE WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_NOFAILCREATE
CAPTION "Every control"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Left", 200, 5, 5, 40, 8
    CTEXT "Centre", 201, 50, 5, 40, 8
    RTEXT "Right", 202, 95, 5, 40, 8
    EDITTEXT 203, 5, 15, 60, 12, ES_AUTOHSCROLL
    GROUPBOX "Pick", 204, 5, 30, 70, 40
    AUTORADIOBUTTON "One", 205, 10, 40, 30, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "Two", 206, 10, 50, 30, 10
    RADIOBUTTON "Three", 207, 40, 40, 30, 10
    AUTOCHECKBOX "Check", 208, 80, 30, 50, 10, WS_GROUP
    CHECKBOX "Plain", 209, 80, 40, 50, 10
    LISTBOX 210, 80, 50, 40, 20
    ICON 32512, 211, 130, 50
    SCROLLBAR 212, 5, 75, 60, 8
    CONTROL "0208", 213, "DlgToy", WS_CHILD | WS_VISIBLE | 0x4, 70, 75, 20, 10
    PUSHBUTTON "Cancel", IDCANCEL, 100, 80, 40, 14
    DEFPUSHBUTTON "OK", IDOK, 55, 80, 40, 14
END
IDD_PLAIN DIALOG 0, 0, 100, 50
STYLE WS_POPUP
BEGIN
    LTEXT "Name", -1, 5, 5, 30, 8
    EDITTEXT 300, 40, 5, 50, 12
    AUTOCHECKBOX "Loud", 301, 5, 20, 40, 10, WS_TABSTOP | WS_DISABLED
    AUTOCHECKBOX "Soft", 302, 50, 20, 40, 10
END
IDD_DEFAULT DIALOG 0, 0, 100, 50
STYLE WS_POPUP
BEGIN
    EDITTEXT 300, 5, 5, 50, 12
    DEFPUSHBUTTON "Go", 42, 5, 20, 40, 14
END
IDD_ROOM DIALOG 0, 0, 320, 240
STYLE WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
CLASS "DAUBEL_ROOM"
BEGIN
    CONTROL "", 5001, "DlgToy", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40
END
IDD_EX DIALOGEX 0, 0, 80, 40
STYLE WS_POPUP | DS_SETFONT
FONT 9, "Arial", 700, 1, 0
BEGIN
    CONTROL "Ex", 77, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 2, 3, 40, 10, WS_EX_CLIENTEDGE
END
)";

// A program's control class named by the templates.
UINT toyCodes = DLGC_WANTARROWS;
// Stands in for a program's own control. It answers WM_GETDLGCODE with toyCodes, so a test can
// change at run time which keys the dialog manager leaves to it.
LRESULT CALLBACK toyProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return toyCodes;
    // The offset keeps the control's keys apart from messages recorded under their own numbers.
    if (message == WM_KEYDOWN) Records().push_back({WM_KEYDOWN + 0x1000, wParam, 0});
    return DefWindowProc(w, message, wParam, lParam);
}

// The class is global so that templates of any module find it. The result is not checked, so a
// call when the class already exists simply leaves that one in place.
void registerToy() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = toyProc;
    wc.lpszClassName = "DlgToy";
    RegisterClass(&wc);
}

// The rectangle is passed as two points, its corners, and mapped from the screen to the dialog's
// client area.
RECT rectIn(HWND control, HWND dialog) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TEST_F(DialogTest, TemplateWithEveryControlKind) {
    // With DS_NOFAILCREATE an unknown class is dropped without an error, so without this call
    // control 213 would just be absent.
    registerToy();
    HMODULE m = Module(kDialogs);
    ASSERT_NE(m, nullptr);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(100), nullptr, RecordingProc, 1234);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(TextOf(d), "Every control");
    EXPECT_EQ(ClassOf(d), "#32770");
    // The template's 8-point font sets the units, near Windows' 6 x 13 for that size.
    RECT base{0, 0, 4, 8};
    // 4 units across and 8 down are one base unit each, so the mapped right and bottom are the
    // base units themselves.
    MapDialogRect(d, &base);
    // One pixel of tolerance, since the font actually chosen may measure slightly differently.
    EXPECT_NEAR(base.right, 6, 1);
    EXPECT_NEAR(base.bottom, 13, 1);
    // MulDiv rounds to the nearest pixel: 5 units at a base of 6 give 7.5, so 8, where plain
    // division would give 7.
    auto across = [&base](int units) { return MulDiv(units, base.right, 4); };
    auto down = [&base](int units) { return MulDiv(units, base.bottom, 8); };
    RECT client;
    GetClientRect(d, &client);
    // The template's size is that of the client area; the frame comes on top of it.
    EXPECT_EQ(client.right, across(150));
    EXPECT_EQ(client.bottom, down(100));
    // The units are edges, not sizes: "Left" at 5, 5 with size 40 by 8 becomes 5, 5, 45, 13.
    struct Expect {
        int id;
        const char* cls;
        const char* text;
        RECT units;
    } controls[] = {
        {200, "STATIC", "Left", {5, 5, 45, 13}},     {201, "STATIC", "Centre", {50, 5, 90, 13}},
        {202, "STATIC", "Right", {95, 5, 135, 13}},  {203, "EDIT", "", {5, 15, 65, 27}},
        {204, "BUTTON", "Pick", {5, 30, 75, 70}},    {205, "BUTTON", "One", {10, 40, 40, 50}},
        {208, "BUTTON", "Check", {80, 30, 130, 40}}, {210, "LISTBOX", "", {80, 50, 120, 70}},
        {213, "DlgToy", "0208", {70, 75, 90, 85}},   {IDOK, "BUTTON", "OK", {55, 80, 95, 94}},
    };
    for (const Expect& e : controls) {
        HWND c = GetDlgItem(d, e.id);
        ASSERT_NE(c, nullptr) << e.id;
        // Class names are compared without regard to case, as Windows treats them.
        EXPECT_STRCASEEQ(ClassOf(c).c_str(), e.cls) << e.id;
        EXPECT_EQ(TextOf(c), e.text) << e.id;
        RECT r = rectIn(c, d);
        EXPECT_EQ(r.left, across(e.units.left)) << e.id;
        EXPECT_EQ(r.top, down(e.units.top)) << e.id;
        EXPECT_EQ(r.right, across(e.units.right)) << e.id;
        EXPECT_EQ(r.bottom, down(e.units.bottom)) << e.id;
    }
    // The low 16 bits of the style belong to the control's class, so the template's 0x4 must
    // arrive unchanged.
    EXPECT_EQ(GetWindowLong(GetDlgItem(d, 213), GWL_STYLE) & 0xFFFF, 0x4);
    EXPECT_EQ(GetDlgItem(d, 212),
              nullptr); // no scroll bar class: left out, as DS_NOFAILCREATE allows
    EXPECT_EQ(GetWindowLong(GetDlgItem(d, 205), GWL_STYLE) & (WS_GROUP | WS_TABSTOP),
              WS_GROUP | WS_TABSTOP);
    EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // The icon control shows the system icon its text names.
    EXPECT_NE(SendDlgItemMessage(d, 211, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    RECT icon = rectIn(GetDlgItem(d, 211), d); // sized to the icon
    // The template gives this control a position but no size, so the 32 pixels come from the
    // image.
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_EQ(icon.bottom - icon.top, 32);
    // WM_INITDIALOG came once, after the controls, with the parameter; the focus went to the
    // first tab stop.
    int inits = 0;
    for (const Record& r : Records())
        if (r.message == WM_INITDIALOG) {
            ++inits;
            EXPECT_EQ(r.lParam, 1234);
        }
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 203));
    DestroyWindow(d);
}

namespace {
// FALSE from WM_INITDIALOG tells the dialog manager to leave the focus alone. Item 302 is chosen
// because the default would be the edit field 300, so a wrong focus shows.
INT_PTR CALLBACK focusingProc(HWND d, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    SetFocus(GetDlgItem(d, 302));
    return FALSE; // it set the focus itself
}
} // namespace

TEST_F(DialogTest, InitDialogReturningFalseKeepsItsOwnFocus) {
    HMODULE m = Module(kDialogs);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(101), nullptr, focusingProc, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 302));
    DestroyWindow(d);
}

TEST_F(DialogTest, UnitsBaseUnitsAndTheDialogClass) {
    // With no dialog font involved, the units come from the system font, 8 by 16.
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
    RECT r{3, 5, 7, 11};
    MapDialogRect(nullptr, &r);
    // 3 * 8 / 4 = 6 across, and 11 * 16 / 8 = 22 down.
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.bottom, 22);
    // A class that converts pixels back (x * 4 / base x, y * 8 / base y) gets the template's
    // numbers.
    EXPECT_EQ(r.left * 4 / LOWORD(GetDialogBaseUnits()), 3);
    EXPECT_EQ(r.bottom * 8 / HIWORD(GetDialogBaseUnits()), 11);

    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, WC_DIALOG, &wc));
    EXPECT_EQ(wc.lpfnWndProc, &DefDlgProc);
    // DefDlgProc keeps its state in these extra bytes, so a class derived from this one must keep
    // them too.
    EXPECT_EQ(wc.cbWndExtra, DLGWINDOWEXTRA);
    // The rooms' way: a class of their own made from the dialog class, named in a template.
    registerToy();
    // Only the name and a style bit change; the procedure and the extra bytes carry over, which
    // makes windows of the new class work as dialogs.
    wc.lpszClassName = "DAUBEL_ROOM";
    wc.style |= CS_GLOBALCLASS;
    ASSERT_NE(RegisterClass(&wc), 0);
    HMODULE m = Module(kDialogs);
    // The room's template has WS_CHILD, so it needs a parent window.
    HWND main = CreateWindowEx(0, "DlgToy", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    HWND room = CreateDialogParam(m, MAKEINTRESOURCE(103), main, RecordingProc, 0);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(ClassOf(room), "DAUBEL_ROOM");
    EXPECT_EQ(GetParent(room), main);
    HWND toy = GetDlgItem(room, 5001);
    RECT t = rectIn(toy, room);
    // The room names no font, so the base is 8 by 16: 10 units become 20 pixels, and 20 * 4 / 8
    // gives 10 again.
    EXPECT_EQ(t.left * 4 / 8, 10);
    EXPECT_EQ(t.top * 8 / 16, 20);
    // The message result lives in the extra bytes taken over from the dialog class.
    SetWindowLong(room, DWL_MSGRESULT, 77);
    EXPECT_EQ(GetWindowLong(room, DWL_MSGRESULT), 77);
    // Both windows go before the class, which cannot be unregistered while a window uses it.
    DestroyWindow(room);
    DestroyWindow(main);
    UnregisterClass("DAUBEL_ROOM", nullptr);

    // DIALOGEX templates: extended styles, the font's size.
    HWND ex = CreateDialogParam(m, MAKEINTRESOURCE(104), nullptr, RecordingProc, 0);
    ASSERT_NE(ex, nullptr);
    HWND check = GetDlgItem(ex, 77);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(GetWindowLong(check, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_NE(SendMessage(check, WM_GETFONT, 0, 0), 0);
    // The dialog and its controls share one font handle.
    EXPECT_EQ(SendMessage(ex, WM_GETFONT, 0, 0), SendMessage(check, WM_GETFONT, 0, 0));
    DestroyWindow(ex);
    // An id with no template gives no window.
    EXPECT_EQ(CreateDialogParam(m, MAKEINTRESOURCE(999), nullptr, RecordingProc, 0), nullptr);
}

TEST_F(DialogTest, ModalDialogsCloseByEnterAndEscape) {
    HMODULE m = Module(kDialogs);
    // The dialogs must end themselves on a command, with its id as the result, or DialogBoxParam
    // would never return.
    EndOnCommand() = true;
    HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    struct Case {
        int dialog;
        UINT key;
        INT_PTR result;
    } cases[] = {
        {101, VK_RETURN, IDOK},     // no OK button: Enter still gives IDOK
        {101, VK_ESCAPE, IDCANCEL}, // no Cancel button either
        {102, VK_RETURN, 42},       // the default push button's id
        {100, VK_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        bool ownerWasDisabled = false;
        UINT key = c.key;
        // The call below blocks in its own message loop, so the key is scheduled ahead and arrives
        // while the dialog is up. The flag can be captured by reference because it outlives that
        // call.
        winlayer::HeadlessAt(winlayer::ClockPeek() + 20, [&ownerWasDisabled, owner, key] {
            // The owner is disabled only while the modal dialog runs, so this has to be read from
            // inside the loop.
            ownerWasDisabled = !IsWindowEnabled(owner);
            winlayer::HeadlessKeyPress(key);
        });
        INT_PTR result = DialogBoxParam(m, MAKEINTRESOURCE(c.dialog), owner, RecordingProc, 0);
        EXPECT_EQ(result, c.result) << c.dialog << " " << c.key;
        EXPECT_TRUE(ownerWasDisabled);
        // The owner must be usable again by the time the call returns.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    // Closing the window is Cancel.
    winlayer::HeadlessAt(winlayer::ClockPeek() + 20,
                         [] { PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0); });
    // The dialog is the active window when the scheduled message is posted, so WM_CLOSE goes to it
    // and not to the owner.
    EXPECT_EQ(DialogBoxParam(m, MAKEINTRESOURCE(102), owner, RecordingProc, 0), IDCANCEL);
    // A missing template is reported as -1, which no button id here can be mistaken for.
    EXPECT_EQ(DialogBoxParam(m, MAKEINTRESOURCE(999), owner, RecordingProc, 0), -1);
    DestroyWindow(owner);
}

TEST_F(DialogTest, TabOrderGroupsAndRadioButtons) {
    registerToy();
    HMODULE m = Module(kDialogs);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(100), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    auto item = [&](int id) { return GetDlgItem(d, id); };
    // Tab stops in template order, round to the start: the edit, the first radio button, the
    // check boxes, the buttons; statics, the other radio buttons and the toy have none.
    std::vector<int> order;
    // The focus starts on the edit 203, and six steps lead through all the tab stops and back to
    // it.
    for (int i = 0; i < 6; ++i) {
        Press(d, VK_TAB);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{205, 208, 209, IDCANCEL, IDOK, 203}));
    // The third argument holds Shift, which walks the tab stops backwards.
    Press(d, VK_TAB, true);
    EXPECT_EQ(GetFocus(), item(IDOK));
    Press(d, VK_TAB, true);
    EXPECT_EQ(GetFocus(), item(IDCANCEL));
    EXPECT_EQ(GetNextDlgTabItem(d, item(IDOK), FALSE), item(203));
    // TRUE asks for the previous stop; from the first one it wraps to the last.
    EXPECT_EQ(GetNextDlgTabItem(d, item(203), TRUE), item(IDOK));
    // Arrows move within the group and click automatic radio buttons.
    SetFocus(item(205));
    // The group runs from 205, which has WS_GROUP, up to 208, where the next group begins.
    Press(d, VK_DOWN);
    EXPECT_EQ(GetFocus(), item(206));
    EXPECT_EQ(IsDlgButtonChecked(d, 206), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 205), BST_UNCHECKED);
    Press(d, VK_DOWN); // the plain radio button: focus only
    EXPECT_EQ(GetFocus(), item(207));
    EXPECT_EQ(GetNextDlgGroupItem(d, item(207), FALSE), item(205)); // wraps in the group
    EXPECT_EQ(GetNextDlgGroupItem(d, item(205), TRUE), item(207));
    SendMessage(item(205), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(d, 205), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 206), BST_UNCHECKED);
    // Checks the last button and clears the rest of the range; this works although 207 is not
    // automatic.
    CheckRadioButton(d, 205, 207, 207);
    EXPECT_EQ(IsDlgButtonChecked(d, 207), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 205), BST_UNCHECKED);
    // A disabled control is skipped.
    EnableWindow(item(208), FALSE);
    SetFocus(item(205));
    Press(d, VK_TAB);
    EXPECT_EQ(GetFocus(), item(209));
    DestroyWindow(d);
}

TEST_F(DialogTest, ControlsKeepTheKeysTheirDialogCodesAskFor) {
    registerToy();
    HMODULE m = Module(kDialogs);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(100), nullptr, RecordingProc, 0);
    HWND toy = GetDlgItem(d, 213);
    // The toy has no WS_TABSTOP, so Tab would never reach it and the focus is set directly.
    SetFocus(toy);
    toyCodes = DLGC_WANTARROWS;
    Records().clear();
    Press(d, VK_LEFT);
    Press(d, VK_RETURN); // not wanted: the dialog's default button
    ASSERT_EQ(Records().size() > 0, true);
    EXPECT_EQ(GetFocus(), toy);
    std::vector<WPARAM> keys;
    for (const Record& r : Records())
        if (r.message == WM_KEYDOWN + 0x1000) keys.push_back(r.wParam);
    // Only the arrow reached the control; Enter was turned into the default button's command.
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_LEFT}));
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}));
    // Now Enter and Tab must both reach the control, with no command sent and no move of the
    // focus.
    toyCodes = DLGC_WANTALLKEYS;
    Records().clear();
    Press(d, VK_RETURN);
    Press(d, VK_TAB);
    keys.clear();
    for (const Record& r : Records())
        if (r.message == WM_KEYDOWN + 0x1000) keys.push_back(r.wParam);
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_RETURN, VK_TAB}));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(GetFocus(), toy);
    // toyCodes outlives the test, so the value the other tests start from is put back.
    toyCodes = DLGC_WANTARROWS;
    // DM_SETDEFID moves the default; Enter follows it.
    SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
    // The id is in the low word, and DC_HASDEFID in the high word marks it as valid.
    EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    // Moving the default also swaps the button styles, so only one button is drawn as the default.
    EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    Records().clear();
    Press(d, VK_RETURN);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
    // Keys posted to the dialog window itself pass through IsDialogMessage as on Windows: a
    // forwarded Enter is the default button's command.
    Records().clear();
    // The key is addressed to the dialog although the toy has the focus, so the toy's dialog codes
    // play no part.
    PostMessage(d, WM_KEYDOWN, VK_RETURN, 0);
    Pump(d);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
    // WM_NEXTDLGCTL: to a given control, or the next tab stop.
    SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, 208)), TRUE);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 208));
    SendMessage(d, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 209));
    DestroyWindow(d);
}

TEST_F(DialogTest, ItemTextNumbersAndButtons) {
    HMODULE m = Module(kDialogs);
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(101), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    // The last cases sit on the edges of 32 bits: 4294967295 is the largest unsigned value and one
    // more fails, while signed reading stops at 2147483647 but still takes -2147483648.
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } cases[] = {
        {"42", FALSE, 42, TRUE},
        {" -17 ", TRUE, static_cast<UINT>(-17), TRUE},
        {"-17", FALSE, 0, FALSE},
        {"12ab", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
        {"-2147483648", TRUE, 0x80000000u, TRUE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDlgItemText(d, 300, c.text));
        // Neither TRUE nor FALSE, so a call that left the flag unwritten would be noticed.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(d, 300, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(d, 300, static_cast<UINT>(-5), TRUE);
    char text[8];
    EXPECT_EQ(GetDlgItemText(d, 300, text, sizeof text), 2u);
    EXPECT_STREQ(text, "-5");
    // A size of 2 holds one character and the NUL, so "-5" is cut to "-".
    EXPECT_EQ(GetDlgItemText(d, 300, text, 2), 1u);
    EXPECT_STREQ(text, "-");
    // A missing item must also empty the buffer, which still holds "-" from the call before.
    EXPECT_EQ(GetDlgItemText(d, 999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(CheckDlgButton(d, 302, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(d, 302), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(d, 302, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(CheckDlgButton(d, 999, BST_CHECKED));
    DestroyWindow(d);
}

TEST_F(DialogTest, StaticsPaintWithTheParentsColours) {
    HMODULE m = Module(R"(
1 DIALOG 0, 0, 100, 40
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    LTEXT "MMMM", 10, 0, 0, 50, 10
    CONTROL "", 11, "STATIC", SS_BLACKFRAME, 0, 12, 20, 10
END
)");
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Set before the dialog is created, so that the first painting already gets this brush.
    StaticBrush() = green;
    HWND d = CreateDialogParam(m, MAKEINTRESOURCE(1), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    // The checks read screen pixels, so no other window may cover the dialog.
    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    UpdateWindow(d);
    Pump(d);
    POINT origin{0, 0};
    // The template names no font, so the base is 8 by 16 and the text control covers 100 by 20
    // pixels. The point 95, 15 is inside it, to the right of the letters.
    ClientToScreen(d, &origin);
    // The background comes from the returned brush; the text is red on blue.
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x + 95, origin.y + 15), 0x00FF00u);
    // The counts need only pass a low mark, because the exact glyph shapes depend on the font.
    // Pixels read as 0xRRGGBB, so 0xFF0000 is red.
    int red = 0, blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            uint32_t p = winlayer::HeadlessPixel(origin.x + x, origin.y + y);
            red += p == 0xFF0000u;
            blue += p == 0x0000FFu;
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
    // The frame is drawn in the window frame colour whatever the parent says.
    EXPECT_EQ(winlayer::HeadlessPixel(origin.x, origin.y + 24), 0x000000u);
    int asked = 0;
    for (const Record& r : Records())
        if (r.message == WM_CTLCOLORSTATIC) {
            ++asked;
            // The message carries the asking control in lParam. Only the text control may ask; the
            // black frame does not.
            EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), GetDlgItem(d, 10));
        }
    EXPECT_GT(asked, 0);
    DestroyWindow(d);
    // The dialog paints with the brush, so it is deleted only after the window is gone.
    DeleteObject(green);
}
