// Shared by the kernel's file calls: the open-file record, host error mapping, attribute and time
// conversion, and the forced free space of the test hook.
#pragma once

#include <sys/stat.h>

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

// Replaces the host file with bytes through a temporary file in the same folder and a rename, so
// that a reader sees the old or the new file, never a part. Keeps the old file's permissions.
// False (last error set, old file untouched) on any failure.
bool WriteFileAtomically(const std::string& hostPath, const std::string& bytes);

// Reads a whole host file of at most maxBytes; false when it is missing, unreadable or larger
// (last error ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED or ERROR_INVALID_DATA).
bool ReadWholeFile(const std::string& hostPath, size_t maxBytes, std::string& bytes);

} // namespace winlayer
