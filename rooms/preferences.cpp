/*
 * Shows the user options in a dialog and stores them when OK is pressed. The controls are filled
 * from the shared options, with values out of range brought back into it. Accept checks the
 * minutes before it changes an option, so a refused number leaves the options as they were and the
 * dialog open. The dialog ends with 1 after saving and with 2 on cancel.
 */
#include "rooms/preferences.h"

#include <cctype>
#include <cstdlib>

#include "core/app_hooks.h"
#include "core/settings_options.h"
#include "core/ui_window.h"
#include "core/warnings.h"
#include "resources/resource.h"
#include "win/win32.h"

namespace {

constexpr int kMinuteDigits = 3;
constexpr int kBrushChoices = 3;
constexpr DWORD kMillisecondsPerMinute = 60000;

// A stored choice of 7 becomes 2 and one of -1 becomes 0, so there is always a radio button to
// check.
int ClampChoice(int choice) {
    return choice < 0 ? 0 : choice >= kBrushChoices ? kBrushChoices - 1 : choice;
}

void InitDialog(HWND dialog) {
    const UserOptions& o = CfgOptions();
    CheckDlgButton(dialog, IDC_PREF_NO_THEME, o.noTheme ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PREF_NO_UNDO, o.noUndo ? BST_CHECKED : BST_UNCHECKED);
    // The limit counts characters, so a typed sign or space takes the place of a digit.
    SendDlgItemMessage(dialog, IDC_PREF_SAVER_MINUTES, EM_LIMITTEXT, kMinuteDigits, 0);
    int minutes = o.screenSaverMinutes;
    minutes = minutes < 0 ? 0 : minutes > kMaxScreenSaverMinutes ? kMaxScreenSaverMinutes : minutes;
    SetDlgItemInt(dialog, IDC_PREF_SAVER_MINUTES, static_cast<UINT>(minutes), FALSE);
    // The choice is added to the first button's id, so the ids of the three brush buttons must be
    // consecutive and in order of size.
    CheckDlgButton(dialog, IDC_PREF_BRUSH_SMALL + ClampChoice(o.jaunteBrush), BST_CHECKED);
    UiCenterWindow(dialog);
}

// The minutes typed, or -1 when the field holds anything but an optionally signed number.
int TypedMinutes(HWND dialog) {
    // GetDlgItemText cuts the text to four characters and a closing zero, so the value stays below
    // 10000 and cannot overflow.
    char text[kMinuteDigits + 2];
    GetDlgItemText(dialog, IDC_PREF_SAVER_MINUTES, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    int value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) value = value * 10 + (*p - '0');
    while (*p == ' ') ++p;
    // Anything left after the number spoils it: "5 " gives 5, but "5a" gives -1, as an empty field
    // does above. A typed "-5" gives -5, which Accept refuses in the same way.
    if (*p) return -1;
    return negative ? -value : value;
}

int CheckedChoice(HWND dialog) {
    for (int i = 0; i < kBrushChoices; ++i)
        if (IsDlgButtonChecked(dialog, IDC_PREF_BRUSH_SMALL + i) == BST_CHECKED) return i;
    // With no button checked, the stored choice is kept, within range.
    return ClampChoice(CfgOptions().jaunteBrush);
}

void Accept(HWND dialog) {
    int minutes = TypedMinutes(dialog);
    if (minutes < 0 || minutes > kMaxScreenSaverMinutes) {
        MsgWarning(IDS_SAVER_TIME_RANGE);
        SetFocus(GetDlgItem(dialog, IDC_PREF_SAVER_MINUTES));
        return;
    }
    UserOptions& o = CfgOptions();
    o.noTheme = IsDlgButtonChecked(dialog, IDC_PREF_NO_THEME) == BST_CHECKED;
    o.noUndo = IsDlgButtonChecked(dialog, IDC_PREF_NO_UNDO) == BST_CHECKED;
    o.jaunteBrush = CheckedChoice(dialog);
    o.screenSaverMinutes = minutes;
    // The new time applies at once, without a restart: 5 minutes are passed on as 300000
    // milliseconds.
    if (AppGetHooks().saverSetIdleTime)
        AppGetHooks().saverSetIdleTime(static_cast<DWORD>(minutes) * kMillisecondsPerMinute);
    CfgSaveOptions();
    EndDialog(dialog, 1);
}

// Sets all three buttons, so checking one also clears the other two.
void SelectRadio(HWND dialog, int id) {
    for (int i = 0; i < kBrushChoices; ++i)
        CheckDlgButton(dialog, IDC_PREF_BRUSH_SMALL + i,
                       IDC_PREF_BRUSH_SMALL + i == id ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

INT_PTR CALLBACK PrefsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: InitDialog(dialog); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: Accept(dialog); return 1;
        case IDCANCEL: EndDialog(dialog, 2); return 1;
        case IDC_PREF_BRUSH_SMALL:
        case IDC_PREF_BRUSH_MEDIUM:
        case IDC_PREF_BRUSH_LARGE: SelectRadio(dialog, LOWORD(wParam)); return 1;
        default: return 0;
        }
    default: return 0;
    }
}
