// The settings store over both back ends: the registry (default) and the profile file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings.h"
#include "win/win32.h"

namespace {

// Splits a list of null-terminated strings that an empty string closes, the form in which
// CfgEnumValues fills its buffers: "a\0bc\0\0" gives "a" and "bc", and a lone null gives no items.
// Each step jumps over one text and its null, so without the closing null the walk would run past
// the buffer.
std::vector<std::string> ListOf(const char* list) {
    std::vector<std::string> items;
    for (; *list; list += std::strlen(list) + 1) items.emplace_back(list);
    return items;
}

// Every test runs on both back ends, each in sections of its own.
class SettingsStore : public ::testing::TestWithParam<int> {
protected:
    // The back end is chosen before the test body makes its first settings call. The parameterised
    // test name ends in "/Registry" or "/Profile", so the prefix differs by test and by back end
    // and keeps values stored by one run out of another's sections.
    void SetUp() override {
        CfgUseProfileFile(GetParam());
        prefix = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (char& c : prefix)
            if (c == '/') c = '_';
    }
    // The artist name and the chosen back end are program-wide state, so both are put back here; a
    // leftover artist name would change which sections a later test can empty in the profile file.
    void TearDown() override {
        App().artistName[0] = 0;
        CfgUseProfileFile(0);
    }
    std::string Section(const char* name) const { return prefix + "\\" + name; }
    std::string prefix;
};

// The values 0 and 1 serve twice: as the argument of CfgUseProfileFile and, through GetParam(), to
// pick the expected result where the back ends differ.
INSTANTIATE_TEST_SUITE_P(BackEnds, SettingsStore, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Profile" : "Registry"; });

} // namespace

TEST_P(SettingsStore, IntegersAndStringsRoundTrip) {
    std::string s = Section("Values");
    EXPECT_EQ(CfgGetSectionInt(s.c_str(), "n", 7), 7);
    ASSERT_EQ(CfgSetSectionInt(s.c_str(), "n", -42, 0), 1);
    EXPECT_EQ(CfgGetSectionInt(s.c_str(), "n", 7), -42);
    // The trailing backslash has to come back too: the text has 15 characters, and the returned
    // length leaves out the closing null.
    ASSERT_EQ(CfgSetSectionString(s.c_str(), "text", "C:\\Artists\\Bob\\"), 1);
    char out[64];
    EXPECT_EQ(CfgGetSectionString(s.c_str(), "text", "none", out, sizeof out), 15);
    EXPECT_STREQ(out, "C:\\Artists\\Bob\\");
    // For a missing value the return is the length of the default that was copied, 4 for "none".
    EXPECT_EQ(CfgGetSectionString(s.c_str(), "missing", "none", out, sizeof out), 4);
    EXPECT_STREQ(out, "none");

    ASSERT_EQ(CfgSetSectionString(s.c_str(), "text", nullptr), 1); // NULL value deletes it
    CfgGetSectionString(s.c_str(), "text", "gone", out, sizeof out);
    EXPECT_STREQ(out, "gone");
    ASSERT_EQ(CfgSetSectionInt(s.c_str(), "n", 0, 1), 1); // delete set: the value goes
    EXPECT_EQ(CfgGetSectionInt(s.c_str(), "n", 3), 3);
    // Deleting an absent value is reported differently: 0 from the registry, 1 from the profile
    // file.
    EXPECT_EQ(CfgDeleteValue(s.c_str(), "n"), GetParam() ? 1 : 0); // already gone
}

TEST_P(SettingsStore, MainSectionShorthands) {
    // The main section is shared between tests, so here the prefix goes into the value name
    // instead of the section name.
    std::string name = prefix + "Option";
    EXPECT_EQ(CfgGetInt(name.c_str(), 5), 5);
    ASSERT_EQ(CfgSetInt(name.c_str(), 9), 1);
    EXPECT_EQ(CfgGetInt(name.c_str(), 5), 9);
    EXPECT_EQ(CfgGetSectionInt(kCfgMainSection, name.c_str(), 5), 9);
    ASSERT_EQ(CfgSetString(name.c_str(), "text"), 1);
    char out[16];
    CfgGetString(name.c_str(), "", out, sizeof out);
    EXPECT_STREQ(out, "text");
    // The name is cut after the first dot, so later dots stay in it; a name without a dot comes
    // back whole.
    EXPECT_STREQ(CfgValueName("Control.Hints"), "Hints");
    EXPECT_STREQ(CfgValueName("Hints"), "Hints");
    EXPECT_STREQ(CfgValueName("a.b.c"), "b.c");
}

TEST_P(SettingsStore, EnumerationListsNamesAndDataInOrder) {
    std::string s = Section("Pictures");
    CfgSetSectionString(s.c_str(), "first", "one");
    CfgSetSectionString(s.c_str(), "second", "two");
    CfgSetSectionString(s.c_str(), "third", "three");
    char names[256], data[256];
    ASSERT_EQ(CfgEnumValues(s.c_str(), names, data, sizeof names), 3);
    std::vector<std::string> n = ListOf(names), d = ListOf(data);
    // Sorting keeps the check independent of the order in which a back end lists its values.
    std::sort(n.begin(), n.end());
    EXPECT_EQ(n, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(CfgEnumValues(s.c_str(), nullptr, data, sizeof data), 3);

    char name[32], value[32];
    int length = CfgGetValueAt(s.c_str(), 0, "dflt", name, value, sizeof name);
    EXPECT_EQ(length, static_cast<int>(std::strlen(value)));
    EXPECT_FALSE(std::string(name).empty());
    // Index 9 lies past the three values: the name is emptied, the default is copied and its
    // length, 4, is returned.
    EXPECT_EQ(CfgGetValueAt(s.c_str(), 9, "dflt", name, value, sizeof name), 4);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(value, "dflt");
    // Without a value buffer the return is the length of the name, not of the data.
    int nameLength = CfgGetValueAt(s.c_str(), 0, "", name, nullptr, sizeof name);
    EXPECT_EQ(nameLength, static_cast<int>(std::strlen(name)));
    EXPECT_GT(nameLength, 0);
}

TEST_P(SettingsStore, EnumerationNeverOutgrowsItsLists) {
    std::string s = Section("Bounded");
    for (int i = 0; i < 20; ++i)
        CfgSetSectionString(s.c_str(), ("value" + std::to_string(i)).c_str(),
                            std::string(40, 'd').c_str());
    // Guard bytes after the lists catch any write beyond size.
    std::vector<char> names(64 + 16, 'G'), data(64 + 16, 'G');
    // The size of 64 holds for each list. A data item takes 41 bytes with its null, so two would
    // need 82, and the 20 names need 150; the enumeration has to stop early and count just what it
    // listed.
    int count = CfgEnumValues(s.c_str(), names.data(), data.data(), 64);
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 20);
    for (size_t i = 64; i < names.size(); ++i) {
        EXPECT_EQ(names[i], 'G');
        EXPECT_EQ(data[i], 'G');
    }
    EXPECT_EQ(static_cast<int>(ListOf(names.data()).size()), count);
    char one[1];
    // One byte has room just for the null that closes the list, so nothing is counted.
    EXPECT_EQ(CfgEnumValues(s.c_str(), one, nullptr, sizeof one), 0);
    EXPECT_EQ(one[0], 0);
}

TEST_P(SettingsStore, ALongSectionListsEveryNameGivenRoom) {
    // More names than 32,766 bytes hold: all of them come back when the list has room.
    std::string s = Section("Long");
    // Each name takes 202 to 204 bytes with its null, 40,690 in total, against the 131,072 bytes
    // offered below.
    for (int i = 0; i < 200; ++i)
        CfgSetSectionString(s.c_str(), (std::string(200, 'n') + std::to_string(i)).c_str(), "t");
    std::vector<char> names(1 << 17);
    EXPECT_EQ(CfgEnumValues(s.c_str(), names.data(), nullptr, names.size()), 200);
    EXPECT_EQ(ListOf(names.data()).size(), 200u);
}

TEST_P(SettingsStore, NameNullDeletesTheSection) {
    // The profile file empties only the current artist's sections.
    std::string s = "Artists\\" + prefix;
    CfgSetSectionInt(s.c_str(), "a", 1, 0);
    // The section counts as the current artist's once this name matches its last part; without it
    // the profile file would keep the value.
    lstrcpyn(App().artistName, prefix.c_str(), sizeof App().artistName);
    EXPECT_EQ(CfgSetSectionString(s.c_str(), nullptr, "x"), 1);
    EXPECT_EQ(CfgGetSectionInt(s.c_str(), "a", 0), 0);
}

TEST_P(SettingsStore, UserNamesCannotClimbOutOfTheirSection) {
    char section[MAX_PATH];
    EXPECT_EQ(CfgJoinSection(section, sizeof section, "Artists", "Bob Smith"), 1);
    EXPECT_STREQ(section, "Artists\\Bob Smith");
    // Refused are an empty name, path separators, and brackets, equals signs or control
    // characters, which would break a section line in a profile file.
    for (const char* bad : {"", "A\\B", "..\\..\\x", "[x]", "a=b", "tab\there"})
        EXPECT_EQ(CfgJoinSection(section, sizeof section, "Artists", bad), 0) << bad;
    // "Artists\Bob Smith" needs 18 bytes with its null. With room for 10 the join fails and leaves
    // an empty section, not a shortened one that would name another place.
    EXPECT_EQ(CfgJoinSection(section, 10, "Artists", "Bob Smith"), 0);
    EXPECT_STREQ(section, "");

    // An artist called "Brivora": its section is its own, and deleting it spares the main
    // section and its other sections.
    CfgSetInt("KeepMe", 11);
    CfgSetSectionString("Addons", "addon1", "A title");
    ASSERT_EQ(CfgJoinSection(section, sizeof section, "Artists", "Brivora"), 1);
    CfgSetSectionString(section, "pic1", "C:\\x.art");
    // Making this the current artist lets the profile file carry out the deletion, so both back
    // ends are tested on a real one.
    lstrcpyn(App().artistName, "Brivora", sizeof App().artistName);
    CfgDeleteSection(section);
    EXPECT_EQ(CfgGetInt("KeepMe", 0), 11);
    char out[32];
    CfgGetSectionString("Addons", "addon1", "", out, sizeof out);
    EXPECT_STREQ(out, "A title");
    CfgGetSectionString(section, "pic1", "none", out, sizeof out);
    EXPECT_STREQ(out, "none");
    // A null section stands for the main section, which both back ends refuse to delete although
    // their return values differ.
    EXPECT_EQ(CfgDeleteSection(nullptr), GetParam() ? 1 : 0);
    EXPECT_EQ(CfgGetInt("KeepMe", 0), 11) << "the main section is never deleted";
}

TEST_P(SettingsStore, TheMainSectionSurvivesEverySpellingOfIt) {
    std::string kept = prefix + "Kept";
    CfgSetInt(kept.c_str(), 3);
    // A value and a subsection now share the name "Addons"; both must survive the deletions below.
    CfgSetString("Addons", "named like the subsection");
    CfgSetSectionString("Addons", "addon1", "A title");
    // The artist's name equals the main section's but for case, so the rule about the current
    // artist cannot be what protects the main section.
    lstrcpyn(App().artistName, "brivora", sizeof App().artistName);
    const std::string base = kCfgBaseKey;
    for (const std::string& main : {base + "\\", std::string("BRIVORA"), std::string("Brivora\\")})
        CfgDeleteSection(main.c_str());
    EXPECT_EQ(CfgDeleteValue(nullptr, nullptr), GetParam() ? 1 : 0) << "nothing is emptied";
    EXPECT_EQ(CfgIniClearSection("brivora"), 0);
    EXPECT_EQ(CfgGetInt(kept.c_str(), 0), 3);
    char out[32];
    CfgGetSectionString("Addons", "addon1", "gone", out, sizeof out);
    EXPECT_STREQ(out, "A title");
    CfgGetString("Addons", "gone", out, sizeof out);
    EXPECT_STREQ(out, "named like the subsection");
}

TEST(SettingsMapping, RegistryTable) {
    CfgUseProfileFile(0);
    const std::string base = kCfgBaseKey;
    struct Case {
        std::string section; // empty: NULL
        std::string mapped;
    } cases[] = {
        {"Artists\\Bob", base + "\\Artists\\Bob"},
        {"Brivora", base},
        {"", base},
        {base + "\\Artists", base + "\\Artists"},
        {"Artists\\MyBrivora", base + "\\Artists\\MyBrivora"},
        {"Artists\\Brivora", base + "\\Artists\\Brivora"},
        {"BrivoraX", base + "\\BrivoraX"},
        {"\\Artists\\Bob", base + "\\Artists\\Bob"}, // joined as paths are, one separator
        {"Software\\Quillmoor\\Brivora Art Daubel\\2.001",
         base + "\\Software\\Quillmoor\\Brivora Art Daubel\\2.001"},
    };
    // The base key is put in front unless the section already starts with it, and the main
    // section's own name or null gives the base key alone. That name counts just as the whole
    // section, not as the end or the beginning of a longer one.
    for (const Case& c : cases) {
        const char* mapped = CfgMapSection(c.section.empty() ? nullptr : c.section.c_str());
        ASSERT_NE(mapped, nullptr) << c.section;
        EXPECT_EQ(mapped, c.mapped) << c.section;
    }
    // The result lives in one buffer that the next call overwrites, so a caller must use or copy
    // it first. Passing that buffer back in is refused with null.
    EXPECT_EQ(CfgMapSection(CfgMapSection("x")), nullptr);            // the shared buffer itself
    EXPECT_EQ(CfgMapSection(std::string(250, 'a').c_str()), nullptr); // does not fit
}

TEST(SettingsMapping, ProfileTable) {
    CfgUseProfileFile(1);
    // In the profile file a path becomes one flat section name, with spaces for the backslashes.
    EXPECT_STREQ(CfgMapSection("Artists\\Bob\\Thumbs"), "Artists Bob Thumbs");
    EXPECT_STREQ(CfgMapSection(kCfgBaseKey), "Brivora");
    EXPECT_STREQ(CfgMapSection(nullptr), "Brivora");
    EXPECT_STREQ(CfgMapSection("Addons"), "Addons");
    EXPECT_EQ(CfgMapSection(std::string(300, 'a').c_str()), nullptr);
    // The profile back end has no registry key to hand out, so opening one gives null even when
    // asked to create it.
    EXPECT_EQ(CfgOpenKey("Addons", 1), nullptr);
    // These two tests have no fixture to restore the back end, so the registry is selected again
    // by hand.
    CfgUseProfileFile(0);
}
