// Drives: types, volume information, free space, and the error mode.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cctype>
#include <cstring>

#include "host_files.h"
#include "win/errors.h"
#include "win/layer.h"

using namespace winlayer;

namespace {

constexpr DWORD kBytesPerSector = 512;
// Reported sizes stop just below 2 GB, so that clusters x sectors x bytes fits a signed
// 32-bit count, as Windows 95 reports large drives.
constexpr ULONGLONG kReportLimit = 0x7FFF8000ull;

std::atomic<UINT> errorMode{0};

// The drive letter of root ("C:", "C:\", NULL for the current drive); 0 when root names none.
char driveLetterOf(LPCSTR root) {
    std::string absolute;
    if (!WinPathAbsolute(root ? root : "\\", absolute)) return 0;
    return absolute[0];
}

struct Space {
    ULONGLONG total;
    ULONGLONG free;
};

// The space of the drive holding path: the file system of its nearest existing folder; forced
// free space replaces the host's.
bool spaceOf(LPCSTR path, Space& out) {
    std::string absolute, host;
    if (!WinPathAbsolute(path ? path : "\\", absolute)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!HostPathFromWin(absolute.c_str(), host)) return false;
    std::string root = DriveHostFolder(absolute[0]);
    struct stat st;
    while (stat(host.c_str(), &st) != 0 && host.size() > root.size())
        host.erase(host.find_last_of('/'));
    if (host.size() <= root.size()) host = root;
    struct statvfs vfs;
    if (statvfs(host.c_str(), &vfs) != 0) return FailFromErrno(host);
    out.total = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    out.free = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    ULONGLONG forcedFree;
    if (ForcedFreeSpace(host, forcedFree)) {
        out.free = forcedFree;
        if (out.total < forcedFree) out.total = forcedFree;
    }
    return true;
}

void copyText(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

BOOL GetDiskFreeSpace(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                      LPDWORD freeClusters, LPDWORD totalClusters) {
    Space space;
    if (!spaceOf(root, space)) return FALSE;
    ULONGLONG total = space.total < kReportLimit ? space.total : kReportLimit;
    ULONGLONG free = space.free < total ? space.free : total;
    if (sectorsPerCluster) *sectorsPerCluster = 1;
    if (bytesPerSector) *bytesPerSector = kBytesPerSector;
    if (freeClusters) *freeClusters = static_cast<DWORD>(free / kBytesPerSector);
    if (totalClusters) *totalClusters = static_cast<DWORD>(total / kBytesPerSector);
    return TRUE;
}

BOOL GetDiskFreeSpaceEx(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                        PULARGE_INTEGER totalFree) {
    Space space;
    if (!spaceOf(folder, space)) return FALSE;
    if (freeToCaller) freeToCaller->QuadPart = space.free;
    if (total) total->QuadPart = space.total;
    if (totalFree) totalFree->QuadPart = space.free;
    return TRUE;
}

BOOL GetVolumeInformation(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serial,
                          LPDWORD maxComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                          DWORD fileSystemNameSize) {
    char drive = driveLetterOf(root);
    std::string host = drive ? DriveHostFolder(drive) : std::string();
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0) {
        // A removable drive without its folder is a drive without a disk.
        bool removable = drive == 'A' || drive == 'B' || (drive != 'C' && !host.empty());
        SetLastError(removable ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The label of a mapped drive is its folder's name, as a CD's label names its contents.
    std::string label = "DAUBEL";
    if (drive != 'C') {
        std::string name = AnsiFromUtf8(host.substr(host.find_last_of('/') + 1));
        label.clear();
        for (char c : name)
            if (label.size() < 11)
                label += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    copyText(label, volumeName, volumeNameSize);
    uint64_t device = static_cast<uint64_t>(st.st_dev);
    if (serial)
        *serial = static_cast<DWORD>(device ^ (device >> 32) ^ (static_cast<DWORD>(drive) << 24));
    if (maxComponentLength) *maxComponentLength = 255;
    if (fileSystemFlags) *fileSystemFlags = FS_CASE_IS_PRESERVED;
    copyText("FAT", fileSystemName, fileSystemNameSize);
    return TRUE;
}

UINT GetDriveType(LPCSTR root) {
    if (root && !(std::isalpha(static_cast<unsigned char>(root[0])) && root[1] == ':' &&
                  (root[2] == '\0' || ((root[2] == '\\' || root[2] == '/') && root[3] == '\0'))))
        return DRIVE_NO_ROOT_DIR;
    char drive = driveLetterOf(root);
    if (drive == 'C') return DRIVE_FIXED;
    // A removable drive is there whether or not its folder (the disk) is: the type is told
    // without looking at the disk, so an empty drive never asks for one.
    if (drive && !DriveHostFolder(drive).empty()) return DRIVE_REMOVABLE;
    return DRIVE_NO_ROOT_DIR;
}

UINT SetErrorMode(UINT mode) {
    return errorMode.exchange(mode);
}
