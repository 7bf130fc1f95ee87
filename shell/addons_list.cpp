#include "shell/addons_list.h"

#include <cstring>

#include "core/app_state.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "rooms/addons.h"
#include "win/win32.h"

namespace {

constexpr char kSection[] = "Addons";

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
    HMODULE module = AddonLoad(folderName);
    if (!module) return 1;
    // Only the two add-on rooms are listed: any other room would leave the child on a screen
    // with no room at all.
    char text[81] = "";
    if (AddonRoomOf(module)) {
        AppLoadString(module, kAddonRoomString, text, sizeof text);
        CfgSetSectionString(kSection, folderName, text);
    }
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
