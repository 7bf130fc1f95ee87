// Shared by the kernel's file calls: the open-file record, host error mapping, attribute and time
// conversion, and the forced free space of the test hook.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "win/files.h"

namespace winlayer {

struct OpenFileRecord {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    std::string hostPath;
};

// The record of a live file handle, or null (last error ERROR_INVALID_HANDLE).
OpenFileRecord* FileRecordOf(HANDLE file);

// The Windows code of a failed host call on hostPath: a missing entry is ERROR_FILE_NOT_FOUND
// when its folder exists and ERROR_PATH_NOT_FOUND when not.
DWORD ErrorFromErrno(int error, const std::string& hostPath);
// Sets the last error from errno and returns false.
bool FailFromErrno(const std::string& hostPath);

// Resolves a Windows path to a host path; null or empty paths and absent drives fail with
// ERROR_PATH_NOT_FOUND, a file named with a trailing separator with ERROR_INVALID_NAME.
bool ResolvePath(LPCSTR winPath, std::string& hostPath);

// The attributes of the entry named name (its last path component, host text): folders
// FILE_ATTRIBUTE_DIRECTORY, files ARCHIVE and READONLY without the owner's write bit; a name
// starting with '.' is HIDDEN, as on the host.
DWORD AttributesFromStat(const struct stat& st, const std::string& name);
bool IsReadOnly(const struct stat& st);
FILETIME FileTimeFromTimespec(const struct timespec& t);

// Copies text into a caller's buffer: returns the length when it fits with its NUL, else the
// size needed (NUL included) and leaves the buffer untouched.
DWORD CopyOutPath(const std::string& text, LPSTR buffer, DWORD size);

// Forced free space of the folder holding hostPath: false when no forced space applies.
bool ForcedFreeSpace(const std::string& hostPath, ULONGLONG& freeBytes);
// Takes bytes from the forced space of hostPath; false (nothing taken) when they do not fit.
bool ConsumeForcedFreeSpace(const std::string& hostPath, ULONGLONG bytes);
// Gives bytes back to the forced space of hostPath: a file removed or cut shorter, a write that
// failed.
void ReturnForcedFreeSpace(const std::string& hostPath, ULONGLONG bytes);

// The file a path names once symbolic links are followed (the path itself when it is none, and
// a missing target as the link names it), so that a save replaces the target, not the link.
std::string FollowLinks(const std::string& hostPath);
// The folder holding hostPath ("/" for a file in the root).
std::string HostParentFolder(const std::string& hostPath);
// Makes a rename in folder durable: fsync of the folder itself.
void SyncFolder(const std::string& hostFolder);
// A new, empty, unique temporary file beside hostPath, named "." + name + ".XXXXXX"; its
// descriptor (-1 on failure, last error set) and name.
int CreateTemporaryBeside(const std::string& hostPath, std::string& temporary);
// Writes all of bytes to fd; false (last error set) on any failure.
bool WriteAll(int fd, const char* bytes, size_t size, const std::string& hostPath);

// Replaces the host file with bytes through a temporary file in the same folder, fsync, a rename
// and an fsync of the folder, so that a reader or a power cut sees the old or the new file, never
// a part. A symbolic link keeps pointing at its target, which is replaced. Keeps the old file's
// permissions. False (last error set, old file untouched) on any failure.
bool WriteFileAtomically(const std::string& hostPath, const std::string& bytes);

// Reads a whole host file of at most maxBytes; false when it is missing, unreadable or larger
// (last error ERROR_FILE_NOT_FOUND, ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED,
// ERROR_READ_FAULT or ERROR_INVALID_DATA). stamp, when given, gets the identity of the file read.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    struct timespec modified = {}, changed = {};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};
bool ReadWholeFile(const std::string& hostPath, size_t maxBytes, std::string& bytes,
                   FileStamp* stamp = nullptr);
// The identity of the file at hostPath now; a missing file has the empty stamp.
FileStamp StampOf(const std::string& hostPath);

// Serialises the writers of a settings file across processes: an advisory lock on hostPath +
// ".lock" (beside the file that links lead to), held until the lock is destroyed. Taking it also
// removes the temporaries that interrupted saves of the file left behind, which no writer can be
// using while the lock is held.
// The count of saves kept in the lock file of hostPath, read without taking the lock (0 when there
// is none). Read before the file itself, it is never newer than the file read.
uint64_t SaveCountOf(const std::string& hostPath);

class HostFileLock {
public:
    explicit HostFileLock(const std::string& hostPath);
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;
    // False when the lock could not be taken (last error set).
    bool held() const { return fd_ >= 0; }
    // The number of saves made under the lock, kept in the lock file, so that a writer can tell
    // whether another process has saved since it read the file. CountSave adds one.
    uint64_t SaveCount() const;
    void CountSave();

private:
    int fd_ = -1;
};

} // namespace winlayer
