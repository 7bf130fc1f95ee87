/*
 * Checks a registry in the Win32 style that keeps its tree in one text file at RegistryFilePath().
 * The tests change keys and values through the Reg calls, then look at the result through open
 * handles, through the file's text, or after RegistryReload(), which ends the use of earlier
 * opened handles and brings the tree back from the file. Others write the file by hand first and
 * reload to see what the loader accepts. The tests share that one file, so they mostly work under
 * a subkey of their own, and those that replace the file or limit disk space or descriptors put
 * back what later tests need.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "win/win32.h"

using namespace winlayer;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBase = "Software\\Quillmoor\\Brivora Art Daubel\\2.00";

// Opens the key if it exists and makes it otherwise, with the levels between, so tests also use it
// to reopen a key after a reload. The default access lets the caller both set values and make
// subkeys. The caller owns the handle and must close it.
HKEY create(HKEY root, const char* path, REGSAM access = 0x2001F) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so can't
    // stand in a function that returns one. The streamed path tells which create failed.
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, const_cast<LPSTR>("Application Global Data"),
                             REG_OPTION_NON_VOLATILE, access, nullptr, &key, &disposition),
              ERROR_SUCCESS)
        << path;
    return key;
}

// The length counts the closing NUL, as REG_SZ data normally does: "C:\ART" has 6 characters and
// is stored as 7 bytes.
LONG setString(HKEY key, const char* name, const char* value) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         DWORD(std::strlen(value) + 1));
}

LONG setDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
}

// Reads in binary mode, so the tests compare the bytes as they are on disk. A file that can't be
// opened gives an empty string, not an error.
std::string fileText() {
    std::ifstream in(RegistryFilePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Follows the size rules of RegQueryValueEx: the size goes in as the room in the buffer and comes
// out as the bytes of data, so it has to be set again before each query that passes a buffer.
TEST(Registry, QueryGivesSizesAndMoreData) {
    HKEY key = create(HKEY_LOCAL_MACHINE, kBase);
    ASSERT_EQ(setString(key, "WorkPath", "C:\\ART"), ERROR_SUCCESS);
    ASSERT_EQ(setDword(key, "Hints", 1), ERROR_SUCCESS);
    const BYTE blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // A string stored without its NUL still comes back NUL-ended.
    ASSERT_EQ(RegSetValueEx(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
              ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null data pointer asks just for type and size. The name is spelt in lower case on purpose:
    // value names match without regard to case.
    EXPECT_EQ(RegQueryValueEx(key, "workpath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 7u);
    char small[4] = "xyz";
    size = sizeof small;
    // The buffer holds 4 bytes and the value needs 7, so the call fails but still puts 7 in size,
    // which lets a caller allocate and try again.
    EXPECT_EQ(
        RegQueryValueEx(key, "WorkPath", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    char text[16];
    size = sizeof text;
    EXPECT_EQ(
        RegQueryValueEx(key, "WorkPath", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(text, "C:\\ART");
    size = sizeof text;
    EXPECT_EQ(RegQueryValueEx(key, "Bare", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    // Three bytes were stored, and the fourth is the NUL added on the way out, so the size
    // reported covers it too.
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(text, "abc");

    DWORD n = 0;
    size = sizeof n;
    EXPECT_EQ(RegQueryValueEx(key, "HINTS", nullptr, &type, reinterpret_cast<BYTE*>(&n), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(n, 1u);
    BYTE bytes[8];
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(bytes, blob, 4), 0);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, bytes, &size), ERROR_FILE_NOT_FOUND);
    // A data buffer with no size pointer leaves the call no way to know the room, so it is refused
    // even though the value exists.
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, bytes, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValue(key, "blob"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "blob"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is no longer known, so a second close is an error and not a silent success.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// Covers how a path is taken apart: case doesn't matter, one trailing backslash is accepted, but a
// leading or doubled one gives ERROR_BAD_PATHNAME. The same path under another root is a different
// key.
TEST(Registry, KeysOpenWithoutRegardToCaseAndTreesAreSeparate) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Quillmoor\\Uninstaller");
    RegCloseKey(key);
    HKEY again = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\quillmoor\\UNINSTALLER\\", 0, nullptr,
                             0, KEY_ALL_ACCESS, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    // The disposition is what proves that the other spelling reached the existing key and did not
    // make a second one beside it.
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(again);
    HKEY other = nullptr;
    EXPECT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quillmoor\\Uninstaller", 0, KEY_READ, &other),
        ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &other),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\\\Quillmoor", 0, KEY_READ, &other),
              ERROR_BAD_PATHNAME);
    // Nobody created "Software" by itself; it exists because creating a longer path makes each
    // level on the way.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &other), ERROR_SUCCESS);

    // A key opened for reading refuses writes.
    EXPECT_EQ(setDword(other, "x", 1), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(
        RegCreateKeyEx(other, "NewKey", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
        ERROR_ACCESS_DENIED);
    HKEY same = nullptr;
    // A null subkey name hands back the very handle passed in, so there is one handle here and it
    // is closed once, through other.
    EXPECT_EQ(RegOpenKey(other, nullptr, &same), ERROR_SUCCESS);
    EXPECT_EQ(same, other);
    RegCloseKey(other);
    // A handle value that no call gave out must be turned down with an error, not followed as a
    // pointer.
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(uintptr_t(0x1234)), "x", 0, KEY_READ, &other),
              ERROR_INVALID_HANDLE);
}

TEST(Registry, EnumerationOfKeysAndValues) {
    HKEY artists = create(HKEY_LOCAL_MACHINE, "Software\\EnumTest\\Artists");
    // Created out of order and in mixed case, so that neither creation order nor plain byte order
    // gives the expected result. Byte order would put "Tom" before "bob".
    for (const char* name : {"Tom", "bob", "Alice"}) {
        HKEY k = create(artists, name);
        RegCloseKey(k);
    }
    // The value "Bob" sits beside the subkey "bob": values and subkeys have separate names, and
    // each enumeration must show its own kind only.
    ASSERT_EQ(setString(artists, "Bob", "C:\\ART\\BOB"), ERROR_SUCCESS);
    ASSERT_EQ(setDword(artists, "Count", 3), ERROR_SUCCESS);

    char name[260];
    std::string names;
    DWORD i = 0;
    for (; RegEnumKey(artists, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        names += std::string(name) + ",";
    EXPECT_EQ(names, "Alice,bob,Tom,"); // name order, case kept
    // The loop above stops on any error, so this repeats the call at the index where it stopped,
    // 3, to show that it was the end of the list.
    EXPECT_EQ(RegEnumKey(artists, i, name, sizeof name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumKey(artists, 0, name, 5), ERROR_MORE_DATA); // "Alice" needs 6 with its NUL
    // The name size counts the NUL on the way in but not on the way out: 6 is just enough room for
    // "Alice", and 5 comes back.
    DWORD nameSize = 6;
    FILETIME written{};
    EXPECT_EQ(RegEnumKeyEx(artists, 0, name, &nameSize, nullptr, nullptr, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(nameSize, 5u);
    EXPECT_NE(written.dwHighDateTime, 0u);

    BYTE data[260];
    DWORD type = 0;
    nameSize = sizeof name;
    DWORD dataSize = sizeof data;
    ASSERT_EQ(RegEnumValue(artists, 0, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Bob");
    EXPECT_EQ(nameSize, 3u);
    EXPECT_EQ(type, DWORD(REG_SZ));
    // "C:\ART\BOB" is 10 characters and its NUL makes 11.
    EXPECT_EQ(dataSize, 11u);
    nameSize = 3; // too small for "Bob" and its NUL
    dataSize = sizeof data;
    EXPECT_EQ(RegEnumValue(artists, 0, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    nameSize = sizeof name;
    dataSize = 4; // too small for the data
    EXPECT_EQ(RegEnumValue(artists, 0, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    // When the data buffer is the one too small, the size needed is reported, as with
    // RegQueryValueEx.
    EXPECT_EQ(dataSize, 11u);
    nameSize = sizeof name;
    dataSize = sizeof data;
    EXPECT_EQ(RegEnumValue(artists, 1, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Count");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(artists, 2, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_NO_MORE_ITEMS);

    // The longest subkey name is counted without its NUL, 5 for "Alice", while the longest data is
    // in bytes as stored: 11 for the string against 4 for the DWORD.
    DWORD subKeys = 0, values = 0, longestKey = 0, longestData = 0;
    EXPECT_EQ(RegQueryInfoKey(artists, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr,
                              &values, nullptr, &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(longestKey, 5u);
    EXPECT_EQ(longestData, 11u);
    RegCloseKey(artists);
}

// Deletion takes one key at a time from the bottom up, and a handle held open on a deleted key
// stays a valid handle to something that is gone.
TEST(Registry, DeleteKeyRefusesKeysWithSubkeysAndOpenHandlesSeeTheDeletion) {
    HKEY parent = create(HKEY_LOCAL_MACHINE, "Software\\DeleteTest\\Artists");
    HKEY child = create(parent, "Bob\\Thumbs");
    ASSERT_EQ(setString(child, "0", "PIC1.ART"), ERROR_SUCCESS);
    // "Bob" still has "Thumbs" below it. The refusal must leave the whole branch in place, which
    // the open that follows confirms.
    EXPECT_EQ(RegDeleteKey(parent, "Bob"), ERROR_ACCESS_DENIED);
    HKEY stillThere = nullptr;
    EXPECT_EQ(RegOpenKeyEx(parent, "bob\\thumbs", 0, KEY_READ, &stillThere), ERROR_SUCCESS);
    RegCloseKey(stillThere);

    EXPECT_EQ(RegDeleteKey(parent, "BOB\\THUMBS"), ERROR_SUCCESS);
    DWORD size = 0;
    // The child handle was opened before the deletion. Reads and writes through it now report
    // ERROR_KEY_DELETED, yet it still has to be closed, and the close succeeds.
    EXPECT_EQ(RegQueryValueEx(child, "0", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(setString(child, "1", "x"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(parent, "Bob"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(parent, "Bob"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(parent, nullptr), ERROR_INVALID_PARAMETER);
    char name[32];
    EXPECT_EQ(RegEnumKey(parent, 0, name, sizeof name), ERROR_NO_MORE_ITEMS);
    RegCloseKey(parent);
}

TEST(Registry, ChangesPersistAcrossAReloadWithAnyBytes) {
    // The name holds a tab, which separates fields in the file, and "%41", which would come back
    // as "A" if the percent sign itself were not escaped when saved.
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Persist\\Odd\tName %41");
    // A line break, a tab, a byte above 0x7F, text that looks like an escape, and a backslash:
    // each could break a line or be changed by a careless round trip. The size passed includes the
    // NUL.
    const char weird[] = "line1\nline2\t\xE9%00\\";
    ASSERT_EQ(RegSetValueEx(key, "na\nme=\x01", 0, REG_SZ, reinterpret_cast<const BYTE*>(weird),
                            sizeof weird),
              ERROR_SUCCESS);
    ASSERT_EQ(setDword(key, "", 0xDEADBEEF), ERROR_SUCCESS); // the default value
    // Values can be set on a predefined root without opening it, and the root handles go on
    // working after a reload, unlike opened ones.
    ASSERT_EQ(setDword(HKEY_CURRENT_USER, "OnTheRoot", 7), ERROR_SUCCESS);
    HKEY user = create(HKEY_CURRENT_USER, "Software\\Persist");
    ASSERT_EQ(setDword(user, "Tree", 2), ERROR_SUCCESS);
    HKEY gone = nullptr;
    // A volatile key lives in memory only, so it is there until the reload and must not be found
    // after it.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Persist\\Volatile", 0, nullptr,
                             REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &gone, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(gone);
    RegCloseKey(user);

    RegistryReload();
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "", nullptr, nullptr, nullptr, &size),
              ERROR_KEY_DELETED); // an old handle
    RegCloseKey(key);

    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\persist\\ODD\tNAME %41", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    char out[64];
    DWORD type = 0;
    size = sizeof out;
    ASSERT_EQ(
        RegQueryValueEx(key, "NA\nME=\x01", nullptr, &type, reinterpret_cast<BYTE*>(out), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, sizeof weird);
    EXPECT_EQ(std::memcmp(out, weird, sizeof weird), 0);
    DWORD n = 0;
    size = sizeof n;
    // A null name and an empty name both mean the default value, so this reads what was set under
    // "".
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&n), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(n, 0xDEADBEEFu);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Persist", 0, KEY_READ, &user),
              ERROR_SUCCESS);
    size = sizeof n;
    EXPECT_EQ(RegQueryValueEx(user, "Tree", nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(n, 2u);
    RegCloseKey(user);
    size = sizeof n;
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "OnTheRoot", nullptr, nullptr,
                              reinterpret_cast<BYTE*>(&n), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Persist\\Volatile", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);

    // The file is plain text, one line a key or value.
    std::string text = fileText();
    EXPECT_EQ(text.rfind("daubel registry 1\n", 0), 0u);
    EXPECT_NE(text.find("key\tHKEY_CURRENT_USER\\Software\\Persist\n"), std::string::npos);
    // The fields are the type number, the data and the name, parted by tabs. REG_DWORD is 4, and
    // the value 2 is written low byte first, each unprintable byte as a percent sign and two hex
    // digits.
    EXPECT_NE(text.find("value\t4\t%02%00%00%00\tTree\n"), std::string::npos);
    for (char c : text) EXPECT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F));
}

// Each case writes a file the loader can't parse. The reload must move it aside byte for byte,
// start with an empty tree, and go on saving to the usual path.
TEST(Registry, AnUnreadableFileIsKeptAsideAndAFreshOneStarted) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Corrupt");
    ASSERT_EQ(setDword(key, "Before", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    std::string path = RegistryFilePath();
    // Leftovers from an earlier run would shift the numbers of the files kept aside, which the
    // loop below predicts.
    for (const auto& e : fs::directory_iterator(SettingsFolder()))
        if (e.path().string().rfind(path + ".bad", 0) == 0) fs::remove(e.path());
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "\\k"; // deeper than any registry may go
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"junk", std::string("\x00\x01garbage", 9)},
        {"bad escape", "daubel registry 1\nkey\tHKEY_LOCAL_MACHINE\\A%G1\n"},
        {"value before key", "daubel registry 1\nvalue\t4\t%01%00%00%00\tx\n"},
        {"unknown tree", "daubel registry 1\nkey\tHKEY_NOWHERE\\A\n"},
        {"cut inside a line", "daubel registry 1\nkey\tHKEY_LOCAL_MACHINE\\A\nvalue\t4\t%01"},
        {"too deep", "daubel registry 1\nkey\tHKEY_LOCAL_MACHINE" + deep + "\n"},
        {"a value twice", "daubel registry 1\nkey\tHKEY_LOCAL_MACHINE\\A\n"
                          "value\t4\t%01%00%00%00\tx\nkey\tHKEY_LOCAL_MACHINE\\A\n"
                          "value\t4\t%02%00%00%00\tX\n"},
    };
    int kept = 0;
    for (const Case& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reload reads the file.
        std::ofstream(path, std::ios::binary) << c.bytes;
        RegistryReload();
        // The first file kept aside gets plain ".bad" and later ones a number, ".bad1", ".bad2"
        // and so on, so no earlier one is overwritten.
        std::string aside = path + ".bad" + (kept ? std::to_string(kept) : "");
        ASSERT_TRUE(fs::exists(aside)) << c.name;
        std::ifstream in(aside, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), c.bytes) << c.name;
        ++kept;
        // This key was saved before the loop, so finding it would mean that the old tree in memory
        // had outlived the unreadable file.
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corrupt", 0, KEY_READ, &key),
                  ERROR_FILE_NOT_FOUND)
            << c.name;
        // The fresh registry works and is saved.
        key = create(HKEY_LOCAL_MACHINE, "Software\\Fresh");
        EXPECT_EQ(setDword(key, "After", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_NE(fileText().find("Fresh"), std::string::npos) << c.name;
    }
}

TEST(Registry, AFileInAnyKeyOrderLoadsIntoNameOrder) {
    // As a person might edit it: keys out of order, one key named twice in two spellings.
    std::ofstream(RegistryFilePath(), std::ios::binary)
        << "daubel registry 1\n"
           "key\tHKEY_LOCAL_MACHINE\\Software\\Zebra\n"
           "key\tHKEY_LOCAL_MACHINE\\Software\\apple\n"
           "value\t4\t%01%00%00%00\tfirst\n"
           "key\tHKEY_LOCAL_MACHINE\\SOFTWARE\\Mango\n"
           "key\tHKEY_LOCAL_MACHINE\\Software\\APPLE\n"
           "value\t4\t%02%00%00%00\tsecond\n";
    RegistryReload();
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0; RegEnumKey(software, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    // Sorted without regard to case, and the two spellings of apple became one key that keeps the
    // first spelling.
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Mango", "Zebra"}));
    HKEY apple = nullptr;
    ASSERT_EQ(RegOpenKeyEx(software, "Apple", 0, KEY_READ, &apple), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value;
    // This value stood under the second spelling, so reading it through "Apple" shows that the two
    // sections were merged.
    EXPECT_EQ(
        RegQueryValueEx(apple, "second", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    RegCloseKey(apple);
    RegCloseKey(software);
}

TEST(Registry, KeysNestAtMost512LevelsDeepAndReadBackSo) {
    std::string path = "Deep";
    // "Deep" is the first level and the loop adds 510 more, which makes 511. The root itself is
    // not counted, so "last" is level 512 and "more" would be 513.
    for (int i = 1; i < 511; ++i) path += "\\k";
    HKEY key = create(HKEY_CURRENT_USER, path.c_str()); // 511 levels
    HKEY leaf = nullptr;
    EXPECT_EQ(RegCreateKeyEx(key, "last", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &leaf, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setDword(leaf, "Depth", 512), ERROR_SUCCESS);
    HKEY tooDeep = nullptr;
    EXPECT_EQ(RegCreateKeyEx(leaf, "more", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &tooDeep, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(tooDeep, nullptr);
    RegCloseKey(leaf);
    RegCloseKey(key);

    RegistryReload(); // the deepest key the calls can make reads back
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (path + "\\LAST").c_str(), 0, KEY_READ, &leaf),
              ERROR_SUCCESS);
    DWORD depth = 0, size = sizeof depth;
    EXPECT_EQ(
        RegQueryValueEx(leaf, "depth", nullptr, nullptr, reinterpret_cast<BYTE*>(&depth), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(depth, 512u);
    RegCloseKey(leaf);
}

TEST(Registry, AChangeThatCannotBeSavedIsReportedAndTheFileKept) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Full");
    // Clears what an earlier run may have left in the file, so that both names are new when their
    // saves fail. The results don't matter.
    RegDeleteValue(key, "Unsaved");
    RegDeleteKey(key, "Unsaved Key");
    ASSERT_EQ(setDword(key, "Saved", 1), ERROR_SUCCESS);
    std::string before = fileText();
    // Makes the layer see no free space in the folder. Only EXPECT is used until the limit is
    // cleared, because a failed ASSERT would return and leave the limit on for later tests.
    SetFolderFreeSpace(SettingsFolder(), 0);
    EXPECT_EQ(setString(key, "Unsaved", std::string(1000, 'x').c_str()), ERROR_CANTWRITE);
    // Starts out non-null so that the check below can tell whether the failed call really cleared
    // it.
    HKEY made = HKEY_CURRENT_USER;
    EXPECT_EQ(RegCreateKeyEx(key, "Unsaved Key", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_CANTWRITE);
    EXPECT_EQ(made, nullptr); // a failed call hands out no handle
    ClearFolderFreeSpace();
    EXPECT_EQ(fileText(), before);
    RegCloseKey(key);
}

namespace {

// The descriptor limit lowered so that no descriptor is free, for the length of a scope.
struct NoFreeDescriptors {
    rlimit saved{};
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved);
        // dup returns the lowest free number. With 0 to 4 open it gives 5, and a soft limit of 5
        // allows just 0 to 4, so the next open fails.
        int lowest = dup(0); // every descriptor below the lowest free one is in use
        close(lowest);
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    // Only the soft limit was lowered, so the process may raise it again without special rights.
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &saved); }
};

// Gives bare file names in the order the folder lists them, which is not sorted, so callers should
// expect one match at most or sort the result.
std::vector<std::string> filesNamed(const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(SettingsFolder()))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path().filename().string());
    return found;
}

// Returns 0 both for a stored 0 and for a key or value that can't be read, so tests store nonzero
// numbers when they need to tell the two apart.
DWORD readDword(const char* path, const char* name) {
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}

} // namespace

// A file that can't be read for now differs from one with bad contents: it may be fine later, so
// it must be neither moved aside nor overwritten by a save from a tree that never loaded it.
TEST(Registry, AFileThatCannotBeReadIsLeftAloneAndTheCallFails) {
    std::string path = RegistryFilePath();
    std::string good = "daubel registry 1\nkey\tHKEY_LOCAL_MACHINE\\Software\\Kept\n"
                       "value\t4\t%05%00%00%00\tFive"; // no line break at the end: still whole
    struct Case {
        const char* name;
        std::function<void()> spoil, mend; // spoil makes the file unreadable for a while
    } cases[] = {
        {"no descriptor free", [] {}, [] {}},
        {"a folder in its place",
         [&] {
             fs::rename(path, path + ".real");
             fs::create_directory(path);
         },
         [&] {
             fs::remove(path);
             fs::rename(path + ".real", path);
         }},
        {"larger than the loader takes",
         [&] {
             fs::rename(path, path + ".real");
             std::ofstream(path) << good;
             // 65 << 20 is 65 MB, just past the 64 MB the loader takes.
             fs::resize_file(path, 65u << 20); // sparse: no disk is filled
         },
         [&] {
             fs::remove(path);
             fs::rename(path + ".real", path);
         }},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << good;
        c.spoil();
        HKEY key = nullptr;
        {
            // The optional lets one case alone lower the limit, and the block ends it before mend
            // and the folder listing, which need descriptors of their own.
            std::optional<NoFreeDescriptors> limit;
            if (std::string(c.name) == "no descriptor free") limit.emplace();
            RegistryReload();
            EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kept", 0, KEY_READ, &key),
                      ERROR_SUCCESS)
                << c.name;
            // If this call succeeded, the save would replace the file with a tree that lacks
            // "Kept".
            EXPECT_NE(setDword(HKEY_LOCAL_MACHINE, "Lost", 1), ERROR_SUCCESS) << c.name;
        }
        c.mend();
        EXPECT_TRUE(filesNamed("registry.txt.bad").empty()) << c.name;
        // No reload comes between: the next call must try the file again by itself after the
        // earlier failure.
        EXPECT_EQ(readDword("Software\\Kept", "Five"), 5u) << c.name; // read once it can be
        EXPECT_EQ(setDword(HKEY_LOCAL_MACHINE, "Later", 1), ERROR_SUCCESS) << c.name;
        RegistryReload();
        EXPECT_EQ(readDword("Software\\Kept", "Five"), 5u) << c.name << ": the save kept it";
    }
}

// Each kind of change is made while saving is impossible. The call must report the failure and
// undo its change in memory, so that memory and file still agree.
TEST(Registry, AFailedSaveLeavesMemoryAsTheFileIs) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Rollback");
    ASSERT_EQ(setDword(key, "Old", 1), ERROR_SUCCESS);
    ASSERT_EQ(setDword(key, "Doomed", 2), ERROR_SUCCESS);
    HKEY child = create(key, "Child");
    RegCloseKey(child);
    struct Case {
        const char* change;
        std::function<LONG()> make;
    } cases[] = {
        {"new value", [&] { return setDword(key, "New", 3); }},
        {"changed value", [&] { return setDword(key, "Old", 9); }},
        {"deleted value", [&] { return RegDeleteValue(key, "Doomed"); }},
        {"new key",
         [&] {
             HKEY made = nullptr;
             // Two levels are new here, so undoing the call has to remove "Made" as well as
             // "Deeper".
             return RegCreateKeyEx(key, "Made\\Deeper", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &made, nullptr);
         }},
        {"deleted key", [&] { return RegDeleteKey(key, "Child"); }},
    };
    SetFolderFreeSpace(SettingsFolder(), 0);
    for (const Case& c : cases) EXPECT_EQ(c.make(), ERROR_CANTWRITE) << c.change;
    ClearFolderFreeSpace();
    ASSERT_EQ(setDword(key, "Saved", 4), ERROR_SUCCESS); // a later save writes no failed change
    // The first pass looks at memory, the second at what the file gave back. Each pass ends with a
    // reload, which makes key stale, so it is closed before and opened again after.
    for (int pass = 0; pass < 2; ++pass) {
        const char* when = pass ? "after a reload" : "in memory";
        EXPECT_EQ(readDword("Software\\Rollback", "New"), 0u) << when;
        EXPECT_EQ(readDword("Software\\Rollback", "Old"), 1u) << when;
        EXPECT_EQ(readDword("Software\\Rollback", "Doomed"), 2u) << when;
        EXPECT_EQ(readDword("Software\\Rollback", "Saved"), 4u) << when;
        HKEY probe = nullptr;
        EXPECT_EQ(RegOpenKeyEx(key, "Made", 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND) << when;
        EXPECT_EQ(RegOpenKeyEx(key, "Child", 0, KEY_READ, &probe), ERROR_SUCCESS) << when;
        RegCloseKey(probe);
        RegCloseKey(key);
        RegistryReload();
        key = create(HKEY_LOCAL_MACHINE, "Software\\Rollback");
    }
    RegCloseKey(key);
}

TEST(Registry, TheCallThatWouldOutgrowTheLoaderFailsAndChangesNothing) {
    // A registry just under the 64 MB the loader takes, made by hand: 63 values of 1 MB.
    {
        std::string megabyte(1 << 20, 'x');
        std::ofstream out(RegistryFilePath(), std::ios::binary);
        out << "daubel registry 1\nkey\tHKEY_LOCAL_MACHINE\\Software\\Big\n";
        // Type 3 is REG_BINARY, and each x stands for itself, so a value takes little more than 1
        // MB of file.
        for (int i = 0; i < 63; ++i) out << "value\t3\t" << megabyte << "\tv" << i << "\n";
    }
    RegistryReload();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Big", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    std::vector<BYTE> megabyte(1 << 20, 'y');
    auto written = fs::last_write_time(RegistryFilePath());
    // 63 MB are there already. One more would make 64 MB of data alone, and the names and
    // separators push the file over the limit, so the call is refused before anything is written.
    EXPECT_EQ(RegSetValueEx(key, "v99", 0, REG_BINARY, megabyte.data(), DWORD(megabyte.size())),
              ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_EQ(RegQueryValueEx(key, "v99", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fs::last_write_time(RegistryFilePath()), written); // not written at all
    EXPECT_EQ(setDword(key, "small", 1), ERROR_SUCCESS);         // a change that fits is saved
    RegCloseKey(key);
    RegistryReload(); // and the file still loads
    EXPECT_EQ(readDword("Software\\Big", "small"), 1u);
    EXPECT_TRUE(filesNamed("registry.txt.bad").empty());
}

// Both processes change the same key at once. A save that wrote only its own view of the tree
// would drop the other's values, so each must take in what the other has saved.
TEST(Registry, TwoProcessesSharingTheFileKeepEachOthersValues) {
    constexpr int kEach = 100;
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Shared");
    RegCloseKey(key);
    auto writeValues = [](const char* prefix) {
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Shared", 0, KEY_ALL_ACCESS, &k) !=
            ERROR_SUCCESS)
            return false;
        bool ok = true;
        // The stored number is i + 1 because readDword gives 0 for an absent value. The write
        // stands left of && so that the loop goes on writing after a failure.
        for (int i = 0; i < kEach; ++i)
            ok = setDword(k, (prefix + std::to_string(i)).c_str(), DWORD(i + 1)) == ERROR_SUCCESS &&
                 ok;
        RegCloseKey(k);
        return ok;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running exit handlers or flushing output buffers copied from
    // the parent, and its status carries the result, since gtest checks in the child would not
    // reach the parent.
    if (child == 0) _exit(writeValues("child") ? 0 : 1);
    EXPECT_TRUE(writeValues("parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // What the other process saved is seen without a reload, and is in the file.
    for (int pass = 0; pass < 2; ++pass) {
        // Counts the mismatches so that a failure gives one number and not up to 200 messages.
        int missing = 0;
        for (const char* prefix : {"child", "parent"})
            for (int i = 0; i < kEach; ++i)
                missing += readDword("Software\\Shared", (prefix + std::to_string(i)).c_str()) !=
                           DWORD(i + 1);
        EXPECT_EQ(missing, 0) << (pass ? "after a reload" : "as read at once");
        RegistryReload();
    }
}

// A kill in the middle of a save must leave either the old file or the new one, never half of one,
// and a later save must clear the temporaries such kills leave.
TEST(Registry, KilledSavesLeaveAWholeFileAndTheirTemporariesAreCleanedUp) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Killed");
    ASSERT_EQ(setDword(key, "Before", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    // These two names differ only after the prefix. The first has to be removed by the end of the
    // test and the second has to stay, so clean-up can't go by the prefix alone.
    std::ofstream(SettingsFolder() + "/.registry.txt.Ab12Cd") << "left by a killed save";
    std::ofstream(SettingsFolder() + "/.registry.txt.keep") << "not a temporary of the layer";
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string blob(200000, 'x'); // a save long enough to be killed in
            // The child never leaves this loop, so it can't return into the test runner. Reusing
            // three names keeps the file near 600 KB, however many rounds it gets through.
            for (int i = 0;; ++i)
                RegSetValueEx(HKEY_LOCAL_MACHINE, ("Blob" + std::to_string(i % 3)).c_str(), 0,
                              REG_SZ, reinterpret_cast<const BYTE*>(blob.c_str()),
                              DWORD(blob.size() + 1));
        }
        // Waits 20, 27, 34, 41 and 48 ms, so that the kills land at different points of a save.
        usleep(static_cast<useconds_t>(20000 + 7000 * round));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    RegistryReload();
    EXPECT_TRUE(filesNamed("registry.txt.bad").empty()) << "no torn file";
    EXPECT_EQ(readDword("Software\\Killed", "Before"), 1u);
    ASSERT_EQ(setDword(HKEY_LOCAL_MACHINE, "After", 1), ERROR_SUCCESS);
    // The leading dot in the prefix keeps the registry file itself out of the list.
    std::vector<std::string> left = filesNamed(".registry.txt.");
    EXPECT_EQ(left, std::vector<std::string>{".registry.txt.keep"});
}

TEST(Registry, ASaveThroughASymbolicLinkReplacesItsTarget) {
    std::string elsewhere = testsupport::MakeTempFolder("linked") + "/registry-target.txt";
    std::string path = RegistryFilePath();
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Linked");
    ASSERT_EQ(setDword(key, "First", 1), ERROR_SUCCESS);
    fs::rename(path, elsewhere);
    // From here the usual path is only a link. Writing a new file over that path would replace the
    // link and leave the target with old contents.
    fs::create_symlink(elsewhere, path);
    ASSERT_EQ(setDword(key, "Second", 2), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(fs::is_symlink(path));
    // Reads the target by its own path, so the check holds only if the save went through the link.
    std::ifstream in(elsewhere);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\tSecond\n"), std::string::npos);
    // Removes the link, not the target, so that later tests don't save into this test's temporary
    // folder.
    fs::remove(path);
}
