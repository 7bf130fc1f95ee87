/*
 * Resolves add-on names to folders and module paths, and remembers which add-on is current. Each
 * path goes through NameOrCurrent, which swaps a null name for the current one and refuses names
 * that could climb out of the add-ons folder. Changing the current add-on also rewrites the
 * application's add-on folder, so the two stay in step.
 */
#include "rooms/addons.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "win/win32.h"

namespace {

struct AddonState {
    char current[kAddonNameChars + 1];
};

AddonState& State() {
    static AddonState state{};
    return state;
}

// The name asked for, or the current one; null when neither is a name that stays inside the
// add-ons folder.
const char* NameOrCurrent(const char* name) {
    // Only null falls back to the current add-on; an empty name is refused below.
    if (!name) name = State().current;
    if (!name[0] || !CfgIsSafeName(name) || std::strchr(name, '/') || !std::strcmp(name, ".") ||
        !std::strcmp(name, ".."))
        return nullptr;
    return name;
}

int Fits(int written, char* out, int size) {
    // snprintf returns the length the whole text needs: 10 characters in a size of 10 leave no
    // room for the terminator and count as cut.
    if (written < 0 || written >= size) {
        out[0] = 0;
        return -1;
    }
    return written;
}

} // namespace

int AddonGetFolder(const char* name, char* out, int size) {
    if (!out || size <= 0) return -1;
    out[0] = 0;
    name = NameOrCurrent(name);
    if (!name) return 0;
    return Fits(std::snprintf(out, static_cast<size_t>(size), "%s%s", App().addonsFolder, name),
                out, size);
}

int AddonGetModulePath(const char* name, char* out, int size) {
    if (!out || size <= 0) return -1;
    out[0] = 0;
    name = NameOrCurrent(name);
    if (!name) return 0;
    return Fits(std::snprintf(out, static_cast<size_t>(size), "%s%s\\%s.DLL", App().addonsFolder,
                              name, name),
                out, size);
}

HMODULE AddonLoad(const char* name) {
    char path[MAX_PATH];
    if (AddonGetModulePath(name, path, sizeof path) <= 0) return nullptr;
    // Loaded for its resources only: none of its code runs. The caller frees it with FreeLibrary.
    return LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

int AddonGetCurrentName(char* out, int size) {
    if (!out || size <= 0) return 0;
    lstrcpyn(out, State().current, size);
    return static_cast<int>(std::strlen(out));
}

void AddonSetCurrentName(const char* name) {
    AppState& app = App();
    lstrcpyn(State().current, name ? name : "", sizeof State().current);
    app.addonFolder[0] = 0;
    // The null name reads back what was just stored, so the copy above has to come first.
    if (AddonGetFolder(nullptr, app.addonFolder, sizeof app.addonFolder) <= 0 ||
        !PathAddBackslash(app.addonFolder, sizeof app.addonFolder))
        app.addonFolder[0] = 0;
}

int AddonRoomOf(HMODULE module) {
    if (!module) return 0;
    char text[81] = "";
    if (AppLoadString(module, kAddonRoomString, text, sizeof text) <= 0) return 0;
    char* end = nullptr;
    long room = std::strtol(text, &end, 10);
    // The whole string has to be the number: "16035x" gives 0.
    if (end == text || *end) return 0;
    return room == kAddonColoringRoom || room == kAddonQuestionRoom ? static_cast<int>(room) : 0;
}
