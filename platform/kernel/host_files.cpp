// Helpers of the kernel's file calls and the forced free space of the test hook.
#include "host_files.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "win/errors.h"
#include "win/handles.h"
#include "win/layer.h"

namespace winlayer {
namespace {

struct ForcedSpace {
    std::mutex lock;
    std::map<std::string, ULONGLONG> byFolder; // host folder -> free bytes
};

ForcedSpace& forced() {
    static ForcedSpace* f = new ForcedSpace;
    return *f;
}

std::string parentOf(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return hostPath.substr(0, slash);
}

bool isFolder(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isBelow(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/' || folder == "/";
}

// The entry of the deepest forced folder holding hostPath; caller holds the lock.
std::map<std::string, ULONGLONG>::iterator forcedEntry(ForcedSpace& f, const std::string& path) {
    auto best = f.byFolder.end();
    for (auto it = f.byFolder.begin(); it != f.byFolder.end(); ++it)
        if (isBelow(path, it->first) &&
            (best == f.byFolder.end() || it->first.size() > best->first.size()))
            best = it;
    return best;
}

} // namespace

OpenFileRecord* FileRecordOf(HANDLE file) {
    auto* r = static_cast<OpenFileRecord*>(HandleGet(HandleValue(file), HandleKind::File));
    if (!r) SetLastError(ERROR_INVALID_HANDLE);
    return r;
}

DWORD ErrorFromErrno(int error, const std::string& hostPath) {
    switch (error) {
    case ENOENT: return isFolder(parentOf(hostPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
    }
}

bool FailFromErrno(const std::string& hostPath) {
    SetLastError(ErrorFromErrno(errno, hostPath));
    return false;
}

bool ResolvePath(LPCSTR winPath, std::string& hostPath) {
    if (!winPath || !*winPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return HostPathFromWin(winPath, hostPath);
}

bool IsReadOnly(const struct stat& st) {
    return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

DWORD AttributesFromStat(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    DWORD a = FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

FILETIME FileTimeFromTimespec(const struct timespec& t) {
    constexpr int64_t kEpochDifference = 11644473600LL; // seconds from 1601 to 1970
    int64_t ticks =
        (static_cast<int64_t>(t.tv_sec) + kEpochDifference) * 10000000LL + t.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    uint64_t u = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(u), static_cast<DWORD>(u >> 32)};
}

DWORD CopyOutPath(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

bool ForcedFreeSpace(const std::string& hostPath, ULONGLONG& freeBytes) {
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    auto it = forcedEntry(f, hostPath);
    if (it == f.byFolder.end()) return false;
    freeBytes = it->second;
    return true;
}

bool ConsumeForcedFreeSpace(const std::string& hostPath, ULONGLONG bytes) {
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    auto it = forcedEntry(f, hostPath);
    if (it == f.byFolder.end()) return true;
    if (bytes > it->second) return false;
    it->second -= bytes;
    return true;
}

void SetFolderFreeSpace(const std::string& hostFolder, ULONGLONG freeBytes) {
    std::string folder = hostFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    f.byFolder[folder] = freeBytes;
}

void ClearFolderFreeSpace() {
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    f.byFolder.clear();
}

} // namespace winlayer
