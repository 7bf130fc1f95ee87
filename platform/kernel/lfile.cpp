// The older file calls: the _lopen family and OpenFile, over the same file handles.
#include <sys/stat.h>

#include <cstring>

#include "host_files.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/layer.h"

using namespace winlayer;

namespace {

// Carries the older calls by translating their arguments to CreateFile, ReadFile and the other
// handle calls, and their results back to HFILE values. An HFILE is the 32-bit value of the same
// handle, so both families can work on one open file. OpenFile also resolves the name, records it
// in the caller's structure and then parses, deletes, creates or opens according to the style
// bits.
HANDLE handleOf(HFILE file) {
    return HandleFromValue<HANDLE>(static_cast<uint32_t>(file));
}

// The invalid handle is mapped by name, so that callers can compare with HFILE_ERROR.
HFILE hfileOf(HANDLE h) {
    return h == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(HandleValue(h));
}

// Only the two lowest bits choose the access: mode 0x42 gives 2, read and write. The remaining
// value 3 falls back to reading.
DWORD accessOf(UINT mode) {
    switch (mode & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

// A folder counts as existing too, since only the success of stat matters.
bool exists(const std::string& winPath) {
    std::string host;
    struct stat st;
    return HostPathFromWin(winPath.c_str(), host) && stat(host.c_str(), &st) == 0;
}

// OpenFile's search for a bare name: the current folder, then the Windows folder.
std::string searchedPath(LPCSTR name) {
    std::string full;
    if (!WinPathAbsolute(name, full)) return name;
    // A name with a separator or a colon is never searched for. A bare name found nowhere keeps
    // its current-folder path, so that OF_CREATE puts the new file there.
    if (std::strpbrk(name, "\\/:") || exists(full)) return full;
    std::string inWindows = WinPathFromHost(SettingsFolder()) + "\\" + name;
    return exists(inWindows) ? inWindows : full;
}

} // namespace

HFILE _lopen(LPCSTR path, int mode) {
    return hfileOf(CreateFile(path, accessOf(static_cast<UINT>(mode)),
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

HFILE _lcreat(LPCSTR path, int attributes) {
    // The handle can write even when the new file is read-only, as on Windows.
    HFILE f = hfileOf(CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    // Set after the open, because the attribute must not stand in the way of this handle. Other
    // attribute bits are ignored.
    if (f != HFILE_ERROR && (attributes & 1)) SetFileAttributes(path, FILE_ATTRIBUTE_READONLY);
    return f;
}

// Failure is the unsigned form of -1, so callers must test for it before using the result as a
// count.
UINT _lread(HFILE file, LPVOID buffer, UINT bytes) {
    DWORD read = 0;
    if (!ReadFile(handleOf(file), buffer, bytes, &read, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return read;
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes) {
    // A write of no bytes sets the end of the file at the current position, cutting or extending
    // it.
    if (bytes == 0) return SetEndOfFile(handleOf(file)) ? 0 : static_cast<UINT>(HFILE_ERROR);
    DWORD written = 0;
    if (!WriteFile(handleOf(file), buffer, bytes, &written, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return written;
}

// The position is limited to 32 bits, as no high half is passed. Origins 0, 1 and 2 count from the
// start, the current position and the end.
LONG _llseek(HFILE file, LONG offset, int origin) {
    DWORD pos = SetFilePointer(handleOf(file), offset, nullptr, static_cast<DWORD>(origin));
    return pos == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(pos);
}

HFILE _lclose(HFILE file) {
    // CloseHandle takes other kinds of handle as well, so the kind is checked first. Success is 0
    // here, the reverse of CloseHandle.
    if (HandleKindOf(static_cast<uint32_t>(file)) != HandleKind::File) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    return CloseHandle(handleOf(file)) ? 0 : HFILE_ERROR;
}

HFILE OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style) {
    // OF_REOPEN opens the path an earlier call left in the record.
    char reopened[OFS_MAXPATHNAME];
    if ((style & OF_REOPEN) && info) {
        // Copied out first, because the record is cleared below and name would otherwise point
        // into the cleared text.
        std::memcpy(reopened, info->szPathName, sizeof reopened);
        reopened[sizeof reopened - 1] = '\0';
        name = reopened;
    }
    if (!name || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    std::memset(info, 0, sizeof *info);
    info->cBytes = sizeof *info;
    std::string path = searchedPath(name);
    info->fFixedDisk = path.size() > 1 && GetDriveType(path.substr(0, 2).c_str()) == DRIVE_FIXED;
    size_t n = path.size() < OFS_MAXPATHNAME - 1 ? path.size() : OFS_MAXPATHNAME - 1;
    std::memcpy(info->szPathName, path.c_str(), n);
    info->szPathName[n] = '\0';
    // Parsing ends here: the record is filled, and no file is opened or required to exist.
    if (style & OF_PARSE) return 0;

    // Reads the last error, so nothing may come between the failed call and this.
    auto failed = [info]() {
        info->nErrCode = static_cast<WORD>(GetLastError());
        return HFILE_ERROR;
    };
    if (style & OF_DELETE) return DeleteFile(path.c_str()) ? 1 : failed();
    HANDLE h;
    if (style & OF_CREATE)
        h = CreateFile(path.c_str(), accessOf(style) | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    else
        h = CreateFile(path.c_str(), accessOf(style), FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed();
    HFILE f = hfileOf(h);
    // The value returned then only says that the file could be opened; its handle is already
    // closed.
    if (style & OF_EXIST) CloseHandle(h); // the test leaves no file open
    SetLastError(NO_ERROR);
    return f;
}
