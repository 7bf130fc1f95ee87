// The registry back end of the settings store: value types, long values and key creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "win/win32.h"

namespace {

// Leaves the registry selected afterwards, the same state the profile-file tests return to, so it
// needs no clean-up of its own.
struct RegistryStore : ::testing::Test {
    void SetUp() override { CfgUseProfileFile(0); }

    // Writes a raw value below the base key, as another program (or an old version) might.
    static void Plant(const char* section, const char* name, DWORD type, const void* data,
                      DWORD size) {
        std::string path = std::string(kCfgBaseKey) + "\\" + section;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size goes through unchanged, which lets a caller store text without its NUL.
        ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static bool KeyExists(const char* section) {
        std::string path = std::string(kCfgBaseKey) + "\\" + section;
        HKEY key = nullptr;
        // Opens the key instead of creating it, so that the check cannot bring about what it tests
        // for.
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
};

} // namespace

TEST_F(RegistryStore, IntegersByValueType) {
    DWORD dword = 77;
    Plant("Types", "dword", REG_DWORD, &dword, 4);
    Plant("Types", "text", REG_SZ, "5", 2);
    Plant("Types", "negative", REG_SZ, "-12", 4);
    Plant("Types", "word", REG_SZ, "abc", 4);
    // Binary data is not taken for a number, whatever its bytes, and gives the default.
    BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Plant("Types", "binary", REG_BINARY, eight, 8);
    Plant("Types", "unended", REG_SZ, "99", 2); // no NUL stored
    Plant("Types", "huge", REG_SZ, "99999999999", 12);
    Plant("Types", "tiny", REG_SZ, "-99999999999", 13);
    // The default is -1, so "abc" returning -1 shows that text without digits counts as missing
    // rather than as 0. Numbers beyond the range of int stop at its limits. The lowest int is
    // written as a subtraction because 2147483648 itself does not fit in an int.
    struct Case {
        const char* name;
        int value;
    } cases[] = {{"dword", 77},   {"text", 5},          {"negative", -12},
                 {"word", -1},    {"binary", -1},       {"unended", 99},
                 {"missing", -1}, {"huge", 2147483647}, {"tiny", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(CfgGetSectionInt("Types", c.name, -1), c.value) << c.name;
}

TEST_F(RegistryStore, StringsThatDoNotFitGiveTheDefault) {
    CfgSetSectionString("Long", "path", "C:\\A\\Rather\\Long\\Folder\\");
    char out[8];
    // The result is the length of the default, not of the stored path. A cut path would name a
    // different folder, so nothing of it is returned.
    EXPECT_EQ(CfgGetSectionString("Long", "path", "dflt", out, sizeof out), 4);
    EXPECT_STREQ(out, "dflt");
    // A number is not turned into text: reading it as a string gives the default.
    DWORD number = 3;
    Plant("Long", "number", REG_DWORD, &number, 4);
    char text[16];
    CfgGetSectionString("Long", "number", "dflt", text, sizeof text);
    EXPECT_STREQ(text, "dflt");
}

TEST_F(RegistryStore, LongValuesDoNotEndTheEnumeration) {
    CfgSetSectionString("Walk", "a", "first");
    // The long data and the long name sit between two ordinary values, so a walk that stopped at
    // the first oversized entry would lose "z". The names are searched for, not compared by
    // position, so the test does not fix their order.
    std::string longData(1000, 'd');
    CfgSetSectionString("Walk", "b", longData.c_str());
    std::string longName(300, 'n');
    CfgSetSectionString("Walk", longName.c_str(), "named long");
    CfgSetSectionString("Walk", "z", "last");
    std::vector<char> names(4096), data(4096);
    ASSERT_EQ(CfgEnumValues("Walk", names.data(), data.data(), names.size()), 4);
    std::vector<std::string> listed;
    for (const char* p = names.data(); *p; p += std::strlen(p) + 1) listed.emplace_back(p);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "z"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), longName), listed.end());
    char name[8], value[8];
    // Eight bytes hold seven characters and the NUL. Here long data is shortened, whereas
    // CfgGetSectionString falls back to the default.
    EXPECT_EQ(CfgGetValueAt("Walk", 1, "", name, value, sizeof name), 7); // cut to the buffer
}

TEST_F(RegistryStore, ReadsCreateNoKeys) {
    // Reading, listing and deleting in an absent section report the default or 0. The check on the
    // parent "Never" shows that not even part of the path was created; the write further down
    // creates the whole path.
    EXPECT_EQ(CfgGetSectionInt("Never\\Written", "x", 4), 4);
    char list[64];
    EXPECT_EQ(CfgEnumValues("Never\\Written", list, nullptr, sizeof list), 0);
    EXPECT_EQ(CfgEnumSubsections("Never", list, sizeof list), 0);
    EXPECT_EQ(CfgDeleteValue("Never\\Written", "x"), 0);
    EXPECT_FALSE(KeyExists("Never"));
    EXPECT_EQ(CfgSetSectionInt("Never\\Written", "x", 1, 0), 1);
    EXPECT_TRUE(KeyExists("Never\\Written"));
}

TEST_F(RegistryStore, EmptyingASectionDeletesItsSubsections) {
    EXPECT_EQ(CfgDeleteValue("Shows", nullptr), 0); // no such section
    CfgSetSectionString("Shows", "plain", "stays");
    EXPECT_EQ(CfgDeleteValue("Shows", nullptr), 0); // no subsections: nothing deleted
    // This value shares its name with a subsection and disappears along with it, while "plain"
    // stays.
    CfgSetSectionString("Shows", "Thumbs", "named like the subsection");
    CfgSetSectionString("Shows\\Thumbs", "0", "C:\\a.art");
    CfgSetSectionString("Shows\\Delays", "0", "5");
    char list[64];
    ASSERT_EQ(CfgEnumSubsections("Shows", list, sizeof list), 2);
    // A null name removes the subsections but keeps the section and its other values;
    // CfgDeleteSection at the end removes the key as well.
    EXPECT_EQ(CfgDeleteValue("Shows", nullptr), 1);
    EXPECT_EQ(CfgEnumSubsections("Shows", list, sizeof list), 0);
    char out[16];
    CfgGetSectionString("Shows", "plain", "", out, sizeof out);
    EXPECT_STREQ(out, "stays");
    CfgGetSectionString("Shows", "Thumbs", "gone", out, sizeof out);
    EXPECT_STREQ(out, "gone");
    EXPECT_EQ(CfgDeleteSection("Shows"), 1);
    EXPECT_FALSE(KeyExists("Shows"));
}

TEST_F(RegistryStore, SubsectionListIsBounded) {
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        std::string section = std::string("Kids\\") + name;
        CfgSetSectionInt(section.c_str(), "x", 1, 0);
    }
    char list[16];
    int count = CfgEnumSubsections("Kids", list, sizeof list);
    // The two names take 6 + 5 bytes and the closing NUL one more, 12 in all; "Gamma" would raise
    // that to 18. The count covers the names stored, not those that exist.
    EXPECT_EQ(count, 2); // "Alpha" and "Beta" and the closing NUL fit in 16 bytes
    char all[64];
    EXPECT_EQ(CfgEnumSubsections("Kids", all, sizeof all), 3);
}

// Does not use the fixture, so it selects the back end itself.
TEST(RegistryStoreFailures, EmptyingASectionReportsADeletionThatFailed) {
    CfgUseProfileFile(0);
    ASSERT_EQ(CfgSetSectionString("Artists\\Failing\\Thumbs", "0", "x"), 1);
    ASSERT_EQ(CfgSetSectionString("Artists\\Failing", "Thumbs", "named like it"), 1);
    // With no free space the registry cannot save its changes, which makes the deletions fail.
    winlayer::SetFolderFreeSpace(winlayer::SettingsFolder(), 0);
    EXPECT_EQ(CfgDeleteValue("Artists\\Failing", nullptr), 0);
    EXPECT_EQ(CfgDeleteSection("Artists\\Failing"), 0);
    winlayer::ClearFolderFreeSpace();
    char out[16];
    CfgGetSectionString("Artists\\Failing\\Thumbs", "0", "", out, sizeof out);
    // Both refused deletions must leave the value readable.
    EXPECT_STREQ(out, "x");
    // The same call succeeds once there is room again, and it also removes what this test stored.
    EXPECT_EQ(CfgDeleteSection("Artists\\Failing"), 1);
}
