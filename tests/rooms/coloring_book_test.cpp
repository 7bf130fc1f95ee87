// The CD's coloring books: the cover with its clip toys, pages from the CD folder by either
// side's ids, a missing page leaving the view alone, and a page handed to the painting room.
#include "rooms/coloring_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "rooms/book_pages.h"
#include "ui/image.h"

namespace {

struct Book {
    int room, mode;
    const char* prefix;
    std::vector<int> decorations;
    int coverPicture, paint, exit;
    int page8;      // page 8 by the room's own side
    int otherPage8; // and by the other side's id
    int cover;
};

const Book kBooks[] = {
    {16014, 1, "jungle", {5090, 5091, 5092}, 8400, 5003, 5044, 5013, 5033, 5004},
    {16021, 2, "safari", {5090, 5091, 5092, 5093}, 7100, 5023, 5042, 5033, 5013, 5024},
};

using ColoringBook = bookfix::BookWorld;

} // namespace

TEST_F(ColoringBook, CoverPagesAndPaintOfBothBooks) {
    for (const Book& b : kBooks) {
        SCOPED_TRACE(b.room);
        std::string page8 = std::string(b.prefix) + "08.art";
        ASSERT_TRUE(bookfix::WritePage(cd + "/" + page8, 90, {{{0, 0, 9, 9}, 1, 107}}));
        App().paintingMode = b.mode;
        HWND room = OpenRoom(b.room, BookColoringDlgProc);
        ASSERT_TRUE(room);
        auto coverShows = [&](bool cover) {
            for (int id : b.decorations) EXPECT_EQ(Visible(room, id), cover) << id;
            EXPECT_EQ(Visible(room, b.coverPicture), cover);
            EXPECT_EQ(Visible(room, kBookPageImage), !cover);
            EXPECT_EQ(Visible(room, b.paint), !cover);
        };
        coverShows(true);
        EXPECT_TRUE(Visible(room, b.exit));

        Command(room, b.page8);
        coverShows(false);
        EXPECT_EQ(std::string(RoomPagePath()), std::string(App().cdFolder) + page8);
        // Moving toys of the page play when pressed.
        EXPECT_EQ(CtlImageGetHook(GetDlgItem(room, kBookPageImage)), BookToyClickHook);

        // A missing page leaves the page in place.
        Command(room, b.page8 - 4);
        coverShows(false);
        EXPECT_EQ(std::string(RoomPagePath()), std::string(App().cdFolder) + page8);

        Command(room, b.cover);
        coverShows(true);
        Command(room, b.otherPage8);
        coverShows(false);

        Command(room, b.paint);
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0], std::string(App().cdFolder) + page8);
        Requests().clear();
        DlgDestroyAll();
        Pump();
    }
}

TEST_F(ColoringBook, AMissingFirstPageLeavesTheCoverAndNoPaint) {
    App().paintingMode = 2;
    HWND room = OpenRoom(16021, BookColoringDlgProc);
    ASSERT_TRUE(room);
    Command(room, 5026);
    EXPECT_TRUE(Visible(room, 5090));
    EXPECT_TRUE(Visible(room, 7100));
    EXPECT_FALSE(Visible(room, 5023));
    EXPECT_FALSE(Visible(room, kBookPageImage));
    Command(room, 5023);
    EXPECT_TRUE(Requests().empty());
}
