/*
 * Turns a key into the path of an existing file by copying one kind's resource list into a single
 * buffer and walking it entry by entry. ExtFindFile runs the whole path: ExtLookup loads or
 * rewinds the list and scans it, then ExtResolvePath adds the folder and tests the file. Buffer,
 * kind and read position are shared by all callers, so a count or lookup in the middle of an
 * ExtNextEntry loop moves that loop's position.
 */
#include "core/extension_lists.h"

#include <algorithm>
#include <cstring>

#include "core/app_state.h"
#include "core/files.h"
#include "core/string_res.h"
#include "win/win32.h"

namespace {

// The largest list is about 300 bytes; a longer resource is cut to whole entries that fit.
constexpr size_t kListBytes = 400;

struct ExtState {
    char list[kListBytes] = {};
    int kind = 0;
    size_t position = 0;
};

ExtState& Ext() {
    static ExtState state;
    return state;
}

// The clipboard and mask kinds have a folder but no list, so loading them fails before any
// resource is searched.
bool HasList(int kind) {
    return kind >= kExtEffects && kind <= kExtStampS && kind != kExtClipboard && kind != kExtMask;
}

} // namespace

const char* ExtKindName(int kind) {
    static const char* const kNames[] = {"Effects", "Texture", "Clipboard", "Mask",   "Custom",
                                         "Palette", "Stamp_A", "Toy",       "Stamp_S"};
    return kind >= kExtEffects && kind <= kExtStampS ? kNames[kind - kExtEffects] : "Unknown";
}

int ExtLoadList(int kind) {
    ExtState& s = Ext();
    if (kind == s.kind && kind != 0) {
        s.position = 0;
        return 1;
    }
    // The kind is set again only after the copy, so a failed load is not mistaken for a loaded
    // list by the next call.
    s.kind = 0;
    s.position = 0;
    if (!HasList(kind)) return 0;
    char name[32];
    wnsprintf(name, sizeof name, "EXTNAME_%s", ExtKindName(kind));
    HMODULE module = ResProgramModule();
    HRSRC found = FindResource(module, name, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!data) return 0;
    // Two NULs always end the copy, so a list without its empty entry still ends.
    const size_t size = std::min<size_t>(SizeofResource(module, found), kListBytes - 2);
    std::memset(s.list, 0, kListBytes);
    std::memcpy(s.list, data, size);
    s.kind = kind;
    return 1;
}

int ExtNextEntry(const char** key, const char** file) {
    ExtState& s = Ext();
    // An entry of 398 characters without "=" leaves position at 400, past the buffer, so the bound
    // is tested before the character is read.
    if (s.position >= kListBytes - 1 || s.list[s.position] == 0) return 0;
    char* entry = s.list + s.position;
    *key = entry;
    char* end = entry + std::strlen(entry);
    // The walk changes the list: "cat=CAT.DLL" becomes "cat", NUL, "CAT.DLL". After a rewind no
    // "=" is found, and the other branch yields the same file at offset 4 and the same next
    // position, 12.
    char* equals = std::strchr(entry, '=');
    if (equals) {
        *equals = 0;
        *file = equals + 1;
    } else {
        // Without "=" the following entry is taken as the file name (the copy ends in two NULs,
        // so it always ends inside the copy).
        *file = end + 1;
    }
    const char* fileEnd = *file + std::strlen(*file);
    s.position = size_t(fileEnd - s.list) + 1;
    return 1;
}

int ExtCount(int kind) {
    if (!ExtLoadList(kind)) return -1;
    int count = 0;
    const char *key, *file;
    while (ExtNextEntry(&key, &file)) ++count;
    return count;
}

int ExtLookup(int kind, const char* key, char* file) {
    if (!key || !file || !ExtLoadList(kind)) return 0;
    const char *entryKey, *entryFile;
    while (ExtNextEntry(&entryKey, &entryFile))
        if (lstrcmpi(entryKey, key) == 0) {
            lstrcpyn(file, entryFile, MAX_PATH);
            return 1;
        }
    return 0;
}

int ExtFolder(char* out, int kind) {
    const AppState& app = App();
    lstrcpyn(out, kind == kExtClipboard || kind == kExtMask ? app.workFolder : app.cdFolder,
             MAX_PATH);
    return 1;
}

int ExtResolvePath(char* name, int kind) {
    if (!name) return 0;
    if (!std::strchr(name, ':') && !std::strchr(name, '\\')) {
        char folder[MAX_PATH];
        ExtFolder(folder, kind);
        if (std::strlen(folder) + std::strlen(name) >= MAX_PATH) return 0;
        char joined[MAX_PATH];
        wnsprintf(joined, MAX_PATH, "%s%s", folder, name);
        lstrcpyn(name, joined, MAX_PATH);
    }
    return FileExists(name);
}

int ExtFindFile(const char* key, char* path, int kind) {
    // A local buffer is needed because ExtResolvePath rewrites the name before it knows whether
    // the file exists.
    char file[MAX_PATH];
    if (!ExtLookup(kind, key, file) || !ExtResolvePath(file, kind)) return 0;
    lstrcpyn(path, file, MAX_PATH);
    return 1;
}
