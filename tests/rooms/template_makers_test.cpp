// The template makers: the page each design hands to the painting room, the note paper's print
// placement, and page names from formats that are not to be trusted.
#include "rooms/template_makers.h"

#include <gtest/gtest.h>

#include "room_walk_fixture.h"

// One %u or %d is accepted, with flags or a small width, and %% counts as plain text:
// "100%%_%d.tif" with 2 gives "100%_2.tif". The refused formats would make the formatter take the
// number as a pointer (%s, %n), read an argument that was not passed (%u%u), ignore the number, or
// pad it to 999 digits.
TEST(TemplatePageNames, OnlyOneUnsignedConversionIsFormatted) {
    struct Case {
        const char* format;
        unsigned n;
        const char* name; // null: refused
    };
    const Case cases[] = {
        {"badge_%02u.tif", 12, "badge_12.tif"},
        {"certif%02u.tif", 3, "certif03.tif"},
        {"paper_%02u.tif", 10, "paper_10.tif"},
        {"p%u.tif", 7, "p7.tif"},
        {"100%%_%d.tif", 2, "100%_2.tif"},
        {"%s.tif", 1, nullptr},
        {"%n%u", 1, nullptr},
        {"%u%u", 1, nullptr},
        {"plain.tif", 1, nullptr},
        {"%0999u", 1, nullptr},
        {"%", 1, nullptr},
    };
    for (const Case& c : cases) {
        // The old text makes sure that a success really wrote the name.
        char out[MAX_PATH] = "stale";
        int ok = RoomFormatPageName(c.format, c.n, out, sizeof out);
        EXPECT_EQ(ok, c.name ? 1 : 0) << c.format;
        if (c.name) {
            EXPECT_STREQ(out, c.name) << c.format;
        }
    }
    // badge_01.tif needs 13 bytes with its terminator, so eight are too few and the call must
    // report 0.
    char tiny[8];
    EXPECT_EQ(RoomFormatPageName("badge_%02u.tif", 1, tiny, sizeof tiny), 0) << "does not fit";
}

namespace {

struct Makers : roomwalk::RoomWalk {
    // The base SetUp runs first, and the four rooms under test are then given their own procedures
    // by room id.
    void SetUp() override {
        RoomWalk::SetUp();
        roomwalk::Procedures()[16003] = RoomBadgeDlgProc;
        roomwalk::Procedures()[16006] = RoomCertificateDlgProc;
        roomwalk::Procedures()[16018] = RoomNotePaperDlgProc;
        roomwalk::Procedures()[16019] = RoomPlaceMatDlgProc;
    }
};

} // namespace

TEST_F(Makers, EachDesignHandsItsPageFromTheCd) {
    struct Case {
        int room;
        WPARAM design;
        const char* page;
    };
    // The page number is the design's distance from the room's first id plus one: 6211 - 6200 + 1
    // gives badge_12, and 8107 - 8100 + 1 gives plcmat08.
    const Case cases[] = {
        {16003, 6211, "badge_12.tif"}, {16003, 6200, "badge_01.tif"}, {16006, 6307, "certif08.tif"},
        {16018, 6409, "paper_10.tif"}, {16019, 8100, "plcmat01.tif"}, {16019, 8107, "plcmat08.tif"},
    };
    App().paintingMode = 2;
    for (const Case& c : cases) {
        // Earlier requests are dropped, so the comparison demands exactly one request for this
        // design.
        roomwalk::Requests().clear();
        DlgDestroyAll();
        Enter(c.room);
        Command(c.design);
        EXPECT_EQ(roomwalk::Requests(),
                  std::vector<std::string>{std::string(App().cdFolder) + c.page})
            << c.design;
    }
}

TEST_F(Makers, TheNotePapersPlacementLastsUntilTheRoomIsEnteredAgain) {
    App().paintingMode = 2;
    Enter(16018);
    EXPECT_EQ(RoomPrintPlacement(), 0);
    // Each design is chosen after leaving and re-entering the room, which resets the placement to
    // 0, so a 2 cannot be left over from the design before. Designs 6400 and 6408 below give 1.
    for (WPARAM design : {6401, 6405, 6409}) {
        Enter(16003);
        Enter(16018);
        Command(design);
        EXPECT_EQ(RoomPrintPlacement(), 2) << design;
    }
    Enter(16003);
    EXPECT_EQ(RoomPrintPlacement(), 2) << "other rooms leave it";
    DlgDestroyAll();
    Enter(16018);
    EXPECT_EQ(RoomPrintPlacement(), 0) << "entering the room clears the choice";
    Command(6400);
    EXPECT_EQ(RoomPrintPlacement(), 1);
    Enter(16003);
    Enter(16018);
    Command(6408);
    EXPECT_EQ(RoomPrintPlacement(), 1);
}
