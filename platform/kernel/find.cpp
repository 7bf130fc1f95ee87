// FindFirstFile / FindNextFile: a folder's entries matched against a wildcard pattern the way
// Windows matches them, without regard to case.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host_files.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/layer.h"
#include "win/strings.h"

using namespace winlayer;

namespace {

struct FoundEntry {
    std::string name;     // Windows text
    std::string hostName; // as on disk
    struct stat st;
};

struct SearchRecord {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

// '*' any run, '?' any one character, or none before a '.' or at the end of the name, as DOS
// matched; compared without regard to case. Greedy with one backtrack point, so that a pattern
// of many stars stays linear in the name.
bool globMatch(const char* p, const char* n) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' && *n == '.') {
            ++p;
        } else if (*p && (*p == '?' || AnsiUpper(*p) == AnsiUpper(*n))) {
            ++p, ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*' || *p == '?') ++p;
    return !*p;
}

// Windows' extra rules: "*.*" and "*" take every name, a trailing ".*" may match nothing (so
// "ABC.*" finds "ABC"), and a trailing "." matches names without an extension.
bool patternMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (globMatch(pattern.c_str(), name.c_str())) return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return globMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    if (!pattern.empty() && pattern.back() == '.' && name.find('.') == std::string::npos)
        return globMatch(pattern.substr(0, pattern.size() - 1).c_str(), name.c_str());
    return false;
}

// "." and ".." first, then names in lstrcmpi order.
bool listedBefore(const std::string& a, const std::string& b) {
    if (a == "." || b == ".") return a == "." && b != ".";
    if (a == ".." || b == "..") return a == ".." && b != "..";
    return lstrcmpi(a.c_str(), b.c_str()) < 0;
}

void fill(const FoundEntry& e, LPWIN32_FIND_DATA data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesFromStat(e.st, e.hostName);
    data->ftCreationTime = FileTimeFromTimespec(e.st.st_ctim);
    data->ftLastAccessTime = FileTimeFromTimespec(e.st.st_atim);
    data->ftLastWriteTime = FileTimeFromTimespec(e.st.st_mtim);
    if (!S_ISDIR(e.st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(e.st.st_size);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(size);
    }
    std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

SearchRecord* searchOf(HANDLE search) {
    auto* s = static_cast<SearchRecord*>(HandleGet(HandleValue(search), HandleKind::Find));
    if (!s) SetLastError(ERROR_INVALID_HANDLE);
    return s;
}

} // namespace

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
    std::string absolute;
    if (!pattern || !*pattern || !data || !WinPathAbsolute(pattern, absolute)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string raw(pattern);
    if (raw.back() == '\\' || raw.back() == '/') {
        SetLastError(ERROR_FILE_NOT_FOUND); // a folder name with a separator names no entry
        return INVALID_HANDLE_VALUE;
    }
    size_t cut = absolute.find_last_of('\\');
    std::string folderWin = absolute.substr(0, cut + 1), mask = absolute.substr(cut + 1);
    if (mask.empty()) { // the pattern names a drive's root
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string folderHost;
    if (!HostPathFromWin(folderWin.c_str(), folderHost)) {
        SetLastError(ERROR_PATH_NOT_FOUND); // an absent drive too
        return INVALID_HANDLE_VALUE;
    }
    DIR* d = opendir(folderHost.c_str());
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool atRoot = folderWin.size() == 3; // a drive's root has no "." and ".."
    auto* search = new SearchRecord;
    while (dirent* e = readdir(d)) {
        std::string name = AnsiFromUtf8(e->d_name);
        bool dots = name == "." || name == "..";
        if ((dots && atRoot) || name.size() >= MAX_PATH || !patternMatches(mask, name)) continue;
        FoundEntry found{name, e->d_name, {}};
        std::string host = folderHost + (folderHost.back() == '/' ? "" : "/") + e->d_name;
        if (stat(host.c_str(), &found.st) != 0) continue; // a dangling link names nothing
        search->entries.push_back(std::move(found));
    }
    closedir(d);
    std::sort(
        search->entries.begin(), search->entries.end(),
        [](const FoundEntry& a, const FoundEntry& b) { return listedBefore(a.name, b.name); });
    if (search->entries.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    uint32_t value = HandleNew(HandleKind::Find, search);
    if (!value) {
        delete search;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    fill(search->entries[0], data);
    search->next = 1;
    SetLastError(NO_ERROR);
    return HandleFromValue<HANDLE>(value);
}

BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA data) {
    SearchRecord* s = searchOf(search);
    if (!s) return FALSE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (s->next >= s->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill(s->entries[s->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE search) {
    SearchRecord* s = searchOf(search);
    if (!s) return FALSE;
    HandleFree(HandleValue(search));
    delete s;
    return TRUE;
}
