// The current folder, full paths, the temporary folder and names, and the Windows folder.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host_files.h"
#include "win/errors.h"
#include "win/layer.h"

using namespace winlayer;

namespace {

// Follows symbolic links; a missing or unreachable path counts as no folder.
bool isHostFolder(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A drive's root already ends in a backslash and is left alone.
std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// Numbers for new temporary names: start somewhere that differs between runs, then count on.
UINT nextTempNumber() {
    // Shared by all threads, so two calls at once draw different numbers.
    static std::atomic<UINT> counter{static_cast<UINT>(getpid() ^ std::time(nullptr))};
    UINT n = counter.fetch_add(1) & 0xFFFF;
    // Zero is skipped because GetTempFileName returns 0 for failure: a counter at 0x10000 masks to
    // 0, and the next call gives 1.
    return n ? n : nextTempNumber();
}

} // namespace

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
    return CopyOutPath(CurrentDirectory(), buffer, size);
}

// The stored folder changes only after every check has passed, so a failed call keeps the old one.
BOOL SetCurrentDirectory(LPCSTR path) {
    std::string absolute, host;
    if (!path || !*path || !WinPathAbsolute(path, absolute)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!HostPathFromWin(absolute.c_str(), host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return FailFromErrno(host);
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    SetCurrentDirectoryPath(absolute);
    return TRUE;
}

DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) {
    std::string absolute;
    if (!path || !*path || !WinPathAbsolute(path, absolute)) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    char last = path[std::char_traits<char>::length(path) - 1];
    if ((last == '\\' || last == '/') && absolute.size() > 3) absolute += '\\';
    DWORD n = CopyOutPath(absolute, buffer, size);
    // A result equal to the path's length means it was copied; otherwise filePart is left
    // untouched. In C:\dir\file.txt the cut is 6 and filePart points at buffer + 7. A path ending
    // in a backslash has no file part and gives null.
    if (filePart && n == absolute.size()) {
        size_t cut = absolute.find_last_of('\\');
        *filePart = cut + 1 < absolute.size() ? buffer + cut + 1 : nullptr;
    }
    return n;
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
    std::string host = "/tmp";
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        const char* v = std::getenv(name);
        // A variable counts only if it holds an absolute host path to an existing folder;
        // otherwise the next one is tried, and /tmp remains last.
        if (v && *v == '/' && isHostFolder(v)) {
            host = v;
            break;
        }
    }
    return CopyOutPath(withSeparator(WinPathFromHost(host)), buffer, size);
}

UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    std::string folder, host;
    if (!path || !tempFileName || !WinPathAbsolute(path, folder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!HostPathFromWin(folder.c_str(), host) || !isHostFolder(host)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string start = withSeparator(folder);
    // At most three characters of the prefix are used, and a null prefix adds none.
    for (int i = 0; prefix && prefix[i] && i < 3; ++i) start += prefix[i];
    auto nameOf = [&start](UINT number) {
        // Numbers stay within 0xFFFF, so four digits and the terminator fit.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        return start + hex + ".TMP";
    };
    // Reserves four hex digits and four characters for .TMP. With MAX_PATH at 260, a start of 251
    // characters passes and 252 is refused.
    if (start.size() + 4 + 4 >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    // No file is created on this path, and the name may already exist. 0x12345 gives a name with
    // 2345 and returns 0x12345.
    if (unique) { // the name takes the low 16 bits; the call returns the number as given
        std::string name = nameOf(unique & 0xFFFF);
        std::char_traits<char>::copy(tempFileName, name.c_str(), name.size() + 1);
        return unique;
    }
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        UINT number = nextTempNumber();
        std::string name = nameOf(number);
        // CREATE_NEW claims the name in one step, so two callers cannot get the same one. The
        // empty file stays behind to hold it.
        HANDLE h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            std::char_traits<char>::copy(tempFileName, name.c_str(), name.size() + 1);
            SetLastError(NO_ERROR);
            return number;
        }
        // A taken name, or a folder of that name (access denied), leads to the next number. Other
        // errors would repeat, so they end the search with the last error kept.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ACCESS_DENIED) return 0;
    }
    return 0;
}

// Buffer comes before size here, the reverse of GetCurrentDirectory and GetTempPath.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    return CopyOutPath(WinPathFromHost(SettingsFolder()), buffer, size);
}

// The system folder is the same as the Windows folder.
UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    return GetWindowsDirectory(buffer, size);
}
