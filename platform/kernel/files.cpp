// CreateFile and the calls on an open file handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host_files.h"
#include "win/errors.h"
#include "win/handles.h"

using namespace winlayer;

namespace {

// Opens the host file and wraps the descriptor in a record that the handle table points to. From
// then on the record owns the descriptor, and CloseHandle releases both. When open or HandleNew
// fails, nothing stays open and the last error is set.
HANDLE openHost(const std::string& host, int flags, mode_t mode, bool canRead, bool canWrite) {
    int fd = open(host.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) {
        FailFromErrno(host);
        return INVALID_HANDLE_VALUE;
    }
    auto* r = new OpenFileRecord{fd, canRead, canWrite, host};
    // HandleNew returns 0 when the table is full. No live handle has the value 0, since slot 0 is
    // never used. The record never became reachable in that case, so it is freed here.
    uint32_t value = HandleNew(HandleKind::File, r);
    if (!value) {
        close(fd);
        delete r;
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    return HandleFromValue<HANDLE>(value);
}

// Lets CreateFile set the error and return INVALID_HANDLE_VALUE in one statement.
HANDLE fail(DWORD code) {
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Works in three steps: look at the existing file, turn the disposition into open flags, then open
// and report. The refusals before openHost leave the disk untouched. The share mode, security
// attributes and template handle are ignored.
HANDLE CreateFile(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                  DWORD flagsAndAttributes, HANDLE) {
    std::string host;
    if (!ResolvePath(name, host)) return INVALID_HANDLE_VALUE;
    bool canRead = access & GENERIC_READ, canWrite = access & GENERIC_WRITE;
    struct stat st;
    // This snapshot from before the open is used again below: its size is the room a truncation
    // gives back, and exists decides the last error on success.
    bool exists = stat(host.c_str(), &st) == 0;
    // Folders, and the host's pipes and devices (which would block or never end), are no files.
    if (exists && !S_ISREG(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    // CREATE_ALWAYS and TRUNCATE_EXISTING destroy the contents even without GENERIC_WRITE, so a
    // read-only file must refuse them as well.
    bool writes = canWrite || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (exists && writes && IsReadOnly(st)) return fail(ERROR_ACCESS_DENIED);

    int flags = canWrite ? (canRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        if (exists) return fail(ERROR_FILE_EXISTS);
        // O_EXCL makes the kernel repeat the existence test atomically, so a file that appears
        // between stat and open is not opened by mistake.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        // Unlike CREATE_ALWAYS, this disposition demands GENERIC_WRITE from the caller.
        if (!canWrite) return fail(ERROR_INVALID_PARAMETER);
        if (!exists) return fail(ErrorFromErrno(ENOENT, host));
        flags |= O_TRUNC;
        break;
    default: return fail(ERROR_INVALID_PARAMETER);
    }
    // Creating or truncating needs a writable descriptor even for a handle that only reads.
    if (!canWrite && ((flags & O_TRUNC) || ((flags & O_CREAT) && !exists)))
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    // The mode counts only when open creates the file, and the umask narrows it. A new 0444 file
    // can still be written through this first descriptor, because the permission bits are checked
    // at later opens.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    HANDLE h = openHost(host, flags, mode, canRead, canWrite);
    if (h == INVALID_HANDLE_VALUE) return h;
    if (exists && (flags & O_TRUNC))
        ReturnForcedFreeSpace(host, static_cast<ULONGLONG>(st.st_size));
    // Success also sets the last error: a caller of CREATE_ALWAYS or OPEN_ALWAYS learns from
    // ERROR_ALREADY_EXISTS that the file was there before. Other successful opens clear it.
    bool reportsExisting = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return h;
}

// Reads until the request is filled or the file ends. End of file is a success with a short count:
// asking for 100 bytes with 30 left gives TRUE and 30, and the next call gives TRUE and 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
    // Cleared first, so that every early refusal reports zero bytes.
    if (read) *read = 0;
    OpenFileRecord* r = FileRecordOf(file);
    if (!r) return FALSE;
    if (!r->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!buffer && toRead) {
        SetLastError(ERROR_INVALID_PARAMETER); // Windows reports a bad buffer as this
        return FALSE;
    }
    DWORD done = 0;
    while (done < toRead) {
        // The leading :: is needed because the parameter named read hides the system call.
        ssize_t n = ::read(r->fd, static_cast<char*>(buffer) + done, toRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes that arrived before the error are in the buffer and are still counted.
            if (read) *read = done;
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

// Takes the room for the file's growth from the forced free space first, then writes in a loop.
// When that room is refused, no byte is written.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
    if (written) *written = 0;
    OpenFileRecord* r = FileRecordOf(file);
    if (!r) return FALSE;
    if (!r->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!buffer && toWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    off_t pos = lseek(r->fd, 0, SEEK_CUR);
    ULONGLONG growth = 0;
    if (fstat(r->fd, &st) == 0 && pos >= 0) {
        off_t end = pos + static_cast<off_t>(toWrite);
        // Only bytes beyond the present end need room. With size 100 and position 90, writing 30
        // bytes ends at 120 and takes 20; from position 10 it ends at 40 and takes none.
        growth = end > st.st_size ? static_cast<ULONGLONG>(end - st.st_size) : 0;
        if (!ConsumeForcedFreeSpace(r->hostPath, growth)) {
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
    }
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(r->fd, static_cast<const char*>(buffer) + done, toWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved at once, because the fstat below may overwrite errno.
            int error = errno;
            // The part that was not written takes no room.
            if (fstat(r->fd, &st) == 0 && pos >= 0) {
                off_t reached = pos + static_cast<off_t>(done);
                off_t grownTo = st.st_size > reached ? st.st_size : reached;
                off_t end = pos + static_cast<off_t>(toWrite);
                // Continuing with size 100, position 90 and 30 bytes: if 15 were written, the file
                // now ends at 105 and 120 - 105 = 15 goes back. The cap at growth keeps the return
                // from exceeding what was taken, for example if the file was shortened meanwhile.
                ULONGLONG unused = end > grownTo ? static_cast<ULONGLONG>(end - grownTo) : 0;
                ReturnForcedFreeSpace(r->hostPath, unused < growth ? unused : growth);
            }
            if (written) *written = done;
            // A used-up quota (EDQUOT) is reported as a full disk too.
            SetLastError(error == ENOSPC || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method) {
    OpenFileRecord* r = FileRecordOf(file);
    if (!r) return INVALID_SET_FILE_POINTER;
    // With a high half, the low half counts as unsigned: high 0 and distance -1 mean 4294967295,
    // while high -1 and distance -10 mean -10. Without one, distance is a plain signed 32-bit
    // move.
    int64_t move = distanceHigh
                       ? static_cast<int64_t>(
                             (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                             static_cast<uint32_t>(distance))
                       : distance;
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The target is worked out before the pointer moves, so a refused move leaves it in place.
    struct stat st;
    off_t base = whence == SEEK_SET       ? 0
                 : whence == SEEK_CUR     ? lseek(r->fd, 0, SEEK_CUR)
                 : fstat(r->fd, &st) == 0 ? st.st_size
                                          : -1;
    if (base < 0) {
        SetLastError(ERROR_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // base is not negative here, so the subtraction cannot overflow, and adding a negative move to
    // it cannot either. Only the upper end needs this test before the sum.
    if (move > INT64_MAX - base) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // The limit is 0xFFFFFFFE because 0xFFFFFFFF is the value of INVALID_SET_FILE_POINTER.
    if (!distanceHigh && target > 0xFFFFFFFEll) {
        // A position past 4 GB needs the high half: Windows refuses it without one.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = lseek(r->fd, target, SEEK_SET);
    if (pos < 0) {
        SetLastError(ERROR_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    uint64_t u = static_cast<uint64_t>(pos);
    if (distanceHigh) *distanceHigh = static_cast<LONG>(u >> 32);
    // With a high half, a valid position may have the low half 0xFFFFFFFF. The cleared error is
    // how the caller tells it from a failure.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(u);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    OpenFileRecord* r = FileRecordOf(file);
    struct stat st;
    if (!r || fstat(r->fd, &st) != 0) {
        // Only a failed fstat sets an error here; after a failed lookup the last error stays as
        // FileRecordOf left it.
        if (r) SetLastError(ERROR_GEN_FAILURE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // A size of 0x140000000 gives high 1 and returns 0x40000000. Without sizeHigh the upper part
    // is dropped.
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size);
}

// Makes the file end at the current pointer, which itself does not move. Beyond the old end the
// file grows, and the gap reads as zeros.
BOOL SetEndOfFile(HANDLE file) {
    OpenFileRecord* r = FileRecordOf(file);
    if (!r) return FALSE;
    if (!r->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t pos = lseek(r->fd, 0, SEEK_CUR);
    struct stat st;
    if (pos < 0 || fstat(r->fd, &st) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // Room is taken before growing and given back after shrinking: from size 100, position 160
    // takes 60 and position 40 returns 60.
    if (pos > st.st_size &&
        !ConsumeForcedFreeSpace(r->hostPath, static_cast<ULONGLONG>(pos - st.st_size))) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (ftruncate(r->fd, pos) != 0) return FailFromErrno(r->hostPath);
    if (pos < st.st_size)
        ReturnForcedFreeSpace(r->hostPath, static_cast<ULONGLONG>(st.st_size - pos));
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    OpenFileRecord* r = FileRecordOf(file);
    if (!r) return FALSE;
    // fsync answers EINVAL for a descriptor that does not support syncing, and this counts as
    // success.
    if (fsync(r->fd) != 0 && errno != EINVAL) return FailFromErrno(r->hostPath);
    return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    OpenFileRecord* r = FileRecordOf(file);
    struct stat st;
    if (!r) return FALSE;
    if (fstat(r->fd, &st) != 0) return FailFromErrno(r->hostPath);
    // st_ctim is the time of the last inode change, so a chmod moves it too. Each of the three
    // outputs may be null.
    if (creation) *creation = FileTimeFromTimespec(st.st_ctim);
    if (lastAccess) *lastAccess = FileTimeFromTimespec(st.st_atim);
    if (lastWrite) *lastWrite = FileTimeFromTimespec(st.st_mtim);
    return TRUE;
}

// Closes file and search handles; any other kind, tokens included, is refused as invalid.
BOOL CloseHandle(HANDLE object) {
    uint32_t value = HandleValue(object);
    switch (HandleKindOf(value)) {
    case HandleKind::File: {
        auto* r = static_cast<OpenFileRecord*>(HandleGet(value, HandleKind::File));
        // The table entry goes first, so that no lookup can return the record once it is being
        // destroyed. The value is stale from here on, and a second CloseHandle on it fails.
        HandleFree(value);
        close(r->fd);
        delete r;
        return TRUE;
    }
    // FindClose frees the handle itself, so it must not be freed here.
    case HandleKind::Find: return FindClose(object);
    default: SetLastError(ERROR_INVALID_HANDLE); return FALSE;
    }
}
