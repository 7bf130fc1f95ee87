// What every book room shares: either side's ids, and pages opened by the room's format from
// the right folder, with bad formats and missing pages opening nothing.
#include "rooms/book_pages.h"

#include <gtest/gtest.h>

#include "book_fixture.h"
#include "document/picture_window.h"
#include "rooms/room_background.h"

// Checks first how command ids are sorted into pages, covers and kinds, then how page files are
// opened in a BookWorld. The two sides' ids lie 20 apart, so 5013 and 5033 both give page 8. The
// opening test needs one successful open first, because its path is what later refusals must leave
// untouched.
TEST(BookPages, EitherSidesIdsAreTakenAlike) {
    struct Row {
        WPARAM command;
        int page, cover, kind;
    } rows[] = {
        {5004, 0, 1, 0},
        {5024, 0, 1, 0},
        {5006, 1, 0, 0},
        {5013, 8, 0, 0},
        {5026, 1, 0, 0},
        {5033, 8, 0, 0},
        {5003, 0, 0, kBookPaint},
        {5023, 0, 0, kBookPaint},
        {5005, 0, 0, kBookAnswer},
        {5025, 0, 0, kBookAnswer},
        {5014, 0, 0, kBookStartOver},
        {5034, 0, 0, kBookStartOver},
        {5014 + 0x10000, 0, 0, 0},
        {5034 + 1, 0, 0, 0},
        {5042, 0, 0, 0},
    };
    // The row 5014 + 0x10000 has 5014 in its low word yet expects zeros, so the helpers must
    // compare the whole command.
    for (const Row& r : rows) {
        EXPECT_EQ(BookPageNumber(r.command), r.page) << r.command;
        EXPECT_EQ(BookIsCover(r.command), r.cover) << r.command;
        EXPECT_EQ(BookCommandKind(r.command), r.kind) << r.command;
    }
    EXPECT_EQ(BookSide(2).firstPage, 5026);
    EXPECT_EQ(BookSide(1).answer, 5005);
    EXPECT_EQ(BookSide(0).cover, 5004);
}

using BookPagesOpen = bookfix::BookWorld;

TEST_F(BookPagesOpen, APageOpensByItsFormatFromTheFolderAndNothingElseOpens) {
    ASSERT_TRUE(bookfix::WritePage(cd + "/jungle08.art", 200, {{{10, 10, 59, 59}, 5, 0}}));
    // This file bears the unexpanded name, so a format used literally would find something to open
    // and fail the test.
    ASSERT_TRUE(bookfix::WritePage(cd + "/page%s.art", 200, {}));
    std::string expected = std::string(App().cdFolder) + "jungle08.art";
    PictureDoc* doc = BookOpenPage("jungle%02u.art", App().cdFolder, 8);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc, PicWndCurrentDoc());
    EXPECT_STREQ(RoomPagePath(), expected.c_str());
    EXPECT_EQ(BookCurrentPage(), doc);
    // The first object is the page itself and the next is the 50 x 50 object written over it.
    ASSERT_TRUE(doc->objects.first);
    EXPECT_TRUE(doc->objects.first->next);
    struct Row {
        const char* format;
        int n;
    } refused[] = {
        {"jungle%02u.art", 3}, // missing
        {"page%s.art", 1},     // not one integer conversion
        {"jungle%02u%u.art", 8}, {"jungle%n.art", 8},
        {"jungle%02u.art", 9}, // beyond the eight pages
        {"jungle%02u.art", 0},   {nullptr, 1},
    };
    for (const Row& r : refused) {
        EXPECT_FALSE(BookOpenPage(r.format, App().cdFolder, r.n)) << (r.format ? r.format : "null");
        EXPECT_STREQ(RoomPagePath(), expected.c_str());
    }
    EXPECT_FALSE(BookOpenPage("jungle%02u.art", nullptr, 8));
}
