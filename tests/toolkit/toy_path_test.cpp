/*
 * Checks how a toy's number becomes a file path: numbers up to 6999 lie in the CD folder, those
 * from 7000 in the add-on folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "toolkit/toy_path.h"
#include "win/win32.h"

namespace {

void SetToyFolders(const char* cd, const char* addon) {
    lstrcpyn(App().cdFolder, cd, MAX_PATH);
    lstrcpyn(App().addonFolder, addon, MAX_PATH);
}

} // namespace

TEST(ToyPath, FolderByNumberAndRefusals) {
    // One folder ends in a backslash and the other does not; both must give exactly one before the
    // file name.
    SetToyFolders("C:\\CD\\DATA\\", "C:\\ADDONS\\ZOO");
    char path[MAX_PATH];
    ASSERT_EQ(ToolToyPath("0012", path), 1);
    EXPECT_STREQ(path, "C:\\CD\\DATA\\toy0012.toy");
    ASSERT_EQ(ToolToyPath("6999", path), 1);
    EXPECT_STREQ(path, "C:\\CD\\DATA\\toy6999.toy");
    ASSERT_EQ(ToolToyPath("7000", path), 1);
    EXPECT_STREQ(path, "C:\\ADDONS\\ZOO\\toy7000.toy");

    EXPECT_EQ(ToolToyPath(nullptr, path), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(ToolToyPath("0012", nullptr), 0);

    // 255 characters, a backslash and the 11 of "toy0012.toy" exceed MAX_PATH, 260.
    std::string longFolder(MAX_PATH - 5, 'x'); // fits the state, not the path
    SetToyFolders(longFolder.c_str(), "");
    strcpy(path, "old");
    EXPECT_EQ(ToolToyPath("0012", path), 0);
    EXPECT_STREQ(path, "");
    SetToyFolders("", "");
}
