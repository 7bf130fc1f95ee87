// The profile-file back end of the settings store and its artist-limited clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "win/win32.h"

namespace {

struct ProfileStore : ::testing::Test {
    void SetUp() override {
        CfgUseProfileFile(1);
        App().artistName[0] = 0;
    }
    void TearDown() override {
        App().artistName[0] = 0;
        CfgUseProfileFile(0);
    }
    void SetArtist(const char* name) { std::strcpy(App().artistName, name); }
    static void FillShow(const char* section) {
        static const char* parts[] = {"Delays", "Sounds", "Speeds", "Thumbs", "Transitions"};
        for (const char* part : parts) {
            std::string sub = std::string(section) + "\\" + part;
            CfgSetSectionInt(sub.c_str(), "0", 1, 0);
            CfgSetSectionInt(sub.c_str(), "23", 1, 0);
            CfgSetSectionInt(sub.c_str(), "keep", 1, 0);
        }
        CfgSetSectionString(section, "pic1", "C:\\x.art");
        CfgSetSectionString(section, "pic2", "C:\\y.art");
    }
    static int Count(const char* section) {
        char names[512];
        return CfgEnumValues(section, names, nullptr, sizeof names);
    }
    static std::string Read(const char* section, const char* name) {
        char out[64];
        CfgGetSectionString(section, name, "-", out, sizeof out);
        return out;
    }
};

} // namespace

TEST_F(ProfileStore, ValuesLiveInDaubelIni) {
    CfgSetSectionString("Artists\\Bob\\Thumbs", "0", "C:\\a.art");
    char out[32];
    GetPrivateProfileString("Artists Bob Thumbs", "0", "", out, sizeof out, "DAUBEL2.INI");
    EXPECT_STREQ(out, "C:\\a.art");
    CfgSetInt("Hints", 0);
    EXPECT_EQ(GetPrivateProfileInt("Brivora", "Hints", 1, "DAUBEL2.INI"), 0u);
}

TEST_F(ProfileStore, EmptyDataKeepsItsPlace) {
    CfgSetSectionString("Empty", "a", "1");
    CfgSetSectionString("Empty", "b", "");
    CfgSetSectionString("Empty", "c", "3");
    char names[64], data[64];
    ASSERT_EQ(CfgEnumValues("Empty", names, data, sizeof names), 3);
    EXPECT_STREQ(data, "1");
    EXPECT_STREQ(data + 2, "");
    EXPECT_STREQ(data + 3, "3");
    EXPECT_EQ(CfgEnumSubsections("Empty", names, sizeof names), 3); // the value names
}

TEST_F(ProfileStore, ClearingTheArtistsOwnSection) {
    SetArtist("Bob");
    FillShow("Artists\\Bob");
    CfgSetSectionString("Artists\\Bobby", "pic1", "C:\\z.art");
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob"), 1);
    EXPECT_EQ(Count("Artists\\Bob"), 0);
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "0"), "-");
    EXPECT_EQ(Read("Artists\\Bob\\Delays", "23"), "-");
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "keep"), "1");   // only the slots "0".."23" go
    EXPECT_EQ(Read("Artists\\Bobby", "pic1"), "C:\\z.art"); // a longer name is another artist
}

TEST_F(ProfileStore, ClearingOnlyTheArtistsSections) {
    SetArtist("Bob");
    FillShow("Artists\\Tom");
    EXPECT_EQ(CfgIniClearSection("Artists\\Tom"), 0);
    EXPECT_EQ(CfgDeleteValue("Artists\\Tom", nullptr), 1);
    EXPECT_EQ(Count("Artists\\Tom"), 2);
    FillShow("Artists\\Bob");
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob\\Thumbs"), 1);
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "0"), "-");
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "keep"), "1");
    EXPECT_EQ(Read("Artists\\Bob\\Delays", "0"), "1");
    EXPECT_EQ(Count("Artists\\Bob"), 2);
    SetArtist("");
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob"), 0);
}

TEST_F(ProfileStore, ArtistNamesWithBlanksClearExactlyTheirSections) {
    FillShow("Artists\\Bob Smith");
    FillShow("Artists\\Smith");
    SetArtist("Bob Smith");
    EXPECT_EQ(CfgDeleteSection("Artists\\Bob Smith"), 1);
    EXPECT_EQ(Count("Artists\\Bob Smith"), 0);
    EXPECT_EQ(Read("Artists\\Bob Smith\\Transitions", "0"), "-");
    EXPECT_EQ(Count("Artists\\Smith"), 2);
    EXPECT_EQ(Read("Artists\\Smith\\Transitions", "0"), "1");
    SetArtist("Smith");
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob Smith"), 0);
}

TEST_F(ProfileStore, StartUpClearsTheAddonsSection) {
    CfgSetSectionString("Addons", "BOOK1", "Book one");
    CfgSetSectionString("Addons", "BOOK2", "Book two");
    SetArtist("Addons");
    EXPECT_EQ(CfgDeleteSection("Addons"), 1);
    EXPECT_EQ(Count("Addons"), 0);
}
