#include "shell/addons_list.h"

#include <cstring>

#include "core/app_state.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "win/win32.h"

namespace {

constexpr char kSection[] = "Addons";
constexpr UINT kAddonNameString = 151;

// Add-ons folder + name + "\" + name + ".DLL"; false when it does not fit.
bool AddonModulePath(char* out, size_t size, const char* name) {
    const char* folder = App().addonsFolder;
    if (std::strlen(folder) + 2 * std::strlen(name) + 5 >= size) return false;
    wnsprintf(out, static_cast<int>(size), "%s%s\\%s.DLL", folder, name, name);
    return true;
}

int VisitFolder(const char* source, const char*, void*, int) {
    const char* name = std::strrchr(source, '\\');
    name = name ? name + 1 : source;
    return AppRegisterAddon(source, name);
}

} // namespace

int AppRegisterAddon(const char* folderPath, const char* folderName) {
    // "." and ".." are not add-ons: their module path would leave the add-ons folder.
    if (!folderName || !*folderName || !std::strcmp(folderName, ".") ||
        !std::strcmp(folderName, ".."))
        return 1;
    DWORD attributes = GetFileAttributes(folderPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    if (!CfgIsSafeName(folderName)) return 1;
    char path[MAX_PATH];
    if (!AddonModulePath(path, sizeof path, folderName)) return 1;
    HMODULE module = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    char text[81] = "";
    AppLoadString(module, kAddonNameString, text, sizeof text);
    if (text[0]) CfgSetSectionString(kSection, folderName, text);
    FreeLibrary(module);
    return 1;
}

void AppRebuildAddons() {
    AppState& app = App();
    std::strcpy(app.artistName, kSection);
    CfgDeleteSection(kSection);
    app.artistName[0] = 0;
    if (app.addonsFolder[0]) FileForEachFolder(app.addonsFolder, "", VisitFolder, nullptr);
}
