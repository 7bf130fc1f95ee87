/*
 * Turns a library index into an entry of an extension list, then either loads that library for a
 * panel's icon buttons or reads the number in its file name; strings are read from a module
 * already loaded. The index may run past either end, since it is reduced before the lookup. If no
 * library can be used, the program's own module stands in. A loaded library is handed to the
 * caller and is not freed here.
 */
#include "tools/ext_library.h"

#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/extension_lists.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

// Icon control window words: the picture's resource id and the module holding it.
constexpr int kIconPictureWord = 10, kIconModuleLong = 12;

// index mod entries, never negative; 0 without entries.
int Reduce(int index, int entries) {
    if (entries <= 0) return 0;
    int n = index % entries;
    return n < 0 ? n + entries : n;
}

int FindLibrary(int index, int entries, int kind, char* path) {
    char key[16];
    // Keys count from 1: with 5 entries, index 7 reduces to 2 and gives key "3", and index -1
    // gives "5".
    std::snprintf(key, sizeof key, "%d", Reduce(index, entries) + 1);
    return ExtFindFile(key, path, kind);
}

} // namespace

HMODULE ToolLoadExtLibrary(HWND panel, int first, int count, int kind, int index, int entries) {
    HMODULE module = App().instance;
    char path[MAX_PATH] = "";
    if (FindLibrary(index, entries, kind, path)) {
        HMODULE library = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        // Values below 32, null included, count as a failed load.
        if (winlayer::HandleValue(library) >= 32) module = library;
    }
    // In a library the first button shows picture 9999 and the next ones pictures 1, 2, 3 and so
    // on. With base 0 the program module's pictures go by the control ids themselves.
    int base = module == App().instance ? 0 : first;
    for (int id = first; id < first + count; ++id) {
        HWND control = GetDlgItem(panel, id);
        if (!control) continue;
        SetWindowWord(control, kIconPictureWord,
                      static_cast<WORD>(id == base ? kLibraryButtonPicture : id - base));
        SetWindowLong(control, kIconModuleLong, static_cast<LONG>(winlayer::HandleValue(module)));
        if (IsWindowVisible(control)) {
            InvalidateRect(control, nullptr, FALSE);
            UpdateWindow(control);
        }
    }
    return module;
}

int ToolLibString(HMODULE module, UINT id, char* out) {
    std::memset(out, 0, kLibStringSize);
    if (!module) return 0;
    int length = LoadString(module, id, out, kLibStringSize);
    return length > 0 ? length : 0;
}

int ToolLibFileNumber(int index, int entries, int kind) {
    int n = Reduce(index, entries);
    char path[MAX_PATH] = "";
    if (!FindLibrary(index, entries, kind, path)) return n;
    const char* name = std::strrchr(path, '\\');
    if (const char* slash = std::strrchr(path, '/'); slash && (!name || slash > name)) name = slash;
    name = name ? name + 1 : path;
    while (*name && (*name < '0' || *name > '9')) ++name;
    // A name without digits gives 0. The limit lets at most nine significant digits in, so the
    // result stays within 999999999.
    int number = 0;
    // Digits beyond what an int holds are not a library's number: stop before overflowing.
    for (; *name >= '0' && *name <= '9' && number < 100000000; ++name)
        number = number * 10 + (*name - '0');
    return number;
}
