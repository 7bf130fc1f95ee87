/*
 * Pins the results of the DOS-style path helpers: joining, splitting, normalising and reading the
 * current directory. Joining, normalising and adding a backslash take the size of the caller's
 * buffer, and the cases check both the text produced and the value returned when that text does
 * not fit. Tests whose result depends on the current directory set it themselves through winlayer,
 * so they do not rely on what another test left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/paths.h"
#include "win/win32.h"

// One backslash ends up between the parts whether the folder or the name brings it. An empty or
// null folder yields the name alone, while a null name yields the folder with a closing backslash.
TEST(Paths, JoinTable) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\X", "\\Y", "C:\\X\\Y"}, {"C:\\", "Y", "C:\\Y"},        {"", "Y", "Y"},
        {nullptr, "Y", "Y"},          {"C:\\X", nullptr, "C:\\X\\"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_EQ(PathJoin(out, sizeof out, c.folder, c.name), 1);
        EXPECT_STREQ(out, c.joined);
    }
}

TEST(Paths, JoinFailsCleanlyWhenTheResultDoesNotFit) {
    char out[8] = "junk";
    EXPECT_EQ(PathJoin(out, sizeof out, "C:\\ABC", "DEF"), 0); // 10 characters and the NUL
    // A failed join empties the output, so the earlier "junk" must be gone.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(PathJoin(out, sizeof out, "C:\\AB", "C"), 1); // exactly fills the buffer
    EXPECT_STREQ(out, "C:\\AB\\C");
    std::string longName(300, 'n');
    char path[MAX_PATH];
    EXPECT_EQ(PathJoin(path, sizeof path, "C:\\WORK", longName.c_str()), 0);
    EXPECT_EQ(PathJoin(nullptr, 10, "C:\\", "x"), 0);
    // The folder may be the output itself.
    PathJoin(path, sizeof path, "C:\\A", "B");
    // path holds "C:\A\B" at this point, so the folder must be read before the output overwrites
    // it.
    ASSERT_EQ(PathJoin(path, sizeof path, path, "C"), 1);
    EXPECT_STREQ(path, "C:\\A\\B\\C");
}

TEST(Paths, NameExtensionAndRoot) {
    EXPECT_STREQ(PathFileName("C:\\A\\b.tif"), "b.tif");
    EXPECT_STREQ(PathFileNameOf("C:b.tif"), "b.tif");
    EXPECT_STREQ(PathFileName("b.tif"), "b.tif");
    EXPECT_STREQ(PathFindExtension("C:\\A.B\\name"), ""); // the only dot is in a folder
    EXPECT_STREQ(PathFindExtension("C:\\A\\x.tar.gz"), ".gz");
    char path[MAX_PATH] = "C:\\A\\b.tif";
    // Both strip calls edit path in place: the second starts from "C:\A\b" and keeps the backslash
    // after the folder.
    EXPECT_STREQ(PathStripExtension(path), "C:\\A\\b");
    EXPECT_STREQ(PathStripFileName(path), "C:\\A\\");
    char root[MAX_PATH];
    EXPECT_STREQ(PathRootOf("C:\\A\\B", root, sizeof root), "C:\\");
    EXPECT_EQ(PathRootOf("C:A", root, sizeof root), nullptr);
    // "C:\" needs three characters and the NUL, one byte more than the size given.
    EXPECT_EQ(PathRootOf("C:\\A", root, 3), nullptr); // does not fit
    EXPECT_EQ(PathLastChar("C:\\"), '\\');
    EXPECT_EQ(PathLastChar(""), 0);
}

TEST(Paths, AddBackslash) {
    // The line ending is dropped before the backslash is added.
    char path[MAX_PATH] = "C:\\X\r\n";
    EXPECT_STREQ(PathAddBackslash(path, sizeof path), "C:\\X\\");
    EXPECT_STREQ(PathAddBackslash(path, sizeof path), "C:\\X\\"); // already there
    char empty[4] = "";
    EXPECT_STREQ(PathAddBackslash(empty, sizeof empty), "");
    // Four characters and the NUL fill the array, so there is no room for a backslash, and the
    // text must survive the failure.
    char full[5] = "C:\\X";
    EXPECT_EQ(PathAddBackslash(full, sizeof full), nullptr);
    EXPECT_STREQ(full, "C:\\X");
}

TEST(Paths, NormalizeTable) {
    winlayer::SetCurrentDirectoryPath("C:\\work");
    // A ".." that would climb above the root fails the whole path, while "C:\A\.." stops at the
    // root. Closing backslashes go, except the one that belongs to the root.
    struct Case {
        const char* in;
        const char* out; // nullptr: fails
    } cases[] = {
        {"C:\\A\\.\\B\\..\\C", "C:\\A\\C"},
        {"C:\\..", nullptr},
        {"C:\\A\\..", "C:\\"},
        {"C:\\A\\B\\\\", "C:\\A\\B"},
        {"C:\\", "C:\\"},
        {"\\X\\Y", "C:\\X\\Y"},
        {"C:\\A\\.", "C:\\A"},
        {"C:\\A\\..\\..\\B", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char path[MAX_PATH];
        std::strcpy(path, c.in);
        char* result = PathNormalize(path, sizeof path);
        if (!c.out) {
            EXPECT_EQ(result, nullptr) << c.in;
            EXPECT_STREQ(path, c.in) << "a failed normalisation leaves the path alone";
        } else {
            ASSERT_EQ(result, path) << c.in;
            EXPECT_STREQ(path, c.out) << c.in;
        }
    }
    char tight[8] = "\\ABCDE"; // the drive prefix makes it 8 characters
    // "C:\ABCDE" needs nine bytes with its NUL, one more than tight has.
    EXPECT_EQ(PathNormalize(tight, sizeof tight), nullptr);
    EXPECT_STREQ(tight, "\\ABCDE");
}

TEST(Paths, CurrentDirectory) {
    winlayer::SetCurrentDirectoryPath("C:\\work");
    char buffer[MAX_PATH];
    ASSERT_NE(PathGetCurrentDir(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "C:\\work");
    EXPECT_EQ(PathGetCurrentDir(buffer, 4), nullptr);
}
