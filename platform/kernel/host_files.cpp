// Helpers of the kernel's file calls and the forced free space of the test hook.
#include "host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "win/errors.h"
#include "win/handles.h"
#include "win/layer.h"

namespace winlayer {
namespace {

// Turns host file results into Windows terms and saves, reads and locks whole files for the
// kernel's file calls. Failures of host calls mostly pass from errno through one mapping into the
// last error, and the caller gets false or -1. A save follows links, charges the forced free
// space, fills a temporary beside the target and renames it into place. HostFileLock guards such
// saves across processes and counts them in its lock file. The forced free space is one
// process-wide table under a mutex, consulted through the deepest matching folder.
struct ForcedSpace {
    std::mutex lock;
    std::map<std::string, ULONGLONG> byFolder; // host folder -> free bytes
};

// Created on first use and never deleted, so the table stays usable while other statics are being
// destroyed.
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

// The character after the prefix must be a separator, so "/a/bc" is not below "/a/b", while "/a/b"
// and "/a/b/c" are. The root needs its own test because its separator is already part of the
// prefix.
bool isBelow(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/' || folder == "/";
}

// The entry of the deepest forced folder holding hostPath; caller holds the lock.
std::map<std::string, ULONGLONG>::iterator forcedEntry(ForcedSpace& f, const std::string& path) {
    // Each matching key is a prefix of the same path, so the longest is the deepest. With "/a" and
    // "/a/b" both forced, "/a/b/c" uses "/a/b" alone and "/a" is not charged.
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
    // The host reports one code for a missing file and a missing folder; a second look at the
    // parent tells them apart. With "/a" present, "/a/x" is a missing file and "/a/b/x" a missing
    // path.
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

// Must directly follow the failed call, since a later host call may overwrite errno. The constant
// false lets a caller fail in one return statement.
bool FailFromErrno(const std::string& hostPath) {
    SetLastError(ErrorFromErrno(errno, hostPath));
    return false;
}

bool ResolvePath(LPCSTR winPath, std::string& hostPath) {
    if (!winPath || !*winPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!HostPathFromWin(winPath, hostPath)) {
        // A drive that is not there is a folder that is not there, as the file calls report it.
        if (GetLastError() == ERROR_INVALID_DRIVE) SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // A name ending in a separator names a folder: a file named so is refused, as Windows does.
    char last = winPath[std::strlen(winPath) - 1];
    struct stat st;
    // A missing entry passes, so a folder about to be created may be named with a trailing
    // separator. The index of the last character is valid because empty paths were refused above.
    if ((last == '\\' || last == '/') && stat(hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

// Looks at the owner's write bit alone, whoever runs the process: mode 0464 is read-only although
// the group may write.
bool IsReadOnly(const struct stat& st) {
    return !(st.st_mode & S_IWUSR);
}

DWORD AttributesFromStat(const struct stat& st, const std::string& name) {
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
    // The names "." and ".." are entries of the folder itself and stay visible; ".rc" is hidden.
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

// Counts 100-nanosecond ticks from 1601 and splits them into two 32-bit halves. Times before 1601
// become 0. The Unix epoch gives 116444736000000000 ticks, high half 0x019DB1DE and low half
// 0xD53E8000.
FILETIME FileTimeFromTimespec(const struct timespec& t) {
    constexpr int64_t kEpochDifference = 11644473600LL; // seconds from 1601 to 1970
    int64_t ticks =
        (static_cast<int64_t>(t.tv_sec) + kEpochDifference) * 10000000LL + t.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    uint64_t u = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(u), static_cast<DWORD>(u >> 32)};
}

DWORD CopyOutPath(const std::string& text, LPSTR buffer, DWORD size) {
    // The two results differ by the NUL: "abc" returns 3 with a buffer of 4, but 4 with a buffer
    // of 3. A caller sees success by a result below the size it passed.
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Leaves freeBytes as it was when no forced folder applies.
bool ForcedFreeSpace(const std::string& hostPath, ULONGLONG& freeBytes) {
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    auto it = forcedEntry(f, hostPath);
    if (it == f.byFolder.end()) return false;
    freeBytes = it->second;
    return true;
}

// Test and subtraction happen under one lock, so two writers cannot both take the last bytes. A
// path without a forced folder always succeeds. With 100 left, 100 fits and leaves 0, while 101
// takes nothing.
bool ConsumeForcedFreeSpace(const std::string& hostPath, ULONGLONG bytes) {
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    auto it = forcedEntry(f, hostPath);
    if (it == f.byFolder.end()) return true;
    if (bytes > it->second) return false;
    it->second -= bytes;
    return true;
}

// Looks the folder up afresh, so bytes taken before the table was cleared are simply dropped.
void ReturnForcedFreeSpace(const std::string& hostPath, ULONGLONG bytes) {
    ForcedSpace& f = forced();
    std::lock_guard<std::mutex> g(f.lock);
    auto it = forcedEntry(f, hostPath);
    if (it != f.byFolder.end()) it->second += bytes;
}

std::string HostParentFolder(const std::string& hostPath) {
    return parentOf(hostPath);
}

// Resolves only the last component at each hop. A relative target is taken from the link's own
// folder: "/a/link" pointing to "b" becomes "/a/b". A loop of links ends after 40 hops with the
// path reached by then.
std::string FollowLinks(const std::string& hostPath) {
    std::string path = hostPath;
    for (int hops = 0; hops < 40; ++hops) { // as many as the host follows itself
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // One byte more than the reported length, because readlink cuts silently: a completely
        // filled buffer means the link grew since lstat. Some file systems report length 0 for
        // links, hence the fallback size.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        path = target[0] == '/' ? target : parentOf(path) + "/" + target;
    }
    return path;
}

void SyncFolder(const std::string& hostFolder) {
    int fd = open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The renamed file is in place already; a folder that cannot be synced (some file systems
    // refuse it) still holds it.
    fsync(fd);
    close(fd);
}

// The file must be in the same folder, since a rename cannot cross file systems. For "/a/b.ini"
// the pattern is "/a/.b.ini.XXXXXX", and mkostemp replaces the X's inside the string.
// isTemporaryOf recognises this form, so the two must change together.
int CreateTemporaryBeside(const std::string& hostPath, std::string& temporary) {
    std::string folder = parentOf(hostPath);
    std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
    temporary = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) FailFromErrno(hostPath);
    return fd;
}

// A write may take only part: if 4 of 10 bytes go out, the loop goes on with the other 6. A write
// of 0 bytes sets no errno and would repeat for ever, so it gets its own error.
bool WriteAll(int fd, const char* bytes, size_t size, const std::string& hostPath) {
    while (size) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailFromErrno(hostPath);
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomically(const std::string& hostPath, const std::string& bytes) {
    std::string target = FollowLinks(hostPath);
    struct stat old;
    bool existed = stat(target.c_str(), &old) == 0;
    // Until the rename the old file and the new one are both on the disk.
    if (!ConsumeForcedFreeSpace(target, bytes.size())) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    std::string temporary;
    int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        ReturnForcedFreeSpace(target, bytes.size());
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), target);
    // The contents must reach the disk before the rename, or a power cut could leave the new name
    // on an empty file. EINVAL means that this file cannot be synced and is tolerated.
    if (ok && fsync(fd) != 0 && errno != EINVAL) ok = FailFromErrno(target);
    // mkostemp creates the file for its owner alone, so the mode is set before the file becomes
    // visible under its final name.
    if (ok) fchmod(fd, existed ? (old.st_mode & 07777) : 0644);
    // Closes in every case, since the call comes first in the condition. A late write error can
    // surface here, but it does not replace an earlier one.
    if (close(fd) != 0 && ok) ok = FailFromErrno(target);
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) ok = FailFromErrno(target);
    if (!ok) {
        unlink(temporary.c_str());
        ReturnForcedFreeSpace(target, bytes.size());
        return false;
    }
    // The old file's bytes are free only now. Starting from 100 free, replacing 30 bytes by 50
    // goes from 100 to 50 to 80.
    if (existed) ReturnForcedFreeSpace(target, static_cast<ULONGLONG>(old.st_size));
    SyncFolder(parentOf(target));
    return true;
}

namespace {

// A save by rename brings a different inode, as both files exist until then, so the stamp changes
// even when size and times agree.
FileStamp stampFromStat(const struct stat& st) {
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

// A temporary that a save of the file named name leaves: "." + name + "." and six characters of
// mkstemp's alphabet.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
    // For "a.ini" the prefix is ".a.ini.", 7 characters, so only names of exactly 13 can match.
    std::string prefix = "." + name + ".";
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Call only with the lock held, or the temporary of a running save would be deleted. A folder that
// cannot be listed is left as it is.
void removeStaleTemporaries(const std::string& target) {
    std::string folder = parentOf(target);
    std::string name = target.substr(target.find_last_of('/') + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        if (!isTemporaryOf(e->d_name, name)) continue;
        std::string path = (folder == "/" ? "" : folder) + "/" + e->d_name;
        struct stat st;
        // lstat does not follow links, so a link or folder that happens to have such a name stays.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

} // namespace

// The size is checked twice, before reading and with each piece, so memory stays bounded even if
// the file grows. Exactly maxBytes is accepted. A failure during the read can leave the pieces
// read so far in bytes.
bool ReadWholeFile(const std::string& hostPath, size_t maxBytes, std::string& bytes,
                   FileStamp* stamp) {
    bytes.clear();
    // Non-blocking, so that a pipe in the file's place is refused below instead of waited on.
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FailFromErrno(hostPath);
    struct stat st;
    DWORD refusal = NO_ERROR;
    // Asks the open descriptor and not the path, so the checks concern the very file that is read,
    // even if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0)
        refusal = ERROR_READ_FAULT;
    else if (!S_ISREG(st.st_mode))
        refusal = ERROR_ACCESS_DENIED;
    else if (static_cast<size_t>(st.st_size) > maxBytes)
        refusal = ERROR_INVALID_DATA;
    if (refusal != NO_ERROR) {
        close(fd);
        SetLastError(refusal);
        return false;
    }
    // Taken before the first read: a change during the read makes a later StampOf differ, so the
    // caller can notice it.
    if (stamp) *stamp = stampFromStat(st);
    char buffer[1 << 14];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            SetLastError(ERROR_READ_FAULT);
            return false;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) { // grew while being read
            close(fd);
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// The empty stamp has size -1, which no real file has, so a missing file equals only another
// missing one.
FileStamp StampOf(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 ? stampFromStat(st) : FileStamp{};
}

// Waits without a time limit until other holders let go. On failure fd_ stays or becomes -1, which
// held() reports and the other members check.
HostFileLock::HostFileLock(const std::string& hostPath) {
    std::string target = FollowLinks(hostPath);
    std::string lockPath = target + ".lock";
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        FailFromErrno(lockPath);
        return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        FailFromErrno(lockPath);
        close(fd_);
        fd_ = -1;
        return;
    }
    removeStaleTemporaries(target);
}

// The count is 8 raw bytes in host byte order at offset 0. A lock file that has no count yet gives
// a short read and so 0.
uint64_t SaveCountOf(const std::string& hostPath) {
    int fd = open((FollowLinks(hostPath) + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint64_t count = 0;
    if (pread(fd, &count, sizeof count, 0) != static_cast<ssize_t>(sizeof count)) count = 0;
    close(fd);
    return count;
}

uint64_t HostFileLock::SaveCount() const {
    uint64_t count = 0;
    if (fd_ < 0 || pread(fd_, &count, sizeof count, 0) != static_cast<ssize_t>(sizeof count))
        return 0;
    return count;
}

// Reading, adding and writing back are separate steps; only the exclusive lock keeps two processes
// from storing the same number.
void HostFileLock::CountSave() {
    uint64_t count = SaveCount() + 1;
    if (fd_ >= 0) pwrite(fd_, &count, sizeof count, 0);
}

HostFileLock::~HostFileLock() {
    if (fd_ >= 0) close(fd_); // closing the last descriptor releases the lock
}

// Trailing separators go because isBelow expects the key without one: "/a/b/" is stored as "/a/b",
// and "/" stays. A second call for the same folder replaces its amount.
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
