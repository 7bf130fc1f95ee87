/*
 * Lets the user pick a removable drive and gives back the full path of a picture to load or to
 * save. FloppyRun sets the mode in the one shared FloppyState, opens the dialog and reads the path
 * left there; an empty path means that nothing was chosen. A press on a drive button lists that
 * drive's pictures and then goes on to SaveOnDrive or LoadFromDrive. Meanwhile a timer keeps the
 * drive buttons up to date.
 */
#include "tools/floppy_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/app_state.h"
#include "core/files.h"
#include "core/string_res.h"
#include "core/ui_draw.h"
#include "core/ui_window.h"
#include "resources/resource.h"
#include "ui/dialog_registry.h"
#include "win/win32.h"

namespace {

std::string Upper(std::string text) {
    // The cast matters: toupper is undefined for the negative values that a signed char gives
    // letters above 127.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The program's string id, or an empty text when it is missing.
std::string Text(UINT id) {
    char buffer[256];
    return ResLoadStringTo(id, buffer);
}

// "X:\" + name into the result path; 0 when there is no drive or the name does not fit.
int JoinPath(char drive, const char* name) {
    FloppyState& s = FloppyGetState();
    s.path[0] = 0;
    if (!drive || !name[0]) return 0;
    const int n = std::snprintf(s.path, sizeof s.path, "%c:\\%s", drive, name);
    // snprintf returns the length the whole text needs, so a result of the buffer size or more
    // means it was cut. The path is then emptied, as FloppyRun takes any text in it for a chosen
    // file.
    if (n < 0 || size_t(n) >= sizeof s.path) {
        s.path[0] = 0;
        return 0;
    }
    return 1;
}

// The names the list box holds, in upper case.
std::set<std::string> ListedNames(HWND list) {
    std::set<std::string> names;
    // Without a list box, or on an error, the count is 0 or negative and the set stays empty.
    const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
    char text[MAX_PATH];
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
        if (length < 0 || length >= LRESULT(sizeof text)) continue; // longer than any of ours
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        names.insert(Upper(text));
    }
    return names;
}

// The list box's line index as a name; 0 when it is not there or too long for a path.
int ListText(HWND list, LRESULT index, char* text, size_t size) {
    const auto length = SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0);
    // The length leaves out the closing zero, so a text of exactly size characters would not fit.
    if (length < 0 || size_t(length) >= size) return 0;
    SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return 1;
}

void Close(HWND dialog, int result) {
    KillTimer(dialog, kFloppyRescanTimer);
    DlgClose(dialog, result);
}

void ShowButton(HWND dialog, int id, const char* name) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return;
    char shown[kFloppyDriveBytes + 1] = "";
    GetWindowText(button, shown, sizeof shown);
    // The rescan timer comes here again and again; writing only a changed name spares the button
    // needless repaints.
    if (std::strcmp(shown, name) != 0) SetWindowText(button, name);
}

void InitDialog(HWND dialog) {
    FloppyState& s = FloppyGetState();
    UiCenterWindow(dialog);
    s.path[0] = 0;
    // The list is only hidden when saving, not left out: ChooseDrive still fills it and
    // FloppyFreeName reads the taken names from it. When loading, OK stays disabled until a line
    // is selected.
    if (s.mode == kFloppySave)
        ShowWindow(GetDlgItem(dialog, IDC_FLOPPY_LIST), SW_HIDE);
    else
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    // Listing a drive moves the current directory there; the dialog's end moves it back.
    const DWORD n = GetCurrentDirectory(sizeof s.savedDirectory, s.savedDirectory);
    // A result of the buffer size or more means the directory did not fit; the empty text then
    // makes WM_DESTROY leave the current directory alone.
    if (n == 0 || n >= sizeof s.savedDirectory) s.savedDirectory[0] = 0;
    FloppyShowDrives(dialog);
    SetTimer(dialog, kFloppyRescanTimer, kFloppyRescanMs, nullptr);
}

void SaveOnDrive(HWND dialog, char drive) {
    char name[MAX_PATH];
    if (!drive) {
        MessageBeep(0); // no floppy to save on, or none in the drive
        return;
    }
    if (!FloppyFreeName(dialog, IDC_FLOPPY_LIST, name, sizeof name)) {
        // Every picture name is taken: the child picks another floppy or cancels.
        MessageBox(dialog, Text(IDS_FLOPPY_FULL).c_str(), Text(IDS_FLOPPY_SAVE_CAPTION).c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (JoinPath(drive, name)) Close(dialog, 1);
}

void LoadFromDrive(HWND dialog, char drive) {
    HWND list = GetDlgItem(dialog, IDC_FLOPPY_LIST);
    const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
    char name[MAX_PATH];
    // A single picture is taken at once, without a selection. With several the dialog stays open
    // for the user to pick one from the list.
    if (count == 1 && ListText(list, 0, name, sizeof name) && JoinPath(drive, name)) {
        Close(dialog, 1);
    } else if (count <= 0) {
        MessageBox(dialog, Text(IDS_FLOPPY_EMPTY).c_str(), Text(IDS_FLOPPY_LOAD_CAPTION).c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
    }
}

void ChooseDrive(HWND dialog, int button) {
    FloppyState& s = FloppyGetState();
    // The names lie one after another in slots of kFloppyDriveBytes, so the button ids must be
    // consecutive: the second button reads the second slot. An empty slot sets the chosen drive to
    // 0.
    const char* drive = s.drives + (button - IDC_FLOPPY_DRIVE_1) * kFloppyDriveBytes;
    s.chosenDrive = drive[0];
    // Cleared first, so that no names of the previous drive remain when this one cannot be listed.
    SendDlgItemMessage(dialog, IDC_FLOPPY_LIST, LB_RESETCONTENT, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    int listed = 0;
    if (drive[0]) {
        // DlgDirList changes the path text it is given, so it needs a writable buffer rather than
        // the resource string.
        char wanted[MAX_PATH];
        std::snprintf(wanted, sizeof wanted, "%s%s", drive, Text(IDS_ART_PATTERN).c_str());
        listed = DlgDirList(dialog, wanted, IDC_FLOPPY_LIST, 0, DDL_READWRITE);
    }
    // A drive without a readable disk takes no picture.
    if (s.mode == kFloppySave)
        SaveOnDrive(dialog, listed ? s.chosenDrive : 0);
    else
        LoadFromDrive(dialog, s.chosenDrive);
}

void Ok(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_FLOPPY_LIST);
    const auto index = SendMessage(list, LB_GETCURSEL, 0, 0);
    char name[MAX_PATH];
    // Nothing selected, or a name too long for the buffer, leaves the dialog open.
    if (index == LB_ERR || !ListText(list, index, name, sizeof name)) return;
    if (JoinPath(FloppyGetState().chosenDrive, name)) Close(dialog, 1);
}

INT_PTR Command(HWND dialog, int id, int code) {
    switch (id) {
    case IDC_FLOPPY_DRIVE_1:
    case IDC_FLOPPY_DRIVE_2: ChooseDrive(dialog, id); return TRUE;
    case IDC_FLOPPY_LIST:
        // A double click takes the same way as the OK button.
        if (code == LBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
        if (code == LBN_SELCHANGE) EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        return TRUE;
    case IDOK: Ok(dialog); return TRUE;
    case IDCANCEL:
        // FloppyRun judges by the path and not by the dialog's result, so cancelling has to empty
        // it.
        FloppyGetState().path[0] = 0;
        Close(dialog, 0);
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

FloppyState& FloppyGetState() {
    static FloppyState state;
    return state;
}

int FloppyFindDrives(char* buffer) {
    int found = 0;
    // Goes through the letters in order and stops at kFloppyDriveMax, so buffer must hold that
    // many slots. Removable drives A and E fill slots 0 and 1 with "A:" and "E:".
    for (char letter = 'A'; letter <= 'Z' && found < kFloppyDriveMax; ++letter) {
        const char root[] = {letter, ':', '\\', 0};
        if (GetDriveType(root) != DRIVE_REMOVABLE) continue;
        char* name = buffer + found * kFloppyDriveBytes;
        name[0] = letter, name[1] = ':', name[2] = 0;
        ++found;
    }
    return found;
}

void FloppyShowDrives(HWND dialog) {
    FloppyState& s = FloppyGetState();
    // Cleared before each search, so that a drive that has gone leaves an empty name and its
    // button does nothing useful with an old letter.
    std::memset(s.drives, 0, sizeof s.drives);
    const int found = FloppyFindDrives(s.drives);
    ShowButton(dialog, IDC_FLOPPY_DRIVE_1, s.drives);
    ShowButton(dialog, IDC_FLOPPY_DRIVE_2, s.drives + kFloppyDriveBytes);
    HWND second = GetDlgItem(dialog, IDC_FLOPPY_DRIVE_2);
    // The button's own style: while the dialog starts, it is not on the screen yet.
    const bool shown = (GetWindowLong(second, GWL_STYLE) & WS_VISIBLE) != 0;
    // Shown or hidden only on a change, as this runs on every timer tick.
    if (second && shown != (found >= 2)) ShowWindow(second, found >= 2 ? SW_SHOW : SW_HIDE);
}

int FloppyFreeName(HWND dialog, int listId, char* name, int size) {
    if (!name || size <= 0) return 0;
    name[0] = 0;
    const std::string prefix = Text(IDS_FLOPPY_NAME_PREFIX), suffix = Text(IDS_FLOPPY_NAME_SUFFIX);
    if (prefix.empty() || suffix.empty()) return 0;
    const std::set<std::string> listed = ListedNames(GetDlgItem(dialog, listId));
    const char drive = FloppyGetState().chosenDrive;
    for (int32_t n = 1; n <= kFloppyNameLast; ++n) {
        const std::string candidate = prefix + std::to_string(n) + suffix;
        // The list is compared without regard to case and spares a disk access for each known
        // name; the check on disk then catches files the list does not hold. With numbers 1 and 2
        // taken, 3 is returned.
        if (listed.count(Upper(candidate))) continue;
        const std::string onDisk = drive ? std::string(1, drive) + ":\\" + candidate : candidate;
        if (FileCheckExists(onDisk.c_str()) != 0) continue; // there, or not to be read
        // Later numbers are never shorter, so there is no point in going on.
        if (candidate.size() >= size_t(size)) return 0;
        std::memcpy(name, candidate.c_str(), candidate.size() + 1);
        return 1;
    }
    return 0;
}

INT_PTR CALLBACK ToolFloppyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (UiIsCtlColorMessage(message)) return UiCtlColorAnswer(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: InitDialog(dialog); return TRUE;
    case WM_TIMER:
        if (wParam == kFloppyRescanTimer) FloppyShowDrives(dialog);
        return TRUE;
    case WM_COMMAND: return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_DESTROY: {
        KillTimer(dialog, kFloppyRescanTimer);
        FloppyState& s = FloppyGetState();
        // Done here because every way of closing the dialog ends in WM_DESTROY.
        if (s.savedDirectory[0]) SetCurrentDirectory(s.savedDirectory);
        return TRUE;
    }
    default: return FALSE;
    }
}

int FloppyRun(HWND owner, int mode) {
    FloppyState& s = FloppyGetState();
    s.mode = mode;
    s.path[0] = 0;
    const int32_t id = mode == kFloppySave ? IDD_FLOPPY_SAVE : IDD_FLOPPY_LOAD;
    DlgOpen(2, App().instance, owner, id, ToolFloppyDlgProc);
    return s.path[0] != 0;
}
