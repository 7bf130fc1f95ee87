// The activity books' shared procedure over a table of book rooms: the cover shows the
// decorations and the cover picture and hides paint and answer; a page by either side's ids
// opens its format from the CD folder, installs the row filter and hook and shows the game's
// controls; a missing page changes nothing; answer, start over and paint reach the game.
#include "games/book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rooms/book_fixture.h"
#include "core/string_res.h"
#include "document/view_render.h"
#include "rooms/book_pages.h"
#include "ui/image.h"

namespace {

struct Seen {
    std::vector<int> pages;
    int answers = 0, paints = 0;
};

Seen& Log() {
    static Seen seen;
    return seen;
}

void Filter(const uint8_t*, uint8_t*, int, int) {}
void Hook(HWND, LPARAM, UINT) {}
void OnPage(HWND, PictureDoc* doc, int n) {
    if (doc) Log().pages.push_back(n);
}
void OnAnswer(HWND) {
    ++Log().answers;
}
void OnPaint(HWND, PictureDoc* doc) {
    if (doc) ++Log().paints;
}

const int kDragonControls[] = {8902};

struct Case {
    BookGameRow row;
    const char* page2;
    std::vector<int> decorations;
};

const Case kCases[] = {
    {{16007, 26004, 10009, 8200, 8201, nullptr, 0, Filter, Hook, OnPage, OnAnswer, OnPaint},
     "circus02.art",
     {5090, 5092, 5093}},
    {{16022, 26005, 10014, 8900, 8901, kDragonControls, 1, Filter, Hook, OnPage, OnAnswer, OnPaint},
     "dragon02.art",
     {}},
};

const BookGameRow* Current(int room) {
    for (const Case& c : kCases)
        if (c.row.room == room) return &c.row;
    return nullptr;
}

INT_PTR CALLBACK Proc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    return BookGameDlgProc(*Current(App().currentRoom), room, message, wParam, lParam);
}

using BookGame = bookfix::BookWorld;

} // namespace

TEST_F(BookGame, CoverPagesAnswerStartOverAndPaintOfEveryRow) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row.room);
        Log() = Seen{};
        Requests().clear();
        char background[256];
        ResLoadStringTo(static_cast<UINT>(c.row.room), background);
        bookfix::WriteBackground(cd + "/" + background, 33);
        ASSERT_TRUE(bookfix::WritePage(cd + "/" + c.page2, 120, {{{1, 1, 9, 9}, 2, 0}}));
        App().paintingMode = 1;
        HWND room = OpenRoom(c.row.room, Proc);
        ASSERT_TRUE(room);
        auto cover = [&](bool on) {
            for (int id : c.decorations) EXPECT_EQ(Visible(room, id), on) << id;
            EXPECT_EQ(Visible(room, c.row.coverPicture), on);
            EXPECT_EQ(Visible(room, c.row.instructionPicture), !on);
            for (int i = 0; i < c.row.pageControlCount; ++i)
                EXPECT_EQ(Visible(room, c.row.pageControls[i]), !on);
            EXPECT_EQ(Visible(room, c.row.pageImage), !on);
            EXPECT_EQ(Visible(room, 5003), !on);
            EXPECT_EQ(Visible(room, 5005), !on);
            EXPECT_EQ(ViewBlitFilter(), on ? nullptr : c.row.rowFilter);
        };
        cover(true);
        EXPECT_EQ(BookGamePage(), 0);
        Command(room, 5005); // no answer on the cover
        EXPECT_EQ(Log().answers, 0);

        Command(room, 5027); // page 2 by the other side's id
        cover(false);
        EXPECT_EQ(BookGamePage(), 2);
        EXPECT_EQ(std::string(RoomPagePath()), std::string(App().cdFolder) + c.page2);
        EXPECT_EQ(CtlImageGetHook(GetDlgItem(room, c.row.pageImage)), c.row.pageHook);
        EXPECT_EQ(Log().pages, std::vector<int>{2});

        Command(room, 5010); // page 5 is missing
        cover(false);
        EXPECT_EQ(BookGamePage(), 2);
        EXPECT_EQ(Log().pages, std::vector<int>{2});

        Command(room, 5025);
        EXPECT_EQ(Log().answers, 1);
        Command(room, 5014); // start over opens the same page again
        EXPECT_EQ(Log().pages, (std::vector<int>{2, 2}));
        Command(room, 5003);
        EXPECT_EQ(Log().paints, 1);
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0], std::string(App().cdFolder) + c.page2);

        Command(room, 5004);
        cover(true);
        DlgDestroyAll();
        Pump();
        EXPECT_EQ(ViewBlitFilter(), nullptr);
    }
}
