// The artists store on both back ends of the settings store.
#include "rooms/artists_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artists_fixture.h"
#include "core/files.h"
#include "core/settings.h"
#include "rooms/show_slot_store.h"
#include "win/win32.h"

namespace {

// The test parameter picks the back end: 0 is the registry and 1 the other one. Each test runs on
// both, and where GetParam is used in an expectation the two are meant to differ.
class Artists : public artistsfix::StoreTest {
protected:
    // Bob, signed in, with his folder on disk.
    void SignInBob() {
        ASSERT_EQ(ArtistAdd("Bob", "BOB"), 1);
        SetArtist("Bob", "BOB");
        // Making this file creates Bob's folder, which the checks for pictures on disk look into.
        File("BOB/.keep", true);
    }
    // Gives the full path in capitals, the form in which the store lists pictures, so results can
    // be compared with it directly.
    std::string Pic(const std::string& name) const {
        std::string path = App().workFolder + std::string("BOB\\") + name;
        StrUpper(path);
        return path;
    }
    static void StrUpper(std::string& s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The default "(none)" tells a value that is missing from one that is there but empty.
    static std::string Value(const char* section, const std::string& name) {
        char out[MAX_PATH] = {};
        CfgGetSectionString(section, name.c_str(), "(none)", out, sizeof out);
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, Artists, ::testing::Values(0, 1), artistsfix::BackEndName);

} // namespace

TEST_P(Artists, TheNextPictureNumberIsTheLowestNotListedNorOnDisk) {
    // Any listed extension takes its number, so PIC3.TIF pushes the next one to 4. PIC01 and
    // PICTURE don't count as numbered names, which leaves 0 free. In the last row 0 is listed and
    // 1 and 3 are on disk, so the gap at 2 is used.
    struct Row {
        std::vector<std::string> listed, onDisk;
        int next;
    } rows[] = {
        {{}, {}, 0},
        {{"PIC0.ART", "PIC2.ART"}, {"PIC0.ART", "PIC2.ART"}, 1},
        {{"PIC0.ART", "PIC1.ART", "PIC2.ART", "PIC3.TIF"}, {}, 4},
        {{"PIC01.ART", "PICTURE.ART"}, {}, 0},
        {{}, {"PIC0.ART"}, 1}, // a stray file is never overwritten
        {{"PIC0.ART"}, {"PIC1.ART", "PIC3.ART"}, 2},
    };
    SignInBob();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.next);
        // The rows share one store and one folder, so the entries of the row before are removed
        // here and its files at the end of the loop.
        for (const std::string& name : ArtistSectionNames("Artists\\BOB"))
            CfgDeleteValue("Artists\\BOB", name.c_str());
        for (const std::string& f : row.onDisk) File("BOB/" + f, true);
        for (const std::string& name : row.listed) {
            std::string path = Pic(name);
            ASSERT_EQ(ArtistAddPicture(path.data(), nullptr), 1);
        }
        EXPECT_EQ(ArtistNextPictureNumber(nullptr), row.next);
        char path[MAX_PATH];
        ASSERT_EQ(ArtistNewPicturePath(path), 1);
        // The path uses the number just asked for, which shows that asking doesn't use it up.
        EXPECT_EQ(std::string(path), Pic("PIC" + std::to_string(row.next) + ".ART"));
        for (const std::string& f : row.onDisk) FileDelete(File("BOB/" + f, false).c_str());
    }
    // Nobody signed in: no path.
    SetArtist("", "");
    // Preset to x, so the empty string checked below must have been written by the call.
    char path[MAX_PATH] = "x";
    EXPECT_EQ(ArtistNewPicturePath(path), 0);
    EXPECT_STREQ(path, "");
}

TEST_P(Artists, DeletingAPictureTakesItsSlotsAndFileOnly) {
    SignInBob();
    std::string kept = Pic("PIC1.ART"), gone = Pic("PIC0.ART");
    File("BOB/PIC0.ART", true);
    File("BOB/PIC1.ART", true);
    File("BOB/PIC2.TIF", true);
    ArtistAddPicture(gone.data(), "Sun");
    ArtistAddPicture(kept.data(), "Moon");
    std::string thumb2 = Pic("PIC2.TIF"), thumb7 = Pic("PIC7.TIF"), thumb8 = Pic("PIC8.TIF");
    // Slots 2 and 7 both show the picture that will be deleted, so removal has to look beyond the
    // first match. Slot 8 shows the one that is kept.
    ASSERT_EQ(ShowSetThumb(gone.c_str(), thumb2.c_str(), 2), 1);
    ASSERT_EQ(ShowSetThumb(gone.c_str(), thumb7.c_str(), 7), 1);
    ASSERT_EQ(ShowSetThumb(kept.c_str(), thumb8.c_str(), 8), 1);
    // A slot without a thumbnail part, and one whose picture only starts with the path.
    ASSERT_EQ(ShowSetThumb((gone + "X").c_str(), "", 9), 1);
    // Each slot gets a value in the other four parts too, because a slot is spread over five
    // sections that must be cleared together.
    for (int slot : {2, 7, 8, 9}) {
        ShowSetDelay("3", slot);
        ShowSetSound("4", slot);
        ShowSetSpeed("1", slot);
        ShowSetTransition("12", slot);
    }
    ASSERT_EQ(ArtistDeletePicture(gone.c_str()), 1);
    EXPECT_EQ(FileCheckExists(gone.c_str()), 0);
    EXPECT_EQ(FileCheckExists(kept.c_str()), 1);
    EXPECT_EQ(FileCheckExists(Pic("PIC2.TIF").c_str()), 1); // thumbnails stay
    for (const char* part : {"Thumbs", "Delays", "Sounds", "Speeds", "Transitions"}) {
        SCOPED_TRACE(part);
        std::string section = std::string("Artists\\BOB\\") + part;
        EXPECT_EQ(Value(section.c_str(), "2"), "(none)");
        EXPECT_EQ(Value(section.c_str(), "7"), "(none)");
        // Slot 9 has to survive: its picture is the deleted path with an X added, so a test on the
        // beginning of the value alone would wrongly take it.
        EXPECT_NE(Value(section.c_str(), "8"), "(none)");
        EXPECT_NE(Value(section.c_str(), "9"), "(none)");
    }
    EXPECT_EQ(ArtistSectionNames("Artists\\BOB"), std::vector<std::string>{kept});
    // Not listed: nothing is done.
    EXPECT_EQ(ArtistDeletePicture(gone.c_str()), GetParam() ? 1 : 0);
    EXPECT_EQ(FileCheckExists(kept.c_str()), 1);
}

TEST_P(Artists, OnlyArtFilesInsideTheArtistsFolderAreEverDeleted) {
    SignInBob();
    std::vector<std::string> paths = {
        File("KEEP.ART", true),     // the work folder itself
        File("ANN/PIC0.ART", true), // another artist's folder
        File("BOB/PIC5.TIF", true), // not a picture file
        App().workFolder + std::string("BOB\\..\\ANN\\PIC1.ART"),
    };
    // The file the dotted path leads to must exist, or its survival would prove nothing.
    File("ANN/PIC1.ART", true);
    for (std::string& p : paths) {
        SCOPED_TRACE(p);
        ArtistAddPicture(p.data(), nullptr);
        // The result is 1 because the entry does leave the list; it says nothing about the file,
        // which stays.
        EXPECT_EQ(ArtistDeletePicture(p.c_str()), 1);
    }
    for (const char* f : {"KEEP.ART", "ANN/PIC0.ART", "BOB/PIC5.TIF", "ANN/PIC1.ART"})
        EXPECT_EQ(FileCheckExists(File(f, false).c_str()), 1) << f;
    EXPECT_EQ(ArtistPictureCount(nullptr), 0);
}

TEST_P(Artists, ValidationDropsMissingPicturesWithTheirSlots) {
    SignInBob();
    std::string a = Pic("PIC0.ART"), b = Pic("PIC1.ART"), c = Pic("PIC2.ART");
    // Only the middle picture is on disk, so the ones before and after it must both be dropped.
    File("BOB/PIC1.ART", true);
    for (std::string* p : {&a, &b, &c}) ArtistAddPicture(p->data(), nullptr);
    ShowSetThumb(a.c_str(), "T0", 0);
    ShowSetThumb(b.c_str(), "T1", 1);
    char out[MAX_PATH];
    // Index 0 gives the second picture because the missing first one is removed before counting.
    // Index 1 then has nothing behind it.
    ASSERT_EQ(ArtistGetPicturePath(out, 0), 1); // validates first
    EXPECT_EQ(std::string(out), b);
    EXPECT_EQ(ArtistGetPicturePath(out, 1), 0);
    EXPECT_EQ(ArtistPictureCount(nullptr), 1);
    // Slot 0 went with its picture, while slot 1 keeps its number and is not moved down.
    EXPECT_EQ(ShowGetThumb(out, 0, nullptr), 0);
    EXPECT_EQ(ShowGetThumb(out, 1, nullptr), 1);
    char list[2 * MAX_PATH];
    // Reading the list as a string gives its first entry; the result of 1 says that no other
    // follows.
    EXPECT_EQ(ArtistListPictures(list, sizeof list), 1);
    EXPECT_EQ(std::string(list), b);
}

TEST_P(Artists, AdoptionListsStrayArtFilesOnce) {
    SignInBob();
    std::string listed = Pic("PIC0.ART");
    File("BOB/PIC0.ART", true);
    ArtistAddPicture(listed.data(), "Mine");
    // The name in small letters is adopted in capitals, and the other two extensions are passed
    // over.
    for (const char* f : {"BOB/PIC9.ART", "BOB/pic4.art", "BOB/PIC3.TIF", "BOB/PIC2.BMP"})
        File(f, true);
    ArtistAdoptPictures(nullptr);
    // The second call finds each file already listed and must neither add it again nor touch its
    // title.
    ArtistAdoptPictures(nullptr);
    std::vector<std::string> names = ArtistSectionNames("Artists\\BOB");
    // Sorted so that the check doesn't depend on the order in which the store gives the names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{listed, Pic("PIC4.ART"), Pic("PIC9.ART")}));
    char title[80];
    // The result is the title's length, 8 for "Untitled", which adopted pictures get. The picture
    // listed earlier keeps the title it had.
    EXPECT_EQ(ArtistGetTitle(title, sizeof title, Pic("PIC9.ART").c_str()), 8);
    EXPECT_STREQ(title, "Untitled");
    EXPECT_EQ(ArtistGetTitle(title, sizeof title, listed.c_str()), 4);
    EXPECT_STREQ(title, "Mine");
}

TEST_P(Artists, TitlesAreNeverEmptySoEveryListedPictureCounts) {
    SignInBob();
    std::vector<std::string> paths = {Pic("PIC0.ART"), Pic("PIC1.ART"), Pic("PIC2.ART")};
    for (const std::string& p : paths) File("BOB/" + p.substr(p.rfind('\\') + 1), true);
    for (std::string& p : paths) ArtistAddPicture(p.data(), "Cat");
    // An empty title and a null one are both stored as "Untitled", so the value behind a listed
    // picture is not blank.
    ASSERT_EQ(ArtistSetTitle(paths[1].c_str(), ""), 1);
    EXPECT_EQ(Value("Artists\\BOB", paths[1]), "Untitled");
    ASSERT_EQ(ArtistSetTitle(paths[2].c_str(), nullptr), 1);
    EXPECT_EQ(Value("Artists\\BOB", paths[2]), "Untitled");
    // An empty title written by someone else still names a listed picture.
    CfgSetSectionString("Artists\\BOB", paths[1].c_str(), "");
    char title[80];
    // The fallback also works on reading: the empty value is still in the store, yet the title
    // comes back with 8 characters and the picture is still counted.
    EXPECT_EQ(ArtistGetTitle(title, sizeof title, paths[1].c_str()), 8);
    EXPECT_EQ(ArtistPictureCount(nullptr), 3);
    // A path that isn't listed gives 0 and an empty string, which keeps it apart from a picture
    // without a title.
    EXPECT_EQ(ArtistGetTitle(title, sizeof title, Pic("PIC7.ART").c_str()), 0);
    EXPECT_STREQ(title, "");
    // Titles are cut to 79 characters.
    ArtistSetTitle(paths[0].c_str(), std::string(120, 'a').c_str());
    EXPECT_EQ(ArtistGetTitle(title, sizeof title, paths[0].c_str()), 79);
}

TEST_P(Artists, DeletingAnArtistRemovesTheFoldersSectionAndShow) {
    ASSERT_EQ(ArtistAdd("Alexander", "ALEXANDE"), 1);
    ASSERT_EQ(ArtistAdd("Ann", "ANN"), 1);
    SetArtist("Alexander", "ALEXANDE");
    // This picture and the show slot fill Alexander's section and two of its parts, so the zero
    // counts further down mean something was removed.
    std::string pic = App().workFolder + std::string("ALEXANDE\\PIC0.ART");
    ArtistAddPicture(pic.data(), nullptr);
    ShowSetThumb(pic.c_str(), "T", 3);
    ShowSetDelay("4", 3);
    SetArtist("Ann", "ANN");
    std::string annPic = App().workFolder + std::string("ANN\\PIC0.ART");
    ArtistAddPicture(annPic.data(), nullptr);
    // Nobody is signed in during the deletion, so the sections to remove must be found from the
    // name given and not from the current artist.
    SetArtist("", "");
    EXPECT_EQ(ArtistDelete("Alexander"), 1);
    EXPECT_EQ(ArtistCount(nullptr), 1);
    EXPECT_EQ(ArtistCount("Artists\\ALEXANDE"), 0);
    EXPECT_EQ(ArtistCount("Artists\\ALEXANDE\\Thumbs"), 0);
    EXPECT_EQ(ArtistCount("Artists\\ALEXANDE\\Delays"), 0);
    // Ann's picture stays, since only the sections of the deleted artist's folder go.
    EXPECT_EQ(ArtistCount("Artists\\ANN"), 1);
    EXPECT_STREQ(App().artistName, ""); // the current artist is left as it was
    // A later artist with the same folder starts empty.
    ASSERT_EQ(ArtistAdd("Alexandra", "ALEXANDE"), 1);
    // Anything left in the sections would now turn up as Alexandra's, because they are named by
    // folder and not by artist.
    EXPECT_EQ(ArtistPictureCount("Artists\\ALEXANDE"), 0);
}

TEST_P(Artists, NamesAndFoldersReadFromTheStoreAreCheckedAndListsGrow) {
    ASSERT_EQ(ArtistAdd("Bob", "BOB"), 1);
    // Folders that would leave the work folder or name more than one section are not folders.
    for (const char* bad : {"..", "A\\B", "", "a/b", ".hidden", "C:"}) {
        SCOPED_TRACE(bad);
        // Written straight into the store, past the checks in ArtistAdd, to show that a folder is
        // checked again when it is read.
        CfgSetSectionString("Artists", "Eve", bad);
        char folder[MAX_PATH] = "x";
        EXPECT_EQ(ArtistGetFolder(folder, sizeof folder, "Eve"), 0);
        EXPECT_STREQ(folder, "");
    }
    // A backslash in a name would read as a further section, and an equals sign separates name
    // from value in a settings file. The third call has a good name but a folder that leads out of
    // the work folder.
    EXPECT_EQ(ArtistAdd("Ann\\Thumbs", "ANN"), 0);
    EXPECT_EQ(ArtistAdd("Ann=1", "ANN"), 0);
    EXPECT_EQ(ArtistAdd("Ann", "..\\X"), 0);
    char name[MAX_PATH];
    ASSERT_EQ(ArtistGetName(name, 0), 3);
    EXPECT_STREQ(name, "Bob");
    // An index past the end gives 0, the same as a value that isn't there.
    EXPECT_EQ(ArtistGetName(name, 5), 0);
    char list[16];
    // Eve is still in the store with a bad folder, yet only Bob is listed: an entry without a
    // usable folder doesn't count as an artist.
    EXPECT_EQ(ArtistListNames(list, sizeof list), 1);
    EXPECT_STREQ(list, "Bob");
    // More than the 32,766 bytes of a fixed buffer: 200 pictures of about 230 characters.
    SetArtist("Bob", "BOB");
    for (int i = 0; i < 200; ++i) {
        std::string path = App().workFolder + std::string("BOB\\") + std::string(130, 'P') +
                           std::to_string(i) + ".ART";
        // No files are made for these, and the count below still finds all 200, so counting alone
        // doesn't check the disk.
        ArtistAddPicture(path.data(), nullptr);
    }
    EXPECT_EQ(ArtistPictureCount(nullptr), 200);
}

TEST_P(Artists, UninstallerKeysInRegistryModeOnlyNeverOverwritten) {
    // Reads the unnamed default value of a key. A key that doesn't exist gives "(none)", while one
    // without a value would give an empty string, so the two can be told apart.
    auto key = [](const std::string& name) {
        std::string path = "Software\\Quillmoor\\Uninstaller\\" + name;
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            return std::string("(none)");
        char text[MAX_PATH] = {};
        DWORD size = sizeof text, type = 0;
        RegQueryValueEx(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(k);
        return std::string(text);
    };
    std::string work = App().workFolder;
    // Registering succeeds only on the registry back end; the other has no keys to write and
    // answers 0.
    EXPECT_EQ(ArtistRegisterUninstall(nullptr, 0), GetParam() ? 0 : 1);
    ArtistAdd("Ann", "ann");
    ArtistAdd("Bob", "BOB");
    // Deleting Ann leaves her key 0 in place, so Cara, added next, takes 2 instead of filling a
    // gap.
    ArtistDelete("Ann");
    ArtistAdd("Cara", "CARA");
    ArtistAdd("Bob", "BOB"); // the same folder keeps its key
    // The artists' folders are recorded in capitals, so Ann's folder, given in small letters, has
    // to be raised before comparing.
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    if (GetParam()) {
        for (const char* name : {"DAUBEL2DIRARTISTS", "DAUBEL2ARTIST0", "DAUBEL2ARTIST1"})
            EXPECT_EQ(key(name), "(none)");
        return;
    }
    EXPECT_EQ(key("DAUBEL2DIRARTISTS"), work);
    EXPECT_EQ(key("DAUBEL2ARTIST0"), upper(work + "ann"));
    EXPECT_EQ(key("DAUBEL2ARTIST1"), upper(work + "BOB"));
    EXPECT_EQ(key("DAUBEL2ARTIST2"), upper(work + "CARA"));
    // Adding Bob a second time found his folder under 1 already, so no fourth key was made.
    EXPECT_EQ(key("DAUBEL2ARTIST3"), "(none)");
}
