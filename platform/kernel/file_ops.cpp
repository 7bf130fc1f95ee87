// Attributes, deleting, moving and copying files, and making and removing folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "host_files.h"
#include "win/errors.h"
#include "win/layer.h"

using namespace winlayer;

namespace {

bool statPath(LPCSTR path, std::string& host, struct stat& st) {
    if (!ResolvePath(path, host)) return false;
    if (stat(host.c_str(), &st) != 0) return FailFromErrno(host);
    return true;
}

BOOL failWith(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// Copies the bytes of from into a new temporary file beside to, made durable (fsync); its name
// in temporary. Nothing is left behind on failure.
bool copyToTemporary(const std::string& from, const std::string& to, mode_t mode,
                     std::string& temporary) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailFromErrno(from);
    int out = CreateTemporaryBeside(to, temporary);
    if (out < 0) {
        close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    ULONGLONG taken = 0;
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            SetLastError(ERROR_READ_FAULT);
            break;
        }
        if (n == 0) break;
        if (!ConsumeForcedFreeSpace(to, static_cast<ULONGLONG>(n))) {
            ok = false;
            SetLastError(ERROR_DISK_FULL);
            break;
        }
        taken += static_cast<ULONGLONG>(n);
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n), to)) {
            ok = false;
            break;
        }
    }
    close(in);
    if (ok && fsync(out) != 0 && errno != EINVAL) ok = FailFromErrno(to);
    if (ok) fchmod(out, mode); // the copy keeps the source's read-only state
    if (close(out) != 0 && ok) ok = FailFromErrno(to);
    if (!ok) {
        unlink(temporary.c_str());
        ReturnForcedFreeSpace(to, taken);
    }
    return ok;
}

// Puts a finished temporary in the place of to: over an existing file (replace) or only where
// there is none. The folder is synced, so the new name survives a power cut.
bool placeTemporary(const std::string& temporary, const std::string& to, bool replace) {
    struct stat old;
    bool existed = replace && stat(to.c_str(), &old) == 0;
    int r = replace
                ? rename(temporary.c_str(), to.c_str())
                : renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link refuses an existing name too.
        r = link(temporary.c_str(), to.c_str());
        if (r == 0) unlink(temporary.c_str());
    }
    if (r != 0) {
        bool ok = FailFromErrno(to);
        struct stat st;
        if (stat(temporary.c_str(), &st) == 0) {
            ReturnForcedFreeSpace(to, static_cast<ULONGLONG>(st.st_size));
            unlink(temporary.c_str());
        }
        return ok;
    }
    if (existed) ReturnForcedFreeSpace(to, static_cast<ULONGLONG>(old.st_size));
    SyncFolder(HostParentFolder(to));
    return true;
}

// The whole copy: bytes into a temporary beside to, then the temporary into to's place.
bool copyFile(const std::string& from, const std::string& to, mode_t mode, bool replace) {
    std::string temporary;
    return copyToTemporary(from, to, mode, temporary) && placeTemporary(temporary, to, replace);
}

} // namespace

DWORD GetFileAttributes(LPCSTR path) {
    std::string host;
    struct stat st;
    if (!statPath(path, host, st)) return INVALID_FILE_ATTRIBUTES;
    return AttributesFromStat(st, host.substr(host.find_last_of('/') + 1));
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
    std::string host;
    struct stat st;
    if (!statPath(path, host, st)) return FALSE;
    if (S_ISDIR(st.st_mode)) return TRUE; // a folder's read-only bit does not guard its files
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                  : (mode | S_IWUSR);
    if (chmod(host.c_str(), mode) != 0) return FailFromErrno(host);
    return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
    std::string host;
    struct stat st;
    if (!ResolvePath(path, host)) return FALSE;
    if (lstat(host.c_str(), &st) != 0) return FailFromErrno(host);
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return failWith(ERROR_ACCESS_DENIED);
    if (unlink(host.c_str()) != 0) return FailFromErrno(host);
    if (S_ISREG(st.st_mode) && st.st_nlink == 1)
        ReturnForcedFreeSpace(host, static_cast<ULONGLONG>(st.st_size));
    return TRUE;
}

BOOL MoveFile(LPCSTR from, LPCSTR to) {
    std::string source, target;
    struct stat st;
    if (!statPath(from, source, st) || !ResolvePath(to, target)) return FALSE;
    struct stat existing;
    if (lstat(target.c_str(), &existing) == 0) {
        if (existing.st_ino != st.st_ino || existing.st_dev != st.st_dev)
            return failWith(ERROR_ALREADY_EXISTS);
        // The file's own name in another case: the new name takes the case as written.
        std::string written(to);
        size_t cut = written.find_last_of("\\/:");
        target = target.substr(0, target.find_last_of('/') + 1) +
                 Utf8FromAnsi(written.substr(cut + 1).c_str());
    }
    if (rename(source.c_str(), target.c_str()) == 0) return TRUE;
    if (errno != EXDEV || S_ISDIR(st.st_mode))
        return FailFromErrno(errno == ENOENT ? target : source);
    // Another file system: copy, made durable under its new name, and only then remove the
    // source, so that a power cut leaves one of the two whole.
    if (!copyFile(source, target, st.st_mode & 07777, false)) return FALSE;
    if (unlink(source.c_str()) == 0)
        ReturnForcedFreeSpace(source, static_cast<ULONGLONG>(st.st_size));
    SyncFolder(HostParentFolder(source));
    return TRUE;
}

BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    std::string source, target;
    struct stat st;
    if (!statPath(from, source, st) || !ResolvePath(to, target)) return FALSE;
    if (!S_ISREG(st.st_mode)) return failWith(ERROR_ACCESS_DENIED);
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0) {
        if (failIfExists) return failWith(ERROR_FILE_EXISTS);
        if (S_ISDIR(existing.st_mode) || IsReadOnly(existing)) return failWith(ERROR_ACCESS_DENIED);
        if (existing.st_ino == st.st_ino && existing.st_dev == st.st_dev)
            return failWith(ERROR_SHARING_VIOLATION);
        // Copied beside the target and renamed over it, so a failed copy keeps the old file.
        return copyFile(source, target, st.st_mode & 07777, true);
    }
    return copyFile(source, target, st.st_mode & 07777, false);
}

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    std::string host;
    if (!ResolvePath(path, host)) return FALSE;
    if (mkdir(host.c_str(), 0755) == 0) return TRUE;
    if (errno == EEXIST) return failWith(ERROR_ALREADY_EXISTS);
    if (errno == ENOENT) return failWith(ERROR_PATH_NOT_FOUND);
    return FailFromErrno(host);
}

BOOL RemoveDirectory(LPCSTR path) {
    std::string host;
    struct stat st;
    if (!statPath(path, host, st)) return FALSE;
    if (!S_ISDIR(st.st_mode)) return failWith(ERROR_DIRECTORY);
    if (rmdir(host.c_str()) != 0) return FailFromErrno(host);
    return TRUE;
}
