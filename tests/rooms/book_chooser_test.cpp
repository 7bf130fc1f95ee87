// The book chooser's doors.
#include "rooms/book_chooser.h"

#include <gtest/gtest.h>

#include "room_walk_fixture.h"

namespace {
using BookChooser = roomwalk::RoomWalk;
} // namespace

// Walks eight door commands, 6600 to 6607, against a table of expected rooms, entering 16005
// afresh before each because a door leaves it, and last checks that 5043 goes to 16002.
TEST_F(BookChooser, DoorsLeadToTheirBooksAndBack) {
    roomwalk::Procedures()[16005] = RoomBookChooserDlgProc;
    App().paintingMode = 2;
    const int books[] = {16009, 16010, 16004, 16013, 16015, 16021, 16025, 16026};
    for (int i = 0; i < 8; ++i) {
        Enter(16005);
        Command(static_cast<WPARAM>(6600 + i));
        EXPECT_EQ(App().currentRoom, books[i]) << 6600 + i;
    }
    Enter(16005);
    Command(5043);
    EXPECT_EQ(App().currentRoom, 16002);
}
