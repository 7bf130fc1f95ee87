/*
 * Picks the folder for the pictures, creates it and stores the choice in both the application
 * state and the settings. The configured path, or the default under the program folder, is tried
 * first; one buffer is passed along, and the fallback overwrites it. app.programFolder has to be
 * filled in before the call.
 */
#include "shell/work_folder.h"

#include <cstring>

#include "core/app_state.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "win/win32.h"

namespace {

constexpr char kArtists[] = "Artists";

// An existing folder that is not read-only.
bool WritableFolder(const char* path) {
    DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_READONLY);
}

// The configured folder with its backslash, made when missing; false when it cannot be used.
bool UseConfigured(char* path) {
    if (!path[0] || !PathAddBackslash(path, MAX_PATH)) return false;
    // The result is ignored because the call also fails for a folder that already exists; the
    // attribute check afterwards decides.
    CreateDirectory(path, nullptr);
    return WritableFolder(path);
}

// "Artists" under the Windows folder's parent, or under the Windows folder itself when the
// parent cannot be written.
void UseFallback(char* path) {
    char windows[MAX_PATH] = "";
    GetWindowsDirectory(windows, sizeof windows);
    OemToChar(windows, windows);
    char candidate[MAX_PATH];
    std::strcpy(candidate, windows);
    size_t n = std::strlen(candidate);
    // Dropping the last character keeps a closing backslash from being taken as the cut:
    // "C:\WINDOWS" shrinks to "C:\WINDOW" and is then cut to "C:\".
    if (n) candidate[n - 1] = 0;
    char* cut = std::max(std::strrchr(candidate, '\\'), std::strrchr(candidate, ':'));
    if (cut) cut[1] = 0;
    PathAddBackslash(candidate, sizeof candidate);
    if (!WritableFolder(candidate)) {
        std::strcpy(candidate, windows);
        PathAddBackslash(candidate, sizeof candidate);
    }
    n = std::strlen(candidate);
    // The comparison needs the bare last name, so that a base already called Artists does not get
    // a second one inside it.
    if (n && candidate[n - 1] == '\\') candidate[--n] = 0;
    const char* last = std::strrchr(candidate, '\\');
    last = last ? last + 1 : candidate;
    if (!StrEqualNoCase(last, kArtists) &&
        !PathJoin(candidate, sizeof candidate, candidate, kArtists))
        candidate[0] = 0;
    PathAddBackslash(candidate, sizeof candidate);
    CreateDirectory(candidate, nullptr);
    std::strcpy(path, candidate);
}

} // namespace

void AppSettleWorkFolder() {
    AppState& app = App();
    char path[MAX_PATH] = "";
    CfgGetString(CfgValueName("Control.WorkPath"), "", path, sizeof path);
    if (!path[0] && !PathJoin(path, sizeof path, app.programFolder, kArtists)) path[0] = 0;
    if (!UseConfigured(path)) UseFallback(path);
    StrToUpper(path);
    std::strcpy(app.workFolder, path);
    CfgSetString(CfgValueName("Control.WorkPath"), app.workFolder);
}
