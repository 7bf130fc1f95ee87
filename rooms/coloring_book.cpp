/*
 * Runs a coloring book as one room with two views, the cover with its decorations or a single page
 * in the image control. Cover and page commands switch the view and then still go on to the common
 * room procedure. The paint command works from RoomPagePath, which BookOpenPage fills.
 */
#include "rooms/coloring_book.h"

#include "core/app_state.h"
#include "core/string_res.h"
#include "document/toy_control_clips.h"
#include "rooms/book_pages.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "win/win32.h"

namespace {

struct ColoringBook {
    int room;
    UINT pageFormat; // string of the page file name format
    int coverPicture;
};

constexpr ColoringBook kBooks[] = {
    {kRoomJungleBook, 26009, 8400},
    {kRoomSafariBook, 26016, 7100},
};

// The current room decides; in a room not listed here the painting mode does, with mode 2 giving
// the safari book.
const ColoringBook& Current() {
    for (const ColoringBook& book : kBooks)
        if (book.room == App().currentRoom) return book;
    return kBooks[App().paintingMode == 2 ? 1 : 0];
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void ShowCover(HWND room) {
    ToyShowDecorations(room, 1);
    BookHidePage(GetDlgItem(room, kBookPageImage));
    ShowItem(room, Current().coverPicture, SW_SHOW);
}

// 1 when the page opened; a page that can't be opened leaves the view as it was.
int OpenPage(HWND room, int n) {
    char format[256];
    ResLoadStringTo(Current().pageFormat, format);
    PictureDoc* doc = BookOpenPage(format, App().cdFolder, n);
    // The cover and decorations go only after the page is in the control, so a failure here keeps
    // them on screen.
    if (!doc || !BookShowPage(GetDlgItem(room, kBookPageImage), doc, BookToyClickHook)) return 0;
    ToyShowDecorations(room, 0);
    ShowItem(room, Current().coverPicture, SW_HIDE);
    return 1;
}

} // namespace

INT_PTR CALLBACK BookColoringDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (BookIsCover(wParam)) {
            ShowCover(room);
        } else if (int n = BookPageNumber(wParam)) {
            if (!OpenPage(room, n)) return 1;
        } else if (BookCommandKind(wParam) == kBookPaint) {
            // An empty path means there is no page to take along, and the command is then
            // swallowed.
            if (RoomPagePath()[0]) RoomOpenForPainting(room, RoomPagePath());
            return 1;
        }
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
