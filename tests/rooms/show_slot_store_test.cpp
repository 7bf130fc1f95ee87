// The picture show's slots on both back ends of the settings store.
#include "rooms/show_slot_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "artists_fixture.h"
#include "core/settings.h"
#include "rooms/artists_store.h"

namespace {

// Each test runs once per back end, with the parameter 0 or 1, so both must give the same results
// for the same calls.
class Slots : public artistsfix::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ArtistAdd("Bob", "BOB");
        // The slot functions take no artist. They work on the current one, here with the sections
        // under "Artists\BOB".
        SetArtist("Bob", "BOB");
    }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, Slots, ::testing::Values(0, 1), artistsfix::BackEndName);

} // namespace

TEST_P(Slots, ThumbnailsReadBackAndTheFirstFreeSlotIsTaken) {
    // Setting takes the picture first and the thumbnail second, while ShowGetThumb takes the
    // thumbnail, the slot and then the picture.
    ASSERT_EQ(ShowSetThumb("P0", "T0", 0), 1);
    ASSERT_EQ(ShowSetThumb("P1", "T1", 1), 1);
    ASSERT_EQ(ShowSetThumb("P3", "T3", 3), 1);
    ASSERT_EQ(ShowSetThumb("P2", "T2", -1), 1); // the gap, not the count 3
    char thumb[MAX_PATH], picture[MAX_PATH];
    ASSERT_EQ(ShowGetThumb(thumb, 2, picture), 1);
    EXPECT_STREQ(thumb, "T2");
    EXPECT_STREQ(picture, "P2");
    ASSERT_EQ(ShowGetThumb(thumb, 3, picture), 1);
    EXPECT_STREQ(picture, "P3");
    EXPECT_EQ(ShowListThumbs(nullptr, nullptr), 4);
    // Without a picture no ";"; both null deletes.
    ASSERT_EQ(ShowSetThumb(nullptr, "T5", 5), 1);
    char data[MAX_PATH];
    // Reads the raw entry, because the stored form is what matters here: with a picture it is
    // "picture;thumbnail", without one just the thumbnail.
    CfgGetSectionString("Artists\\BOB\\Thumbs", "5", "", data, sizeof data);
    EXPECT_STREQ(data, "T5");
    ASSERT_EQ(ShowSetThumb(nullptr, nullptr, 5), 1);
    // The picture buffer may be null when just the thumbnail is wanted.
    EXPECT_EQ(ShowGetThumb(thumb, 5, nullptr), 0);
    for (int slot = 0; slot < kShowSlots; ++slot) ShowSetThumb("P", "T", slot);
    EXPECT_EQ(ShowSetThumb("P", "T", -1), 0); // all taken
    // Slots run from 0 to 23, so 24 is the first number past the end and is refused even when
    // given outright.
    EXPECT_EQ(ShowSetThumb("P", "T", 24), 0);
}

TEST_P(Slots, StoredThumbsValuesAreOutsideInput) {
    const char* section = "Artists\\BOB\\Thumbs";
    // The entries are, in order: no separator, a name that is not a number, a slot number far out
    // of range, a thumbnail of 400 characters that cannot fit MAX_PATH, and an empty thumbnail.
    CfgSetSectionString(section, "1", "no semicolon");
    CfgSetSectionString(section, "x2", "P;T");
    CfgSetSectionString(section, "99999999", "P;T");
    CfgSetSectionString(section, "4", ("P;" + std::string(400, 'T')).c_str());
    CfgSetSectionString(section, "6", "P;");
    // The buffer starts non-empty so that a refused read is seen to clear it and not merely to
    // leave it alone.
    char thumb[MAX_PATH] = "x", picture[MAX_PATH] = "y";
    for (int slot : {1, 2, 4, 6, -1, 24, 9999}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(ShowGetThumb(thumb, slot, picture), 0);
        EXPECT_STREQ(thumb, "");
    }
}

TEST_P(Slots, MissingValuesGetOneRandomDefaultWrittenBack) {
    struct Row {
        int (*get)(char*, int);
        const char* part;
        // The range is exclusive: 50 transitions mean values 0 to 49.
        int range;
    } rows[] = {{ShowGetTransition, "Transitions", 50},
                {ShowGetSpeed, "Speeds", 5},
                {ShowGetSound, "Sounds", 39},
                {ShowGetDelay, "Delays", 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        std::string section = std::string("Artists\\BOB\\") + row.part;
        // Missing, empty, not a number, out of range: each gets the next random number.
        CfgSetSectionString(section.c_str(), "6", "abc");
        // The range itself is the smallest number that is too large, such as 50 for transitions.
        CfgSetSectionString(section.c_str(), "7", std::to_string(row.range).c_str());
        CfgSetSectionString(section.c_str(), "8", "2");
        for (int slot : {5, 6, 7}) {
            std::srand(11 + slot);
            int expected = std::rand() % row.range;
            // The same seed is set again, so the getter's first draw must equal the expected
            // value. A getter that drew more than once, or reduced the number differently, would
            // be noticed.
            std::srand(11 + slot);
            char out[MAX_PATH];
            ASSERT_EQ(row.get(out, slot), 1);
            EXPECT_EQ(std::string(out), std::to_string(expected));
            char stored[MAX_PATH];
            CfgGetSectionString(section.c_str(), std::to_string(slot).c_str(), "", stored,
                                sizeof stored);
            EXPECT_STREQ(stored, out);
            // A different seed before the second read: the value must come from the store and not
            // from a new draw.
            std::srand(99);
            row.get(out, slot);
            EXPECT_EQ(std::string(out), std::to_string(expected)); // stable
        }
        char out[MAX_PATH];
        // Slot 8 holds a valid 2 in each section, which must be returned as it is and not replaced
        // by a random number.
        row.get(out, 8);
        EXPECT_STREQ(out, "2");
    }
    EXPECT_EQ(ShowSetDelay("9", 3), 1);
    char out[MAX_PATH];
    ShowGetDelay(out, 3);
    EXPECT_STREQ(out, "9");
    EXPECT_EQ(ShowSetDelay(nullptr, 3), 1);
    // Null removes the entry for slot 3 altogether. Had it been kept as an empty value, the count
    // would be 5.
    EXPECT_EQ(ArtistCount("Artists\\BOB\\Delays"), 4); // 5, 6, 7, 8
}

TEST_P(Slots, TheSlotBeingEditedStaysInRange) {
    ShowSetSlot(5);
    EXPECT_EQ(ShowGetSlot(), 5);
    // Numbers out of range are ignored, not clamped: clamping would give 23 or 0 here, but the
    // slot stays at 5.
    ShowSetSlot(24);
    ShowSetSlot(-1);
    EXPECT_EQ(ShowGetSlot(), 5);
}
