// File helpers: existence and access tests, attributes, free space, temporary names, searches and
// walks over the files or sub-folders of a folder. Paths are Windows paths of at most 259
// characters; a walk fails (returns 0) when its own folders do not fit, and passes over an entry
// whose path would not fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/types.h"

// Attribute bits of the program, converted from the system's file attributes.
inline constexpr int kAttrNormal = 0x01;
inline constexpr int kAttrFolder = 0x02;
inline constexpr int kAttrReadOnly = 0x04;
inline constexpr int kAttrSystem = 0x08;
inline constexpr int kAttrHidden = 0x10;
inline constexpr int kAttrArchive = 0x20;
inline constexpr int kAttrVolumeLabel = 0x40; // a search mask only

// The state of one directory search.
struct FindRecord {
    char name[MAX_PATH]; // the entry's name, or the volume's label
    int32_t attributes;  // attribute bits (above)
    uint32_t sizeHigh;
    uint32_t sizeLow;
    uint32_t lastWriteLow;
    uint32_t lastWriteHigh;
    HANDLE search; // INVALID_HANDLE_VALUE for a volume-label search or none
    int32_t mask;  // attribute bits an entry must match
};

// source path, target path, the caller's value, index of the entry -> 0 to stop the walk.
typedef int (*FileWalkCallback)(const char* source, const char* target, void* user, int index);

// Bytes read, or -1 on failure.
int FileRead(HANDLE file, void* buffer, int n);
// 1 when the path has attributes (a file or a folder).
int FileExists(const char* path);
// 1 when the path exists and, when mode has bit 2 (write), is not read-only.
int FileCheckAccess(const char* path, int mode);
// 1 when the file can be opened, 0 when it is not found, -1 for any other error.
int FileCheckExists(const char* path);
BOOL FileDelete(const char* path);
BOOL FileMove(const char* from, const char* to);
// 0 when the path does not exist, else 1 with its attribute bits.
int FileGetAttrBits(const char* path, int* bits);
void FileAttrBits(DWORD systemAttributes, int* bits);
// 1 when an entry with these system attributes matches the attribute mask (an archive-only file
// counts as normal).
int FileMatchAttr(DWORD systemAttributes, int mask);
// Total and free bytes, as 64-bit counts, of the storage that holds the folder of path (else the
// drive of path; a path without "\" is the current drive); either output may be NULL. 1, or 0.
int FileDiskSpace(const char* path, uint64_t* total, uint64_t* free);
// Free bytes of the drive of path, 0 on failure.
uint64_t FileFreeSpace(const char* path);
inline uint64_t AppFreeDiskSpace(const char* path) {
    return FileFreeSpace(path);
}
// Replaces path by a new unique name in its folder, made and created empty by the system with the
// file's name as prefix; NULL on failure (path is then unchanged).
char* FileTempName(char* path, size_t size);

// 1 with the first entry matching mask stored in record, else 0 (no search stays open). With
// kAttrVolumeLabel the pattern is a root path and the record gets the volume's label.
int FileFindFirst(const char* pattern, int mask, FindRecord* record);
int FileFindNext(FindRecord* record);
void FileFindClose(FindRecord* record);

// Calls callback for every plain file of a folder (or a pattern), with the target folder's path of
// the same name; entries whose target equals the source are skipped. The number of entries passed
// on (the one that stopped the walk included), 0 on a bad path.
int FileForEachFile(const char* folderOrPattern, const char* target, FileWalkCallback callback,
                    void* user);
// The same for the sub-folders of an existing folder ("." and ".." included).
int FileForEachFolder(const char* folder, const char* target, FileWalkCallback callback,
                      void* user);
