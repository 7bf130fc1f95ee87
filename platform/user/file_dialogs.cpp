// The common file dialogs, answered from the scripted answers of win/headless.h and recorded.
// Each flag behaves as documented for its kind of dialog.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "win/common_dialogs.h"
#include "win/files.h"
#include "win/headless.h"
#include "win/user.h"

namespace {

struct FileDialogs {
    std::deque<winlayer::FileDialogAnswer> answers;
    std::vector<winlayer::FileDialogRecord> records;
    DWORD error = 0;
};

FileDialogs& dialogs() {
    static FileDialogs state;
    return state;
}

bool isAbsolute(const std::string& name) {
    return (name.size() >= 2 && name[1] == ':') ||
           (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

std::string resolve(const std::string& name, const char* folder) {
    if (isAbsolute(name) || !folder || !*folder) return name;
    std::string path = folder;
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return path + name;
}

std::vector<std::string> filtersOf(const char* filter) {
    std::vector<std::string> out;
    for (const char* p = filter; p && *p; p += std::strlen(p) + 1) out.emplace_back(p);
    return out;
}

bool fileExists(const std::string& path) {
    const DWORD a = GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return true;
    const DWORD a = GetFileAttributes(path.substr(0, cut ? cut : 1).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL run(LPOPENFILENAME ofn, bool save) {
    FileDialogs& d = dialogs();
    d.error = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        d.error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || !ofn->nMaxFile) {
        d.error = CDERR_INITIALIZATION;
        return FALSE;
    }
    winlayer::FileDialogRecord record{save,
                                      ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "",
                                      filtersOf(ofn->lpstrFilter),
                                      ofn->Flags,
                                      {},
                                      false,
                                      ""};
    for (;;) {
        if (d.answers.empty()) break;
        const winlayer::FileDialogAnswer answer = d.answers.front();
        d.answers.pop_front();
        if (!answer.ok) break;
        const std::string path = resolve(answer.name, ofn->lpstrInitialDir);
        bool refused = answer.name.empty() || !folderExists(path);
        if (!refused && !save && (ofn->Flags & OFN_FILEMUSTEXIST)) refused = !fileExists(path);
        if (!refused && save && (ofn->Flags & OFN_OVERWRITEPROMPT) && fileExists(path)) {
            const std::string text = path + " already exists.\nDo you want to replace it?";
            refused = MessageBox(ofn->hwndOwner, text.c_str(), "Save As",
                                 MB_YESNO | MB_ICONEXCLAMATION) != IDYES;
        }
        if (refused) {
            record.refused.push_back(answer.name);
            continue;
        }
        if (path.size() + 1 > ofn->nMaxFile) {
            // As Windows: the first two bytes say how long a buffer the name needs.
            if (ofn->nMaxFile >= 2) {
                const size_t need = path.size() + 1;
                ofn->lpstrFile[0] = char(need & 0xFF), ofn->lpstrFile[1] = char(need >> 8);
            }
            d.error = FNERR_BUFFERTOOSMALL;
            d.records.push_back(record);
            return FALSE;
        }
        std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
        const size_t nameAt = path.find_last_of("\\/") + 1;
        const size_t dot = path.find_last_of('.');
        ofn->nFileOffset = WORD(nameAt);
        ofn->nFileExtension =
            WORD(dot != std::string::npos && dot >= nameAt ? dot + 1 : path.size());
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
            const std::string title = path.substr(nameAt);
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

DWORD CommDlgExtendedError() {
    return dialogs().error;
}

namespace winlayer {

void HeadlessSetFileDialogAnswers(std::vector<FileDialogAnswer> answers) {
    dialogs().answers.assign(answers.begin(), answers.end());
}

const std::vector<FileDialogRecord>& HeadlessFileDialogs() {
    return dialogs().records;
}

void HeadlessClearFileDialogs() {
    dialogs().records.clear();
    dialogs().answers.clear();
}

} // namespace winlayer
