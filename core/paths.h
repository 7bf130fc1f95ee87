// Windows path helpers: "\" separates folders, a drive is a letter and ":", a network path starts
// with "\\". Every helper that writes a path takes the size of its buffer and fails (returns 0 or
// NULL) when the result would not fit: a new path leaves its buffer an empty string, a path
// rewritten in place (PathAddBackslash, PathNormalize) is not extended.
#pragma once

#include <cstddef>

// out = folder, a "\" unless out is empty or already ends in one, then name without one leading
// "\". NULL folder: out starts empty; NULL name adds nothing after the separator. 1, or 0 when out
// is NULL or the result does not fit size.
int PathJoin(char* out, size_t size, const char* folder, const char* name);
// The first byte of the last character of s, in the low 8 bits (0 for an empty or NULL s).
int PathLastChar(const char* s);
// The character after the last "\" or ":", or the whole path.
char* PathFileName(char* path);
const char* PathFileName(const char* path);
inline const char* PathFileNameOf(const char* path) {
    return PathFileName(path);
}
// Cuts the file name off, keeping the trailing "\" (or ":").
char* PathStripFileName(char* path);
// The last "." after the last "\", or the end of the string.
char* PathFindExtension(char* path);
const char* PathFindExtension(const char* path);
char* PathStripExtension(char* path);
// Removes trailing CR and LF, then appends "\" when the path is not empty and does not end in one.
// NULL when the "\" does not fit size.
char* PathAddBackslash(char* path, size_t size);
// buffer = path up to and including its first "\"; NULL when path has none or it does not fit.
char* PathRootOf(const char* path, char* buffer, size_t size);
// The current directory, with critical-error boxes suppressed; NULL on failure.
char* PathGetCurrentDir(char* buffer, size_t size);
// Rewrites path in place with a drive (or network) prefix and without "." and ".." parts; NULL
// when ".." climbs above the root, the result is shorter than 3 characters or does not fit size.
char* PathNormalize(char* path, size_t size);
