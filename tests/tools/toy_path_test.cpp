/*
 * Turns toy numbers into file paths, with the second folder taking over at 7000, and checks that a
 * refused call returns 0 and leaves a given buffer empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/toy_path.h"

TEST(ToyPath, FolderByNumberAndRefusals) {
    ToolSetToyFolders("C:\\CD\\DATA\\", "C:\\ADDONS\\ZOO");
    char path[MAX_PATH];
    ASSERT_EQ(ToolToyPath("0012", path), 1);
    EXPECT_STREQ(path, "C:\\CD\\DATA\\toy0012.toy");
    ASSERT_EQ(ToolToyPath("6999", path), 1);
    EXPECT_STREQ(path, "C:\\CD\\DATA\\toy6999.toy");
    // The second folder was given without a closing backslash, so the separator has to be added.
    ASSERT_EQ(ToolToyPath("7000", path), 1);
    EXPECT_STREQ(path, "C:\\ADDONS\\ZOO\\toy7000.toy");

    EXPECT_EQ(ToolToyPath(nullptr, path), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(ToolToyPath("0012", nullptr), 0);

    // 300 characters can't fit into MAX_PATH (260); the old text shows that the buffer really is
    // emptied.
    std::string longFolder(300, 'x');
    ToolSetToyFolders(longFolder.c_str(), "");
    strcpy(path, "old");
    EXPECT_EQ(ToolToyPath("0012", path), 0);
    EXPECT_STREQ(path, "");
    ToolSetToyFolders("", "");
}
