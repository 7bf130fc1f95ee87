// Attributes, deleting, moving and copying files, and making and removing folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// Copies the bytes of from into a new file at to (which must not exist); removes a partial copy.
bool copyContents(const std::string& from, const std::string& to, mode_t mode) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailFromErrno(from);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR);
    if (out < 0) {
        close(in);
        return FailFromErrno(to);
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    DWORD code = NO_ERROR;
    for (;;) {
        ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) ok = false, code = ERROR_READ_FAULT;
            break;
        }
        if (!ConsumeForcedFreeSpace(to, static_cast<ULONGLONG>(n))) {
            ok = false, code = ERROR_DISK_FULL;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ok = false, code = ErrorFromErrno(errno, to);
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    if (close(out) != 0 && ok) ok = false, code = ERROR_WRITE_FAULT;
    if (!ok) {
        unlink(to.c_str());
        SetLastError(code);
        return false;
    }
    chmod(to.c_str(), mode); // the copy keeps the source's read-only state
    return true;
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
    // Another file system: copy, then remove the source.
    if (!copyContents(source, target, st.st_mode & 07777)) return FALSE;
    unlink(source.c_str());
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
        // Copy beside the target and rename over it, so a failed copy keeps the old file.
        std::string temporary = target + ".copy~";
        unlink(temporary.c_str());
        if (!copyContents(source, temporary, st.st_mode & 07777)) return FALSE;
        if (rename(temporary.c_str(), target.c_str()) != 0) {
            unlink(temporary.c_str());
            return FailFromErrno(target);
        }
        return TRUE;
    }
    return copyContents(source, target, st.st_mode & 07777);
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
