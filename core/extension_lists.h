// The lists of extension libraries on the CD (stickers, textures, brushes, effects, toys, the
// palette): RCDATA resources "EXTNAME_" + the kind's name in the program module, each entry a
// key, "=" and a file name ended by a NUL, the list ended by an empty entry. One list is loaded
// at a time; lookups of the same kind reuse it.
#pragma once

#include <cstddef>

inline constexpr int kExtEffects = 2000, kExtTexture = 2001, kExtClipboard = 2002, kExtMask = 2003,
                     kExtCustom = 2004, kExtPalette = 2005, kExtStampA = 2006, kExtToy = 2007,
                     kExtStampS = 2008;

// The kind's name ("Unknown" for any other kind).
const char* ExtKindName(int kind);
// Loads the kind's list (or only rewinds it when it is loaded); 0 when it has none.
int ExtLoadList(int kind);
// The next entry of the loaded list: key and file point into the list's own copy. 0 at the end.
int ExtNextEntry(const char** key, const char** file);
// The number of entries, or -1 when the kind has no list.
int ExtCount(int kind);
// 1 with the file name of the entry whose key equals key without regard to case, copied into
// file (MAX_PATH characters); else 0.
int ExtLookup(int kind, const char* key, char* file);
// The kind's folder, ended by "\": the work folder for the clipboard and mask files, else the
// CD program folder. Always 1.
int ExtFolder(char* out, int kind);
// A name without ":" and "\" gets the kind's folder in front of it, in place (MAX_PATH
// characters); 1 when the file then exists.
int ExtResolvePath(char* name, int kind);
// 1 with the full path of the key's file in path when the key is listed and the file exists;
// else 0 and path is left as it was.
int ExtFindFile(const char* key, char* path, int kind);
