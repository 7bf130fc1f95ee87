// The profile-file back end of the settings store and its artist-limited clearing.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "win/win32.h"

namespace {

// The back end and the artist name are global, so both are reset around each test, and the
// registry is selected again afterwards. What may be cleared depends on the artist name, so a test
// sets it before it clears anything.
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
    // Builds one artist's show: two pictures in the section itself and three values in each of
    // five subsections. "0" and "23" are the ends of the slot range that clearing removes, and
    // "keep" is a name outside it.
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
    // Counts the values directly in the section, not those of its subsections, so a freshly filled
    // show gives 2. Passing null for the data asks for the names alone.
    static int Count(const char* section) {
        char names[512];
        return CfgEnumValues(section, names, nullptr, sizeof names);
    }
    // Returns "-" for a missing value, which keeps it apart from one stored as an empty string.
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
    // Reading through the Windows call checks the layout of the file itself: the backslashes of
    // the path become blanks in the section name.
    GetPrivateProfileString("Artists Bob Thumbs", "0", "", out, sizeof out, "DAUBEL2.INI");
    EXPECT_STREQ(out, "C:\\a.art");
    CfgSetInt("Hints", 0);
    // The default of 1 differs from the stored 0, so a value filed elsewhere would be noticed.
    EXPECT_EQ(GetPrivateProfileInt("Brivora", "Hints", 1, "DAUBEL2.INI"), 0u);
}

TEST_F(ProfileStore, EmptyDataKeepsItsPlace) {
    CfgSetSectionString("Empty", "a", "1");
    CfgSetSectionString("Empty", "b", "");
    CfgSetSectionString("Empty", "c", "3");
    char names[64], data[64];
    ASSERT_EQ(CfgEnumValues("Empty", names, data, sizeof names), 3);
    // The data list runs in step with the names: "1" takes bytes 0 and 1, the empty string is the
    // lone NUL at byte 2, and "3" starts at byte 3. If empty data were skipped, the entries after
    // it would pair with the wrong names. Walk this list by count, since an empty string does not
    // mark its end.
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
    // Another artist's section is refused with 0. The CfgDeleteValue call below reports 1 although
    // both pictures remain, so its result does not tell whether anything was removed.
    EXPECT_EQ(CfgIniClearSection("Artists\\Tom"), 0);
    EXPECT_EQ(CfgDeleteValue("Artists\\Tom", nullptr), 1);
    EXPECT_EQ(Count("Artists\\Tom"), 2);
    FillShow("Artists\\Bob");
    // Naming one part clears the slots of that part alone; the other parts and the picture list
    // stay.
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob\\Thumbs"), 1);
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "0"), "-");
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "keep"), "1");
    EXPECT_EQ(Read("Artists\\Bob\\Delays", "0"), "1");
    EXPECT_EQ(Count("Artists\\Bob"), 2);
    // Without a current artist no section counts as the artist's own.
    SetArtist("");
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob"), 0);
}

TEST_F(ProfileStore, ArtistNamesWithBlanksClearExactlyTheirSections) {
    // One artist's name is the last word of the other's, so the blank inside a name must not be
    // taken for the separator between path parts. Either mistake would clear the wrong show, which
    // is why both directions are tried.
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
    // This section is not below "Artists"; here the artist name equals the section name itself.
    SetArtist("Addons");
    EXPECT_EQ(CfgDeleteSection("Addons"), 1);
    EXPECT_EQ(Count("Addons"), 0);
}

TEST_F(ProfileStore, DistinctPathsStayDistinctSections) {
    // The artist "Bob Thumbs" and the show part "Thumbs" of the artist Bob.
    CfgSetSectionString("Artists\\Bob\\Thumbs", "0", "C:\\PIC0.ART;C:\\PIC0.TIF");
    // Turning every backslash into a blank and leaving existing blanks alone would file both paths
    // under "Artists Bob Thumbs", and deleting one would take the other with it.
    CfgSetSectionString("Artists\\Bob Thumbs", "C:\\PIC1.ART", "Untitled");
    SetArtist("Bob Thumbs");
    EXPECT_EQ(CfgDeleteSection("Artists\\Bob Thumbs"), 1);
    EXPECT_EQ(Count("Artists\\Bob Thumbs"), 0);
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "0"), "C:\\PIC0.ART;C:\\PIC0.TIF");
    // Pairs that a careless mapping would merge. The middle one covers a name that already
    // contains the text "%20", which must not collide with a real blank.
    struct Pair {
        const char* a;
        const char* b;
    } pairs[] = {{"A\\B C", "A\\B\\C"}, {"A\\B%20C", "A\\B C"}, {"A B", "A\\B"}};
    for (const Pair& p : pairs) {
        // Copied before the second call, so the comparison holds even if both calls return the
        // same buffer.
        std::string a = CfgMapSection(p.a);
        EXPECT_NE(a, CfgMapSection(p.b)) << p.a << " and " << p.b;
    }
    // The names the program writes read as they always have.
    EXPECT_STREQ(CfgMapSection("Artists\\BOB\\Transitions"), "Artists BOB Transitions");
    // Backslashes at either end do not become part of the section name.
    EXPECT_STREQ(CfgMapSection("\\Addons\\"), "Addons");
}

TEST_F(ProfileStore, NamesAProfileFileCannotHoldAreRefused) {
    CfgSetSectionString("Artists", "Bob", "BOB");
    // A leading ";" would read as a comment and "[" as a section header, "=" would end the key
    // early, and a line break would split the entry. "]" would close a section header too soon,
    // and blanks at the ends are trimmed when the file is read back.
    const char* bad[] = {";Bob", "[Bob", "Bo=b", " Bob", "Bob ", "Bo\nb", "Bo\rb", "Bo]b", ""};
    for (const char* name : bad) {
        EXPECT_EQ(CfgSetSectionString("Artists", name, "X"), 0) << name;
        char out[16];
        // Reading with such a name gives the default as well.
        CfgGetSectionString("Artists", name, "dflt", out, sizeof out);
        EXPECT_STREQ(out, "dflt") << name;
        EXPECT_EQ(CfgGetSectionInt("Artists", name, 7), 7) << name;
        std::string section = std::string("Artists\\") + name;
        // The empty name is left out because "Artists\" loses its closing backslash and becomes
        // the valid section "Artists".
        if (*name) {
            EXPECT_EQ(CfgSetSectionString(section.c_str(), "pic", "X"), 0) << name;
        }
    }
    char names[256];
    ASSERT_EQ(CfgEnumValues("Artists", names, nullptr, sizeof names), 1);
    EXPECT_STREQ(names, "Bob");
    char sections[512];
    GetPrivateProfileSectionNames(sections, sizeof sections, kCfgProfileFile);
    EXPECT_STREQ(sections, "Artists"); // nothing else was written
    // The list of section names ends with an empty string, so a zero here means that "Artists" is
    // the sole entry.
    EXPECT_EQ(sections[std::strlen(sections) + 1], 0);
}

TEST_F(ProfileStore, ClearingAnArtistIsOneSaveAndReportsItsFailure) {
    SetArtist("Bob");
    FillShow("Artists\\Bob");
    std::string before;
    {
        char all[4096];
        DWORD n = GetPrivateProfileSection("Artists Bob Thumbs", all, sizeof all, kCfgProfileFile);
        before.assign(all, n);
    }
    // With no free space the save fails. Since all parts of the show are cleared in one save, the
    // failure must leave them all in place rather than some emptied.
    winlayer::SetFolderFreeSpace(winlayer::SettingsFolder(), 0);
    EXPECT_EQ(CfgDeleteSection("Artists\\Bob"), 0);
    EXPECT_EQ(CfgIniClearSection("Artists\\Bob"), 0);
    winlayer::ClearFolderFreeSpace();
    EXPECT_EQ(Count("Artists\\Bob"), 2) << "a failed clearing leaves the artist whole";
    EXPECT_EQ(Read("Artists\\Bob\\Thumbs", "0"), "1");
    EXPECT_EQ(Read("Artists\\Bob\\Delays", "23"), "1");

    // Non-blocking, so that a deletion that saved nothing makes the read below fail at once
    // instead of hanging the test.
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // A save moves a finished file onto the profile's name, so each such move counts as one save.
    // The watch starts after the show is filled, which keeps those writes out of the count.
    inotify_add_watch(watch, winlayer::SettingsFolder().c_str(), IN_MOVED_TO);
    EXPECT_EQ(CfgDeleteSection("Artists\\Bob"), 1);
    // The bytes are read as inotify_event structures below, hence the alignment.
    alignas(inotify_event) char events[8192];
    int saves = 0;
    // Events vary in length: each is a header followed by len bytes of name. A failed read returns
    // -1 and the loop does not run, leaving the count at 0.
    for (ssize_t n = read(watch, events, sizeof events), at = 0; at < n;) {
        auto* e = reinterpret_cast<inotify_event*>(events + at);
        // An event without a name has len 0, and moves of other files in the folder are not
        // counted.
        saves += e->len && std::string(e->name) == kCfgProfileFile;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    close(watch);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Count("Artists\\Bob"), 0);
    EXPECT_EQ(Read("Artists\\Bob\\Sounds", "0"), "-");
    EXPECT_EQ(Read("Artists\\Bob\\Sounds", "keep"), "1");
}
