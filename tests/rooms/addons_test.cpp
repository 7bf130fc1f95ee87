// Add-on paths and the current add-on: names that fit, names that don't, names that would
// leave the add-ons folder, and the folder the current add-on's toys come from.
#include "rooms/addons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/app_state.h"

TEST(Addons, FolderAndModulePathsOfANameOrTheCurrentAddon) {
    // The paths are built from global program state, so it is reset first and no add-on is left
    // current.
    App() = AppState{};
    AddonSetCurrentName(nullptr);
    std::strcpy(App().addonsFolder, "C:\\PROG\\ADDONS\\");
    char out[64];
    // A result of 0 means there is no usable name, and -1 that the path doesn't fit; both leave an
    // empty string. The ZOO folder path has 18 characters, so 19 bytes are just enough with the
    // null and 18 are too few.
    struct Row {
        const char* name;
        int size;
        int folderResult;
        const char* folder;
        int moduleResult;
        const char* module;
    } rows[] = {
        {"ZOO", 64, 18, "C:\\PROG\\ADDONS\\ZOO", 26, "C:\\PROG\\ADDONS\\ZOO\\ZOO.DLL"},
        {"ZOO", 19, 18, "C:\\PROG\\ADDONS\\ZOO", -1, ""},
        {"ZOO", 18, -1, "", -1, ""},
        {nullptr, 64, 0, "", 0, ""}, // none current
        {"..", 64, 0, "", 0, ""},
        {"A\\B", 64, 0, "", 0, ""},
        {"A/B", 64, 0, "", 0, ""},
        {"", 64, 0, "", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name ? r.name : "null");
        // Filled with x so that a call which left the buffer untouched could not pass for one that
        // emptied it.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(AddonGetFolder(r.name, out, r.size), r.folderResult);
        EXPECT_STREQ(out, r.folder);
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(AddonGetModulePath(r.name, out, r.size), r.moduleResult);
        EXPECT_STREQ(out, r.module);
    }
    EXPECT_FALSE(AddonLoad("NOSUCH"));
}

TEST(Addons, TheCurrentAddonNamesItsFolderAndIsCutToItsLength) {
    App() = AppState{};
    std::strcpy(App().addonsFolder, "C:\\ADDONS\\");
    AddonSetCurrentName("QUIZ");
    char out[100];
    EXPECT_EQ(AddonGetCurrentName(out, sizeof out), 4);
    EXPECT_STREQ(out, "QUIZ");
    // Unlike the paths, the name is cut to fit: a size of 3 gives two characters and the null.
    EXPECT_EQ(AddonGetCurrentName(out, 3), 2);
    EXPECT_STREQ(out, "QU");
    EXPECT_EQ(AddonGetModulePath(nullptr, out, sizeof out), 23);
    EXPECT_STREQ(out, "C:\\ADDONS\\QUIZ\\QUIZ.DLL");
    // The stored folder ends in a backslash, ready for a file name, while AddonGetFolder returns
    // it without one.
    EXPECT_STREQ(App().addonFolder, "C:\\ADDONS\\QUIZ\\");

    std::string longName(120, 'n');
    AddonSetCurrentName(longName.c_str());
    EXPECT_EQ(AddonGetCurrentName(out, sizeof out), kAddonNameChars);

    // Clearing the name must clear the folder too, or toys would still come from the last add-on.
    AddonSetCurrentName(nullptr);
    EXPECT_EQ(AddonGetCurrentName(out, sizeof out), 0);
    EXPECT_EQ(App().addonFolder[0], 0);
    App() = AppState{};
}
