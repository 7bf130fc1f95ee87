// The common file dialogs, answered from the scripted answers of win/headless.h and recorded, or
// (on a real screen, or when a test asks) shown as a modal dialog of a name field, the folder's
// files of the chosen filter (a list that scrolls), the filters' drop-down list, OK and Cancel.
// Each flag behaves as documented for its kind of dialog.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common_dialog_shared.h"
#include "internal/backend.h"
#include "win/common_dialogs.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/headless.h"
#include "win/module.h"
#include "win/user.h"

namespace {

// Answers the open and save dialogs through one routine, run, which takes a name either from a
// queue of scripted answers or from a modal box built in memory. A path accepted in the box is put
// at the front of the same queue, so one piece of code writes the result into the caller's
// structure. Refused names go into the call's record, and a record is kept for a success, a cancel
// and a short buffer, but not for a malformed structure. The queue, the records and the show
// switch live in the single state that dialogs() returns.
struct FileDialogs {
    std::deque<winlayer::FileDialogAnswer> answers;
    std::vector<winlayer::FileDialogRecord> records;
    bool show = false;
};

FileDialogs& dialogs() {
    static FileDialogs state;
    return state;
}

// A colon in second place is enough, so "C:a.txt" counts as absolute and resolve leaves it as it
// is.
bool isAbsolute(const std::string& name) {
    return (name.size() >= 2 && name[1] == ':') ||
           (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

// Joins with a backslash unless the folder already ends in a separator: "a.txt" in "C:\docs"
// becomes "C:\docs\a.txt". With a null or empty folder the name stays relative.
std::string resolve(const std::string& name, const char* folder) {
    if (isAbsolute(name) || !folder || !*folder) return name;
    std::string path = folder;
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return path + name;
}

// The filter is a run of null-terminated strings closed by an empty one. "Text\0*.txt\0\0" gives
// two entries, the description and then its pattern; a null filter gives none.
std::vector<std::string> filtersOf(const char* filter) {
    std::vector<std::string> out;
    for (const char* p = filter; p && *p; p += std::strlen(p) + 1) out.emplace_back(p);
    return out;
}

bool fileExists(const std::string& path) {
    const DWORD a = GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Looks at the part before the last separator. A bare name has no folder to check and passes; for
// a file in the root the cut is at 0, so one character is kept to name the root itself.
bool folderExists(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return true;
    const DWORD a = GetFileAttributes(path.substr(0, cut ? cut : 1).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The ids of the dialog's items, as Windows numbers them.
constexpr int kNameId = 1152, kFilesId = 1120, kFiltersId = 1136;

// What the shown dialog works on.
struct Shown {
    LPOPENFILENAME ofn;
    bool save;
    std::vector<std::string> filters;
    // Counted from 1, as in the caller's structure; 0 is treated as the first filter.
    DWORD filterIndex;
    std::string path; // the accepted path
    // Points at the record held by run, so names refused while the box is open are kept even if
    // the user then cancels.
    winlayer::FileDialogRecord* record;
};

// A name the flags refuse shows why (open) or asks (save); true when it is taken.
bool acceptName(LPOPENFILENAME ofn, bool save, const std::string& path, HWND owner) {
    if (!folderExists(path)) {
        MessageBox(owner, (path + "\nPath does not exist.").c_str(), save ? "Save As" : "Open",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !fileExists(path)) {
        MessageBox(owner, (path + "\nFile not found.").c_str(), "Open", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Answering No refuses the name, which leaves the box open or moves run on to its next
    // scripted answer.
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && fileExists(path)) {
        const std::string text = path + " already exists.\nDo you want to replace it?";
        return MessageBox(owner, text.c_str(), "Save As", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    return true;
}

void listFiles(HWND dialog, Shown& shown) {
    SendDlgItemMessage(dialog, kFilesId, LB_RESETCONTENT, 0, 0);
    // Descriptions sit at even places and patterns at odd ones, so filter 2 reads entry 2 * 2 - 1
    // = 3. A filter without a pattern leaves the list empty.
    const size_t pattern = (shown.filterIndex ? shown.filterIndex : 1) * 2 - 1;
    if (pattern >= shown.filters.size()) return;
    const std::string& patterns = shown.filters[pattern];
    // One filter may hold several patterns. For "*.c;*.h" (7 characters) the starts are 0 and 4;
    // the next would be 8, past the end, which stops the loop.
    for (size_t at = 0; at <= patterns.size();) {
        size_t end = patterns.find(';', at);
        if (end == std::string::npos) end = patterns.size();
        const std::string one = resolve(patterns.substr(at, end - at), shown.ofn->lpstrInitialDir);
        WIN32_FIND_DATA found;
        HANDLE search = FindFirstFile(one.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    SendDlgItemMessage(dialog, kFilesId, LB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(found.cFileName));
            } while (FindNextFile(search, &found));
            FindClose(search);
        }
        at = end + 1;
    }
}

// The dialog being shown (one at a time: it is modal).
Shown*& shownBox() {
    // Set by WM_INITDIALOG and reset by showBox once the dialog has ended, because it points at a
    // local variable there.
    static Shown* shown = nullptr;
    return shown;
}

INT_PTR CALLBACK boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Shown* shown = shownBox();
    switch (message) {
    case WM_INITDIALOG:
        shown = shownBox() = reinterpret_cast<Shown*>(lParam);
        // Steps over whole pairs, so a last description without a pattern is not offered.
        for (size_t i = 0; i + 1 < shown->filters.size(); i += 2)
            SendDlgItemMessage(dialog, kFiltersId, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(shown->filters[i].c_str()));
        // The drop-down list counts from 0 and the filter index from 1; the selection handler
        // below adds the 1 back.
        SendDlgItemMessage(dialog, kFiltersId, CB_SETCURSEL,
                           shown->filterIndex ? shown->filterIndex - 1 : 0, 0);
        SetDlgItemText(dialog, kNameId, shown->ofn->lpstrFile);
        listFiles(dialog, *shown);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kFiltersId && code == CBN_SELCHANGE) {
            shown->filterIndex =
                DWORD(SendDlgItemMessage(dialog, kFiltersId, CB_GETCURSEL, 0, 0) + 1);
            listFiles(dialog, *shown);
        } else if (id == kFilesId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            char name[MAX_PATH] = {};
            const LRESULT at = SendDlgItemMessage(dialog, kFilesId, LB_GETCURSEL, 0, 0);
            // With no selection the index is negative, and the name field is then emptied.
            if (at >= 0) SendDlgItemMessage(dialog, kFilesId, LB_GETTEXT, WPARAM(at), LPARAM(name));
            SetDlgItemText(dialog, kNameId, name);
            // Posted rather than sent, so OK is handled after the list's notification has
            // returned, with the name field already filled.
            if (code == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
        } else if (id == IDOK) {
            char name[MAX_PATH] = {};
            GetDlgItemText(dialog, kNameId, name, sizeof name);
            if (!*name) return TRUE;
            const std::string path = resolve(name, shown->ofn->lpstrInitialDir);
            if (!acceptName(shown->ofn, shown->save, path, dialog)) {
                // Keeps the name as typed, not the resolved path, and the box stays open for
                // another try.
                shown->record->refused.push_back(name);
                return TRUE;
            }
            shown->path = path;
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

bool showBox(LPOPENFILENAME ofn, bool save, winlayer::FileDialogRecord& record) {
    winlayer::TemplateWriter t;
    const char* caption = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
    t.dword(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE), t.dword(0);
    // Must equal the number of item calls below, since the dialog manager reads exactly that many
    // items from the template.
    t.words.push_back(7); // items
    for (short v : {20, 20, 232, 162}) t.words.push_back(WORD(v));
    t.words.push_back(0), t.words.push_back(0); // no menu, the dialog class
    t.text(caption);
    // Labels take the id -1 because nothing refers to them. The 0x008x values are the predefined
    // class ordinals: 0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box, 0x0085 combo
    // box.
    t.item(0, 7, 6, 100, 9, WORD(-1), 0x0082, "File &name:");
    t.item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 16, 160, 12, kNameId, 0x0081, "");
    t.item(WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 7, 32, 160, 80, kFilesId,
           0x0083, "");
    t.item(0, 7, 116, 100, 9, WORD(-1), 0x0082, "Files of &type:");
    t.item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 7, 126, 160, 60, kFiltersId, 0x0085, "");
    t.item(WS_TABSTOP | BS_DEFPUSHBUTTON, 175, 16, 50, 14, IDOK, 0x0080, save ? "&Save" : "&Open");
    t.item(WS_TABSTOP, 175, 34, 50, 14, IDCANCEL, 0x0080, "Cancel");
    Shown shown{ofn, save, record.filters, ofn->nFilterIndex, "", &record};
    // The call returns when the box closes, so the template and the local Shown outlive their use
    // by the dialog.
    const INT_PTR result = DialogBoxIndirectParam(
        GetModuleHandle(nullptr), reinterpret_cast<LPCDLGTEMPLATE>(t.words.data()), ofn->hwndOwner,
        boxProc, reinterpret_cast<LPARAM>(&shown));
    shownBox() = nullptr;
    // Cancel and a dialog that could not be created both end here, with the caller's structure
    // untouched.
    if (result != IDOK) return false;
    record.path = shown.path;
    ofn->nFilterIndex = shown.filterIndex;
    return true;
}

BOOL run(LPOPENFILENAME ofn, bool save) {
    FileDialogs& d = dialogs();
    // Cleared first so that a FALSE after a cancel leaves error 0, which is how callers tell a
    // cancel from a failure.
    winlayer::CommonDialogSetError(0);
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        winlayer::CommonDialogSetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!ofn->lpstrFile || !ofn->nMaxFile) {
        winlayer::CommonDialogSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    winlayer::FileDialogRecord record{save,
                                      ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "",
                                      filtersOf(ofn->lpstrFilter),
                                      ofn->Flags,
                                      {},
                                      false,
                                      ""};
    // Waiting answers take precedence over showing the box, even on a real screen.
    if (d.answers.empty() && (d.show || !winlayer::BackendIsHeadless())) {
        if (!showBox(ofn, save, record)) {
            d.records.push_back(record);
            return FALSE;
        }
        // The filter index 0 means "leave it": showBox has already stored the chosen one.
        d.answers.push_front({true, record.path, 0});
    }
    // Without this, a name accepted in the box would raise the overwrite question a second time.
    bool checked = !d.answers.empty() && !record.path.empty(); // the shown dialog checked it
    // Behaves like a user retyping: a refused answer is noted and the next one tried, until one is
    // taken, one cancels or none are left.
    for (;;) {
        if (d.answers.empty()) break;
        const winlayer::FileDialogAnswer answer = d.answers.front();
        d.answers.pop_front();
        if (!answer.ok) break;
        const std::string path = resolve(answer.name, ofn->lpstrInitialDir);
        // An empty name is refused before acceptName runs, so it shows no message box.
        const bool refused =
            !checked && (answer.name.empty() || !acceptName(ofn, save, path, ofn->hwndOwner));
        checked = false;
        if (refused) {
            record.refused.push_back(answer.name);
            continue;
        }
        if (path.size() + 1 > ofn->nMaxFile) {
            // As Windows: the first two bytes say how long a buffer the name needs.
            if (ofn->nMaxFile >= 2) {
                // Low byte first: a path of 299 characters needs 300 bytes (0x12C), stored as 0x2C
                // and 0x01.
                const size_t need = path.size() + 1;
                ofn->lpstrFile[0] = char(need & 0xFF), ofn->lpstrFile[1] = char(need >> 8);
            }
            winlayer::CommonDialogSetError(FNERR_BUFFERTOOSMALL);
            d.records.push_back(record);
            return FALSE;
        }
        std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
        // With no separator the search gives npos, and adding 1 wraps to 0, the start of the name.
        const size_t nameAt = path.find_last_of("\\/") + 1;
        const size_t dot = path.find_last_of('.');
        ofn->nFileOffset = WORD(nameAt);
        // A dot counts only inside the file name. "C:\docs\a.txt" gives 8 and 10, while
        // "C:\a.b\file" gives its length, 11, the place of the terminating null.
        ofn->nFileExtension =
            WORD(dot != std::string::npos && dot >= nameAt ? dot + 1 : path.size());
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
            const std::string title = path.substr(nameAt);
            // A title that is too long is cut, leaving one byte for the null; the full path in
            // lpstrFile is unaffected.
            const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
            std::memcpy(ofn->lpstrFileTitle, title.data(), n);
            ofn->lpstrFileTitle[n] = 0;
        }
        if (answer.filterIndex) ofn->nFilterIndex = answer.filterIndex;
        record.ok = true;
        record.path = path;
        d.records.push_back(record);
        return TRUE;
    }
    // Reached on a cancel or when the answers ran out; the record keeps ok false and lists what
    // was refused.
    d.records.push_back(record);
    return FALSE;
}

} // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
    return run(ofn, false);
}

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
    return run(ofn, true);
}

namespace winlayer {

// Replaces answers still waiting instead of adding to them.
void HeadlessSetFileDialogAnswers(std::vector<FileDialogAnswer> answers) {
    dialogs().answers.assign(answers.begin(), answers.end());
}

// The reference is to the live list: later dialogs add to it and may move its elements.
const std::vector<FileDialogRecord>& HeadlessFileDialogs() {
    return dialogs().records;
}

// Also switches the showing of the box off, so a test starts from the initial state.
void HeadlessClearFileDialogs() {
    dialogs().records.clear();
    dialogs().answers.clear();
    dialogs().show = false;
}

void HeadlessShowFileDialogs(bool show) {
    dialogs().show = show;
}

} // namespace winlayer
