// The picture show's slots in memory: loading, saving, deleting and inserting with their
// thumbnail files, the thumbnail names and the search for the next slide.
#include "rooms/show_slots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gallery_fixture.h"

namespace {

// Slots live in three places: the table in memory, the thumbnail files and the settings store. The
// tests change one slot and then check that all three still agree.
struct ShowSlots_ : galleryfix::GalleryWorld {
    // Fills slot i with thumbnail "PIC<i>.TIF" holding text and picture "PIC<i + 50>.ART",
    // values from i.
    void Fill(int i, const std::string& text) {
        // HostFile and ArtistFile name the same file, the first for the standard library and the
        // second as the program's own path. Fill changes the table and the disk but not the store,
        // so a test that needs the store calls ShowSaveSlots.
        std::ofstream(HostFile("PIC" + std::to_string(i) + ".TIF")) << text;
        ShowSlotRecord& s = ShowSlots()[i];
        lstrcpyn(s.thumbnail, ArtistFile("PIC" + std::to_string(i) + ".TIF").c_str(), MAX_PATH);
        lstrcpyn(s.picture, ArtistFile("PIC" + std::to_string(i + 50) + ".ART").c_str(), MAX_PATH);
        // The remainders keep each value within its range, so a load does not replace it: slot 23
        // gets transition 23, speed 3, sound 23 and delay 3.
        s.transition = i % 50, s.speed = i % 5, s.sound = i % 39, s.delay = i % 20;
    }
    // Thumbnails are told apart by their text, so a test can see which file ended up under a
    // slot's name after the renames.
    std::string Text(int i) {
        std::ifstream in(HostFile("PIC" + std::to_string(i) + ".TIF"));
        if (!in) return "(none)";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Picture(int i) { return PathFileName(ShowSlots()[i].picture); }
};

} // namespace

TEST_F(ShowSlots_, DeletingTheFirstOfThreeMovesTheOthersUpWithTheirFiles) {
    ShowClearSlots();
    Fill(0, "a"), Fill(1, "b"), Fill(2, "c");
    ShowSaveSlots();
    // Slot 1 moves to 0 and slot 2 to 1. Each thumbnail file is renamed to its new slot number,
    // while the picture paths move along unchanged, which is why slot 0 now shows PIC51.
    ShowDeleteSlot(0);
    EXPECT_EQ(Text(0), "b");
    EXPECT_EQ(Text(1), "c");
    EXPECT_EQ(Text(2), "(none)");
    // Three entries were saved above, so a count of 2 shows that deleting also writes the store.
    EXPECT_EQ(ShowListThumbs(nullptr, nullptr), 2);
    EXPECT_EQ(Picture(0), "PIC51.ART");
    EXPECT_EQ(ShowSlots()[0].delay, 1);
    EXPECT_EQ(std::string(ShowSlots()[1].thumbnail), ArtistFile("PIC1.TIF"));
    // What the store holds comes back the same at the next load.
    EXPECT_EQ(ShowLoadSlots(), 2);
    EXPECT_EQ(Picture(1), "PIC52.ART");
    EXPECT_EQ(ShowSlots()[1].transition, 2);
    EXPECT_EQ(ShowSlots()[1].sound, 2);
    EXPECT_EQ(ShowSlots()[2].thumbnail[0], 0);
}

TEST_F(ShowSlots_, InsertingOpensAGapAndIsRefusedWhenNothingCanMove) {
    ShowClearSlots();
    Fill(0, "a"), Fill(1, "b"), Fill(2, "c");
    // The slots from 1 up to the next free one, 3, move one place on: "b" goes to 2 and "c" to 3.
    // PIC2.TIF has to be moved away before "b" takes its name, or "c" would be lost.
    EXPECT_EQ(ShowInsertSlot(1), 1);
    EXPECT_EQ(ShowSlots()[1].thumbnail[0], 0);
    EXPECT_EQ(Text(0), "a");
    EXPECT_EQ(Text(1), "(none)");
    EXPECT_EQ(Text(2), "b");
    EXPECT_EQ(Text(3), "c");
    EXPECT_EQ(Picture(3), "PIC52.ART");
    EXPECT_EQ(ShowListThumbs(nullptr, nullptr), 3);

    ShowClearSlots();
    for (int i = 0; i < kShowSlots; ++i) Fill(i, std::to_string(i));
    ShowSaveSlots();
    // Inserting needs a free slot after the given one to move into. With all 24 filled there is
    // none, and slot 23 has nothing after it in any case.
    EXPECT_EQ(ShowInsertSlot(4), 0);
    EXPECT_EQ(ShowInsertSlot(23), 0);
    // The refusal has to come before the first rename, so the file of slot 4 is untouched.
    EXPECT_EQ(Text(4), "4");
    // Nothing follows the last slot, so here deleting just removes its file and entry.
    ShowDeleteSlot(23);
    EXPECT_EQ(Text(23), "(none)");
    EXPECT_EQ(ShowSlots()[23].thumbnail[0], 0);
    EXPECT_EQ(ShowListThumbs(nullptr, nullptr), 23);
    // With slot 23 free, inserting at 22 moves only 22.
    EXPECT_EQ(ShowInsertSlot(22), 1);
    EXPECT_EQ(Text(23), "22");
    EXPECT_EQ(ShowInsertSlot(23), 0);
}

TEST_F(ShowSlots_, OnlyTheArtistsOwnThumbnailsAreRenamedOrDeleted) {
    std::string outside = std::string(App().workFolder) + "KEEP.TIF";
    std::ofstream(workHost + "/KEEP.TIF") << "keep";
    std::ofstream(HostFile("PIC7.TXT")) << "keep";
    // The three slots hold a file outside the artist's folder, a file inside it with the wrong
    // extension, and a proper thumbnail. The first two may change slots but their files must stay
    // as they are.
    ShowClearSlots();
    lstrcpyn(ShowSlots()[0].thumbnail, outside.c_str(), MAX_PATH);
    lstrcpyn(ShowSlots()[1].thumbnail, ArtistFile("PIC7.TXT").c_str(), MAX_PATH);
    Fill(2, "c");
    ShowDeleteSlot(0);
    EXPECT_TRUE(std::filesystem::exists(workHost + "/KEEP.TIF"));
    EXPECT_TRUE(std::filesystem::exists(HostFile("PIC7.TXT")));
    EXPECT_EQ(std::string(ShowSlots()[0].thumbnail), ArtistFile("PIC7.TXT"))
        << "moved, not renamed";
    // The proper thumbnail behind them is still renamed as usual, from PIC2.TIF to PIC1.TIF.
    EXPECT_EQ(Text(1), "c");
    char name[MAX_PATH];
    lstrcpyn(name, outside.c_str(), sizeof name);
    // The name is both input and output: a move that succeeds would put the new path there, and a
    // refused one leaves it alone.
    EXPECT_EQ(ShowMoveThumb(name, 5), 0);
    EXPECT_EQ(std::string(name), outside);
    struct Case {
        std::string path;
        int own;
    };
    // An own thumbnail lies directly in the artist's folder and is named PIC, one or two digits
    // and .TIF, in either case. No digits, three digits, a subfolder or a prefix all disqualify
    // it.
    const Case cases[] = {
        {ArtistFile("PIC0.TIF"), 1},  {ArtistFile("pic23.tif"), 1},
        {ArtistFile("PIC.TIF"), 0},   {ArtistFile("PIC123.TIF"), 0},
        {ArtistFile("PIC1.ART"), 0},  {ArtistFile("SUB\\PIC1.TIF"), 0},
        {ArtistFile("XPIC1.TIF"), 0}, {outside, 0},
        {"C:\\ANN\\PIC1.TIF", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ShowIsOwnThumb(c.path.c_str()), c.own) << c.path;
}

TEST(ShowThumbPath, NamesTheSlotBesideThePicture) {
    struct Case {
        const char* path;
        int slot;
        const char* expected;
    };
    // The digits at the end of the base name give way to the slot number, and the extension
    // becomes .TIF. Without digits the number is appended, and a name of digits alone is replaced
    // whole. A dot in a folder name, as in "A1.B", must not be taken for the start of the
    // extension.
    const Case cases[] = {
        {"C:\\A\\PIC12.ART", 5, "C:\\A\\PIC5.TIF"},  {"C:\\A\\PIC12.ART", 9, "C:\\A\\PIC9.TIF"},
        {"C:\\A\\PIC.ART", 23, "C:\\A\\PIC23.TIF"},  {"C:\\A\\PIC3", 0, "C:\\A\\PIC0.TIF"},
        {"C:\\A1.B\\PIC3", 1, "C:\\A1.B\\PIC1.TIF"}, {"C:\\A\\12.ART", 4, "C:\\A\\4.TIF"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_EQ(ShowThumbPath(out, c.path, c.slot), 1) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
    char out[MAX_PATH];
    // The path has 3 + 252 + 4 = 259 characters and just fits with its terminator. The name has no
    // digits to replace, so slot 12 adds two characters and the result no longer fits.
    std::string longPath = "C:\\" + std::string(MAX_PATH - 8, 'a') + ".ART";
    EXPECT_EQ(ShowThumbPath(out, longPath.c_str(), 12), 0);
}

TEST_F(ShowSlots_, StoredValuesOutOfRangeAndTheNextSlideSearch) {
    ShowClearSlots();
    EXPECT_EQ(ShowNextFilledSlot(0), -1);
    Fill(3, "a"), Fill(7, "b");
    ShowSaveSlots();
    char section[MAX_PATH];
    ASSERT_TRUE(ArtistSection(section, sizeof section));
    std::string base = section;
    // Each value is spoiled directly in the store: too large, negative, not a number and, with 20
    // for a delay, exactly one too high. The load has to bring them all back into range.
    CfgSetSectionString((base + "\\Transitions").c_str(), "3", "99");
    CfgSetSectionString((base + "\\Speeds").c_str(), "3", "-2");
    CfgSetSectionString((base + "\\Sounds").c_str(), "3", "abc");
    CfgSetSectionString((base + "\\Delays").c_str(), "7", "20");
    ShowSetThumb(nullptr, ";", 11); // a "Thumbs" value without a thumbnail
    // The result counts the entries, so slot 11 is included with 3 and 7 although its thumbnail
    // stays empty.
    EXPECT_EQ(ShowLoadSlots(), 3);
    const ShowSlotRecord& s = ShowSlots()[3];
    EXPECT_GE(s.transition, 0);
    EXPECT_LE(s.transition, 49);
    EXPECT_GE(s.speed, 0);
    EXPECT_LE(s.speed, 4);
    EXPECT_GE(s.sound, 0);
    EXPECT_LE(s.sound, 38);
    EXPECT_GE(ShowSlots()[7].delay, 0);
    EXPECT_LE(ShowSlots()[7].delay, 19);
    EXPECT_EQ(ShowSlots()[11].thumbnail[0], 0);
    struct Case {
        int from, found;
    };
    // The search includes the slot it starts from, so 3 finds itself, and it wraps at the end, so
    // 8 and 23 find 3. A negative start is accepted too.
    for (Case c : {Case{0, 3}, Case{3, 3}, Case{4, 7}, Case{8, 3}, Case{23, 3}, Case{-5, 3}})
        EXPECT_EQ(ShowNextFilledSlot(c.from), c.found) << c.from;
    // Nothing was written for the empty slots.
    char value[MAX_PATH] = "";
    CfgGetSectionString((base + "\\Delays").c_str(), "4", "(none)", value, sizeof value);
    EXPECT_STREQ(value, "(none)");
}
