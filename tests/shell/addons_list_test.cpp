// The "Addons" section is rebuilt from the add-on folders whose module names them.
#include "shell/addons_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "startup_fixture.h"
#include "win/win32.h"

namespace {

// Makes a resource script whose string 151 is the given text, the string that the tests expect to
// hold an add-on's room id.
std::string NameScript(const char* text) {
    return std::string("STRINGTABLE\nBEGIN\n    151 \"") + text + "\"\nEND\n";
}

// Reads the section's names and values in two calls. Each buffer holds strings one after another,
// ended by an empty one.
std::map<std::string, std::string> Section() {
    char names[4096] = {}, data[4096] = {};
    CfgEnumValues("Addons", names, nullptr, sizeof names);
    CfgEnumValues("Addons", nullptr, data, sizeof data);
    std::map<std::string, std::string> values;
    // Both pointers advance by their own string's length plus its terminator, which keeps the
    // pairs together. The names decide the end, because a value may be empty.
    for (const char *n = names, *d = data; *n; n += std::strlen(n) + 1, d += std::strlen(d) + 1)
        values[n] = d;
    return values;
}

} // namespace

TEST(AddonsList, OnlyFoldersWhoseModuleNamesThemAreListed) {
    namespace fs = std::filesystem;
    startupfix::Installation in = startupfix::Install();
    std::string addons = in.programFolder + "/Addons";
    std::strcpy(App().addonsFolder, (winlayer::WinPathFromHost(addons) + "\\").c_str());
    CfgSetSectionString("Addons", "Stale", "16000"); // from an earlier run

    startupfix::AddAddon(in, "Farm", NameScript("16035"));
    // String 152 is present but 151 is not, so the module loads and still names nothing.
    startupfix::AddAddon(in, "Nameless", "STRINGTABLE\nBEGIN\n    152 \"x\"\nEND\n");
    startupfix::AddAddon(in, "Blank", NameScript(""));
    startupfix::AddAddon(in, "Broken", "");
    // The file starts with the executable signature and has nothing behind it, so it cannot be
    // loaded as a module.
    modfix::WriteText(addons + "/Broken/Broken.DLL", "MZ but nothing more");
    startupfix::AddAddon(in, "Empty", "");
    modfix::WriteText(addons + "/Plain", "a file, not a folder");
    // An equals sign cannot be part of a name in a profile file, so this folder is left out
    // although its room id is the same as Quiz's.
    startupfix::AddAddon(in, "Odd=Name", NameScript("16036"));
    startupfix::AddAddon(in, "Quiz", NameScript("16036"));
    // Only the two add-on rooms: another room id, or one with more after it, is not listed.
    startupfix::AddAddon(in, "Gallery", NameScript("16011"));
    startupfix::AddAddon(in, "Trailing", NameScript("16035x"));
    // Modules where "." and ".." would find theirs if they were taken for add-ons.
    startupfix::CompileModule(addons, ".", NameScript("16037"));
    // Looking for ..\...DLL from the Addons folder leads to the program folder, so this module is
    // placed one level up.
    startupfix::CompileModule(in.programFolder, "..", NameScript("16038"));
    // The module called "." compiles to "..dll" and the one called ".." to "...dll". Upper case
    // gives both the .DLL ending that Broken.DLL has above, which matters where file names are
    // case-sensitive.
    fs::rename(addons + "/..dll", addons + "/..DLL");
    fs::rename(in.programFolder + "/...dll", in.programFolder + "/...DLL");

    AppRebuildAddons();
    EXPECT_EQ(Section(), (std::map<std::string, std::string>{{"Farm", "16035"}, {"Quiz", "16036"}}));
    // The rebuild also leaves no artist current.
    EXPECT_EQ(App().artistName[0], 0);
    EXPECT_TRUE(fs::exists(addons + "/Plain"));
}

// The Addons folder is named but no add-on is put in it. The old entry must still go, so the
// section is cleared even when there is nothing to list.
TEST(AddonsList, NoAddonFoldersLeaveTheSectionEmpty) {
    startupfix::Installation in = startupfix::Install();
    std::strcpy(App().addonsFolder,
                (winlayer::WinPathFromHost(in.programFolder + "/Addons") + "\\").c_str());
    CfgSetSectionString("Addons", "Stale", "16000");
    AppRebuildAddons();
    EXPECT_TRUE(Section().empty());
}
