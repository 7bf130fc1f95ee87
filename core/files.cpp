/*
 * Wraps the Win32 file calls in tests, searches and walks that speak the program's own attribute
 * bits. A search lives in the caller's FindRecord: FileFindFirst opens it, NextMatch steps it to
 * entries that FileMatchAttr accepts, and FileFindClose has to end it after a success, even once
 * FileFindNext has returned 0. Both public walks go through Walk, which normalises the two paths
 * once, then appends each found name to the source and target folders and hands the pair to the
 * callback.
 */
#include "core/files.h"

#include <cstring>

#include "core/paths.h"
#include "core/strings.h"
#include "win/win32.h"

namespace {

void StoreEntry(const WIN32_FIND_DATA& data, FindRecord* record) {
    lstrcpyn(record->name, data.cFileName, MAX_PATH);
    int bits = 0;
    FileAttrBits(data.dwFileAttributes, &bits);
    record->attributes = bits;
    record->sizeHigh = data.nFileSizeHigh;
    record->sizeLow = data.nFileSizeLow;
    record->lastWriteLow = data.ftLastWriteTime.dwLowDateTime;
    record->lastWriteHigh = data.ftLastWriteTime.dwHighDateTime;
}

// Advances an open search to its next matching entry (the current one first when first is set).
int NextMatch(FindRecord* record, WIN32_FIND_DATA& data, bool first) {
    // With first set the test stops before FindNextFile, so the entry FindFirstFile already put in
    // data is not lost; later passes fetch a new one.
    for (bool have = first; have || FindNextFile(record->search, &data); have = false) {
        if (FileMatchAttr(data.dwFileAttributes, record->mask)) {
            StoreEntry(data, record);
            return 1;
        }
    }
    return 0;
}

bool IsFolder(const char* path) {
    DWORD attributes = GetFileAttributes(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The walk's source pattern and target folder, normalised; false on a bad or too long path.
bool PrepareWalk(const char* source, const char* target, bool folders, char* pattern,
                 char* targetFolder) {
    if (!source || std::strlen(source) >= MAX_PATH) return false;
    std::strcpy(pattern, source);
    if (!PathNormalize(pattern, MAX_PATH)) return false;
    bool folder = IsFolder(pattern);
    if (folders && !folder) return false;
    // A folder is searched through "*.*"; a file name or wildcard pattern is used as it stands.
    if (folder && !PathJoin(pattern, MAX_PATH, pattern, "*.*")) return false;
    // Without a target this stays empty, and the callback gets the bare entry name as its target
    // path.
    targetFolder[0] = 0;
    if (target && *target) {
        if (std::strlen(target) >= MAX_PATH) return false;
        std::strcpy(targetFolder, target);
        if (!PathNormalize(targetFolder, MAX_PATH)) return false;
        // Walk appends names without adding a separator, so an existing folder needs its backslash
        // here.
        if (IsFolder(targetFolder) && !PathAddBackslash(targetFolder, MAX_PATH)) return false;
    }
    return true;
}

int Walk(const char* source, const char* target, FileWalkCallback callback, void* user,
         bool folders) {
    char pattern[MAX_PATH], targetFolder[MAX_PATH];
    if (!PrepareWalk(source, target, folders, pattern, targetFolder)) return 0;
    FindRecord record;
    // In a file walk kAttrNormal passes over read-only, hidden and system files, because
    // FileMatchAttr counts an archive file as normal only without those bits.
    if (!FileFindFirst(pattern, folders ? kAttrFolder : kAttrNormal, &record)) return 0;
    // The search is already open, so pattern can now serve as the source folder that names are
    // appended to.
    PathStripFileName(pattern);
    int count = 0;
    do {
        // In a do-while loop, continue still evaluates the condition, so a skipped entry moves the
        // search on.
        if (!folders && (record.attributes & kAttrFolder)) continue;
        char from[MAX_PATH], to[MAX_PATH];
        std::strcpy(from, pattern);
        std::strcpy(to, targetFolder);
        size_t fromLength = std::strlen(from), toLength = std::strlen(to);
        size_t nameLength = std::strlen(record.name);
        // An entry whose path would not fit is passed over; the entries after it still count.
        if (fromLength + nameLength >= MAX_PATH || toLength + nameLength >= MAX_PATH) continue;
        std::strcpy(from + fromLength, record.name);
        std::strcpy(to + toLength, record.name);
        if (!folders && StrEqualNoCase(from, to)) continue;
        ++count;
        // The index is zero-based while count already includes this entry: a callback that stops
        // on the third entry was given 2, and Walk returns 3.
        if (callback && !callback(from, to, user, count - 1)) break;
    } while (FileFindNext(&record));
    // Both the end of the search and a stop by the callback arrive here, so the handle is closed
    // either way.
    FileFindClose(&record);
    return count;
}

} // namespace

int FileRead(HANDLE file, void* buffer, int n) {
    DWORD read = 0;
    // A negative n would turn into a huge unsigned length, so it is refused before the read. At
    // the end of the file the read succeeds with 0 bytes.
    if (n < 0 || !ReadFile(file, buffer, static_cast<DWORD>(n), &read, nullptr)) return -1;
    return static_cast<int>(read);
}

int FileExists(const char* path) {
    return path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

int FileCheckAccess(const char* path, int mode) {
    if (!path) return 0;
    DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return !((mode & 2) && (attributes & FILE_ATTRIBUTE_READONLY));
}

int FileCheckExists(const char* path) {
    if (!path) return -1;
    // Sharing both read and write lets the test succeed on a file that another handle has open for
    // writing, if that handle shares reading. A folder cannot be opened this way and gives -1.
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return 1;
    }
    // A missing folder in the path reports a different error from a missing file, so it gives -1,
    // not 0.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
}

BOOL FileDelete(const char* path) {
    return DeleteFile(path);
}

BOOL FileMove(const char* from, const char* to) {
    return MoveFile(from, to);
}

int FileGetAttrBits(const char* path, int* bits) {
    DWORD attributes = path ? GetFileAttributes(path) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    FileAttrBits(attributes, bits);
    return 1;
}

void FileAttrBits(DWORD systemAttributes, int* bits) {
    if (!bits) return;
    // The two sets of values overlap with different meanings, so bits are translated one by one:
    // system 0x10 is a folder, but 0x10 here is kAttrHidden. A hidden archive file, 0x22, becomes
    // 0x30. System bits outside the table are dropped.
    static constexpr struct {
        DWORD system;
        int bit;
    } kTable[] = {{FILE_ATTRIBUTE_NORMAL, kAttrNormal},     {FILE_ATTRIBUTE_DIRECTORY, kAttrFolder},
                  {FILE_ATTRIBUTE_READONLY, kAttrReadOnly}, {FILE_ATTRIBUTE_SYSTEM, kAttrSystem},
                  {FILE_ATTRIBUTE_HIDDEN, kAttrHidden},     {FILE_ATTRIBUTE_ARCHIVE, kAttrArchive}};
    int result = 0;
    for (const auto& entry : kTable)
        if (systemAttributes & entry.system) result |= entry.bit;
    *bits = result;
}

int FileMatchAttr(DWORD a, int mask) {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    bool archive = a & FILE_ATTRIBUTE_ARCHIVE;
    // The mask bits are alternatives, so one match is enough. A read-only archive file matches
    // kAttrReadOnly or kAttrArchive, but not kAttrNormal alone.
    return ((a & FILE_ATTRIBUTE_NORMAL) && (mask & kAttrNormal)) ||
           (archive && !(a & kNotPlain) && (mask & kAttrNormal)) ||
           (archive && (mask & kAttrArchive)) ||
           ((a & FILE_ATTRIBUTE_DIRECTORY) && (mask & kAttrFolder)) ||
           ((a & FILE_ATTRIBUTE_HIDDEN) && (mask & kAttrHidden)) ||
           ((a & FILE_ATTRIBUTE_READONLY) && (mask & kAttrReadOnly)) ||
           ((a & FILE_ATTRIBUTE_SYSTEM) && (mask & kAttrSystem));
}

int FileDiskSpace(const char* path, uint64_t* total, uint64_t* free) {
    // The folder of the path first: on the host one drive spans several file systems, and the
    // folder's own is the one a write fills. Then the drive's root.
    char folder[MAX_PATH], root[MAX_PATH];
    ULARGE_INTEGER callerFree, totalBytes, totalFree;
    bool found = false;
    if (path && std::strlen(path) < MAX_PATH && PathRootOf(path, root, sizeof root)) {
        std::strcpy(folder, path);
        PathStripFileName(folder);
        found = GetDiskFreeSpaceEx(folder, &callerFree, &totalBytes, &totalFree) ||
                GetDiskFreeSpaceEx(root, &callerFree, &totalBytes, &totalFree);
    } else {
        // A null or overlong path, or one without a root, is answered for the disk of the current
        // directory.
        found = GetDiskFreeSpaceEx(nullptr, &callerFree, &totalBytes, &totalFree);
    }
    if (!found) return 0;
    if (total) *total = totalBytes.QuadPart;
    // This is what the calling user may still write, which disk quotas can make smaller than the
    // total free space.
    if (free) *free = callerFree.QuadPart;
    return 1;
}

uint64_t FileFreeSpace(const char* path) {
    uint64_t free = 0;
    return FileDiskSpace(path, nullptr, &free) ? free : 0;
}

char* FileTempName(char* path, size_t size) {
    if (!path) return nullptr;
    char folder[MAX_PATH], made[MAX_PATH];
    if (lstrlen(path) >= MAX_PATH) return nullptr;
    std::strcpy(folder, path);
    const char* prefix = PathFileName(path);
    char prefixText[MAX_PATH];
    std::strcpy(prefixText, prefix);
    PathStripFileName(folder);
    // A bare file name leaves no folder after stripping, so the current directory is named
    // explicitly.
    if (!*folder) std::strcpy(folder, ".");
    // The 0 makes the system pick a unique number and create the file, using at most three
    // characters of the prefix.
    if (!GetTempFileName(folder, prefixText, 0, made)) return nullptr;
    size_t n = std::strlen(made);
    if (n + 1 > size) {
        // The file already exists on disk by now, so it is removed when its name and NUL do not
        // fit in size.
        DeleteFile(made);
        return nullptr;
    }
    std::memcpy(path, made, n + 1);
    return path;
}

int FileFindFirst(const char* pattern, int mask, FindRecord* record) {
    if (!pattern || !record) return 0;
    record->search = INVALID_HANDLE_VALUE;
    record->mask = mask;
    if (mask & kAttrVolumeLabel) {
        std::memset(record, 0, sizeof *record);
        // Zero is not the mark for "no search", so it is set again after the clearing;
        // FileFindNext then returns 0 and FileFindClose does nothing.
        record->search = INVALID_HANDLE_VALUE;
        record->mask = mask;
        return GetVolumeInformation(pattern, record->name, MAX_PATH, nullptr, nullptr, nullptr,
                                    nullptr, 0)
                   ? 1
                   : 0;
    }
    WIN32_FIND_DATA data;
    record->search = FindFirstFile(pattern, &data);
    if (record->search == INVALID_HANDLE_VALUE) return 0;
    if (NextMatch(record, data, true)) return 1;
    FileFindClose(record);
    return 0;
}

int FileFindNext(FindRecord* record) {
    if (!record || record->search == INVALID_HANDLE_VALUE) return 0;
    WIN32_FIND_DATA data;
    return NextMatch(record, data, false);
}

void FileFindClose(FindRecord* record) {
    if (!record || record->search == INVALID_HANDLE_VALUE) return;
    FindClose(record->search);
    // The reset makes a second close, or a later FileFindNext, do nothing instead of using a dead
    // handle.
    record->search = INVALID_HANDLE_VALUE;
}

int FileForEachFile(const char* folderOrPattern, const char* target, FileWalkCallback callback,
                    void* user) {
    return Walk(folderOrPattern, target, callback, user, false);
}

int FileForEachFolder(const char* folder, const char* target, FileWalkCallback callback,
                      void* user) {
    // Walk hands on "." and ".." too, so a callback that descends into folders has to pass over
    // them itself.
    return Walk(folder, target, callback, user, true);
}
